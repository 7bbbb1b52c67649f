/*
 * Builds the shared list screen from a RecordListKind: a toolbar from the kind's buttons, a
 * keyword search bar, a category tree beside a VSFlexGrid list, and an editor panel below that
 * derived screens fill through NewBox, AddEditorCells and AddEditorButtons. A tree click or the
 * search button leads to btn_search_Click, which asks the derived class for conditions and a query
 * result and hands the recordset to FillList. lstCondition keeps the last search's conditions, so
 * ExportList re-queries with them. After each fill the grid's columns are restored from
 * m_kind.formatString and List_Resize widens them to the form width. Derived constructors must
 * call WatchKeys last so every control they added gets the key filter.
 */
#include "frmRecordList.h"

#include "DictionaryTree.h"
#include "ExcelExport.h"
#include "FormHelpers.h"
#include "GetvalueFunction.h"
#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "ScreenParts.h"
#include "TreeNodes.h"
#include "VSFlexGrid.h"
#include "VbUi.h"
#include "m_SysVar.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The list's fixed layout: column 0 holds row numbers, 1 a hidden boolean check column, 2 the
// hidden record id and 3 the status with its picture; FillList, set_CheckCol, CurrentListId and
// SearchAndSelect all depend on these positions.
constexpr int kCheckCol = 1;
constexpr int kIdCol = 2;
constexpr int kStatusCol = 3;
// Minimum row height given to the grid at construction and on every fill, and reused when rows are
// renumbered after a sort.
constexpr int kRowHeight = 350;
// The one colour of every list grid of the system: RGB(232,232,232) as a Windows value.
constexpr qint64 kListGridColor = 232 + 232 * 256 + 232 * 65536;

}  // namespace

frmRecordList::frmRecordList(const RecordListKind& kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    using VbUi::Px;
    setObjectName(kind.name);
    setWindowTitle(kind.caption);

    // ---- toolbar ----
    utoolbar = ScreenParts::NewToolbar(this);
    // A null caption makes a separator that still carries its key as objectName, so ToolAction can
    // find it like a button.
    for (const RecordListKind::ToolButton& b : kind.toolbar) {
        if (!b.caption) {
            QAction* separator = utoolbar->addSeparator();
            separator->setObjectName(QString::fromLatin1(b.key));
            continue;
        }
        ScreenParts::AddToolButton(utoolbar, b.key, b.caption, b.icon);
    }
    // ToolAction returns null when the kind has no such key, so a screen without close or export
    // simply gets no connection.
    if (QAction* closeAction = ToolAction("close"))
        connect(closeAction, &QAction::triggered, this, &QWidget::close);
    if (QAction* exportAction = ToolAction("export"))
        connect(exportAction, &QAction::triggered, this, &frmRecordList::ExportList);

    // ---- search bar ----
    pic_title = new QFrame(this);
    pic_title->setObjectName(QStringLiteral("pic_title"));
    titleRow = new QHBoxLayout(pic_title);
    titleRow->setContentsMargins(Px(120), Px(60), Px(120), Px(60));
    lbl_keyword = new QLabel(QStringLiteral("关键字:"), pic_title);
    lbl_keyword->setObjectName(QStringLiteral("lbl_keyword"));
    txt_KeyWord = new QLineEdit(pic_title);
    txt_KeyWord->setObjectName(QStringLiteral("txt_KeyWord"));
    txt_KeyWord->setMaxLength(50);
    txt_KeyWord->setFixedWidth(Px(2700));
    btn_search = new QPushButton(QStringLiteral("查询"), pic_title);
    btn_search->setObjectName(QStringLiteral("btn_search"));
    lb_rowCount = new QLabel(QStringLiteral("找到[0]条信息"), pic_title);
    lb_rowCount->setObjectName(QStringLiteral("lb_rowCount"));
    // The check operations stay hidden: no user reaches them.
    btn_checkall = new QPushButton(QStringLiteral("选中"), pic_title);
    btn_checkall->setObjectName(QStringLiteral("btn_checkall"));
    btn_checkall->setVisible(false);
    btn_check = new QPushButton(QStringLiteral("反选"), pic_title);
    btn_check->setObjectName(QStringLiteral("btn_check"));
    btn_check->setVisible(false);
    txt_condition_list = new QPlainTextEdit(pic_title);
    txt_condition_list->setObjectName(QStringLiteral("txt_condition_list"));
    txt_condition_list->setVisible(false);
    titleRow->addWidget(lbl_keyword);
    titleRow->addWidget(txt_KeyWord);
    titleRow->addWidget(btn_search);
    titleRow->addWidget(lb_rowCount);
    titleRow->addStretch(1);

    // ---- content: tree, list, editor panel ----
    pic_content = new QFrame(this);
    pic_content->setObjectName(QStringLiteral("pic_content"));
    tv_type = new QTreeWidget(pic_content);
    tv_type->setObjectName(QStringLiteral("tv_type"));
    tv_type->setHeaderHidden(true);
    tv_type->setColumnCount(1);
    tv_type->setFixedWidth(Px(3000));
    tv_type->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeNodes::SetImageList(tv_type, {{QStringLiteral("book"), style()->standardIcon(QStyle::SP_DirHomeIcon)},
                                      {QStringLiteral("close"), style()->standardIcon(QStyle::SP_DirClosedIcon)},
                                      {QStringLiteral("open"), style()->standardIcon(QStyle::SP_DirOpenIcon)}});
    listGrid = new VSFlexGrid(pic_content);
    listGrid->setObjectName(kind.gridName);
    // One header row and one row-number column are fixed; two rows leave one empty data row until
    // the first search.
    listGrid->SetFixedRows(1);
    listGrid->SetFixedCols(1);
    listGrid->SetFormatString(kind.formatString);
    listGrid->SetRows(2);
    listGrid->SetRowHeightMin(kRowHeight);
    listGrid->SetColDataType(kCheckCol, flexDTBoolean);
    listGrid->SetColHidden(kCheckCol, true);
    listGrid->SetColHidden(kIdCol, true);
    // States beside their pictures, dates and partner numbers read whole or not at all.
    QList<VSFlexGrid::ColSample> states;
    // Each status text is paired with its picture; when StatusPicture gives no file name, a null
    // pixmap is used instead of loading the bare folder path.
    for (const QString& status : {QStringLiteral("启用"), QStringLiteral("替代"), QStringLiteral("禁用")}) {
        const QString file = RecordList::StatusPicture(status, kind.substituteStatus);
        states.append({status, file.isEmpty() ? QPixmap()
                                              : VSFlexGrid::LoadPicture(ProcessFuntion::AppFolder() + QStringLiteral("Ico/") + file)});
    }
    listGrid->SetColSamples(kStatusCol, states);
    // A dateCol or numberCol of -1 means the kind has no such column, so no samples are set.
    if (kind.dateCol >= 0)
        listGrid->SetColSamples(kind.dateCol, ScreenParts::DateSamples());
    if (kind.numberCol >= 0)
        listGrid->SetColSamples(kind.numberCol, ScreenParts::BillNoSamples());
    listGrid->SetSelectionMode(flexSelectionByRow);
    listGrid->SetHighLight(flexHighlightAlways);
    listGrid->SetExplorerBar(flexExSort);
    // The whole grid accepts keyboard and mouse edits, but the BeforeEdit handler below cancels
    // every column except the check column.
    listGrid->SetEditable(flexEDKbdMouse);
    listGrid->SetAllowUserResizing(flexResizeColumns);
    listGrid->SetGridColor(kListGridColor);
    pic_goods_detail = new QFrame(pic_content);
    pic_goods_detail->setObjectName(QStringLiteral("pic_goods_detail"));
    pic_goods_detail->setFrameShape(QFrame::StyledPanel);
    pic_goods_detail->setMinimumHeight(Px(2600));
    detailLayout = new QVBoxLayout(pic_goods_detail);

    auto* listColumn = new QVBoxLayout;
    listColumn->setSpacing(Px(50));
    listColumn->addWidget(listGrid, 1);
    listColumn->addWidget(pic_goods_detail);
    auto* contentRow = new QHBoxLayout(pic_content);
    contentRow->setContentsMargins(0, Px(20), Px(50), Px(50));
    contentRow->setSpacing(Px(20));
    contentRow->addWidget(tv_type);
    contentRow->addLayout(listColumn, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(utoolbar);
    layout->addWidget(pic_title);
    layout->addWidget(pic_content, 1);

    // ---- events ----
    connect(btn_search, &QPushButton::clicked, this, &frmRecordList::btn_search_Click);
    // 1 ticks the selected rows and -1 inverts them; both buttons stay hidden, so only code
    // reaches these paths.
    connect(btn_checkall, &QPushButton::clicked, this, [this] { set_CheckCol(1); });
    connect(btn_check, &QPushButton::clicked, this, [this] { set_CheckCol(-1); });
    connect(tv_type, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node, int) { TreeNodeClick(node); });
    connect(tv_type, &QTreeWidget::itemExpanded, this,
            [](QTreeWidgetItem* node) { DictionaryTree::ShowFolder(node, true); });
    connect(tv_type, &QTreeWidget::itemCollapsed, this,
            [](QTreeWidgetItem* node) { DictionaryTree::ShowFolder(node, false); });
    // Every change of current cell, including the Select at the end of FillList, lets the derived
    // screen show that row's record.
    connect(listGrid, &VSFlexGrid::AfterRowColChange, this, [this](int, int, int, int) { List_Click(); });
    connect(listGrid, &VSFlexGrid::AfterSort, this, [this](int, int) {
        // After every sort, column 0 of rows 1 to Rows()-1 is renumbered so the numbers follow the
        // new order.
        mod_public::SetRowNumbers(listGrid, 1, listGrid->Rows() - 1, 0, kRowHeight, 1);
    });
    // Only the check column takes edits.
    connect(listGrid, &VSFlexGrid::BeforeEdit, this, [](int, int Col, bool& Cancel) {
        if (Col != kCheckCol)
            Cancel = true;
    });
    // Backspace in the list sends the focus back to the keyword box.
    connect(listGrid, &VSFlexGrid::KeyDown, this, [this](int& KeyCode, int) {
        if (KeyCode == VbUi::vbKeyBack)
            txt_KeyWord->setFocus();
    });
    // Enter moves the focus to the editor box named in the kind; if no child has that name nothing
    // happens.
    connect(listGrid, &VSFlexGrid::KeyPress, this, [this](int& KeyAscii) {
        if (KeyAscii != VbUi::vbKeyReturn)
            return;
        if (auto* box = findChild<QWidget*>(m_kind.editorFirstBox))
            box->setFocus();
    });
}

QAction* frmRecordList::ToolAction(const char* key) const
{
    // Only direct children of the toolbar are searched; separators were named by their key in the
    // constructor, so a separator key also resolves to its action.
    return utoolbar->findChild<QAction*>(QString::fromLatin1(key), Qt::FindDirectChildrenOnly);
}

QLineEdit* frmRecordList::NewIdBox()
{
    // Created disabled and hidden, so it holds the record's id for the editor without being seen
    // or edited.
    auto* box = new QLineEdit(pic_goods_detail);
    box->setObjectName(QStringLiteral("txt_id"));
    box->setEnabled(false);
    box->setVisible(false);
    return box;
}

QLabel* frmRecordList::NewStatusLabel()
{
    auto* label = new QLabel(QStringLiteral("状态:"), pic_goods_detail);
    label->setObjectName(QStringLiteral("lab_status"));
    label->setStyleSheet(QStringLiteral("color: rgb(0,0,192)"));
    return label;
}

void frmRecordList::ShowStatusColor(QLabel* label, const QString& status)
{
    // Any other status, a blank one included, falls back to black.
    const QString color = status == QStringLiteral("启用")   ? QStringLiteral("rgb(64,64,64)")
                          : status == QStringLiteral("替代") ? QStringLiteral("rgb(0,0,192)")
                          : status == QStringLiteral("禁用") ? QStringLiteral("rgb(255,0,0)")
                                                             : QStringLiteral("black");
    label->setStyleSheet(QStringLiteral("color: ") + color);
}

void frmRecordList::MarkRequired(const QList<QWidget*>& required)
{
    // One stylesheet from the system's required-field colour is applied to each control, replacing
    // any stylesheet it had.
    const QString back = QStringLiteral("background-color: %1").arg(VbUi::Color(SysVar.Sys_NotNullColor).name());
    for (QWidget* w : required)
        w->setStyleSheet(back);
}

void frmRecordList::AddEditorCells(const QList<EditorCell>& cells)
{
    // Each call adds a new grid below whatever detailLayout already holds, so successive calls
    // stack in call order.
    auto* grid = new QGridLayout;
    for (const EditorCell& c : cells) {
        // A cell's own label is used when given; otherwise a new label is made from the UTF-8
        // caption.
        QLabel* label = c.label ? c.label : new QLabel(QString::fromUtf8(c.caption), pic_goods_detail);
        // Each editor column takes two layout columns, label then control: a cell with col 1 lands
        // in layout columns 2 and 3.
        grid->addWidget(label, c.row, c.col * 2);
        grid->addWidget(c.control, c.row, c.col * 2 + 1);
    }
    detailLayout->addLayout(grid);
}

void frmRecordList::AddEditorButtons(const QList<EditorButton>& buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (const EditorButton& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), pic_goods_detail);
        button->setObjectName(QString::fromLatin1(b.name));
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, b.click);
    }
    detailLayout->addLayout(row);
}

QLineEdit* frmRecordList::NewBox(const char* name, int limit)
{
    auto* box = new QLineEdit(pic_goods_detail);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxLength(limit);
    // setMaxLength counts UTF-16 units, so a paste can be cut between the two halves of one
    // character; e.g. limit 50, 49 units typed and an emoji pasted gives 50 units ending in a high
    // surrogate, which is dropped to leave 49 and the cursor clamped to 49. textEdited fires only
    // on user edits, so the setText here does not re-enter.
    connect(box, &QLineEdit::textEdited, box, [box, limit](const QString& text) {
        if (text.size() == limit && text.at(limit - 1).isHighSurrogate()) {
            const int cursor = box->cursorPosition();
            box->setText(text.left(limit - 1));
            box->setCursorPosition(qMin(cursor, limit - 1));
        }
    });
    return box;
}

void frmRecordList::WatchKeys()
{
    // The form sees the keys of its controls first; the grids, the tree and the menus keep theirs.
    for (QWidget* w : findChildren<QWidget*>())
        if (!qobject_cast<QMenu*>(w) && !KeepsOwnKeys(w))
            w->installEventFilter(this);
}

bool frmRecordList::KeepsOwnKeys(QWidget* control) const
{
    // The list grid and the tree, and anything inside them such as an editor the grid opens, keep
    // their own keys.
    for (QWidget* own : {static_cast<QWidget*>(listGrid), static_cast<QWidget*>(tv_type)})
        if (control == own || own->isAncestorOf(control))
            return true;
    return false;
}

bool frmRecordList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int code = VbUi::KeyCode(key);
        // Enter in the keyword box runs the search and is consumed; any other key is consumed only
        // when MoveFocusByKey reports it moved the focus.
        if (watched == txt_KeyWord && code == VbUi::vbKeyReturn) {
            btn_search_Click();
            return true;
        }
        if (ScreenParts::MoveFocusByKey(key))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

QTreeWidgetItem* frmRecordList::SelectedNode() const
{
    QTreeWidgetItem* node = tv_type->currentItem();
    // Falls back to the first selected item when no item is current; value(0) yields null on an
    // empty selection.
    if (!node)
        node = tv_type->selectedItems().value(0);
    return node;
}

int frmRecordList::NodeNumber(const QTreeWidgetItem* node) { return node ? DictionaryTree::NodeId(node) : 0; }

void frmRecordList::TreeNodeClick(QTreeWidgetItem* node)
{
    // A failed load re-enables tree updates in case it left them off and shows the error; the
    // search below still runs either way.
    try {
        LoadChildNodes(node);
    } catch (const DbError& e) {
        tv_type->setUpdatesEnabled(true);
        MsgBox::Warn(e.description());
    }
    btn_search_Click();
}

void frmRecordList::RemoveChildNodes(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // takeChildren detaches every child and qDeleteAll deletes them, and with them their own
    // subtrees.
    qDeleteAll(node->takeChildren());
}

void frmRecordList::btn_search_Click()
{
    try {
        // Cleared first, so if BuildConditions throws, lstCondition stays empty instead of holding
        // the previous search's conditions.
        lstCondition.clear();
        lstCondition = BuildConditions();
        m_recordSet result = QueryList(lstCondition);
        ShowConditionText(result.str_condition);
        FillList(result.recordSet, result.recordCount);
    } catch (const DbError& e) {
        // Drawing is turned back on in case FillList threw after SetRedraw(false).
        listGrid->SetRedraw(true);
        MsgBox::Warn(e.description());
    }
}

void frmRecordList::FillList(RecordsetPtr rs, int recordCount)
{
    VSFlexGrid* grid = listGrid;
    grid->SetRedraw(false);
    // Shrinking to the header row discards the old data rows; the column count comes from the
    // format string, so "a|b|c" with two bars gives 3 columns.
    grid->SetRows(1);
    grid->SetRows(2);
    grid->SetCols(int(m_kind.formatString.count(QLatin1Char('|'))) + 1);
    grid->SetRowHeightMin(kRowHeight);
    grid->SetTextMatrix(1, 0, QStringLiteral("1"));
    sqlHelper::BindGrid(grid, rs);
    // Skips the status pictures when the bound result has too few columns to hold a status.
    if (kStatusCol < grid->Cols()) {
        // Each picture file is loaded once per fill and reused for every row with the same status.
        QHash<QString, QPixmap> pictures;
        for (int r = 1; r < grid->Rows(); ++r) {
            grid->SetTextMatrix(r, 0, QString::number(r));
            const QString status = grid->TextMatrix(r, kStatusCol);
            if (ProcessFuntion::IsBlank(status))
                continue;
            const QString file = RecordList::StatusPicture(status, m_kind.substituteStatus);
            if (file.isEmpty())
                continue;
            if (!pictures.contains(file))
                pictures.insert(file, VSFlexGrid::LoadPicture(ProcessFuntion::AppFolder() + QStringLiteral("Ico/") + file));
            grid->SetCell(flexcpPicture, r, kStatusCol, pictures.value(file));
        }
    }
    // Reapplied after binding so the header, widths, check type and hidden columns match the kind
    // whatever the bind set.
    grid->SetFormatString(m_kind.formatString);
    grid->SetColDataType(kCheckCol, flexDTBoolean);
    grid->SetColHidden(kCheckCol, true);
    grid->SetColHidden(kIdCol, true);
    grid->Refresh();
    grid->SetRedraw(true);
    // Selecting row 1 at the kind's current column fires AfterRowColChange, so the editor shows
    // the first row.
    grid->Select(1, m_kind.currentCol);
    List_Resize();
    lb_rowCount->setText(QStringLiteral("找到[") + QString::number(recordCount) + QStringLiteral("]条信息"));
}

double frmRecordList::FormWidthTwips() const { return VbUi::Twips(width()); }

QList<int> frmRecordList::WidenedWidths(double formWidth) const
{
    QList<int> widths;
    for (const RecordList::WidenedColumn& c : m_kind.widened)
        widths << RecordList::WidenedWidth(formWidth, m_kind.threshold, c.base, c.share);
    return widths;
}

void frmRecordList::List_Resize()
{
    // Widths come from RecordList::WidenedWidth with the form width in twips, the kind's threshold
    // and each column's base and share; columns beyond the grid's current count are skipped.
    const QList<int> widths = WidenedWidths(FormWidthTwips());
    for (int i = 0; i < widths.size(); ++i)
        if (m_kind.widened[i].col < listGrid->Cols())
            listGrid->SetColWidth(m_kind.widened[i].col, widths[i]);
}

void frmRecordList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    List_Resize();
    OtherGrids_Resize();
}

void frmRecordList::set_CheckCol(int mode)
{
    VSFlexGrid* grid = listGrid;
    // With no data rows nothing is done; Row and RowSel may come in either order, so both ends are
    // ordered and clamped to the data rows.
    const int first = grid->FixedRows(), last = grid->Rows() - 1;
    if (last < first)
        return;
    const int r1 = qBound(first, qMin(grid->Row(), grid->RowSel()), last);
    const int r2 = qBound(first, qMax(grid->Row(), grid->RowSel()), last);
    for (int r = r1; r <= r2; ++r) {
        // Mode 1 ticks every row in the range; any other mode inverts each row's current tick.
        const bool ticked = mode == 1 ? true : !RecordList::IsChecked(grid->TextMatrix(r, kCheckCol));
        grid->SetTextMatrix(r, kCheckCol, ticked ? QStringLiteral("True") : QStringLiteral("False"));
    }
}

void frmRecordList::delete_CheckRows()
{
    VSFlexGrid* grid = listGrid;
    if (grid->Rows() <= grid->FixedRows())
        return;
    // Walks from the bottom so removing a row does not shift rows still to be visited; row 0 is
    // the header and is never removed.
    for (int r = grid->Rows() - 1; r >= 1; --r)
        if (RecordList::IsChecked(grid->TextMatrix(r, kCheckCol)))
            grid->RemoveItem(r);
    mod_public::SetRowNumbers(grid, 1, grid->Rows() - 1, 0, 380, 1);
}

void frmRecordList::ExportList()
{
    try {
        // Without the export right nothing is queried or written.
        if (!GetvalueFunction::HasFunction(m_kind.exportRight, true))
            return;
        // The export re-queries with the last search's conditions, so it does not reflect sorting
        // or rows removed from the grid since.
        const RecordArray data = GetvalueFunction::RecordsetToArray(QueryExport(lstCondition));
        GetvalueFunction::ExportToExcel(data, m_kind.exportTitle, m_kind.exportCaptions);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

void frmRecordList::DeleteRecord(int id, const QString& right, const QString& question,
                                 const std::function<m_DBresult(int)>& remove)
{
    try {
        // An id of 0 or below is a record never saved, so there is nothing to delete.
        if (!(id > 0))
            return;
        if (!GetvalueFunction::HasFunction(right, true))
            return;
        if (!MsgBox::AskYesNo(question, m_kind.caption))
            return;
        // When DeleteGuarded reports failure, the list and the editor are left untouched.
        if (!ScreenParts::DeleteGuarded([&] { return remove(id); }, m_kind.caption, m_kind.caption))
            return;
        // The search runs before the message, so the list no longer shows the deleted row when it
        // appears.
        btn_search_Click();
        MsgBox::Info(QStringLiteral("删除成功!"), m_kind.caption);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

QString frmRecordList::CurrentListId() const
{
    // Returns empty when the grid is narrower than the fixed columns or the header row (0) is
    // current.
    if (listGrid->Cols() < kStatusCol || listGrid->Row() <= 0)
        return QString();
    return listGrid->TextMatrix(listGrid->Row(), kIdCol);
}

void frmRecordList::SearchAndSelect(int id, int col)
{
    btn_search_Click();
    // Row 1 is the default when no row's id text equals the decimal form of id.
    int found = 1;
    for (int r = 1; r < listGrid->Rows(); ++r)
        if (listGrid->TextMatrix(r, kIdCol) == QString::number(id)) {
            found = r;
            break;
        }
    listGrid->Select(found, col);
    // List_Click is called directly as well, so the editor is refreshed for the selected row.
    List_Click();
}
