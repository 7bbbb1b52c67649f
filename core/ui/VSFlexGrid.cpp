/*
 * A flexible grid that stores all its cells itself. m_rows holds per-row texts, sparse per-cell
 * formats, height and merge flag. m_cols holds width, alignment, hidden and merge flags, samples,
 * combo list and key. A QTableView shows only the data part through Model, which reads texts back
 * through TextMatrix offset by the fixed rows and columns. RowsHeader paints the fixed rows,
 * ColsHeader paints the fixed columns, and the corner button, under an event filter, paints the
 * corner. Mutators change storage first and then notify the view through resetView, applyLayout,
 * gridRowsInserted/Removed, rangeChanged or rowsRearranged. The cursor and selection are the
 * grid's own and syncCursor mirrors them into the view. Editing runs through Delegate and
 * LineEditor.
 */
#include "VSFlexGrid.h"

#include "Cp936.h"
#include "Recordset.h"
#include "VbFormat.h"
#include "VbUi.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>

using VbUi::Px;
using VbUi::Twips;

namespace FlexGridDetail {

// The data cells as the view sees them: data rows and scrollable columns only. Its counts change
// only through the notifications below, so the view never asks for a row it was not told of.
class Model : public QAbstractTableModel {
public:
    // The grid is the model's QObject parent and so owns it.
    explicit Model(VSFlexGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

    // A flat table: child indexes have no rows. rows and cols change only through insertAt,
    // removeAt and resetTo.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : cols; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        // Maps a view index to grid coordinates. Example: with one fixed row and one fixed column,
        // view cell (0,0) reads TextMatrix(1,1).
        return m_grid->TextMatrix(index.row() + m_grid->m_fixedRows, index.column() + m_grid->m_fixedCols);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Every valid cell is flagged editable so that QTableView::edit can open an editor.
        // Whether an edit starts is decided in startEdit.
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
    }

    void insertAt(int at, int count)
    {
        // at and count are view rows, not grid rows, and count must be at least 1 for the
        // begin/end pair to bracket a valid range.
        beginInsertRows(QModelIndex(), at, at + count - 1);
        rows += count;
        endInsertRows();
    }
    void removeAt(int at, int count)
    {
        beginRemoveRows(QModelIndex(), at, at + count - 1);
        rows -= count;
        endRemoveRows();
    }
    void resetTo(int r, int c)
    {
        beginResetModel();
        // Negative counts become 0, so a grid with no data rows shows an empty table.
        rows = std::max(0, r);
        cols = std::max(0, c);
        endResetModel();
    }
    void changed(int r1, int c1, int r2, int c2)
    {
        // Ranges reaching past the view's counts are dropped whole, not clipped. Example: with
        // rows = 5, a change over rows 3 to 7 is ignored.
        if (r1 > r2 || c1 > c2 || r2 >= rows || c2 >= cols)
            return;
        emit dataChanged(index(r1, c1), index(r2, c2));
    }

    int rows = 0;
    int cols = 0;

private:
    VSFlexGrid* m_grid;
};

// The text editor of a cell. Text that arrives other than by a key press (a paste, an input
// method's committed text, a drop, the middle button's selection) goes through KeyPressEdit one
// character at a time before it enters, as typed keys do; a text holding a character that a handler
// refuses is refused whole, so a cell that takes digits only never gets "１２" or "1e309".
class LineEditor : public QLineEdit {
public:
    LineEditor(VSFlexGrid* grid, QWidget* parent) : QLineEdit(parent), m_grid(grid) {}

protected:
    void inputMethodEvent(QInputMethodEvent* event) override
    {
        // A committed string is offered character by character. The preedit alone passes straight
        // through.
        if (!event->commitString().isEmpty()) {
            QString text = event->commitString();
            if (!m_grid->offerEditText(text)) {
                // An empty event ends the composition with nothing committed, so the whole string
                // is refused.
                QInputMethodEvent dropped;  // ends the composition, commits nothing
                QLineEdit::inputMethodEvent(&dropped);
                return;
            }
            if (text != event->commitString()) {
                // A handler changed some characters: the event is re-issued with the same preedit
                // and replacement range but the accepted text.
                QInputMethodEvent changed(event->preeditString(), event->attributes());
                changed.setCommitString(text, event->replacementStart(), event->replacementLength());
                QLineEdit::inputMethodEvent(&changed);
                return;
            }
        }
        QLineEdit::inputMethodEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // The paste shortcut is taken from QLineEdit so that the clipboard text goes through
        // offerEditText first.
        if (event->matches(QKeySequence::Paste)) {
            pasteFrom(QClipboard::Clipboard);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        QMenu* menu = createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The standard menu's paste action is found by its object name and rerouted to pasteFrom.
        // If it is not found, the default paste stays.
        if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
            disconnect(paste, &QAction::triggered, nullptr, nullptr);
            connect(paste, &QAction::triggered, this, [this] { pasteFrom(QClipboard::Clipboard); });
        }
        menu->popup(event->globalPos());
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Middle-button paste of the selection clipboard, where the platform has one. The event is
        // accepted even when read-only, so the base class never pastes.
        if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
            if (!isReadOnly())
                pasteFrom(QClipboard::Selection);
            event->accept();
            return;
        }
        QLineEdit::mouseReleaseEvent(event);
    }

    void dropEvent(QDropEvent* event) override
    {
        if (event->mimeData() && event->mimeData()->hasText()) {
            QString text = event->mimeData()->text();
            // Refused text ignores the drop, so nothing enters the editor.
            if (!m_grid->offerEditText(text)) {
                event->ignore();
                return;
            }
        }
        QLineEdit::dropEvent(event);
    }

private:
    void pasteFrom(QClipboard::Mode mode)
    {
        // Nothing happens when the editor is read-only, the clipboard text is empty, or a handler
        // refuses a character. Otherwise insert() replaces the selection with the accepted text.
        if (isReadOnly())
            return;
        QString text = QGuiApplication::clipboard()->text(mode);
        if (text.isEmpty() || !m_grid->offerEditText(text))
            return;
        insert(text);
    }

    VSFlexGrid* m_grid;
};

// Paints the data cells and makes the cell editors.
class Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(VSFlexGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // paintCell changes the pen, font and clip, so saving and restoring keeps one cell's state
        // from leaking into the next.
        p->save();
        m_grid->paintCell(p, option.rect, index.row() + m_grid->m_fixedRows, index.column() + m_grid->m_fixedCols,
                          option.state & QStyle::State_Selected);
        p->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        VSFlexGrid* g = m_grid;
        const QString list = g->m_editCombo;
        QWidget* editor = nullptr;
        // m_editCombo, set by startEdit, picks the editor. Any other non-empty list gives a combo
        // whose items are split on '|'. A leading '|' makes the combo editable, so "|A|B" allows
        // free text with A and B offered, while "A|B" allows only those. "..." gives a line editor
        // with a button. Empty gives a plain line editor.
        if (!list.isEmpty() && list != QLatin1String("...")) {
            auto* combo = new QComboBox(parent);
            const bool freeText = list.startsWith(QLatin1Char('|'));
            combo->setEditable(freeText);
            combo->addItems((freeText ? list.mid(1) : list).split(QLatin1Char('|')));
            // Each change of the shown text is reported as ChangeEdit, as typing in the line
            // editor is.
            QObject::connect(combo, &QComboBox::currentTextChanged, g, [g] { emit g->ChangeEdit(); });
            editor = combo;
        } else {
            auto* line = new LineEditor(g, parent);
            line->setFrame(false);
            QObject::connect(line, &QLineEdit::textEdited, g, [g] { emit g->ChangeEdit(); });
            if (list == QLatin1String("...")) {
                // The button's icon is the text "..." drawn on a transparent 16×16 pixmap.
                QPixmap dots(16, 16);
                dots.fill(Qt::transparent);
                QPainter dp(&dots);
                dp.drawText(dots.rect(), Qt::AlignCenter, QStringLiteral("..."));
                dp.end();
                QAction* button = line->addAction(QIcon(dots), QLineEdit::TrailingPosition);
                // The button reports the cell being edited, not the current cursor cell.
                QObject::connect(button, &QAction::triggered, g, [g] { emit g->CellButtonClick(g->m_editRow, g->m_editCol); });
            }
            editor = line;
        }
        // m_editor is how the grid knows an edit is open. closeEditor clears it.
        g->m_editor = editor;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex&) const override
    {
        // Reads the cell from m_editRow and m_editCol fixed at startEdit, not from the index.
        const QString text = m_grid->TextMatrix(m_grid->m_editRow, m_grid->m_editCol);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setText(text);
            // Selecting all makes the first typed key replace the old text.
            line->selectAll();
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // A non-editable combo with no matching item keeps the item it had after addItems.
            const int i = combo->findText(text);
            if (i >= 0)
                combo->setCurrentIndex(i);
            else if (combo->isEditable())
                combo->setEditText(text);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override
    {
        // The model holds no data, so the editor's text goes to the grid's storage through
        // commitEdit.
        m_grid->commitEdit(editorText(editor));
    }

    // Returning false keeps the delegate from acting on clicks itself. Check boxes are toggled by
    // the grid's mouse handler.
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override { return false; }

    static QString editorText(QWidget* editor)
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            return line->text();
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            return combo->currentText();
        return QString();
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Key presses are handled here before the editor receives them.
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // KeyDownEdit and KeyPressEdit handlers go first and may swallow the key.
            if (m_grid->editorKeyPress(editor, key))
                return true;
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                // While a combo's list is open, Enter and Tab go to the list to pick an item.
                if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->view()->isVisible())
                    break;
                // A refused validation leaves the editor open. The key is consumed either way, so
                // the base filter never commits or moves with its own hints.
                if (m_grid->validateEdit()) {
                    emit commitData(editor);
                    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                    // Behaviours run after the editor has closed, so editEndedByEnter sees no
                    // editor.
                    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                        m_grid->editEndedByEnter();
                }
                return true;
            case Qt::Key_Up:
            case Qt::Key_Down:
                // Up and Down end the edit and move on, as they do outside the editor.
                if (qobject_cast<QLineEdit*>(editor)) {
                    // Only a line editor ends on Up or Down. A combo keeps them for stepping
                    // through its items.
                    if (m_grid->validateEdit()) {
                        const int code = key->key() == Qt::Key_Up ? VbUi::vbKeyUp : VbUi::vbKeyDown;
                        emit commitData(editor);
                        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                        // Navigation runs after the close, so the cursor moves with no editor
                        // open.
                        m_grid->navigate(code, 0);
                    }
                    return true;
                }
                break;
            default:
                break;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    VSFlexGrid* m_grid;
};

// The header rows above the scrollable columns (one section per scrollable column).
class RowsHeader : public QHeaderView {
public:
    // A horizontal header with one section per scrollable column. Its height is the sum of the
    // fixed rows' heights.
    explicit RowsHeader(VSFlexGrid* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {}

    QSize sizeHint() const override { return QSize(length(), m_grid->fixedRowsPx()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Replaces QHeaderView's painting entirely. It builds bands for the fixed rows from y = 0
        // down and bands for the visible scrollable columns at their viewport positions, which
        // follow horizontal scrolling. paintFixedArea then merges and paints them.
        QPainter p(viewport());
        QVector<VSFlexGrid::Band> rows;
        int y = 0;
        for (int r = 0; r < m_grid->m_fixedRows; ++r) {
            const int h = m_grid->rowPx(r);
            rows.append({r, y, h});
            y += h;
        }
        QVector<VSFlexGrid::Band> cols;
        for (int c = m_grid->m_fixedCols; c < m_grid->Cols(); ++c) {
            const int section = c - m_grid->m_fixedCols;
            // The model can have fewer sections than Cols() until a reset reaches the view.
            if (section >= count())
                break;
            if (m_grid->m_cols[size_t(c)].hidden || isSectionHidden(section))
                continue;
            cols.append({c, sectionViewportPosition(section), sectionSize(section)});
        }
        m_grid->paintFixedArea(&p, rows, cols);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // The base handler runs first for section press and click, which drives sorting through
        // headerClicked. Then the mouse cell is recorded and MouseDown goes out.
        QHeaderView::mousePressEvent(event);
        noteMouse(event);
        m_grid->emitMouse(true, event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QHeaderView::mouseReleaseEvent(event);
        noteMouse(event);
        m_grid->emitMouse(false, event);
    }

private:
    void noteMouse(QMouseEvent* event)
    {
        const QPoint pos = event->position().toPoint();
        // A point below every fixed row falls to the last fixed row. Example: fixed heights 20 and
        // 20 give row 1 for y = 25 and also for y = 50.
        int y = 0, row = m_grid->m_fixedRows - 1;
        for (int r = 0; r < m_grid->m_fixedRows; ++r) {
            y += m_grid->rowPx(r);
            if (pos.y() < y) {
                row = r;
                break;
            }
        }
        const int section = logicalIndexAt(pos.x());
        m_grid->m_mouseRow = row;
        // A point past the last section gives column -1.
        m_grid->m_mouseCol = section < 0 ? -1 : section + m_grid->m_fixedCols;
    }

    VSFlexGrid* m_grid;
};

// The fixed columns beside the data rows (one section per data row).
class ColsHeader : public QHeaderView {
public:
    // A vertical header with one section per data row. Its width is the sum of the visible fixed
    // columns' widths.
    explicit ColsHeader(VSFlexGrid* grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid) {}

    QSize sizeHint() const override { return QSize(m_grid->fixedColsPx(), length()); }

protected:
    void paintSection(QPainter* p, const QRect& rect, int section) const override
    {
        const int row = section + m_grid->m_fixedRows;
        int x = rect.left();
        // Draws that row's fixed cells left to right and skips hidden columns. Fixed columns do
        // not merge here the way fixed rows do.
        for (int c = 0; c < m_grid->m_fixedCols && c < m_grid->Cols(); ++c) {
            if (m_grid->m_cols[size_t(c)].hidden)
                continue;
            const int w = m_grid->colPx(c);
            m_grid->paintCell(p, QRect(x, rect.top(), w, rect.height()), row, c, false);
            x += w;
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // The base handler is not called, so the header never selects rows in the view.
        const QPoint pos = event->position().toPoint();
        const int section = logicalIndexAt(pos.y());
        m_grid->m_mouseRow = section < 0 ? -1 : section + m_grid->m_fixedRows;
        m_grid->m_mouseCol = m_grid->m_fixedCols > 0 ? 0 : -1;
        if (event->button() == Qt::LeftButton && section >= 0) {
            // A click on a row's fixed cell moves the cursor to that row.
            const int col = m_grid->m_col >= m_grid->m_fixedCols ? m_grid->m_col : m_grid->firstVisibleCol();
            if (col >= 0)
                m_grid->moveTo(section + m_grid->m_fixedRows, col, false);
        }
        m_grid->emitMouse(true, event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        m_grid->emitMouse(false, event);
        // A left-button release on the fixed columns counts as a Click.
        if (event->button() == Qt::LeftButton)
            emit m_grid->Click();
    }

private:
    VSFlexGrid* m_grid;
};

}  // namespace FlexGridDetail

using namespace FlexGridDetail;

// ---- construction ------------------------------------------------------------------------------

VSFlexGrid::VSFlexGrid(QWidget* parent) : QTableView(parent)
{
    // The model, delegate and both headers are children of the grid.
    m_model = new Model(this);
    m_delegate = new Delegate(this);
    m_rowsHeader = new RowsHeader(this);
    m_colsHeader = new ColsHeader(this);
    setHorizontalHeader(m_rowsHeader);
    setVerticalHeader(m_colsHeader);
    setModel(m_model);
    setItemDelegate(m_delegate);
    // The cursor and the selection are the grid's own (Row, Col, RowSel, ColSel); the view only
    // shows them. Keep the headers from moving the view's current cell behind the grid's back.
    disconnect(m_rowsHeader, SIGNAL(sectionPressed(int)), this, SLOT(selectColumn(int)));
    disconnect(m_rowsHeader, SIGNAL(sectionEntered(int)), this, SLOT(_q_selectColumn(int)));
    disconnect(m_colsHeader, SIGNAL(sectionPressed(int)), this, SLOT(selectRow(int)));
    disconnect(m_colsHeader, SIGNAL(sectionEntered(int)), this, SLOT(_q_selectRow(int)));

    // The view's own mouse and keyboard selection is off. syncCursor still writes the selection
    // model directly, and the delegate paints that as State_Selected.
    QTableView::setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed);
    // Tab is left to focus handling and to the editor's filter.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setShowGrid(false);  // the cells draw their own lines in the grid's colours
    setCornerButtonEnabled(false);
    // Per-item scrolling makes scroll-bar values count rows and columns, which SetTopRow,
    // SetLeftCol and showEvent rely on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setFocusPolicy(Qt::StrongFocus);

    // Row sections are sized by the grid (applyRowHeights, SetRowHeight), never by the user.
    m_colsHeader->setMinimumSectionSize(1);
    m_colsHeader->setSectionResizeMode(QHeaderView::Fixed);
    m_colsHeader->setHighlightSections(false);
    m_rowsHeader->setMinimumSectionSize(0);
    // The same default as ColWidth's 960 for a column without its own width.
    m_rowsHeader->setDefaultSectionSize(Px(960));
    m_rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
    m_rowsHeader->setHighlightSections(false);
    m_rowsHeader->setSectionsClickable(true);
    m_rowsHeader->setStretchLastSection(false);
    connect(m_rowsHeader, &QHeaderView::sectionClicked, this, &VSFlexGrid::headerClicked);
    connect(m_rowsHeader, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // m_ownResize is set while the grid sizes sections itself, so only user drags are written
        // back into widths.
        if (m_ownResize)
            return;
        const int col = section + m_fixedCols;
        if (col < Cols() && !m_cols[size_t(col)].hidden) {
            // Example: samples needing 80 px and a drag to 50 px store 50 px, but colPx still
            // gives 80. The queued call resizes the section back to 80 once the header has
            // finished the drag.
            m_cols[size_t(col)].width = Twips(size);
            // A drag narrower than the column's samples springs back to them.
            if (colPx(col) != size)
                QMetaObject::invokeMethod(this, [this, col] { applyColumn(col); }, Qt::QueuedConnection);
        }
    });

    // The view's corner button is its only direct QAbstractButton child. The filter paints the
    // fixed corner cells on it and eats its clicks.
    m_corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (m_corner)
        m_corner->installEventFilter(this);

    // The shape of a grid freshly placed on a form.
    m_rows.resize(50);
    m_cols.resize(10);
    m_row = m_rowSel = 1;
    m_col = m_colSel = 1;
    // Tells the view the initial shape. If the grid is not live yet, resetView only marks the
    // structure dirty.
    resetView();
}

VSFlexGrid::~VSFlexGrid() = default;

// ---- geometry ----------------------------------------------------------------------------------

int VSFlexGrid::defaultRowPx() const
{
    // Example: font height 16 with a minimum that converts to under 20 px gives 20 px.
    return std::max(fontMetrics().height() + 4, Px(m_rowHeightMin));
}

int VSFlexGrid::rowPx(int row) const
{
    // Out-of-range rows and rows without an own height (0) get the default. An own height never
    // goes below the minimum.
    if (row < 0 || row >= Rows())
        return defaultRowPx();
    const int h = m_rows[size_t(row)].height;
    return h > 0 ? std::max(Px(h), Px(m_rowHeightMin)) : defaultRowPx();
}

// Goes through ColWidth, so a column is never narrower than its samples.
int VSFlexGrid::colPx(int col) const { return Px(ColWidth(col)); }

int VSFlexGrid::fixedRowsPx() const
{
    int h = 0;
    // Fixed rows have no hidden flag, so all of them count.
    for (int r = 0; r < m_fixedRows; ++r)
        h += rowPx(r);
    return h;
}

int VSFlexGrid::fixedColsPx() const
{
    int w = 0;
    for (int c = 0; c < m_fixedCols && c < Cols(); ++c)
        if (!m_cols[size_t(c)].hidden)
            w += colPx(c);
    return w;
}

bool VSFlexGrid::isDataCell(int row, int col) const
{
    return row >= m_fixedRows && row < Rows() && col >= m_fixedCols && col < Cols();
}

QModelIndex VSFlexGrid::viewIndex(int row, int col) const
{
    // Fixed cells have no view index. They are painted by the headers, not the view.
    if (!isDataCell(row, col))
        return QModelIndex();
    return m_model->index(row - m_fixedRows, col - m_fixedCols);
}

void VSFlexGrid::cellAt(const QPoint& pos, int* row, int* col) const
{
    // The view covers only data cells, so a point on it maps to a data cell or to -1, -1.
    const QModelIndex index = indexAt(pos);
    *row = index.isValid() ? index.row() + m_fixedRows : -1;
    *col = index.isValid() ? index.column() + m_fixedCols : -1;
}

// ---- storage -----------------------------------------------------------------------------------

const VSFlexGrid::CellFormat* VSFlexGrid::format(int row, int col) const
{
    // Formats are sparse: a row's hash exists only once a format has been written. The returned
    // pointer stays valid until that hash changes.
    if (row < 0 || row >= Rows())
        return nullptr;
    const GridRow& r = m_rows[size_t(row)];
    if (!r.formats)
        return nullptr;
    const auto it = r.formats->constFind(col);
    return it == r.formats->constEnd() ? nullptr : &it.value();
}

VSFlexGrid::CellFormat& VSFlexGrid::formatRef(int row, int col)
{
    // The row must be in range. The row's hash and a default CellFormat are created on first use.
    GridRow& r = m_rows[size_t(row)];
    if (!r.formats)
        r.formats = std::make_unique<QHash<int, CellFormat>>();
    return (*r.formats)[col];
}

void VSFlexGrid::clampCursor()
{
    // Without data rows the cursor row and selection row are -1. Otherwise negatives move to the
    // first data row and everything is capped at the last row. Example: Rows() = 5, one fixed row:
    // m_row -1 becomes 1, and 9 becomes 4.
    if (Rows() <= m_fixedRows) {
        m_row = m_rowSel = -1;
    } else {
        if (m_row < 0)
            m_row = m_fixedRows;
        m_row = std::min(m_row, Rows() - 1);
        if (m_rowSel < 0)
            m_rowSel = m_row;
        m_rowSel = std::min(m_rowSel, Rows() - 1);
    }
    if (Cols() <= m_fixedCols) {
        // With no scrollable column the cursor column is kept inside the existing columns, so it
        // may sit in a fixed column. It is -1 when there are no columns.
        m_col = m_colSel = Cols() > 0 ? std::min(std::max(m_col, 0), Cols() - 1) : -1;
    } else {
        if (m_col < 0)
            m_col = m_fixedCols;
        m_col = std::min(m_col, Cols() - 1);
        if (m_colSel < 0)
            m_colSel = m_col;
        m_colSel = std::min(m_colSel, Cols() - 1);
    }
}

// ---- telling the view --------------------------------------------------------------------------

void VSFlexGrid::resetView()
{
    // While not live, only the dirty flag is set. SetRedraw(true) performs the reset later.
    if (!live()) {
        m_structureDirty = true;
        return;
    }
    m_structureDirty = false;
    m_model->resetTo(Rows() - m_fixedRows, Cols() - m_fixedCols);
    applyLayout();
}

void VSFlexGrid::applyLayout()
{
    if (!live())
        return;
    // Set while sections are sized here, so the header's sectionResized signal does not write
    // pixel sizes back into widths.
    m_ownResize = true;
    // The row default must be right before applyRowHeights compares against it.
    if (m_colsHeader->defaultSectionSize() != defaultRowPx())
        m_colsHeader->setDefaultSectionSize(defaultRowPx());
    for (int c = m_fixedCols; c < Cols(); ++c)
        applyColumn(c);
    m_ownResize = false;
    // Rows come after columns, then spans, header sizes, selection and a repaint, each from the
    // current storage.
    applyRowHeights();
    applySpans();
    updateFixedAreas();
    syncCursor();
    viewport()->update();
}

void VSFlexGrid::applyColumn(int col)
{
    if (!live() || col < m_fixedCols || col >= Cols())
        return;
    const int section = col - m_fixedCols;
    // A section the model has not yet been told of is skipped.
    if (section >= m_model->cols)
        return;
    // The flag is restored rather than cleared, so a call from applyLayout leaves it set for that
    // loop.
    const bool wasOwn = m_ownResize;
    m_ownResize = true;
    const GridCol& gc = m_cols[size_t(col)];
    if (gc.hidden) {
        if (!isColumnHidden(section))
            setColumnHidden(section, true);
    } else {
        if (isColumnHidden(section))
            setColumnHidden(section, false);
        if (m_rowsHeader->sectionSize(section) != colPx(col))
            m_rowsHeader->resizeSection(section, colPx(col));
    }
    m_ownResize = wasOwn;
}

void VSFlexGrid::applyRowHeights()
{
    if (!live())
        return;
    const int def = defaultRowPx();
    for (int r = m_fixedRows; r < Rows(); ++r) {
        // Rows without an own height keep the header's default size.
        if (m_rows[size_t(r)].height <= 0)
            continue;
        const int px = rowPx(r);
        // Rows whose height equals the default need no resize of their own.
        if (px != def && r - m_fixedRows < m_model->rows)
            m_colsHeader->resizeSection(r - m_fixedRows, px);
    }
}

void VSFlexGrid::scheduleSpans()
{
    // Nothing to do when merging is off for data or no scrollable column is marked.
    if (m_mergeCells == flexMergeNever || m_mergeCells == flexMergeFixedOnly)
        return;
    if (std::none_of(m_cols.begin() + std::min<size_t>(size_t(m_fixedCols), m_cols.size()), m_cols.end(),
                     [](const GridCol& c) { return c.merge; }))
        return;
    m_spansDirty = true;
    // Several changes in one turn of the event loop queue a single recomputation. m_spansDirty
    // also lets Refresh recompute first.
    if (m_spansQueued)
        return;
    m_spansQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_spansQueued = false;
            if (m_spansDirty)
                applySpans();
        },
        Qt::QueuedConnection);
}

void VSFlexGrid::applySpans()
{
    if (!live()) {
        m_spansDirty = true;
        return;
    }
    m_spansDirty = false;
    // Spans are rebuilt from scratch, so stale ones never survive a change.
    clearSpans();
    if (m_mergeCells == flexMergeNever || m_mergeCells == flexMergeFixedOnly)
        return;
    // Equal texts one above the other merge in the marked data columns.
    for (int c = m_fixedCols; c < Cols(); ++c) {
        if (!m_cols[size_t(c)].merge || m_cols[size_t(c)].hidden)
            continue;
        int r = m_fixedRows;
        while (r < Rows()) {
            const QString t = TextMatrix(r, c);
            int e = r;
            // An empty text never starts a merge. Example, one fixed row with texts "A", "A", "",
            // "" in rows 1 to 4: rows 1 and 2 span 2 view rows from view row 0, and the empty rows
            // stay single.
            if (!t.isEmpty())
                while (e + 1 < Rows() && TextMatrix(e + 1, c) == t)
                    ++e;
            if (e > r)
                setSpan(r - m_fixedRows, c - m_fixedCols, e - r + 1, 1);
            r = e + 1;
        }
    }
}

void VSFlexGrid::syncCursor()
{
    if (!live())
        return;
    // The selection rectangle runs between the cursor and the selection corner, clipped to data
    // cells. The row modes widen it to all scrollable columns. HighLight never leaves it empty.
    QItemSelectionModel* sm = selectionModel();
    if (!sm)
        return;
    QItemSelection selection;
    if (m_row >= m_fixedRows && Rows() > m_fixedRows && m_highLight != flexHighlightNever) {
        const int r1 = std::max(m_fixedRows, std::min(m_row, m_rowSel));
        const int r2 = std::min(Rows() - 1, std::max(m_row, m_rowSel));
        int c1 = std::max(m_fixedCols, std::min(m_col, m_colSel));
        int c2 = std::min(Cols() - 1, std::max(m_col, m_colSel));
        if (m_selectionMode == flexSelectionByRow || m_selectionMode == flexSelectionListBox) {
            c1 = m_fixedCols;
            c2 = Cols() - 1;
        }
        if (r1 <= r2 && c1 <= c2 && c1 >= m_fixedCols)
            selection.select(viewIndex(r1, c1), viewIndex(r2, c2));
    }
    // NoUpdate moves only the view's current index, so the select call below alone decides the
    // selection.
    sm->setCurrentIndex(viewIndex(m_row, m_col), QItemSelectionModel::NoUpdate);
    sm->select(selection, QItemSelectionModel::ClearAndSelect);
}

void VSFlexGrid::updateFixedAreas()
{
    if (!live())
        return;
    // A header is hidden when there is nothing fixed to show or all of it has zero size.
    m_rowsHeader->setVisible(m_fixedRows > 0 && fixedRowsPx() > 0);
    m_colsHeader->setVisible(m_fixedCols > 0 && fixedColsPx() > 0);
    // updateGeometries recomputes the viewport margins from the headers' size hints.
    updateGeometries();
    m_rowsHeader->viewport()->update();
    m_colsHeader->viewport()->update();
    if (m_corner)
        m_corner->update();
}

void VSFlexGrid::cellChanged(int row, int col) { rangeChanged(row, col, row, col); }

void VSFlexGrid::rangeChanged(int row1, int col1, int row2, int col2)
{
    if (!live())
        return;
    // The data part of the range starts at the first data cell. Example: one fixed row and one
    // fixed column, with range (0,0) to (3,2), gives model change (0,0) to (2,1) and repaints both
    // headers and the corner.
    if (row2 >= m_fixedRows && col2 >= m_fixedCols)
        m_model->changed(std::max(row1, m_fixedRows) - m_fixedRows, std::max(col1, m_fixedCols) - m_fixedCols,
                         row2 - m_fixedRows, col2 - m_fixedCols);
    if (row1 < m_fixedRows)
        m_rowsHeader->viewport()->update();
    if (col1 < m_fixedCols)
        m_colsHeader->viewport()->update();
    if (row1 < m_fixedRows && col1 < m_fixedCols && m_corner)
        m_corner->update();
    // A merge column inside the range can change its spans.
    for (int c = std::max(col1, m_fixedCols); c <= col2 && c < Cols(); ++c)
        if (m_cols[size_t(c)].merge) {
            scheduleSpans();
            break;
        }
}

void VSFlexGrid::gridRowsInserted(int at, int count)
{
    // Storage has already changed. The cursor is clamped first so that syncCursor sees valid rows.
    clampCursor();
    // Rows inserted among the fixed rows shift the header, which needs a full reset.
    if (!live() || at < m_fixedRows) {
        resetView();
        return;
    }
    m_model->insertAt(at - m_fixedRows, count);
    syncCursor();
    scheduleSpans();
}

void VSFlexGrid::gridRowsRemoved(int at, int count)
{
    clampCursor();
    // Rows removed among the fixed rows likewise need a full reset.
    if (!live() || at < m_fixedRows) {
        resetView();
        return;
    }
    m_model->removeAt(at - m_fixedRows, count);
    syncCursor();
    scheduleSpans();
}

// ---- shape -------------------------------------------------------------------------------------

void VSFlexGrid::SetRows(int rows)
{
    rows = std::max(0, rows);
    const int old = Rows();
    if (rows == old)
        return;
    // Crossing the fixed-row boundary shrinks the fixed rows with the grid and resets the view.
    if (rows < m_fixedRows || old < m_fixedRows) {
        m_rows.resize(size_t(rows));
        m_fixedRows = std::min(m_fixedRows, rows);
        clampCursor();
        resetView();
        return;
    }
    // Otherwise rows are added or dropped at the end only. Example: one fixed row, 50 rows,
    // SetRows(10): gridRowsRemoved(10, 40) removes view rows 9 to 48.
    m_rows.resize(size_t(rows));
    if (rows > old)
        gridRowsInserted(old, rows - old);
    else
        gridRowsRemoved(rows, old - rows);
}

void VSFlexGrid::SetCols(int cols)
{
    cols = std::max(0, cols);
    if (cols == Cols())
        return;
    // Shrinking drops texts and formats beyond the new count in every row.
    if (cols < Cols()) {
        for (GridRow& r : m_rows) {
            if (r.cells.size() > cols)
                r.cells.resize(cols);
            if (r.formats)
                for (auto it = r.formats->begin(); it != r.formats->end();)
                    it = it.key() >= cols ? r.formats->erase(it) : std::next(it);
        }
    }
    m_cols.resize(size_t(cols));
    m_fixedCols = std::min(m_fixedCols, cols);
    clampCursor();
    // Column changes always reset the whole view.
    resetView();
}

void VSFlexGrid::SetFixedRows(int rows)
{
    rows = std::max(0, rows);
    // The fixed rows need rows in storage, so the grid grows if needed.
    if (rows > Rows())
        m_rows.resize(size_t(rows));  // the header rows need rows to stand in
    if (rows == m_fixedRows)
        return;
    m_fixedRows = rows;
    // A cursor inside the new fixed rows moves to the first data row, or to -1 if none is left.
    // Example: 5 rows, fixed rows 1 to 3, m_row 2 becomes 3.
    if (m_row >= 0 && m_row < rows)
        m_row = rows < Rows() ? rows : -1;
    if (m_rowSel >= 0 && m_rowSel < rows)
        m_rowSel = m_row;
    clampCursor();
    resetView();
}

void VSFlexGrid::SetFixedCols(int cols)
{
    cols = std::max(0, cols);
    if (cols > Cols())
        m_cols.resize(size_t(cols));
    if (cols == m_fixedCols)
        return;
    m_fixedCols = cols;
    // A cursor inside the new fixed columns moves to the first scrollable column. If none is left,
    // it stays where it was.
    if (m_col >= 0 && m_col < cols)
        m_col = cols < Cols() ? cols : m_col;
    if (m_colSel >= 0 && m_colSel < cols)
        m_colSel = m_col;
    clampCursor();
    resetView();
}

void VSFlexGrid::SetFormatString(const QString& format)
{
    m_formatString = format;
    // An empty string is only stored and changes nothing.
    if (format.isEmpty())
        return;
    const QStringList entries = format.split(QLatin1Char('|'));
    // One column per '|'-separated entry. Example: "<Name|>Qty" gives 2 columns, left and right
    // aligned, captioned "Name" and "Qty".
    SetCols(int(entries.size()));
    const QFontMetrics fm(font());
    for (int c = 0; c < int(entries.size()); ++c) {
        QString caption = entries.at(c);
        int align = -1;
        if (!caption.isEmpty()) {
            switch (caption.at(0).unicode()) {
            case '<': align = flexAlignLeftCenter; break;
            case '^': align = flexAlignCenterCenter; break;
            case '>': align = flexAlignRightCenter; break;
            default: break;
            }
        }
        if (align >= 0) {
            caption.remove(0, 1);
            m_cols[size_t(c)].align = align;
        }
        // Captions go into row 0 only when the grid has a fixed row.
        if (m_fixedRows > 0) {
            GridRow& header = m_rows[0];
            if (header.cells.size() < Cols())
                header.cells.resize(Cols());
            header.cells[c] = caption;
        }
        // The caption sets the width; each blank at its end counts half a Chinese character, the
        // proportion of the face the format texts were written for (a CJK face may draw a blank a
        // quarter as wide, which would cut the bill numbers those blanks made room for).
        qsizetype text = caption.size();
        while (text > 0 && caption.at(text - 1) == QLatin1Char(' '))
            --text;
        // Example: caption "No.   " with 3 trailing blanks and a CJK advance of 14 px: blanks = 21
        // px, and the width is advance("No.") + 21 + 8 px converted with Twips.
        const double blanks = double(caption.size() - text) * fm.horizontalAdvance(QChar(0x4E2D)) / 2.0;
        m_cols[size_t(c)].width = Twips(fm.horizontalAdvance(caption.left(text)) + int(std::lround(blanks)) + 8);
    }
    applyLayout();
}

// ---- texts -------------------------------------------------------------------------------------

QString VSFlexGrid::TextMatrix(int row, int col) const
{
    if (row < 0 || row >= Rows() || col < 0)
        return QString();
    // A row stores cells only as far as they were written, so a short list reads as empty text
    // beyond its end.
    return m_rows[size_t(row)].cells.value(col);
}

void VSFlexGrid::SetTextMatrix(int row, int col, const QString& text)
{
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols())
        return;
    GridRow& r = m_rows[size_t(row)];
    // Writing empty text to an unstored cell allocates nothing. Otherwise the list grows to the
    // full column count.
    if (r.cells.size() <= col) {
        if (text.isEmpty())
            return;
        r.cells.resize(Cols());
    }
    r.cells[col] = text;
    cellChanged(row, col);
}

QString VSFlexGrid::Clip() const
{
    if (m_row < 0 || m_col < 0)
        return QString();
    // Example: cursor (1,1) with the selection corner at (2,2) gives "a\tb\rc\td".
    const int r1 = std::min(m_row, m_rowSel), r2 = std::max(m_row, m_rowSel);
    const int c1 = std::min(m_col, m_colSel), c2 = std::max(m_col, m_colSel);
    QStringList lines;
    for (int r = r1; r <= r2; ++r) {
        QStringList cells;
        for (int c = c1; c <= c2; ++c)
            cells.append(TextMatrix(r, c));
        lines.append(cells.join(QLatin1Char('\t')));
    }
    return lines.join(QLatin1Char('\r'));
}

void VSFlexGrid::SetClip(const QString& text)
{
    if (m_row < 0 || m_col < 0)
        return;
    const int r1 = std::min(m_row, m_rowSel), r2 = std::max(m_row, m_rowSel);
    const int c1 = std::min(m_col, m_colSel), c2 = std::max(m_col, m_colSel);
    QString t = text;
    // CRLF and LF both become CR, so text from other sources splits the same way.
    t.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    const QStringList lines = t.split(QLatin1Char('\r'));
    // Only the selection rectangle is filled. Extra lines or fields are dropped, and missing ones
    // leave their cells as they were. Example: a 2×2 selection and "x\ty\tz" set x and y in the
    // first row, drop z, and leave the second row as it is.
    for (int r = r1; r <= r2 && r - r1 < lines.size(); ++r) {
        const QStringList cells = lines.at(r - r1).split(QLatin1Char('\t'));
        for (int c = c1; c <= c2 && c - c1 < cells.size(); ++c) {
            GridRow& gr = m_rows[size_t(r)];
            if (gr.cells.size() < Cols())
                gr.cells.resize(Cols());
            gr.cells[c] = cells.at(c - c1);
        }
    }
    rangeChanged(r1, c1, r2, c2);
}

void VSFlexGrid::AddItem(const QString& item, int row)
{
    // -1 or anything past the end appends. A row is never inserted among the fixed rows.
    if (row < 0 || row > Rows())
        row = Rows();
    row = std::max(row, m_fixedRows);
    GridRow r;
    // Fields fill from column 0, fixed columns included. An empty item adds a row without cell
    // storage.
    if (!item.isEmpty()) {
        r.cells.resize(Cols());
        const QStringList parts = item.split(QLatin1Char('\t'));
        for (int c = 0; c < Cols() && c < parts.size(); ++c)
            r.cells[c] = parts.at(c);
    }
    m_rows.insert(m_rows.begin() + row, std::move(r));
    gridRowsInserted(row, 1);
}

void VSFlexGrid::RemoveItem(int row)
{
    // Fixed rows cannot be removed here.
    if (row < m_fixedRows || row >= Rows())
        return;
    m_rows.erase(m_rows.begin() + row);
    gridRowsRemoved(row, 1);
}

void VSFlexGrid::Clear(int where, int what)
{
    int r1 = 0, c1 = 0, r2 = Rows() - 1, c2 = Cols() - 1;
    // The full grid is the default range. Scrollable starts at the first data cell, and selection
    // takes the cursor rectangle.
    if (where == flexClearScrollable) {
        r1 = m_fixedRows;
        c1 = m_fixedCols;
    } else if (where == flexClearSelection) {
        if (m_row < 0 || m_col < 0)
            return;
        r1 = std::min(m_row, m_rowSel);
        r2 = std::max(m_row, m_rowSel);
        c1 = std::min(m_col, m_colSel);
        c2 = std::max(m_col, m_colSel);
    }
    for (int r = r1; r <= r2; ++r) {
        GridRow& gr = m_rows[size_t(r)];
        // Clearing formatting keeps texts, and clearing text keeps formats. Any other value clears
        // both.
        if (what != flexClearFormatting)
            for (int c = c1; c <= c2 && c < gr.cells.size(); ++c)
                gr.cells[c].clear();
        if (what != flexClearText && gr.formats)
            for (int c = c1; c <= c2; ++c)
                gr.formats->remove(c);
    }
    // An empty grid gives an empty range and no notification.
    if (r1 <= r2 && c1 <= c2) {
        rangeChanged(r1, c1, r2, c2);
        if (live()) {
            // The headers are repainted because fixed cells may have been cleared too.
            m_rowsHeader->viewport()->update();
            m_colsHeader->viewport()->update();
        }
    }
}

namespace {
// A field of a bound query as the grid shows it.
QString fieldText(const QVariant& v)
{
    // Null fields show as empty cells.
    if (!v.isValid() || v.isNull())
        return QString();
    return VbFormat::ValueText(v);  // numbers with 15 significant digits
}
}  // namespace

void VSFlexGrid::SetDataSource(const Recordset& rs)
{
    // Columns only grow, enough to place every field after the fixed columns. Example: one fixed
    // column and 3 fields give at least 4 columns, with field j in column 1 + j.
    const int fields = rs.FieldCount();
    if (Cols() < m_fixedCols + fields)
        m_cols.resize(size_t(m_fixedCols + fields));
    const int cols = Cols();
    const auto& records = rs.Rows();
    // The fixed rows, and with them their captions, are kept. All data rows are replaced by the
    // records.
    m_rows.resize(size_t(m_fixedRows));
    m_rows.reserve(size_t(m_fixedRows) + size_t(records.size()));
    for (const auto& record : records) {
        GridRow r;
        r.cells.resize(cols);
        for (int j = 0; j < fields && j < record.size(); ++j)
            r.cells[m_fixedCols + j] = fieldText(record.at(j));
        m_rows.push_back(std::move(r));
    }
    clampCursor();
    resetView();
}

// ---- columns -----------------------------------------------------------------------------------

int VSFlexGrid::ColWidth(int col) const
{
    if (col < 0 || col >= Cols())
        return 0;
    const int w = m_cols[size_t(col)].width;
    // A negative width means the default 960. The result is never below what the samples need.
    // Example: width 300 with samples needing 80 px gives Twips(80).
    return std::max(w < 0 ? 960 : w, Twips(samplesPx(col)));
}

int VSFlexGrid::samplesPx(int col) const
{
    const GridCol& gc = m_cols[size_t(col)];
    if (gc.samples.isEmpty())
        return 0;
    // As a data cell draws them: 3 px inside each edge, a picture at the left scaled down to the
    // row's height, 3 px before the text.
    const QFontMetrics fm(font());
    // Pictures are measured against the default row height less 2 px, and shrunk only when
    // pictures are scaled.
    const int pictureHeight = defaultRowPx() - 2;
    int need = 0;
    for (const auto& sample : gc.samples) {
        int w = fm.horizontalAdvance(sample.first);
        QSize picture = sample.second;
        if (!picture.isEmpty()) {
            if (m_picturesScaled && picture.height() > pictureHeight && pictureHeight > 0)
                picture = picture.scaled(picture.width(), pictureHeight, Qt::KeepAspectRatio);
            w += picture.width() + 3;
        }
        need = std::max(need, w);
    }
    // Example: a 40 px text beside a 16×16 picture needs 40 + 16 + 3 = 59, plus 8 gives 67 px.
    return need + 8;
}

void VSFlexGrid::SetColSamples(int col, const QList<ColSample>& samples)
{
    if (col < 0 || col >= Cols())
        return;
    QList<QPair<QString, QSize>>& list = m_cols[size_t(col)].samples;
    list.clear();
    for (const ColSample& s : samples)
        list.append({s.text, s.picture.isNull() ? QSize() : s.picture.size() / s.picture.devicePixelRatio()});
    if (col < m_fixedCols)
        updateFixedAreas();
    else
        applyColumn(col);
}

void VSFlexGrid::SetColWidth(int col, int twips)
{
    // Column -1 sets every column. Negative widths become 0, which still leaves room for any
    // samples.
    if (col == -1) {
        for (int c = 0; c < Cols(); ++c)
            m_cols[size_t(c)].width = std::max(0, twips);
        applyLayout();
        return;
    }
    if (col < 0 || col >= Cols())
        return;
    m_cols[size_t(col)].width = std::max(0, twips);
    if (col < m_fixedCols)
        updateFixedAreas();
    else
        applyColumn(col);
}

bool VSFlexGrid::ColHidden(int col) const { return col >= 0 && col < Cols() && m_cols[size_t(col)].hidden; }

void VSFlexGrid::SetColHidden(int col, bool hidden)
{
    // An unchanged value returns before any repaint.
    if (col < 0 || col >= Cols() || m_cols[size_t(col)].hidden == hidden)
        return;
    m_cols[size_t(col)].hidden = hidden;
    if (col < m_fixedCols)
        updateFixedAreas();
    else
        applyColumn(col);
    if (live())
        m_rowsHeader->viewport()->update();
    // Hidden columns take no spans, so spans are recomputed.
    scheduleSpans();
}

int VSFlexGrid::ColAlignment(int col) const
{
    return col >= 0 && col < Cols() ? m_cols[size_t(col)].align : flexAlignGeneral;
}

void VSFlexGrid::SetColAlignment(int col, int alignment)
{
    // Column -1 runs over all columns. Any other column sets just that one.
    for (int c = col == -1 ? 0 : col; c < Cols() && (col == -1 || c == col); ++c)
        m_cols[size_t(c)].align = alignment;
    // Alignments are read while painting, so a repaint is enough.
    Refresh();
}

int VSFlexGrid::FixedAlignment(int col) const
{
    return col >= 0 && col < Cols() ? m_cols[size_t(col)].fixedAlign : -1;
}

void VSFlexGrid::SetFixedAlignment(int col, int alignment)
{
    for (int c = col == -1 ? 0 : col; c < Cols() && (col == -1 || c == col); ++c)
        m_cols[size_t(c)].fixedAlign = alignment;
    Refresh();
}

int VSFlexGrid::ColDataType(int col) const
{
    return col >= 0 && col < Cols() ? m_cols[size_t(col)].dataType : flexDTEmpty;
}

void VSFlexGrid::SetColDataType(int col, int type)
{
    if (col < 0 || col >= Cols())
        return;
    m_cols[size_t(col)].dataType = type;
    Refresh();
}

QString VSFlexGrid::ColComboList(int col) const
{
    return col >= 0 && col < Cols() ? m_cols[size_t(col)].comboList : QString();
}

void VSFlexGrid::SetColComboList(int col, const QString& list)
{
    // startEdit uses this list unless the grid-wide m_comboList is set. Nothing repaints.
    if (col >= 0 && col < Cols())
        m_cols[size_t(col)].comboList = list;
}

QString VSFlexGrid::ColKey(int col) const { return col >= 0 && col < Cols() ? m_cols[size_t(col)].key : QString(); }

void VSFlexGrid::SetColKey(int col, const QString& key)
{
    if (col >= 0 && col < Cols())
        m_cols[size_t(col)].key = key;
}

int VSFlexGrid::ColIndex(const QString& key) const
{
    // Case-insensitive, and the first match wins.
    for (int c = 0; c < Cols(); ++c)
        if (m_cols[size_t(c)].key.compare(key, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void VSFlexGrid::AutoSize(int col1, int col2)
{
    // A negative col2 means only col1, and the two ends may come in either order. Example:
    // AutoSize(3) sizes column 3 alone to its widest text, fixed rows included, plus 8 px.
    if (col2 < 0)
        col2 = col1;
    const QFontMetrics fm(font());
    for (int c = std::max(0, std::min(col1, col2)); c <= std::max(col1, col2) && c < Cols(); ++c) {
        int w = 0;
        for (int r = 0; r < Rows(); ++r)
            w = std::max(w, fm.horizontalAdvance(TextMatrix(r, c)));
        m_cols[size_t(c)].width = Twips(w + 8);
    }
    applyLayout();
}

// ---- rows --------------------------------------------------------------------------------------

int VSFlexGrid::RowHeight(int row) const
{
    if (row < 0 || row >= Rows())
        return 0;
    const int h = m_rows[size_t(row)].height;
    // Rows without an own height report the default pixel height converted back to Twips.
    return h > 0 ? std::max(h, m_rowHeightMin) : Twips(defaultRowPx());
}

void VSFlexGrid::SetRowHeight(int row, int twips)
{
    if (row < 0 || row >= Rows())
        return;
    // Height 0 returns the row to the default, which rowPx then gives.
    m_rows[size_t(row)].height = std::max(0, twips);
    if (!live())
        return;
    if (row < m_fixedRows) {
        updateFixedAreas();
        return;
    }
    const int section = row - m_fixedRows;
    // Sections beyond the model's rows are left until the next reset.
    if (section < m_model->rows && m_colsHeader->sectionSize(section) != rowPx(row))
        m_colsHeader->resizeSection(section, rowPx(row));
}

void VSFlexGrid::SetRowHeightMin(int twips)
{
    twips = std::max(0, twips);
    if (twips == m_rowHeightMin)
        return;
    m_rowHeightMin = twips;
    // Deferred until resetView, which applyLayout follows.
    if (!live()) {
        m_structureDirty = true;
        return;
    }
    // When the default moves, rows with their own heights are measured again against the new
    // minimum.
    if (m_colsHeader->defaultSectionSize() != defaultRowPx()) {
        m_colsHeader->setDefaultSectionSize(defaultRowPx());
        applyRowHeights();
    }
    updateFixedAreas();
}

// ---- cell formats ------------------------------------------------------------------------------

QVariant VSFlexGrid::Cell(int property, int row, int col) const
{
    // A value set in the cell's format wins, with -1 meaning unset. Otherwise the column or grid
    // value applies, and fixed cells take the fixed colours.
    const CellFormat* f = format(row, col);
    const bool fixed = row < m_fixedRows || col < m_fixedCols;
    switch (property) {
    case flexcpText: return TextMatrix(row, col);
    case flexcpAlignment: return f && f->align >= 0 ? f->align : ColAlignment(col);
    case flexcpPicture: return f ? QVariant(f->picture) : QVariant(QPixmap());
    case flexcpPictureAlignment: return f && f->picAlign >= 0 ? f->picAlign : int(flexPicAlignLeftCenter);
    case flexcpChecked:
        // In a boolean data column the check state comes from the cell's text, not from the
        // format.
        if (!fixed && ColDataType(col) == flexDTBoolean)
            return truthy(TextMatrix(row, col)) ? int(flexChecked) : int(flexUnchecked);
        return f ? f->checked : int(flexNoCheckbox);
    case flexcpBackColor: return f && f->back >= 0 ? f->back : (fixed ? m_backColorFixed : m_backColor);
    case flexcpForeColor: return f && f->fore >= 0 ? f->fore : (fixed ? m_foreColorFixed : m_foreColor);
    case flexcpFontBold: return f && f->bold >= 0 ? f->bold != 0 : FontBold();
    default: return QVariant();
    }
}

void VSFlexGrid::SetCell(int property, int row1, int col1, int row2, int col2, const QVariant& value)
{
    // Corners may come in any order and are clipped to the grid. Example: SetCell(p, 5, 3, 2, 1)
    // covers rows 2 to 5 and columns 1 to 3.
    if (row1 > row2)
        std::swap(row1, row2);
    if (col1 > col2)
        std::swap(col1, col2);
    row1 = std::max(0, row1);
    col1 = std::max(0, col1);
    row2 = std::min(row2, Rows() - 1);
    col2 = std::min(col2, Cols() - 1);
    if (row1 > row2 || col1 > col2)
        return;
    for (int r = row1; r <= row2; ++r) {
        // Text goes straight into storage with one notification at the end, not one per cell.
        if (property == flexcpText) {
            GridRow& gr = m_rows[size_t(r)];
            if (gr.cells.size() < Cols())
                gr.cells.resize(Cols());
            for (int c = col1; c <= col2; ++c)
                gr.cells[c] = value.toString();
            continue;
        }
        for (int c = col1; c <= col2; ++c) {
            CellFormat& f = formatRef(r, c);
            switch (property) {
            // A null value returns alignment and colours to inheriting.
            case flexcpAlignment: f.align = value.isNull() ? -1 : value.toInt(); break;
            case flexcpPicture: f.picture = value.value<QPixmap>(); break;
            case flexcpPictureAlignment: f.picAlign = value.toInt(); break;
            case flexcpChecked: f.checked = value.toInt(); break;
            case flexcpBackColor: f.back = value.isNull() ? -1 : value.toLongLong(); break;
            case flexcpForeColor: f.fore = value.isNull() ? -1 : value.toLongLong(); break;
            case flexcpFontBold: f.bold = value.toBool() ? 1 : 0; break;
            default: break;
            }
        }
    }
    rangeChanged(row1, col1, row2, col2);
}

QPixmap VSFlexGrid::LoadPicture(const QString& path)
{
    // An icon file gives its 16×16 pixmap. Anything else is loaded as a picture, and failure gives
    // a null pixmap.
    if (path.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive)) {
        const QIcon icon(path);
        return icon.isNull() ? QPixmap() : icon.pixmap(QSize(16, 16));
    }
    return QPixmap(path);
}

// ---- merging -----------------------------------------------------------------------------------

void VSFlexGrid::SetMergeCells(int mode)
{
    m_mergeCells = mode;
    Refresh();
    // Data spans change at once, or are deferred while the grid is not live.
    applySpans();
}

bool VSFlexGrid::MergeRow(int row) const { return row >= 0 && row < Rows() && m_rows[size_t(row)].merge; }

void VSFlexGrid::SetMergeRow(int row, bool merge)
{
    // Row marks affect only the fixed-row painting in paintFixedArea, so a repaint is enough.
    if (row < 0 || row >= Rows())
        return;
    m_rows[size_t(row)].merge = merge;
    Refresh();
}

bool VSFlexGrid::MergeCol(int col) const { return col >= 0 && col < Cols() && m_cols[size_t(col)].merge; }

void VSFlexGrid::SetMergeCol(int col, bool merge)
{
    if (col < 0 || col >= Cols())
        return;
    // Column marks affect both the fixed area and the data spans.
    m_cols[size_t(col)].merge = merge;
    Refresh();
    scheduleSpans();
}

// ---- cursor and selection ----------------------------------------------------------------------

bool VSFlexGrid::moveTo(int row, int col, bool extend)
{
    // Out-of-range cells are refused with false.
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols())
        return false;
    // Extending moves only the selection corner and raises no cell events.
    if (extend) {
        m_rowSel = row;
        m_colSel = col;
        syncCursor();
        if (live())
            scrollTo(viewIndex(row, col));
        return true;
    }
    // Moving to the current cell collapses the selection without events and still returns true.
    if (row == m_row && col == m_col) {
        if (m_rowSel != row || m_colSel != col) {
            m_rowSel = row;
            m_colSel = col;
            syncCursor();
        }
        return true;
    }
    bool cancel = false;
    // A handler that sets cancel keeps the cursor where it is. Otherwise LeaveCell, the move,
    // AfterRowColChange and EnterCell follow in that order.
    emit BeforeRowColChange(m_row, m_col, row, col, cancel);
    if (cancel)
        return false;
    emit LeaveCell();
    const int oldRow = m_row, oldCol = m_col;
    m_row = m_rowSel = row;
    m_col = m_colSel = col;
    syncCursor();
    emit AfterRowColChange(oldRow, oldCol, row, col);
    emit EnterCell();
    return true;
}

void VSFlexGrid::SetRow(int row)
{
    if (row < 0 || row >= Rows())
        return;
    // Without a cursor column the row is set quietly, with no events.
    if (m_col < 0) {
        m_row = m_rowSel = row;
        syncCursor();
        return;
    }
    moveTo(row, m_col, false);
}

void VSFlexGrid::SetCol(int col)
{
    if (col < 0 || col >= Cols())
        return;
    // Likewise for the column, and without touching the view's selection.
    if (m_row < 0) {
        m_col = m_colSel = col;
        return;
    }
    moveTo(m_row, col, false);
}

void VSFlexGrid::SetRowSel(int row)
{
    if (row < 0 || row >= Rows())
        return;
    m_rowSel = row;
    syncCursor();
}

void VSFlexGrid::SetColSel(int col)
{
    if (col < 0 || col >= Cols())
        return;
    m_colSel = col;
    syncCursor();
}

void VSFlexGrid::Select(int row, int col, int rowSel, int colSel)
{
    // The move raises its events first. If it is refused, the selection stays as it was.
    if (!moveTo(row, col, false))
        return;
    if (rowSel >= 0 && rowSel < Rows())
        m_rowSel = rowSel;
    if (colSel >= 0 && colSel < Cols())
        m_colSel = colSel;
    syncCursor();
}

int VSFlexGrid::TopRow() const
{
    // A top row set while the grid was hidden is reported until it is applied.
    if (m_pendingTopRow >= 0)
        return m_pendingTopRow;
    if (Rows() <= m_fixedRows)
        return m_fixedRows;
    const int r = rowAt(0);
    return r < 0 ? m_fixedRows : r + m_fixedRows;
}

void VSFlexGrid::SetTopRow(int row)
{
    // Clamped to the data rows, and deferred until the grid is visible and live. showEvent and
    // SetRedraw apply it then.
    if (Rows() <= m_fixedRows)
        return;
    row = std::clamp(row, m_fixedRows, Rows() - 1);
    if (!isVisible() || !live()) {
        m_pendingTopRow = row;
        return;
    }
    m_pendingTopRow = -1;
    // The scroll range must already cover the row. With per-item scrolling the value is the view
    // row.
    updateGeometries();
    verticalScrollBar()->setValue(row - m_fixedRows);
}

int VSFlexGrid::BottomRow() const
{
    // When no row reaches the viewport's bottom, the last row is reported.
    const int r = rowAt(viewport()->height() - 1);
    return r < 0 ? Rows() - 1 : r + m_fixedRows;
}

int VSFlexGrid::LeftCol() const
{
    const int c = columnAt(0);
    return c < 0 ? m_fixedCols : c + m_fixedCols;
}

void VSFlexGrid::SetLeftCol(int col)
{
    // Hidden sections take no scroll step, so the value counts visible columns only. Example: one
    // fixed column, column 2 hidden, SetLeftCol(4) counts columns 1 and 3 and scrolls to 2.
    if (col < m_fixedCols || col >= Cols() || !live())
        return;
    int visibleBefore = 0;
    for (int c = m_fixedCols; c < col; ++c)
        if (!m_cols[size_t(c)].hidden)
            ++visibleBefore;
    horizontalScrollBar()->setValue(visibleBefore);
}

int VSFlexGrid::firstVisibleCol() const { return nextVisibleCol(m_fixedCols - 1, 1); }

int VSFlexGrid::lastVisibleCol() const { return nextVisibleCol(Cols(), -1); }

int VSFlexGrid::nextVisibleCol(int col, int step) const
{
    // The search stays inside the scrollable columns and gives -1 when none is found.
    for (int c = col + step; c >= m_fixedCols && c < Cols(); c += step)
        if (!m_cols[size_t(c)].hidden)
            return c;
    return -1;
}

// Rows per page at the default height, less one, at least 1. Example: a 400 px viewport with 20 px
// rows gives 19.
int VSFlexGrid::pageRows() const { return std::max(1, viewport()->height() / std::max(1, defaultRowPx()) - 1); }

void VSFlexGrid::NavigateKey(int KeyCode, int Shift) { navigate(KeyCode, Shift); }

bool VSFlexGrid::navigate(int keyCode, int shift)
{
    using namespace VbUi;
    // Returns false for keys that do not navigate, so the caller can use them, as with F2.
    switch (keyCode) {
    case vbKeyUp: case vbKeyDown: case vbKeyLeft: case vbKeyRight:
    case vbKeyHome: case vbKeyEnd: case vbKeyPageUp: case vbKeyPageDown: break;
    default: return false;
    }
    // Without a cursor or data rows, the key is consumed without moving.
    if (m_row < 0 || m_col < 0 || Rows() <= m_fixedRows)
        return true;
    // Shift moves the selection corner from where it stands, when selection is allowed.
    const bool extend = (shift & vbShiftMask) && m_allowSelection;
    const bool ctrl = shift & vbCtrlMask;
    const int r0 = extend ? m_rowSel : m_row;
    const int c0 = extend ? m_colSel : m_col;
    int r = std::max(r0, m_fixedRows), c = c0;
    const int lastRow = Rows() - 1;
    auto orStay = [](int v, int stay) { return v < 0 ? stay : v; };
    switch (keyCode) {
    case vbKeyUp: r = std::max(m_fixedRows, r0 - 1); break;
    case vbKeyDown: r = std::min(lastRow, r0 + 1); break;
    // Left and Right skip hidden columns and stay put at the edge.
    case vbKeyLeft: c = orStay(nextVisibleCol(c0, -1), c0); break;
    case vbKeyRight: c = orStay(nextVisibleCol(c0, 1), c0); break;
    case vbKeyHome:
        c = orStay(firstVisibleCol(), c0);
        // Ctrl with Home or End also goes to the first or last data row.
        if (ctrl)
            r = m_fixedRows;
        break;
    case vbKeyEnd:
        c = orStay(lastVisibleCol(), c0);
        if (ctrl)
            r = lastRow;
        break;
    case vbKeyPageUp: r = std::max(m_fixedRows, r0 - pageRows()); break;
    case vbKeyPageDown: r = std::min(lastRow, r0 + pageRows()); break;
    default: break;
    }
    moveTo(r, c, extend);
    return true;
}

// ---- editing -----------------------------------------------------------------------------------

bool VSFlexGrid::truthy(const QString& text)
{
    // "True" in any case, or any non-zero number. Example: "-1" is true, and "0" and "abc" are
    // false.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && v != 0;
}

bool VSFlexGrid::isCheckCell(int row, int col) const
{
    // Fixed cells never hold check boxes.
    if (!isDataCell(row, col))
        return false;
    if (m_cols[size_t(col)].dataType == flexDTBoolean)
        return true;
    const CellFormat* f = format(row, col);
    return f && f->checked != flexNoCheckbox;
}

bool VSFlexGrid::toggleCheck(int row, int col)
{
    // A toggle raises BeforeEdit and AfterEdit but neither StartEdit nor ValidateEdit.
    if (m_editable == flexEDNone || !isCheckCell(row, col))
        return false;
    bool cancel = false;
    emit BeforeEdit(row, col, cancel);
    if (cancel)
        return false;
    if (m_cols[size_t(col)].dataType == flexDTBoolean) {
        // Boolean columns store "-1" and "0".
        SetTextMatrix(row, col, truthy(TextMatrix(row, col)) ? QStringLiteral("0") : QStringLiteral("-1"));
    } else {
        CellFormat& f = formatRef(row, col);
        f.checked = f.checked == flexChecked ? flexUnchecked : flexChecked;
        cellChanged(row, col);
    }
    emit AfterEdit(row, col);
    return true;
}

void VSFlexGrid::EditCell() { startEdit(nullptr); }

bool VSFlexGrid::startEdit(QKeyEvent* typed)
{
    // One editor at a time. Check cells toggle instead of opening an editor.
    if (m_editor || !isDataCell(m_row, m_col) || isCheckCell(m_row, m_col))
        return false;
    if (!live())
        return false;  // no editor while the grid does not draw
    bool cancel = false;
    // BeforeEdit and then StartEdit may each cancel.
    emit BeforeEdit(m_row, m_col, cancel);
    if (cancel)
        return false;
    cancel = false;
    emit StartEdit(m_row, m_col, cancel);
    if (cancel)
        return false;
    // The cell being edited is fixed here, so later cursor moves do not redirect the commit.
    m_editRow = m_row;
    m_editCol = m_col;
    m_editValidated = false;
    m_afterEditPending = false;
    // The grid-wide list takes precedence over the column's own.
    m_editCombo = !m_comboList.isEmpty() ? m_comboList : m_cols[size_t(m_col)].comboList;
    // QTableView::edit calls createEditor, which sets m_editor.
    if (!QTableView::edit(viewIndex(m_row, m_col), QAbstractItemView::AllEditTriggers, nullptr) || !m_editor)
        return false;
    if (typed) {
        // The key that started the edit is sent again to the new editor, so its character becomes
        // the first one typed.
        QKeyEvent copy(typed->type(), typed->key(), typed->modifiers(), typed->text());
        QCoreApplication::sendEvent(m_editor.data(), &copy);
    }
    return true;
}

bool VSFlexGrid::editorKeyPress(QWidget* editor, QKeyEvent* event)
{
    // KeyDownEdit is raised first, then KeyPressEdit for keys that carry a character.
    int code = VbUi::KeyCode(event);
    const int shift = VbUi::ShiftState(event->modifiers());
    if (code) {
        emit KeyDownEdit(m_editRow, m_editCol, code, shift);
        if (code == 0)
            return true;
    }
    const int ascii = VbUi::KeyAscii(event);
    if (ascii) {
        int a = ascii;
        emit KeyPressEdit(m_editRow, m_editCol, a);
        if (a == 0)
            return true;
        // A handler's replacement character is inserted instead of the typed one. Example: a
        // handler that maps 'a' to 'A' makes the editor insert "A".
        if (a != ascii && a >= 32) {
            if (auto* line = qobject_cast<QLineEdit*>(editor)) {
                line->insert(QString(QChar(a)));
                return true;
            }
        }
    }
    return false;
}

bool VSFlexGrid::offerEditText(QString& text)
{
    // Each character goes through KeyPressEdit, and one refusal (0) refuses the whole text.
    // Example: "12x" with a digits-only handler is refused. Replacements are kept.
    QString accepted;
    accepted.reserve(text.size());
    for (const QChar ch : std::as_const(text)) {
        int a = ch.unicode();
        emit KeyPressEdit(m_editRow, m_editCol, a);
        if (a == 0)
            return false;
        if (a == 8 || a == 13)
            continue;  // a key that edits rather than types enters as nothing
        accepted += QChar(a);
    }
    text = accepted;
    return true;
}

bool VSFlexGrid::validateEdit()
{
    // Success is remembered so that commitEdit does not ask a second time.
    bool cancel = false;
    emit ValidateEdit(m_editRow, m_editCol, cancel);
    m_editValidated = !cancel;
    return !cancel;
}

void VSFlexGrid::commitEdit(const QString& text)
{
    // Validation runs here only if the editor did not validate already. A refusal keeps the cell's
    // old text.
    if (!m_editValidated && !validateEdit())
        return;
    m_editValidated = false;
    SetTextMatrix(m_editRow, m_editCol, text);
    // AfterEdit waits until the editor has closed.
    m_afterEditPending = true;
}

void VSFlexGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint)
{
    // NoHint in place of the given hint keeps the view from moving on or opening another editor.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    m_editor = nullptr;
    m_editValidated = false;
    if (m_afterEditPending) {
        m_afterEditPending = false;
        // AfterEdit is raised once per committed edit.
        emit AfterEdit(m_editRow, m_editCol);
    }
}

void VSFlexGrid::editEndedByEnter()
{
    // Nothing runs if an editor is open again.
    if (m_editor)
        return;
    // A copy, so a behaviour that adds or removes behaviours cannot disturb the loop.
    const QList<FlexBehaviour*> behaviours = m_behaviours;
    for (FlexBehaviour* b : behaviours)
        b->GridEditEnter(this);
}

QString VSFlexGrid::EditText() const
{
    // While an editor is open, its live text is returned instead of the stored one.
    if (m_editor)
        return Delegate::editorText(m_editor.data());
    return Text();
}

void VSFlexGrid::SetEditText(const QString& text)
{
    // Without an editor nothing happens.
    if (auto* line = qobject_cast<QLineEdit*>(m_editor.data()))
        line->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(m_editor.data()))
        combo->setEditText(text);
}

QWidget* VSFlexGrid::EditWindow() const { return m_editor.data(); }

// ---- sorting -----------------------------------------------------------------------------------

namespace {
// A cell's sort key: a number, or bytes from Cp936::SortKey.
struct SortKey {
    bool isNumber = false;
    double number = 0;
    QByteArray text;
};

SortKey makeKey(const QString& cell, int order)
{
    SortKey k;
    const QString t = cell.trimmed();
    // The numeric orders always make a number key through VbFormat::Val.
    if (order == flexSortNumericAscending || order == flexSortNumericDescending) {
        k.isNumber = true;
        k.number = VbFormat::Val(t);
        return k;
    }
    if (order == flexSortGenericAscending || order == flexSortGenericDescending) {
        bool ok = false;
        const double v = t.toDouble(&ok);
        // The generic orders use a number when the trimmed text parses as one, and the text
        // otherwise.
        if (ok && !t.isEmpty()) {
            k.isNumber = true;
            k.number = v;
            return k;
        }
    }
    // Only the string orders compare case-sensitively.
    const bool caseSensitive = order == flexSortStringAscending || order == flexSortStringDescending;
    // the system's one order of texts (Latin letters without case unless the sort asks for it)
    k.text = Cp936::SortKey(cell, !caseSensitive);
    return k;
}

int compareKeys(const SortKey& a, const SortKey& b)
{
    // Two numbers compare by value, numbers come before texts, and texts compare by bytes.
    // Example: "10", "b" and "9" in generic order sort as 9, 10, b.
    if (a.isNumber && b.isNumber)
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    if (a.isNumber != b.isNumber)
        return a.isNumber ? -1 : 1;  // numbers before texts
    const int c = a.text.compare(b.text);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
}  // namespace

void VSFlexGrid::sortRange(int first, int last, int col1, int col2, int order)
{
    // Only data rows, and at least two of them.
    if (order == flexSortNone || first < m_fixedRows || last >= Rows() || first >= last)
        return;
    if (col1 > col2)
        std::swap(col1, col2);
    // Even order values sort descending.
    const bool descending = order % 2 == 0;
    const int n = last - first + 1;
    const int keyCols = col2 - col1 + 1;
    // Keys are computed once per cell, row by row across the key columns, and never again during
    // the sort.
    std::vector<SortKey> keys(size_t(n) * size_t(keyCols));
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < keyCols; ++k)
            keys[size_t(i) * size_t(keyCols) + size_t(k)] = makeKey(TextMatrix(first + i, col1 + k), order);
    std::vector<int> perm(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        perm[size_t(i)] = i;
    // Key columns are compared left to right. The stable sort keeps equal rows in their old order.
    std::stable_sort(perm.begin(), perm.end(), [&](int a, int b) {
        for (int k = 0; k < keyCols; ++k) {
            const int c = compareKeys(keys[size_t(a) * size_t(keyCols) + size_t(k)], keys[size_t(b) * size_t(keyCols) + size_t(k)]);
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        return false;
    });
    std::vector<GridRow> sorted;
    sorted.reserve(size_t(n));
    // Whole rows move, so their formats, heights and merge marks go with them.
    for (int i : perm)
        sorted.push_back(std::move(m_rows[size_t(first + i)]));
    for (int i = 0; i < n; ++i)
        m_rows[size_t(first + i)] = std::move(sorted[size_t(i)]);
    // Rows moved: texts, formats and heights go with them.
    if (!live()) {
        m_structureDirty = true;
        return;
    }
    rowsRearranged();
}

void VSFlexGrid::SetSort(int order)
{
    // Needs a cursor on a data row.
    if (m_row < m_fixedRows || m_col < 0)
        return;
    int first = std::min(m_row, m_rowSel), last = std::max(m_row, m_rowSel);
    // With a single selected row every data row is sorted. Otherwise only the selected rows are.
    // The columns from m_col to m_colSel are the keys.
    if (first == last) {
        first = m_fixedRows;
        last = Rows() - 1;
    }
    sortRange(first, last, m_col, m_colSel, order);
}

void VSFlexGrid::headerClicked(int section)
{
    // Only when the explorer bar's sort flag is set.
    if (!(m_explorerBar & flexExSort))
        return;
    const int col = section + m_fixedCols;
    if (col >= Cols())
        return;
    // Clicking the same column again flips between generic ascending and descending.
    int order = (m_sortCol == col && m_sortOrder == flexSortGenericAscending) ? flexSortGenericDescending
                                                                               : flexSortGenericAscending;
    // A BeforeSort handler may change the order, and flexSortNone cancels the sort.
    emit BeforeSort(col, order);
    if (order == flexSortNone)
        return;
    sortRange(m_fixedRows, Rows() - 1, col, col, order);
    m_sortCol = col;
    m_sortOrder = order;
    emit AfterSort(col, order);
}

void VSFlexGrid::moveRow(int from, int to)
{
    // Both rows must be data rows.
    if (from == to || !isDataCell(from, m_fixedCols) || !isDataCell(to, m_fixedCols))
        return;
    GridRow moving = std::move(m_rows[size_t(from)]);
    // The row is removed before it is inserted, so to is its final position. Example: data rows A
    // B C D at 0 to 3, moveRow(1, 3) gives A C D B.
    m_rows.erase(m_rows.begin() + from);
    m_rows.insert(m_rows.begin() + to, std::move(moving));
    if (!live()) {
        m_structureDirty = true;
        return;
    }
    rowsRearranged();
}

void VSFlexGrid::rowsRearranged()
{
    // Heights go with their rows: back to the default, then the rows that have their own.
    const bool ownHeights = std::any_of(m_rows.begin() + std::min<size_t>(size_t(m_fixedRows), m_rows.size()),
                                        m_rows.end(), [](const GridRow& r) { return r.height > 0; });
    // Rows with their own heights are re-applied to the sections now holding them.
    if (ownHeights) {
        m_colsHeader->setDefaultSectionSize(defaultRowPx());
        applyRowHeights();
    }
    // All data cells have possibly changed, so the view repaints them all.
    m_model->changed(0, 0, m_model->rows - 1, m_model->cols - 1);
    m_colsHeader->viewport()->update();
    scheduleSpans();
}

void VSFlexGrid::DragRow(int row)
{
    // The drag ends on the left-button release in mouseReleaseEvent. The move pointer stays until
    // then.
    if (row < m_fixedRows || row >= Rows())
        return;
    m_dragRow = row;
    viewport()->setCursor(Qt::SizeAllCursor);
}

// ---- behaviour and look ------------------------------------------------------------------------

void VSFlexGrid::SetSelectionMode(int mode)
{
    // Row modes change the selection's width, so the selection is redrawn.
    m_selectionMode = mode;
    syncCursor();
}

void VSFlexGrid::SetAllowUserResizing(int value)
{
    // Only the column bit is used. Row sections stay fixed.
    m_allowUserResizing = value;
    m_rowsHeader->setSectionResizeMode((value & flexResizeColumns) ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void VSFlexGrid::SetHighLight(int value)
{
    m_highLight = value;
    syncCursor();
    Refresh();
}

void VSFlexGrid::SetFocusRect(int value)
{
    m_focusRect = value;
    Refresh();
}

void VSFlexGrid::SetGridLines(int value)
{
    m_gridLines = value;
    Refresh();
}

void VSFlexGrid::SetPicturesScaled(bool scaled)
{
    m_picturesScaled = scaled;
    Refresh();
}

void VSFlexGrid::SetRedraw(bool redraw)
{
    // An unchanged value does nothing.
    if (redraw == m_redraw)
        return;
    m_redraw = redraw;
    if (!redraw) {
        // Painting stops until redraw is turned back on.
        setUpdatesEnabled(false);
        return;
    }
    // Deferred structure changes are replayed by a full reset. Otherwise spans, fixed areas and
    // the selection are refreshed.
    if (m_structureDirty) {
        resetView();
    } else {
        applySpans();
        updateFixedAreas();
        syncCursor();
    }
    setUpdatesEnabled(true);
    // A top row set while painting was off is applied now, if the grid is visible.
    if (m_pendingTopRow >= 0 && isVisible())
        SetTopRow(m_pendingTopRow);
    Refresh();
}

void VSFlexGrid::Refresh()
{
    if (!live())
        return;
    // Dirty spans are recomputed before anything repaints.
    if (m_spansDirty)
        applySpans();
    viewport()->update();
    m_rowsHeader->viewport()->update();
    m_colsHeader->viewport()->update();
    if (m_corner)
        m_corner->update();
}

void VSFlexGrid::SetBackColor(qint64 color) { m_backColor = color; Refresh(); }
void VSFlexGrid::SetForeColor(qint64 color) { m_foreColor = color; Refresh(); }
void VSFlexGrid::SetBackColorFixed(qint64 color) { m_backColorFixed = color; Refresh(); }
void VSFlexGrid::SetForeColorFixed(qint64 color) { m_foreColorFixed = color; Refresh(); }
void VSFlexGrid::SetBackColorSel(qint64 color) { m_backColorSel = color; Refresh(); }
void VSFlexGrid::SetForeColorSel(qint64 color) { m_foreColorSel = color; Refresh(); }
void VSFlexGrid::SetBackColorAlternate(qint64 color) { m_backColorAlternate = color; Refresh(); }
void VSFlexGrid::SetGridColor(qint64 color) { m_gridColor = color; Refresh(); }
void VSFlexGrid::SetGridColorFixed(qint64 color) { m_gridColorFixed = color; Refresh(); }

void VSFlexGrid::SetBackColorBkg(qint64 color)
{
    // The viewport's Base colour fills the area no cell covers.
    m_backColorBkg = color;
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, VbUi::Color(color));
    viewport()->setPalette(pal);
    Refresh();
}

double VSFlexGrid::FontSize() const { return font().pointSizeF(); }

void VSFlexGrid::SetFontSize(double points)
{
    // The headers get the same font. applyLayout then re-derives the default row height from the
    // new metrics.
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
    m_rowsHeader->setFont(f);
    m_colsHeader->setFont(f);
    applyLayout();
}

bool VSFlexGrid::FontBold() const { return font().bold(); }

void VSFlexGrid::SetFontBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
    m_rowsHeader->setFont(f);
    m_colsHeader->setFont(f);
    applyLayout();
}

void VSFlexGrid::SetMousePointer(int pointer)
{
    // Remembered so that the end of a row drag can restore it.
    m_mousePointer = pointer;
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (pointer) {
    case flexDefault:
        // The default pointer is not restored during a row drag.
        if (m_dragRow < 0)  // a row drag keeps its move pointer until the drop
            viewport()->unsetCursor();
        return;
    case flexCross: shape = Qt::CrossCursor; break;
    case flexIBeam: shape = Qt::IBeamCursor; break;
    case flexSizeNS: shape = Qt::SizeVerCursor; break;
    case flexSizeEW: shape = Qt::SizeHorCursor; break;
    case flexHourglass: shape = Qt::WaitCursor; break;
    case flexSizeAll:
    case flexPointerMove: shape = Qt::SizeAllCursor; break;
    case flexHand: shape = Qt::PointingHandCursor; break;
    default: break;
    }
    viewport()->setCursor(shape);
}

void VSFlexGrid::AddBehaviour(FlexBehaviour* behaviour)
{
    // No duplicates. Behaviours are not owned by the grid.
    if (behaviour && !m_behaviours.contains(behaviour))
        m_behaviours.append(behaviour);
}

void VSFlexGrid::RemoveBehaviour(FlexBehaviour* behaviour) { m_behaviours.removeAll(behaviour); }

// ---- events ------------------------------------------------------------------------------------

void VSFlexGrid::keyPressEvent(QKeyEvent* event)
{
    // While an editor is open, keys are forwarded to it.
    if (m_editor) {
        // A key the editor leaves comes back up through the grid: it goes on to the grid's parent
        // instead of round again.
        if (m_forwardingKey) {
            event->ignore();
            return;
        }
        m_forwardingKey = true;
        QCoreApplication::sendEvent(m_editor.data(), event);
        m_forwardingKey = false;
        return;
    }
    event->accept();
    // KeyDown and the behaviours come first, then navigation, and F2 opens an editor when editing
    // is allowed.
    int code = VbUi::KeyCode(event);
    const int shift = VbUi::ShiftState(event->modifiers());
    const int ascii = VbUi::KeyAscii(event);
    if (code) {
        emit KeyDown(code, shift);
        const QList<FlexBehaviour*> behaviours = m_behaviours;
        for (FlexBehaviour* b : behaviours)
            b->GridKeyDown(this, code, shift);
        if (code && !navigate(code, shift) && code == VbUi::vbKeyF2 && m_editable != flexEDNone)
            startEdit(nullptr);
    }
    if (ascii) {
        int a = ascii;
        emit KeyPress(a);
        const QList<FlexBehaviour*> behaviours = m_behaviours;
        for (FlexBehaviour* b : behaviours)
            b->GridKeyPress(this, a);
        // Printable keys without Ctrl or Alt start an edit. Space on a check cell toggles it
        // instead.
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (a >= 32 && plain && m_editable != flexEDNone && !m_editor) {
            if (isCheckCell(m_row, m_col)) {
                if (a == ' ')
                    toggleCheck(m_row, m_col);
            } else if (a == ascii) {
                startEdit(event);
            } else {
                // A handler changed the character, so a synthetic key event carries the new one
                // into the editor. Example: 'a' turned into 'A' starts the edit with "A".
                QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(a)));
                startEdit(&typed);
            }
        }
    }
}

void VSFlexGrid::keyReleaseEvent(QKeyEvent* event)
{
    int code = VbUi::KeyCode(event);
    if (code)
        emit KeyUp(code, VbUi::ShiftState(event->modifiers()));
    // Releases are accepted so they never reach the parent.
    event->accept();
}

void VSFlexGrid::emitMouse(bool down, QMouseEvent* event)
{
    // Mapped from global coordinates, so events from the headers share the grid's origin.
    // Coordinates are then converted to Twips.
    const QPoint pos = mapFromGlobal(event->globalPosition().toPoint());
    const int button = VbUi::MouseButton(event->button());
    const int shift = VbUi::ShiftState(event->modifiers());
    const double x = Twips(pos.x()), y = Twips(pos.y());
    if (down) {
        emit MouseDown(button, shift, x, y);
        const QList<FlexBehaviour*> behaviours = m_behaviours;
        // Behaviours hear only presses.
        for (FlexBehaviour* b : behaviours)
            b->GridMouseDown(this, button, shift, x, y);
    } else {
        emit MouseUp(button, shift, x, y);
    }
}

void VSFlexGrid::mousePressEvent(QMouseEvent* event)
{
    // The base handler is not called, so the view never selects or edits on a click.
    int row, col;
    cellAt(event->position().toPoint(), &row, &col);
    m_mouseRow = row;
    m_mouseCol = col;
    m_dblClickRelease = false;
    if (event->button() == Qt::LeftButton && isDataCell(row, col)) {
        const bool extend = (event->modifiers() & Qt::ShiftModifier) && m_allowSelection;
        // moveTo returns true for the current cell too, so a click on the current check cell
        // toggles it.
        const bool moved = moveTo(row, col, extend);
        if (moved && !extend) {
            m_selecting = m_allowSelection;
            toggleCheck(row, col);
        }
    }
    emitMouse(true, event);
}

void VSFlexGrid::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging extends the selection, except during a row drag.
    if (m_selecting && (event->buttons() & Qt::LeftButton) && m_dragRow < 0) {
        int row, col;
        cellAt(event->position().toPoint(), &row, &col);
        if (isDataCell(row, col) && (row != m_rowSel || col != m_colSel))
            moveTo(row, col, true);
    }
}

void VSFlexGrid::mouseReleaseEvent(QMouseEvent* event)
{
    m_selecting = false;
    int row, col;
    cellAt(event->position().toPoint(), &row, &col);
    // A row drag drops onto the data row under the pointer, and the saved pointer shape is
    // restored.
    if (m_dragRow >= 0 && event->button() == Qt::LeftButton) {
        const int from = m_dragRow;
        m_dragRow = -1;
        SetMousePointer(m_mousePointer);
        if (isDataCell(row, m_fixedCols))
            moveRow(from, row);
    }
    emitMouse(false, event);
    // The release that ends a double click raises no Click.
    if (event->button() == Qt::LeftButton && !m_dblClickRelease)
        emit Click();
    m_dblClickRelease = false;
}

void VSFlexGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    int row, col;
    cellAt(event->position().toPoint(), &row, &col);
    m_mouseRow = row;
    m_mouseCol = col;
    m_dblClickRelease = true;
    // A double click with any other button is reported as MouseDown only.
    if (event->button() != Qt::LeftButton) {
        emitMouse(true, event);
        return;
    }
    emit DblClick();
    // Only a double click on the current cell starts an edit, and only when the mouse may edit.
    if (m_editable == flexEDKbdMouse && row == m_row && col == m_col)
        startEdit(nullptr);
}

void VSFlexGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    // Applies a top row that was set while the grid was hidden.
    if (m_pendingTopRow >= 0 && live()) {
        const int row = m_pendingTopRow;
        m_pendingTopRow = -1;
        updateGeometries();
        verticalScrollBar()->setValue(row - m_fixedRows);
    }
}

bool VSFlexGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_corner.data()) {
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter p(m_corner.data());
            // The corner shows the fixed corner cells instead of a button.
            paintCorner(&p);
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        // Its clicks are eaten, so the corner never selects the whole table.
        case QEvent::MouseButtonDblClick: return true;
        default: break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

QModelIndex VSFlexGrid::moveCursor(CursorAction, Qt::KeyboardModifiers)
{
    // The grid moves its cursor itself (navigate); the view never picks a cell on its own.
    return QModelIndex();
}

// ---- painting ----------------------------------------------------------------------------------

QColor VSFlexGrid::color(qint64 winColor, const QColor& fallback) const
{
    // A negative value means unset and gives the fallback.
    return winColor < 0 ? fallback : VbUi::Color(winColor);
}

namespace {
Qt::Alignment qtAlignment(int align, const QString& text)
{
    switch (align) {
    case flexAlignLeftTop: return Qt::AlignLeft | Qt::AlignTop;
    case flexAlignLeftCenter: return Qt::AlignLeft | Qt::AlignVCenter;
    case flexAlignLeftBottom: return Qt::AlignLeft | Qt::AlignBottom;
    case flexAlignCenterTop: return Qt::AlignHCenter | Qt::AlignTop;
    case flexAlignCenterCenter: return Qt::AlignCenter;
    case flexAlignCenterBottom: return Qt::AlignHCenter | Qt::AlignBottom;
    case flexAlignRightTop: return Qt::AlignRight | Qt::AlignTop;
    case flexAlignRightCenter: return Qt::AlignRight | Qt::AlignVCenter;
    case flexAlignRightBottom: return Qt::AlignRight | Qt::AlignBottom;
    // General alignment puts numbers on the right and anything else on the left, vertically
    // centred. Example: " 12.5 " is right-aligned and "abc" left-aligned.
    default: {
        bool ok = false;
        text.trimmed().toDouble(&ok);
        return (ok ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
    }
}

QRect placed(const QSize& size, const QRect& area, Qt::Alignment a)
{
    // Example: a 16×16 box centred vertically in an area at y = 0 that is 20 px high gets y = (20
    // − 16) / 2 = 2.
    int x = area.left(), y = area.top();
    if (a & Qt::AlignHCenter)
        x = area.left() + (area.width() - size.width()) / 2;
    else if (a & Qt::AlignRight)
        x = area.right() - size.width() + 1;
    if (a & Qt::AlignVCenter)
        y = area.top() + (area.height() - size.height()) / 2;
    else if (a & Qt::AlignBottom)
        y = area.bottom() - size.height() + 1;
    return QRect(QPoint(x, y), size);
}
}  // namespace

void VSFlexGrid::paintCell(QPainter* p, const QRect& rect, int row, int col, bool selected) const
{
    // Only selected data cells highlight, always or only with focus depending on HighLight.
    const bool fixed = row < m_fixedRows || col < m_fixedCols;
    const CellFormat* f = format(row, col);
    const bool highlight = selected && !fixed
        && (m_highLight == flexHighlightAlways || (m_highLight == flexHighlightWithFocus && hasFocus()));

    QColor background;
    // Background priority: highlight, then the cell's own colour, then the fixed colour, then the
    // alternate colour on odd data rows, then the normal colour.
    if (highlight)
        background = VbUi::Color(m_backColorSel);
    else if (f && f->back >= 0)
        background = VbUi::Color(f->back);
    else if (fixed)
        background = VbUi::Color(m_backColorFixed);
    else if (m_backColorAlternate >= 0 && ((row - m_fixedRows) & 1))
        background = VbUi::Color(m_backColorAlternate);
    else
        background = VbUi::Color(m_backColor);
    p->fillRect(rect, background);
    if (m_gridLines != flexGridNone) {
        p->setPen(VbUi::Color(fixed ? m_gridColorFixed : m_gridColor));
        // Only the right and bottom edges are drawn, so neighbouring cells share one line.
        p->drawLine(rect.topRight(), rect.bottomRight());
        p->drawLine(rect.bottomLeft(), rect.bottomRight());
    }

    // 3 px of padding at each side and 1 px at top and bottom.
    QRect area = rect.adjusted(3, 1, -3, -1);
    // A picture's transparent pixels show the cell's background: the selection's colour when selected.
    if (f && !f->picture.isNull()) {
        QSize size = f->picture.size() / f->picture.devicePixelRatio();
        if (m_picturesScaled && size.height() > area.height() && area.height() > 0)
            size = size.scaled(size.width(), area.height(), Qt::KeepAspectRatio);
        const int pa = f->picAlign >= 0 ? f->picAlign : flexPicAlignLeftCenter;
        // A stretched picture fills the whole cell, padding included.
        QRect target = pa == flexPicAlignStretch ? rect : placed(size, area, qtAlignment(pa, QString()));
        if (m_picturesScaled) {
            p->drawPixmap(target, f->picture);
        } else {
            // Cut off inside the cell's lines: a picture of the cell's own size never covers them.
            p->save();
            p->setClipRect(m_gridLines != flexGridNone ? rect.adjusted(0, 0, -1, -1) : rect, Qt::IntersectClip);
            p->drawPixmap(target, f->picture);
            p->restore();
        }
        // A scaled picture leaves the text the rest of the cell; beside an unscaled one the text
        // keeps the whole cell and stands over the picture where they meet.
        if (m_picturesScaled) {
            // A left-aligned picture pushes the text 3 px past its right edge, and a right-aligned
            // one ends the text 3 px before its left edge.
            if (pa <= flexPicAlignLeftBottom)
                area.setLeft(target.right() + 3);
            else if (pa >= flexPicAlignRightTop && pa <= flexPicAlignRightBottom)
                area.setRight(target.left() - 3);
        }
    }

    const QString text = TextMatrix(row, col);
    const int colAlign = col >= 0 && col < Cols() ? m_cols[size_t(col)].align : flexAlignGeneral;
    // Alignment priority: the cell's format, then the fixed alignment in fixed cells, then the
    // column's alignment.
    int align = colAlign;
    if (f && f->align >= 0)
        align = f->align;
    else if (fixed && col >= 0 && col < Cols() && m_cols[size_t(col)].fixedAlign >= 0)
        align = m_cols[size_t(col)].fixedAlign;

    // A boolean data column draws only its box, placed by alignment and centred when general. A
    // check-box format draws the box at the left, with the text after it.
    const bool boolCol = !fixed && col >= 0 && col < Cols() && m_cols[size_t(col)].dataType == flexDTBoolean;
    if (boolCol || (f && f->checked != flexNoCheckbox)) {
        const bool on = boolCol ? truthy(text) : f->checked == flexChecked;
        const int side = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
        const Qt::Alignment boxAlign = boolCol ? (align == flexAlignGeneral ? Qt::AlignCenter : qtAlignment(align, text))
                                               : (Qt::AlignLeft | Qt::AlignVCenter);
        QStyleOptionButton box;
        box.rect = placed(QSize(side, side), area, boxAlign);
        box.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
        box.palette = palette();
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, this);
        if (!boolCol)
            area.setLeft(box.rect.right() + 4);
    }
    if (!boolCol && !text.isEmpty()) {
        QColor foreground;
        if (highlight)
            foreground = VbUi::Color(m_foreColorSel);
        else if (f && f->fore >= 0)
            foreground = VbUi::Color(f->fore);
        else
            foreground = VbUi::Color(fixed ? m_foreColorFixed : m_foreColor);
        QFont font = this->font();
        if (f && f->bold >= 0)
            font.setBold(f->bold != 0);
        p->setFont(font);
        p->setPen(foreground);
        p->drawText(area, int(qtAlignment(align, text)) | Qt::TextSingleLine, text);
    }

    // The focus frame is drawn only on the current data cell, only while the grid has focus, and
    // in the FocusRect style.
    if (!fixed && row == m_row && col == m_col && m_focusRect != flexFocusNone && hasFocus()) {
        QPen pen(VbUi::Color(m_foreColor));
        pen.setStyle(m_focusRect == flexFocusLight ? Qt::DotLine : Qt::SolidLine);
        pen.setWidth(m_focusRect == flexFocusHeavy ? 2 : 1);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        p->drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

void VSFlexGrid::paintFixedArea(QPainter* p, const QVector<Band>& rows, const QVector<Band>& cols) const
{
    // Builds blocks row by row. In a row marked for merging, equal neighbours join across. A run
    // equal to a block just above, with the same columns and all of those columns marked, extends
    // that block down. Each block is painted once over its whole area with its top-left cell's
    // format. Example: header rows "Qty|Qty" and "In|Out" with row 0 marked give one "Qty" block
    // over both columns, above separate "In" and "Out".
    if (rows.isEmpty() || cols.isEmpty())
        return;
    struct Block {
        int r1, r2, c1, c2;
        QString text;
    };
    const bool merge = m_mergeCells != flexMergeNever;
    QVector<Block> blocks;
    // Holds the indexes of blocks that end in the previous row, the only ones a cell can extend.
    QVector<int> above;  // the blocks that reach the row above
    for (int ri = 0; ri < rows.size(); ++ri) {
        const int r = rows[ri].index;
        QVector<int> here;
        for (int ci = 0; ci < cols.size();) {
            const QString t = TextMatrix(r, cols[ci].index);
            int ce = ci;
            // Equal neighbours of a marked row merge across.
            if (merge && MergeRow(r) && !t.isEmpty())
                while (ce + 1 < cols.size() && TextMatrix(r, cols[ce + 1].index) == t)
                    ++ce;
            bool joined = false;
            if (merge && !t.isEmpty()) {
                // A cell equal to the one above merges down when its columns are marked.
                for (int bi : above) {
                    Block& b = blocks[bi];
                    if (b.c1 != ci || b.c2 != ce || b.text != t)
                        continue;
                    bool marked = true;
                    for (int k = ci; k <= ce && marked; ++k)
                        marked = MergeCol(cols[k].index);
                    if (marked) {
                        b.r2 = ri;
                        here.append(bi);
                        joined = true;
                    }
                    // Only the first block with the same columns and text is considered.
                    break;
                }
            }
            if (!joined) {
                blocks.append({ri, ri, ci, ce, t});
                here.append(int(blocks.size()) - 1);
            }
            ci = ce + 1;
        }
        above = here;
    }
    for (const Block& b : blocks) {
        const QRect rect(cols[b.c1].pos, rows[b.r1].pos, cols[b.c2].pos + cols[b.c2].size - cols[b.c1].pos,
                         rows[b.r2].pos + rows[b.r2].size - rows[b.r1].pos);
        p->save();
        paintCell(p, rect, rows[b.r1].index, cols[b.c1].index, false);
        p->restore();
    }
}

void VSFlexGrid::paintCorner(QPainter* p) const
{
    // Bands start at 0 in the corner's own coordinates.
    QVector<Band> rows;
    int y = 0;
    for (int r = 0; r < m_fixedRows; ++r) {
        rows.append({r, y, rowPx(r)});
        y += rowPx(r);
    }
    QVector<Band> cols;
    int x = 0;
    for (int c = 0; c < m_fixedCols && c < Cols(); ++c) {
        if (m_cols[size_t(c)].hidden)
            continue;
        cols.append({c, x, colPx(c)});
        x += colPx(c);
    }
    // The fixed background fills the whole corner first, so any gap between the blocks shows it.
    p->fillRect(QRect(0, 0, x, y), VbUi::Color(m_backColorFixed));
    paintFixedArea(p, rows, cols);
}
