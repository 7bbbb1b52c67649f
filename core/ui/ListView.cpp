/*
 * Items live in a one-column-and-up QStandardItemModel, where the column-0 item carries the key
 * and both picture keys in the roles below. ListViewSortModel sits on that model to sort it and to
 * give out the pictures. A QTreeView (report mode) and a QListView (the other three modes) both
 * show that proxy from a QStackedLayout and share one selection model. m_rows maps each key to a
 * persistent index in the unsorted model, so a lookup by key does not depend on the sort. The sort
 * setters only store their value; applySort then applies the three values together.
 */
#include "ListView.h"

#include "Cp936.h"
#include "VbUi.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QTreeView>

namespace {

// The key and the two picture keys are stored on the column-0 item under these roles, above the
// roles Qt uses itself.
enum Roles { KeyRole = Qt::UserRole + 1, LargeImageRole, SmallImageRole };

}  // namespace

// Sorts by the texts in the system's order and gives each item the picture of the current mode.
class ListViewSortModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // The pictures by key for the large-icon mode and for the other modes; SetImageLists replaces
    // both hashes whole.
    QHash<QString, QIcon> large;
    QHash<QString, QIcon> small;
    // True only in the large-icon mode; it picks both the role that names the picture and the hash
    // it is looked up in.
    bool largeIcons = false;

    void setLargeIcons(bool on)
    {
        // The same mode needs no repaint. Otherwise column 0 of every row reports a changed
        // decoration, so the views redraw their pictures; with no rows there is no range to
        // report.
        if (largeIcons == on)
            return;
        largeIcons = on;
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
    }

    QString imageKey(const QModelIndex& proxyIndex) const
    {
        // The picture keys sit on column 0, so an index in any column reads them from there.
        return proxyIndex.sibling(proxyIndex.row(), 0).data(largeIcons ? LargeImageRole : SmallImageRole).toString();
    }

    QVariant data(const QModelIndex& proxyIndex, int role) const override
    {
        // Only column 0 shows a picture; a key with no entry in the current hash shows none.
        if (role == Qt::DecorationRole && proxyIndex.column() == 0) {
            const QString key = imageKey(proxyIndex);
            const QHash<QString, QIcon>& images = largeIcons ? large : small;
            return images.contains(key) ? QVariant(images.value(key)) : QVariant();
        }
        return QSortFilterProxyModel::data(proxyIndex, role);
    }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        // Receives source indexes and compares their display texts through Cp936::Compare; equal
        // texts return false both ways.
        return Cp936::Compare(left.data(Qt::DisplayRole).toString(), right.data(Qt::DisplayRole).toString()) < 0;
    }
};

ListView::ListView(QWidget* parent) : QWidget(parent)
{
    // One column from the start, so column 0 exists before any AddColumn.
    m_model = new QStandardItemModel(0, 1, this);
    m_sortModel = new ListViewSortModel(this);
    m_sortModel->setSourceModel(m_model);
    // With dynamic sorting, items added or changed while sorted take their sorted place at once.
    m_sortModel->setDynamicSortFilter(true);

    m_report = new QTreeView(this);
    m_report->setObjectName(QStringLiteral("report"));
    m_report->setRootIsDecorated(false);
    m_report->setUniformRowHeights(true);
    m_report->setItemsExpandable(false);
    m_report->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_report->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_report->setSelectionMode(QAbstractItemView::SingleSelection);
    m_report->setModel(m_sortModel);
    m_report->header()->setSectionsClickable(true);
    m_report->header()->setStretchLastSection(false);
    m_report->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_icons = new QListView(this);
    m_icons->setObjectName(QStringLiteral("icons"));
    m_icons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_icons->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_icons->setSelectionMode(QAbstractItemView::SingleSelection);
    m_icons->setModel(m_sortModel);
    // Both views show one selection, so the chosen item stays chosen when the mode changes.
    QItemSelectionModel* own = m_icons->selectionModel();
    // The list view's own selection model is deleted next, since the view no longer uses it.
    m_icons->setSelectionModel(m_report->selectionModel());
    delete own;

    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_icons);
    m_stack->addWidget(m_report);
    setFocusProxy(m_icons);

    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_report), static_cast<QAbstractItemView*>(m_icons)}) {
        view->installEventFilter(this);
        // A report click may land on any column; the sibling in column 0 holds the key.
        connect(view, &QAbstractItemView::clicked, this,
                [this](const QModelIndex& index) { emit ItemClick(index.sibling(index.row(), 0).data(KeyRole).toString()); });
    }
    // This only reports the column; the sort changes only through SetSortKey, SetSortOrder or
    // SetSorted.
    connect(m_report->header(), &QHeaderView::sectionClicked, this, [this](int column) { emit ColumnClick(column); });

    // m_view already holds lvwIcon, so this lays out the icon mode and turns large pictures on;
    // with no rows yet, nothing is repainted.
    SetView(lvwIcon);
}

void ListView::SetImageLists(const QHash<QString, QIcon>& large, const QHash<QString, QIcon>& small)
{
    m_sortModel->large = large;
    m_sortModel->small = small;
}

// ---- columns -----------------------------------------------------------------------------------

void ListView::ClearColumns()
{
    // One model column stays, so existing rows keep their column-0 items; header 0 is left blank
    // until the next AddColumn.
    m_columnKeys.clear();
    m_columnWidths.clear();
    m_model->setColumnCount(1);
    m_model->setHorizontalHeaderItem(0, new QStandardItem);
}

void ListView::AddColumn(const QString& key, const QString& caption, int widthTwips)
{
    // After ClearColumns, the first AddColumn gets column 0 and reuses the model's single column;
    // the second gets 1 and grows the model to 2 columns, adding empty cells to existing rows.
    const int column = int(m_columnKeys.size());
    m_columnKeys << key;
    m_columnWidths << widthTwips;
    if (column > 0)
        m_model->setColumnCount(column + 1);
    m_model->setHorizontalHeaderItem(column, new QStandardItem(caption));
    // The width is kept in twips as given and converted to pixels only for the header.
    m_report->header()->resizeSection(column, VbUi::Px(widthTwips));
    // The sort column may have come back with this column.
    if (m_sorted && column == m_sortKey)
        applySort();
}

int ListView::ColumnCount() const { return int(m_columnKeys.size()); }

QString ListView::ColumnKey(int column) const { return m_columnKeys.value(column); }

QString ListView::ColumnCaption(int column) const
{
    // Out of range gives ""; ColumnKey gives "" and ColumnWidth 0 the same way.
    return column >= 0 && column < ColumnCount() ? m_model->headerData(column, Qt::Horizontal).toString() : QString();
}

int ListView::ColumnWidth(int column) const
{
    return m_columnWidths.value(column);
}

// ---- items -------------------------------------------------------------------------------------

void ListView::ClearItems()
{
    m_rows.clear();
    // A removed row's persistent index turns invalid, so a stale key would find no row either way.
    m_model->removeRows(0, m_model->rowCount());
}

int ListView::sourceRow(const QString& key) const
{
    // An unknown key gives a default, invalid index and so -1; a persistent index follows its row
    // as other rows are removed.
    const QPersistentModelIndex index = m_rows.value(key);
    return index.isValid() ? index.row() : -1;
}

void ListView::AddItem(const QString& key, const QString& text, const QString& icon, const QString& smallIcon)
{
    const int existing = sourceRow(key);
    // A repeated key drops the old row and appends the new one, so the replaced item moves to the
    // end of the added order.
    if (existing >= 0)
        m_model->removeRow(existing);
    auto* item = new QStandardItem(text);
    item->setData(key, KeyRole);
    item->setData(icon, LargeImageRole);
    item->setData(smallIcon, SmallImageRole);
    item->setEditable(false);
    QList<QStandardItem*> row{item};
    // One empty cell for every current column, so SetSubItem finds an item to set.
    for (int c = 1; c < m_model->columnCount(); ++c) {
        auto* sub = new QStandardItem;
        sub->setEditable(false);
        row << sub;
    }
    m_model->appendRow(row);
    // The index is into the source model, so the sort never changes it.
    m_rows.insert(key, QPersistentModelIndex(item->index()));
}

void ListView::SetSubItem(const QString& itemKey, const QString& columnKey, const QString& text)
{
    const int row = sourceRow(itemKey);
    const int column = int(m_columnKeys.indexOf(columnKey));
    // Column 0 is the item's own text and is never set here; an unknown column key gives -1 and is
    // skipped too.
    if (row < 0 || column < 1)
        return;
    if (QStandardItem* sub = m_model->item(row, column))
        sub->setText(text);
    else
        m_model->setItem(row, column, new QStandardItem(text));
}

// Counts and places are in the proxy, that is, in the order shown; a place out of range reads as
// "" below.
int ListView::ItemCount() const { return m_sortModel->rowCount(); }

QString ListView::ItemKey(int index) const { return m_sortModel->index(index, 0).data(KeyRole).toString(); }

QString ListView::ItemText(int index, int column) const
{
    return m_sortModel->index(index, column).data(Qt::DisplayRole).toString();
}

QString ListView::ItemImage(int index) const { return m_sortModel->imageKey(m_sortModel->index(index, 0)); }

QString ListView::SelectedKey() const
{
    // The selection model is shared, so this works in every mode; a row selection yields one index
    // per column, and the first one's row gives the key.
    const QModelIndexList chosen = m_report->selectionModel()->selectedIndexes();
    return chosen.isEmpty() ? QString() : chosen.first().sibling(chosen.first().row(), 0).data(KeyRole).toString();
}

void ListView::SelectItem(const QString& key)
{
    QItemSelectionModel* selection = m_report->selectionModel();
    const int row = sourceRow(key);
    // An unknown or empty key clears the selection.
    if (row < 0) {
        selection->clearSelection();
        return;
    }
    // The views show the proxy, so the source row is mapped to its place in the sorted order.
    const QModelIndex index = m_sortModel->mapFromSource(m_model->index(row, 0));
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// ---- view mode and sorting ---------------------------------------------------------------------

void ListView::SetView(int mode)
{
    if (mode < lvwIcon || mode > lvwReport)
        return;
    // Read before m_view changes, because ActiveView follows m_view.
    const bool hadFocus = ActiveView()->hasFocus();
    m_view = mode;
    // Only mode 0 uses the large pictures; the other three modes use the small ones.
    m_sortModel->setLargeIcons(mode == lvwIcon);
    if (mode == lvwReport) {
        m_stack->setCurrentWidget(m_report);
        setFocusProxy(m_report);
    } else {
        // The list view's mode resets its flow and movement, so those follow it.
        m_icons->setViewMode(mode == lvwIcon ? QListView::IconMode : QListView::ListMode);
        m_icons->setFlow(mode == lvwList ? QListView::TopToBottom : QListView::LeftToRight);
        m_icons->setWrapping(true);
        m_icons->setMovement(QListView::Static);
        m_icons->setResizeMode(QListView::Adjust);
        // Icon mode gets 32-pixel pictures with spacing 8; small-icon and list modes get 16 with
        // spacing 2.
        const int side = mode == lvwIcon ? 32 : 16;
        m_icons->setIconSize(QSize(side, side));
        m_icons->setSpacing(mode == lvwIcon ? 8 : 2);
        m_stack->setCurrentWidget(m_icons);
        setFocusProxy(m_icons);
    }
    // The focus moves to the new view only if the old view had it.
    if (hadFocus)
        ActiveView()->setFocus();
}

void ListView::SetSortKey(int column)
{
    // The key is kept even when unsorted; it takes effect once m_sorted is true.
    m_sortKey = column;
    applySort();
}

void ListView::SetSortOrder(int order)
{
    m_sortOrder = order;
    applySort();
}

void ListView::SetSorted(bool on)
{
    m_sorted = on;
    applySort();
}

void ListView::applySort()
{
    // Any order value other than lvwDescending sorts ascending.
    const Qt::SortOrder order = m_sortOrder == lvwDescending ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (m_sorted && m_sortKey >= 0) {
        m_sortModel->sort(m_sortKey, order);
        m_report->header()->setSortIndicator(m_sortKey, order);
        m_report->header()->setSortIndicatorShown(true);
    } else {
        // Sorting by -1 returns the proxy to the source order, which is the order the items were
        // added.
        m_sortModel->sort(-1);
        m_report->header()->setSortIndicatorShown(false);
    }
}

QAbstractItemView* ListView::ActiveView() const
{
    return m_view == lvwReport ? static_cast<QAbstractItemView*>(m_report) : static_cast<QAbstractItemView*>(m_icons);
}

QHeaderView* ListView::Header() const { return m_report->header(); }

bool ListView::eventFilter(QObject* watched, QEvent* event)
{
    // Only the two views are watched; auto-repeat releases are skipped, so a held key gives one
    // KeyUp, and the event still goes on to the view.
    if (event->type() == QEvent::KeyRelease && (watched == m_report || watched == m_icons)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat())
            emit KeyUp(VbUi::KeyCode(key));
    }
    return QWidget::eventFilter(watched, event);
}
