/*
 * The goods screen. A category tree and a keyword box filter the goods list that the frmRecordList
 * base shows. An editor panel edits the chosen goods item together with its default packing unit,
 * and a grid below it edits all of the item's packing units. A click on a list row first reads the
 * digests (m_seen) and then the model, the default unit and the unit rows. The panel save and
 * every unit action pass m_seen to the data layer, which compares it inside the write and renews
 * it on success. The unit actions need a saved item and the update right, and they reload the
 * whole panel through vsGoodsList_Click once they succeed.
 */
#include "frmGoods.h"

#include "DictionaryTree.h"
#include "FormHelpers.h"
#include "GoodsUnits.h"
#include "GetvalueFunction.h"
#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "RecordGone.h"
#include "ScreenRegistry.h"
#include "ToPinyin.h"
#include "TreeNodes.h"
#include "VSFlexGrid.h"
#include "VbFormat.h"
#include "VbUi.h"
#include "dal_dictionary.h"
#include "dal_goods_detail.h"
#include "dal_goods_head.h"
#include "frm_dictionary.h"
#include "m_SysVar.h"
#include "m_funCode.h"
#include "m_user.h"
#include "mod_public.h"
#include "uvg.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// The title of every message box on this screen and of the export.
const QString kCaption = QStringLiteral("货品信息");
// The refusal of a save whose goods item another user changed since the panel loaded it.
const QString kChanged = RecordGone::Changed(QStringLiteral("货品信息"));
// The dictionary utype of the goods categories. The tree, the loading of child nodes, and the
// new-category duplicate test and insert all use this one value.
const QString kGoodsType = QStringLiteral("goodsType");

// The packing-unit grid's widened columns (条码, 单位, 内装数, 重量, 进价, 销售价).
const QList<RecordList::WidenedColumn> kDetailWidened = {
    {5, 1620, 0.5}, {6, 540, 0.1}, {7, 630, 0.1}, {8, 720, 0.1}, {9, 810, 0.1}, {10, 990, 0.1}};
// The same form width as goodsKind's threshold. DetailWidths passes it to RecordList::WidenedWidth
// together with each column's base width and share.
constexpr int kDetailThreshold = 13620;
constexpr int kDetailRowHeight = 350;  // twips
// Eleven columns, indexed 0 to 10 as setDgColForDetail numbers them and as vsGoodsDetail_init
// sizes the grid (SetCols(11)); a column moved here must be moved in both places. The leading ^, <
// and > set centred, left and right alignment in the VSFlexGrid format string.
const QString kDetailFormat = QStringLiteral(
    "^序号|^选中|<ID|^isDefault|^默认|<条码             |^单位 |>内装数|>重量   |>进价    |>销售价    ");

// Describes the goods list to the frmRecordList base: its grid, its columns, its export and its
// toolbar.
RecordListKind goodsKind()
{
    RecordListKind k;
    k.name = QStringLiteral("frmGoods");
    k.caption = kCaption;
    k.gridName = QStringLiteral("vsGoodsList");
    // Twelve captions, matching the twelve columns of GetListForSearch and the indices
    // setDgColForList gives them, with the row number at column 0.
    k.formatString = QStringLiteral(
        "^序号|^选中 |<ID|^状态   |<货品编码       |<货品名称                 |<规格       |<货品类别  |>库存上限|>库存下限"
        "|>创建人 |>创建时间  ");
    // The goods code column, the same index as col_goodsCode.
    k.currentCol = 4;
    k.substituteStatus = true;
    // The creation time column, the same index as col_createTime.
    k.dateCol = 11;
    // Equal to kDetailThreshold, so the list and the unit grid widen against the same form width.
    k.threshold = 13620;
    // Code, name and size get a base width and a share of the extra width.
    k.widened = {{4, 1440, 0.3}, {5, 2340, 0.5}, {6, 1080, 0.2}};
    // Names the box that buildPanel creates with this object name.
    k.editorFirstBox = QStringLiteral("txt_goodsCode");
    k.exportRight = FunCode.goodsInfor_export();
    k.exportTitle = kCaption;
    // These nine captions are in the order of the columns that GetDataTable(conditions, true)
    // returns.
    k.exportCaptions = QStringLiteral("货品类别,货品编码,货品名称,规格,库存上限,库存下限,状态,创建人,创建时间");
    // The constructor connects add, save, delete, print and refresh itself; "sp2", which has no
    // caption, stands between the edit keys and the list keys.
    k.toolbar = {{"add", "新增", QStyle::SP_FileIcon},
                 {"save", "保存", QStyle::SP_DialogSaveButton},
                 {"delete", "删除", QStyle::SP_TrashIcon},
                 {"sp2", nullptr, QStyle::SP_CustomBase},
                 {"print", "打印", QStyle::SP_FileDialogDetailedView},
                 {"export", "导出", QStyle::SP_DialogSaveButton},
                 {"refresh", "刷新", QStyle::SP_BrowserReload},
                 {"close", "关闭", QStyle::SP_DialogCloseButton}};
    return k;
}

}  // namespace

// The base is built from goodsKind() first. pic_title, titleRow, tv_type and listGrid are used
// here but not created here, so they must exist once the base constructor returns.
frmGoods::frmGoods(QWidget* parent) : frmRecordList(goodsKind(), parent)
{
    // Stays hidden on this screen, though it is still wired to delete_CheckRows.
    btn_checkdel = new QPushButton(QStringLiteral("删除选中"), pic_title);
    btn_checkdel->setObjectName(QStringLiteral("btn_checkdel"));
    btn_checkdel->setVisible(false);
    connect(btn_checkdel, &QPushButton::clicked, this, &frmGoods::delete_CheckRows);

    // The tree's context menu, which pops up wherever the tree is right-clicked, whether or not
    // the cursor is over a node.
    node_edit = new QMenu(this);
    node_edit->setObjectName(QStringLiteral("node_edit"));
    QAction* refresh = node_edit->addAction(QStringLiteral("刷新"));
    refresh->setObjectName(QStringLiteral("menu_refresh"));
    connect(refresh, &QAction::triggered, this, &frmGoods::menu_refresh_Click);
    QAction* typeMg = node_edit->addAction(QStringLiteral("类别管理"));
    typeMg->setObjectName(QStringLiteral("menu_typeMg"));
    connect(typeMg, &QAction::triggered, this, &frmGoods::btn_goodsTypeMg_Click);
    node_edit->addSeparator();
    QAction* addType = node_edit->addAction(QStringLiteral("新增类别"));
    addType->setObjectName(QStringLiteral("addnew_type"));
    connect(addType, &QAction::triggered, this, &frmGoods::addnew_type_Click);

    // The search bar's category management and delete.
    btn_goodsTypeMg = new QPushButton(QStringLiteral("类别管理"), pic_title);
    btn_goodsTypeMg->setObjectName(QStringLiteral("btn_goodsTypeMg"));
    btn_GoodsDeleteList = new QPushButton(QStringLiteral("删除"), pic_title);
    btn_GoodsDeleteList->setObjectName(QStringLiteral("btn_GoodsDeleteList"));
    // count() - 1 places each button ahead of the last item in the title row; the management
    // button goes in first, so the two keep that order.
    titleRow->insertWidget(titleRow->count() - 1, btn_goodsTypeMg);
    titleRow->insertWidget(titleRow->count() - 1, btn_GoodsDeleteList);
    connect(btn_goodsTypeMg, &QPushButton::clicked, this, &frmGoods::btn_goodsTypeMg_Click);
    connect(btn_GoodsDeleteList, &QPushButton::clicked, this, &frmGoods::btn_GoodsDeleteList_Click);
    // The panel and the unit grid have to exist before ClearForm, which clears the panel's boxes
    // and rebuilds vsflg_Detail.
    buildPanel();
    buildDetailGrid();
    connect(tv_type, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint&) { node_edit->popup(QCursor::pos()); });

    connect(ToolAction("add"), &QAction::triggered, this, &frmGoods::btn_GoodsAdd_Click);
    connect(ToolAction("save"), &QAction::triggered, this, &frmGoods::btn_GoodsSave_Click);
    connect(ToolAction("delete"), &QAction::triggered, this, &frmGoods::btn_GoodsDelete_Click);
    connect(listGrid, &VSFlexGrid::Click, this, &frmGoods::vsGoodsList_Click);
    // Print and refresh go through utoolbar_ButtonClick. The null test skips a key that the
    // toolbar does not have.
    for (const char* key : {"print", "refresh"})
        if (QAction* action = ToolAction(key))
            connect(action, &QAction::triggered, this, [this, key] { utoolbar_ButtonClick(QString::fromLatin1(key)); });

    WatchKeys();

    // Loading, in this order: the columns, the empty panel, the type list, the tree with its root
    // selected, all goods.
    setDgColForList();
    // The column indices must be set before ClearForm, because vsGoodsDetail_init reads every
    // col_detail_* value.
    setDgColForDetail();
    ClearForm();
    // Wraps the unit grid after its first rebuild, so that Enter moves on to the next cell both
    // from the check column and from an edited cell.
    m_uvgDetail = std::make_unique<uvg>();
    m_uvgDetail->Init(vsflg_Detail, 0);
    m_uvgDetail->IsCheckEnterToTab = true;
    m_uvgDetail->IsEditEnterToTab = true;  // a unit typed in, Enter goes on to the next cell
    // Fills the type list and the tree and runs the first search, so the screen opens showing
    // every goods item.
    menu_refresh_Click();
}

frmGoods::~frmGoods() = default;

// The list's indices. Column 0 is the row number, and the order follows the captions in goodsKind.
void frmGoods::setDgColForList()
{
    col_check = 1;
    col_id = 2;
    col_status = 3;
    col_goodsCode = 4;
    col_goodsName = 5;
    col_goodsDesc = 6;
    col_goodsTypeName = 7;
    col_upqty = 8;
    col_downqty = 9;
    col_creator = 10;
    col_createTime = 11;
}

// Print only shows a message; no printing is done here.
void frmGoods::utoolbar_ButtonClick(const QString& key)
{
    if (key == QLatin1String("print"))
        MsgBox::Info(QStringLiteral("请连接条码打印机!"), kCaption);
    else if (key == QLatin1String("refresh"))
        menu_refresh_Click();
}

// The tree menu's "刷新" (and the toolbar's): the type list and the tree afresh, the tree's root
// selected, then the search. The panel keeps the type it shows while that name is still listed;
// otherwise no type is chosen and the save asks for one.
void frmGoods::menu_refresh_Click()
{
    try {
        // The choice is remembered before FillList refills the list.
        const bool chosen = cobo_goodsTypeName->currentIndex() >= 0;
        const QString shown = cobo_goodsTypeName->currentText();
        Load_GoodsTypeCombo();
        if (chosen)
            cobo_goodsTypeName->setCurrentIndex(cobo_goodsTypeName->findText(shown));
        Load_GoodsTypeTree();
    } catch (const DbError& e) {
        // Load_GoodsTypeTree turns the tree's updates off first, so an exception in the middle
        // would otherwise leave the tree frozen.
        tv_type->setUpdatesEnabled(true);
        MsgBox::Warn(e.description());
    }
    // Outside the try: the list is searched again even after the type list or the tree failed to
    // load.
    btn_search_Click();
}

void frmGoods::Load_GoodsTypeTree()
{
    tv_type->setUpdatesEnabled(false);
    tv_type->clear();
    // The root is keyed as category 0. BuildConditions adds no category condition for a node that
    // numbers 0 or less, so selecting the root lists every category.
    QTreeWidgetItem* root =
        TreeNodes::Add(tv_type, nullptr, DictionaryTree::NodeKey(0), QStringLiteral("货品类别"), QStringLiteral("book"));
    tv_type->setCurrentItem(root);
    root->setExpanded(true);
    // The top-level categories (parent 0) go under the root. tv_LoadChildNodes reads deeper levels
    // when a node asks for them.
    DictionaryTree::AddItems(tv_type, root, kGoodsType, 0);
    root->setExpanded(true);
    tv_type->setUpdatesEnabled(true);
}

void frmGoods::tv_LoadChildNodes(QTreeWidgetItem* node)
{
    // A null node is ignored, and so is the root, whose children Load_GoodsTypeTree has already
    // added.
    if (!node || node == tv_type->topLevelItem(0))
        return;
    DictionaryTree::LoadChildren(node, kGoodsType);
    // Only an expanded node gets the open image.
    if (node->isExpanded())
        TreeNodes::SetImage(node, QStringLiteral("open"));
}

// Conditions all hold together. For example, category 5 and the keyword "ab" give two conditions,
// while the root and a blank keyword give an empty list, and so every goods item.
ConditionList frmGoods::BuildConditions()
{
    ConditionList conditions;
    const int id = NodeNumber(SelectedNode());
    if (id > 0)
        conditions << dal_goods_head::CategoryCondition(id);
    if (!ProcessFuntion::IsBlank(txt_KeyWord->text()))
        conditions << dal_goods_head::KeywordCondition(txt_KeyWord->text());
    return conditions;
}

// QueryList and QueryExport are the base's hooks: the screen's twelve columns, and the nine export
// columns.
m_recordSet frmGoods::QueryList(const ConditionList& conditions) { return dal_goods_head().GetListForSearch(conditions); }

RecordsetPtr frmGoods::QueryExport(const ConditionList& conditions)
{
    return dal_goods_head().GetDataTable(conditions, true);
}

void frmGoods::ShowConditionText(const QString& text) { txt_condition_list->setPlainText(text); }

// One width for each entry of kDetailWidened, in that order; vsGoodsDetail_Resize pairs them by
// position.
QList<int> frmGoods::DetailWidths(double formWidth)
{
    QList<int> widths;
    for (const RecordList::WidenedColumn& c : kDetailWidened)
        widths << RecordList::WidenedWidth(formWidth, kDetailThreshold, c.base, c.share);
    return widths;
}

void frmGoods::vsGoodsDetail_Resize()
{
    // The grid is looked up by its object name, and the method does nothing while there is no grid
    // yet.
    auto* grid = findChild<VSFlexGrid*>(QStringLiteral("vsflg_Detail"));
    if (!grid)
        return;
    const QList<int> widths = DetailWidths(FormWidthTwips());
    for (int i = 0; i < widths.size(); ++i)
        if (kDetailWidened[i].col < grid->Cols())
            grid->SetColWidth(kDetailWidened[i].col, widths[i]);
}

// ---- the editor panel ----------------------------------------------------------------------------

void frmGoods::buildPanel()
{
    txt_goodsCode = NewBox("txt_goodsCode", 50);
    txt_goodsName = NewBox("txt_goodsName", 255);
    txt_goodsDesc = NewBox("txt_goodsDesc", 255);
    txt_upqty = NewBox("txt_upqty", 10);
    txt_downqty = NewBox("txt_downqty", 10);
    txt_unit = NewBox("txt_unit", 5);
    txt_goodsDetailCode = NewBox("txt_goodsDetailCode", 50);
    txt_packQty = NewBox("txt_packQty", 10);
    txt_weight = NewBox("txt_weight", 10);
    txt_inPrice = NewBox("txt_inPrice", 10);
    txt_salePrice = NewBox("txt_salePrice", 10);
    // Only these six boxes are held to numeric keys by eventFilter. Code, names, unit and bar code
    // take any text.
    numberBoxes = {txt_upqty, txt_downqty, txt_packQty, txt_weight, txt_inPrice, txt_salePrice};
    // The hidden id: blank means a new item, and a save then inserts instead of updating.
    txt_id = NewIdBox();
    cobo_status = new QComboBox(pic_goods_detail);
    cobo_status->setObjectName(QStringLiteral("cobo_status"));
    // ClearForm selects index 0 (启用). A stored status that is not one of these three texts makes
    // findText return -1, which shows no status.
    cobo_status->addItems({QStringLiteral("启用"), QStringLiteral("替代"), QStringLiteral("禁用")});
    cobo_goodsTypeName = new QComboBox(pic_goods_detail);
    cobo_goodsTypeName->setObjectName(QStringLiteral("cobo_goodsTypeName"));
    lab_status = NewStatusLabel();

    AddEditorCells({
        {0, 0, "货品编码:", txt_goodsCode},
        {0, 1, "状态:", cobo_status, lab_status},
        {0, 2, "货品类别:", cobo_goodsTypeName},
        {1, 0, "货品名称:", txt_goodsName},
        {1, 1, "描述:", txt_goodsDesc},
        {1, 2, "库存上限:", txt_upqty},
        {2, 0, "单位:", txt_unit},
        {2, 1, "条码:", txt_goodsDetailCode},
        {2, 2, "库存下限:", txt_downqty},
        {3, 0, "内装数:", txt_packQty},
        {3, 1, "重量:", txt_weight},
        {3, 2, "进货价:", txt_inPrice},
        {4, 0, "销售价:", txt_salePrice},
    });
    AddEditorButtons({
        {"btn_GoodsSave", "保存", [this] { btn_GoodsSave_Click(); }},
        {"btn_GoodsAdd", "新建", [this] { btn_GoodsAdd_Click(); }},
        {"btn_GoodsCopy", "复制", [this] { btn_GoodsCopy_Click(); }},
        {"btn_GoodsDelete", "删除", [this] { btn_GoodsDelete_Click(); }},
    });
    connect(cobo_status, &QComboBox::currentIndexChanged, this, &frmGoods::cobo_status_Click);
}

// The number boxes take digits, Backspace and "." only; the form's own keys come after.
bool frmGoods::eventFilter(QObject* watched, QEvent* event)
{
    // Every key typed while the unit grid has the focus belongs to the grid and its editor.
    if (auto* w = qobject_cast<QWidget*>(watched); w && vsflg_Detail && (w == vsflg_Detail || vsflg_Detail->isAncestorOf(w)))
        return QWidget::eventFilter(watched, event);
    // qobject_cast gives null for anything that is not a QLineEdit, and numberBoxes holds no null,
    // so other widgets fall through to the base.
    if (event->type() == QEvent::KeyPress && numberBoxes.contains(qobject_cast<QLineEdit*>(watched))) {
        const auto* key = static_cast<QKeyEvent*>(event);
        int ascii = VbUi::KeyAscii(key);
        // Keys below 32 (Backspace 8, Tab 9, Enter 13) always pass. A printable key that
        // FilterNumericKey maps to 0 is swallowed by returning true.
        if (ascii >= 32 && ProcessFuntion::FilterNumericKey(ascii) == 0)
            return true;
    }
    // Every other event, and every key that was let through, goes on to the form's own handling.
    return frmRecordList::eventFilter(watched, event);
}

void frmGoods::ClearForm()
{
    for (QLineEdit* box : {txt_id, txt_goodsCode, txt_goodsName, txt_goodsDesc, txt_upqty, txt_downqty, txt_unit,
                           txt_goodsDetailCode, txt_inPrice, txt_salePrice, txt_weight})
        box->clear();
    // The pack quantity starts at 1, because the save refuses anything below 1.
    txt_packQty->setText(QStringLiteral("1"));
    // An empty list is left at -1, so the save later asks for a type.
    for (QComboBox* c : {cobo_goodsTypeName, cobo_status})
        if (c->count() > 0)
            c->setCurrentIndex(0);
    // These six are the fields the save insists on, and MarkRequired marks them; status comes from
    // a fixed list.
    MarkRequired({txt_goodsCode, txt_goodsName, cobo_goodsTypeName, cobo_status, txt_unit, txt_packQty});
    cobo_status_Click();
    // Leaves the unit grid with one blank row and no stored units.
    vsGoodsDetail_init(nullptr);
}

void frmGoods::cobo_status_Click()
{
    ShowStatusColor(lab_status, cobo_status->currentText());
}

void frmGoods::Load_GoodsTypeCombo()
{
    GetvalueFunction::FillList(cobo_goodsTypeName, dal_goods_head().GetGoodsTypeNames());
}

// Opens the dictionary screen and starts it at 0. When the registry does not return a
// frm_dictionary, nothing more happens.
void frmGoods::btn_goodsTypeMg_Click()
{
    QWidget* screen = ScreenRegistry::Show(QStringLiteral("menu_dictionary"));
    if (auto* dictionary = qobject_cast<frm_dictionary*>(screen)) {
        dictionary->init(0);
        dictionary->raise();
    }
}

// The only path by which this screen tests codes and bar codes against the shared namespace of
// goods codes and bar codes.
m_DBresult frmGoods::check_GoodsCode(const QStringList& candidates, const QList<QPair<QString, QString>>& objArr)
{
    return dal_goods_head().CheckGoodsCodes(candidates, objArr);
}

void frmGoods::vsGoodsList_Click()
{
    // The panel is cleared first, so a read that fails or finds nothing leaves it empty, ready for
    // a new item.
    ClearForm();
    try {
        // Forgets the unit read for the last item, so the save never compares a bar code with a
        // unit that belongs to another item.
        m_modelDetail = m_goods_detail();
        // No current list row gives a blank id, and the method stops there with the panel empty.
        txt_id->setText(CurrentListId());
        if (ProcessFuntion::IsBlank(txt_id->text()))
            return;
        // What the saves guard is read before what the panel and the unit grid show.
        m_seen = dal_goods_head::Seen(int(VbFormat::Val(txt_id->text())));
        // Read after m_seen. A change made between the two reads then shows as stale when the next
        // save is made, and is not taken in as what was seen.
        m_model = dal_goods_head().GetModel(int(VbFormat::Val(txt_id->text())));
        // Id 0 means the row was deleted after the list was read.
        if (m_model.id <= 0) {
            MsgBox::Warn(QStringLiteral("当前货品信息不存在!"), kCaption);
            return;
        }
        // A text the list lacks shows no selection.
        cobo_goodsTypeName->setCurrentIndex(cobo_goodsTypeName->findText(m_model.goodsTypeName));
        txt_goodsCode->setText(m_model.goodsCode);
        txt_goodsName->setText(m_model.goodsName);
        txt_goodsDesc->setText(m_model.goodsDesc);
        txt_upqty->setText(VbFormat::NumberText(m_model.upqty));
        txt_downqty->setText(VbFormat::NumberText(m_model.downqty));
        cobo_status->setCurrentIndex(cobo_status->findText(m_model.status));
        // The unit grid reads by the id written into txt_id above.
        Load_GoodsDetailData();
        // An item without a default unit keeps the unit boxes as ClearForm left them: empty, and a
        // pack quantity of 1.
        m_modelDetail = dal_goods_detail().GetModelForDefault(m_model.id);
        if (m_modelDetail.id > 0) {
            txt_goodsDetailCode->setText(m_modelDetail.goodsDetailCode);
            txt_unit->setText(m_modelDetail.unit);
            txt_packQty->setText(VbFormat::NumberText(m_modelDetail.packQty));
            txt_weight->setText(VbFormat::NumberText(m_modelDetail.weight));
            txt_inPrice->setText(VbFormat::NumberText(m_modelDetail.inPrice));
            txt_salePrice->setText(VbFormat::NumberText(m_modelDetail.salePrice));
        }
        // The status choice above may leave the index unchanged and raise no signal, so the label
        // is recoloured here in any case.
        cobo_status_Click();
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

void frmGoods::btn_GoodsAdd_Click()
{
    // ClearForm blanks txt_id, so the next save is an Add. m_seen is not used by Add.
    ClearForm();
    txt_goodsCode->setFocus();
}

// Keeps every field except id and code, so the save inserts a new item from them. The grid is
// emptied because its units belong to the source item. A bar code left as it is meets the source's
// stored bar code in CheckGoodsCodes and is refused.
void frmGoods::btn_GoodsCopy_Click()
{
    txt_id->clear();
    txt_goodsCode->clear();
    vsGoodsDetail_init(nullptr);
    txt_goodsCode->setFocus();
}

void frmGoods::selectGoods(int id) { SearchAndSelect(id, col_goodsCode); }

void frmGoods::btn_GoodsSave_Click()
{
    // refuse returns void, so `return refuse(...)` both warns and ends the save.
    const auto refuse = [](const char* text, QWidget* focus) {
        MsgBox::Warn(QString::fromUtf8(text), kCaption);
        focus->setFocus();
    };
    try {
        if (ProcessFuntion::IsBlank(txt_goodsCode->text()))
            return refuse("货品编码不能为空!", txt_goodsCode);
        if (ProcessFuntion::IsBlank(txt_goodsName->text()))
            return refuse("货品名称不能为空!", txt_goodsName);
        if (cobo_goodsTypeName->currentIndex() < 0)
            return refuse("货品类别不能为空!", cobo_goodsTypeName);
        if (ProcessFuntion::IsBlank(txt_unit->text()))
            return refuse("单位不能为空!", txt_unit);
        // Val of a blank box is 0, so "" and "0.5" are both refused.
        if (VbFormat::Val(txt_packQty->text()) < 1)
            return refuse("内装数不能小于1!", txt_packQty);
        // A blank id reads as 0, which stands for a new item.
        const int id = int(VbFormat::Val(txt_id->text()));
        const QString code = txt_goodsCode->text();
        const QString barCode = txt_goodsDetailCode->text();
        // With id 0 the test is against every stored item; with an item's own id, that item is
        // left out.
        if (dal_goods_head().ExistsGoodsCode(code, qMax(id, 0))) {
            MsgBox::Warn(QStringLiteral("货品编码[") + code + QStringLiteral("]存在,请重新输入!"), kCaption);
            txt_goodsCode->setFocus();
            return;
        }
        // Asked only once every check above has passed.
        if (!MsgBox::AskYesNo(QStringLiteral("确定保存当前货品?"), kCaption))
            return;
        const bool isNew = !(id > 0);
        // The candidates of the one namespace: the codes this save would store anew. A goods code
        // equal to the stored one in any letter case is no candidate, nor is a bar code equal to the
        // one the panel read with the item's default unit: when that unit changed elsewhere since,
        // the write itself refuses the save.
        const auto sameCode = [](const QString& a, const QString& b) {
            // Trimmed and without letter case: " ab1" and "AB1" are the same code.
            return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
        };
        QStringList candidates;
        if (isNew) {
            candidates << code;
            if (!barCode.trimmed().isEmpty())
                candidates << barCode;
        } else {
            // Compares with the code as stored now, not with m_model, so an item renamed elsewhere
            // is tested against its new code.
            if (!sameCode(code, dal_goods_head().GetModel(id).goodsCode))
                candidates << code;
            // A blank bar code compares equal to an empty one and so is never a candidate.
            const bool readHere = m_modelDetail.id > 0 && m_modelDetail.headId == id;
            if (!sameCode(barCode, readHere ? m_modelDetail.goodsDetailCode : QString()))
                candidates << barCode;
        }
        // Only candidates are tested here. The panel changes no stored unit by id, so no pairs are
        // passed.
        const m_DBresult check = check_GoodsCode(candidates, {});
        if (!check.isResult) {
            MsgBox::Warn(check.str_MsgBox, kCaption);
            return;
        }
        // New ids are drawn inside the inserting batch.
        m_goods_head m;
        // An id of 0 makes Add draw the goods id inside its batch.
        m.id = id;
        m.goodsCode = code;
        m.goodsName = txt_goodsName->text();
        // The initials are rebuilt from the name on every save, which keeps the keyword search in
        // step with the name.
        m.pinyin = ToPinyin::GetPinyin(m.goodsName);
        m.goodsDesc = txt_goodsDesc->text();
        // The goods type is looked up by the name chosen inside the write.
        m.goodsTypeName = cobo_goodsTypeName->currentText();
        m.downqty = VbFormat::Val(txt_downqty->text());
        m.upqty = VbFormat::Val(txt_upqty->text());
        m.imageUrl = QString();
        m.status = cobo_status->currentText();
        // Creator and creation time are filled on every save; Update never writes them.
        m.creator = CurrentUser.user;
        m.createTime = mod_public::NowText(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        m.updateLastUser = CurrentUser.user;
        m.updateLastTime = mod_public::NowText(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        m_goods_detail d;
        // For a new item 0. Otherwise the id of the item's default unit as it reads now.
        d.id = isNew ? 0 : dal_goods_detail().GetModelForDefault(id).id;
        // For a new item 0; Add stores the drawn goods id as the unit's headId.
        d.headId = id;
        d.isDefault = 1;
        d.goodsDetailCode = barCode;
        d.unit = txt_unit->text();
        d.packQty = VbFormat::Val(txt_packQty->text());
        d.weight = VbFormat::Val(txt_weight->text());
        d.inPrice = VbFormat::Val(txt_inPrice->text());
        d.salePrice = VbFormat::Val(txt_salePrice->text());
        // The right is checked last: the insert right for a new item, the update right otherwise.
        if (!GetvalueFunction::HasFunction(isNew ? FunCode.goodsInfor_save() : FunCode.goodsInfor_update(), true))
            return;
        const m_DBresult result = isNew ? dal_goods_head().Add(m, d, m.goodsTypeName)
                                        : dal_goods_head().Update(m, d, m_seen, m.goodsTypeName);
        if (!result.isResult) {
            MsgBox::Warn(result.str_MsgBox, kCaption);
            // A goods type renamed or deleted since the list was read: the list is read anew and
            // the type chosen again; the panel, the unit grid and the goods list stay as they are.
            if (result.str_MsgBox == dal_goods_head::GoodsTypeGone(m.goodsTypeName)) {
                Load_GoodsTypeCombo();
                cobo_goodsTypeName->setFocus();
                return;
            }
            // An item deleted meanwhile leaves the list; one changed meanwhile keeps the panel as typed.
            if (!isNew && result.str_MsgBox != kChanged)
                btn_search_Click();
            return;
        }
        // A refused write leaves the panel's item and unit as read, for the next save's comparison.
        m_model = m;
        m_modelDetail = d;
        // A new item is found by the id drawn inside Add, an updated one by its own id.
        selectGoods(isNew ? result.drawn.value(QStringLiteral("tb_goods_head")).toInt() : id);
        MsgBox::Info(QStringLiteral("保存成功!"), kCaption);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

void frmGoods::btn_GoodsDelete_Click()
{
    // Refused when the goods item no longer reads as the panel holds it for its next save, or in use.
    DeleteRecord(
        int(VbFormat::Val(txt_id->text())), FunCode.goodsInfor_delete(), QStringLiteral("删除后将不能恢复,确定删除当前货品?"),
        [this](int id) { return dal_goods_head().Delete(id, m_seen); });
}

void frmGoods::addnew_type_Click()
{
    try {
        // Loops only to ask again after a duplicate name; every other path returns.
        for (;;) {
            QTreeWidgetItem* node = SelectedNode();
            // The new category always goes under the selected node, which may be the root.
            if (!node) {
                MsgBox::Warn(QStringLiteral("请选择父节点!"), kCaption);
                return;
            }
            const QString name = MsgBox::InputBox(QStringLiteral("请输入货品类别名称:"), QStringLiteral("新增货品类别"));
            // A blank answer, which includes a cancelled input box, ends without writing.
            if (name.trimmed().isEmpty())
                return;
            ConditionList same;
            // The same name in any place of the category tree counts as a duplicate, not only
            // under the selected node.
            same << m_condition(QStringLiteral("utype"), QStringLiteral("="), kGoodsType)
                 << m_condition(QStringLiteral("uname"), QStringLiteral("="), name);
            if (dal_dictionary().GetListForCondition(same).recordCount > 0) {
                MsgBox::Warn(QStringLiteral("货品类别[") + name + QStringLiteral("]存在,请重新输入!"), kCaption);
                continue;
            }
            // The new type is written into the dictionary, whose own right guards it.
            if (!GetvalueFunction::HasFunction(FunCode.dictionary_save(), true))
                return;
            m_dictionary type;
            type.utype = kGoodsType;
            type.uname = name;
            // The parent's number, taken from the node's key.
            type.parentId = NodeNumber(node);
            type.parentName = node->text(0);
            type.orderby = 0;
            type.remark = QString();
            type.isSystemSet = 0;
            type.isstart = 1;
            // A parent category deleted elsewhere since the tree read it (or made anew under its id
            // as another item) stores nothing.
            const int id = dal_dictionary().Add(type);
            if (id == 0) {
                MsgBox::Warn(QStringLiteral("上级类别[") + type.parentName + QStringLiteral("]不存在,请刷新后再保存!"),
                             kCaption);
                return;
            }
            // A node whose children were never read reads them all now, the new one included.
            if (node->childCount() > 0 || node == tv_type->topLevelItem(0))
                TreeNodes::Add(tv_type, node, DictionaryTree::NodeKey(id), name, QStringLiteral("open"));
            else
                tv_LoadChildNodes(node);
            node->setExpanded(true);
            // The new name is appended and selected without reading the list again, so the panel's
            // type becomes the new category.
            cobo_goodsTypeName->addItem(name);
            cobo_goodsTypeName->setCurrentIndex(cobo_goodsTypeName->count() - 1);
            return;
        }
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

// ---- the packing units of the goods item -------------------------------------------------------

void frmGoods::buildDetailGrid()
{
    auto* bar = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("包装单位:"), pic_goods_detail);
    caption->setObjectName(QStringLiteral("lab_detail"));
    auto* required = new QLabel(QStringLiteral("(单位和内装数必填)"), pic_goods_detail);
    required->setObjectName(QStringLiteral("lab_detailRequired"));
    bar->addWidget(caption);
    bar->addWidget(required);
    bar->addStretch(1);
    // Each button goes into the bar to the right of the stretch, in the order of the calls below,
    // and is connected to its slot.
    const auto button = [this, bar](const char* name, const char* text, void (frmGoods::*slot)()) {
        auto* b = new QPushButton(QString::fromUtf8(text), pic_goods_detail);
        b->setObjectName(QString::fromLatin1(name));
        bar->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button("btn_addBarCode", "新增", &frmGoods::btn_addBarCode_Click);
    button("btn_setDefault", "默认", &frmGoods::btn_setDefault_Click);
    button("btn_DetailDelete", "删除", &frmGoods::btn_DetailDelete_Click);
    button("btn_DetailSave", "保存", &frmGoods::btn_DetailSave_Click);
    detailLayout->addLayout(bar);

    vsflg_Detail = new VSFlexGrid(pic_goods_detail);
    vsflg_Detail->setObjectName(QStringLiteral("vsflg_Detail"));
    vsflg_Detail->SetSelectionMode(flexSelectionFree);
    vsflg_Detail->SetHighLight(flexHighlightAlways);
    vsflg_Detail->SetFocusRect(flexFocusSolid);
    vsflg_Detail->SetGridColor(0xE8E8E8);
    // Stretch factor 1: the grid takes the panel's spare height.
    detailLayout->addWidget(vsflg_Detail, 1);
    connect(vsflg_Detail, &VSFlexGrid::AfterRowColChange, this, &frmGoods::vsflg_Detail_AfterRowColChange);
    connect(vsflg_Detail, &VSFlexGrid::BeforeEdit, this, &frmGoods::vsflg_Detail_BeforeEdit);
    connect(vsflg_Detail, &VSFlexGrid::KeyPressEdit, this, &frmGoods::vsflg_Detail_KeyPressEdit);
}

void frmGoods::setDgColForDetail()
{
    col_detail_rowNo = 0;
    col_detail_check = 1;
    col_detail_id = 2;
    col_detail_isDefault = 3;
    col_detail_flgIco = 4;
    col_detail_goodsDetailCode = 5;
    col_detail_unit = 6;
    col_detail_packQty = 7;
    col_detail_weight = 8;
    col_detail_inPrice = 9;
    col_detail_salePrice = 10;
}

void frmGoods::colourDetailRequired()
{
    // The last data row. With only the header row there is nothing to colour.
    const int last = vsflg_Detail->Rows() - 1;
    if (col_detail_packQty >= vsflg_Detail->Cols() || last < 1)
        return;
    // Colours the unit and pack quantity columns (6 and 7) of rows 1 to last. A grid of 3 rows
    // colours rows 1 and 2.
    vsflg_Detail->SetCell(flexcpBackColor, 1, col_detail_unit, last, col_detail_packQty, qint64(SysVar.Sys_NotNullColor));
}

void frmGoods::Load_GoodsDetailData()
{
    // A blank id reads as 0.
    const m_recordSet rs = dal_goods_detail().GetGridRows(int(VbFormat::Val(txt_id->text())));
    vsGoodsDetail_init(rs.recordSet);
}

void frmGoods::vsGoodsDetail_init(RecordsetPtr uRecordset)
{
    VSFlexGrid* g = vsflg_Detail;
    g->SetRedraw(false);
    // Shrinking to the header alone and then growing to 2 drops every old row and leaves one blank
    // row, which is all that remains when there is no recordset.
    g->SetRows(1);
    g->SetRows(2);
    g->SetCols(11);
    g->SetRowHeightMin(kDetailRowHeight);
    if (uRecordset)
        sqlHelper::BindGrid(g, uRecordset);
    const QPixmap ok = VSFlexGrid::LoadPicture(ProcessFuntion::AppFolder() + QStringLiteral("Ico/ok.ico"));
    // Numbers every row. A row with a blank isDefault is skipped after its number, as the blank
    // new row is. A mark of "1" gets the ok picture, and any other non-blank mark gets none.
    // Either way the flag cell's text is emptied, so only the picture shows.
    for (int r = 1; r < g->Rows(); ++r) {
        g->SetTextMatrix(r, col_detail_rowNo, QString::number(r));
        const QString mark = g->TextMatrix(r, col_detail_isDefault);
        if (ProcessFuntion::IsBlank(mark))
            continue;
        if (mark.trimmed() == QLatin1String("1"))
            g->SetCell(flexcpPicture, r, col_detail_flgIco, ok);
        g->SetTextMatrix(r, col_detail_flgIco, QString());
    }
    colourDetailRequired();
    // Applied after binding, so the captions and alignments of kDetailFormat stand over the ones
    // the binding set.
    g->SetFormatString(kDetailFormat);
    g->SetEditable(flexEDKbdMouse);
    g->SetColDataType(col_detail_check, flexDTBoolean);
    // Check, id and isDefault stay in the grid for unitRows, but are hidden from view.
    for (int c : {col_detail_check, col_detail_id, col_detail_isDefault})
        g->SetColHidden(c, true);
    g->Refresh();
    g->SetRedraw(true);
    // The first data row's bar code cell is selected after every rebuild.
    g->Select(1, col_detail_goodsDetailCode);
    vsGoodsDetail_Resize();
}

void frmGoods::btn_addBarCode_Click()
{
    // The new row has no id and so is not stored yet. Saving the units stores it; deleting it only
    // removes the row.
    vsflg_Detail->SetRows(vsflg_Detail->Rows() + 1);
    colourDetailRequired();
    // Renumbers every data row and sets its height, the new one included.
    mod_public::SetRowNumbers(vsflg_Detail, 1, vsflg_Detail->Rows() - 1, col_detail_rowNo, kDetailRowHeight, 1);
}

int frmGoods::unitHeadId(const char* unsaved)
{
    // The unit actions work only on an item that has been saved; a blank id gives 0.
    const int headId = int(VbFormat::Val(txt_id->text()));
    if (!(headId > 0)) {
        MsgBox::Warn(QString::fromUtf8(unsaved), kCaption);
        return 0;
    }
    // 0 also when the user lacks the update right, which every unit action needs.
    return GetvalueFunction::HasFunction(FunCode.goodsInfor_update(), true) ? headId : 0;
}

// Every data row as text, in the field order that GoodsUnits::Row takes.
QList<GoodsUnits::Row> frmGoods::unitRows() const
{
    QList<GoodsUnits::Row> rows;
    const VSFlexGrid* g = vsflg_Detail;
    for (int r = 1; r < g->Rows(); ++r)
        rows << GoodsUnits::Row{g->TextMatrix(r, col_detail_rowNo),      g->TextMatrix(r, col_detail_id),
                                g->TextMatrix(r, col_detail_isDefault),  g->TextMatrix(r, col_detail_goodsDetailCode),
                                g->TextMatrix(r, col_detail_unit),       g->TextMatrix(r, col_detail_packQty),
                                g->TextMatrix(r, col_detail_weight),     g->TextMatrix(r, col_detail_inPrice),
                                g->TextMatrix(r, col_detail_salePrice)};
    return rows;
}

// Grid row 1 is element 0. value() gives a default Stored for a row out of range.
GoodsUnits::Stored frmGoods::storedUnitOf(int row) const { return GoodsUnits::StoredOf(unitRows()).value(row - 1); }

void frmGoods::warnFailure(const std::exception& e)
{
    // A DbError shows its description; any other std::exception shows what().
    const auto* db = dynamic_cast<const DbError*>(&e);
    MsgBox::Warn(db ? db->description() : QString::fromStdString(e.what()));
}

void frmGoods::btn_DetailDelete_Click()
{
    try {
        const int headId = unitHeadId("当前货品信息未保存,不能删除包装单位!");
        if (!headId)
            return;
        const int row = vsflg_Detail->Row();
        // Nothing is done without a data row selected.
        if (row < 1 || row >= vsflg_Detail->Rows())
            return;
        // A copy made with Ctrl+I is a new row: it leaves the grid only.
        const GoodsUnits::Stored unit = storedUnitOf(row);
        // The default unit is never deleted here; another unit has to be made default first.
        if (unit.isDefault == 1) {
            MsgBox::Warn(QStringLiteral("默认包装单位,不能删除!"), kCaption);
            return;
        }
        const int id = unit.id;
        // A stored unit is deleted in the database first. A row never stored only leaves the grid.
        if (id > 0) {
            // A delete refused keeps the row: the database's refusal, a goods item gone, or units
            // changed elsewhere since the grid was read (any column of any unit: the grid may show
            // an item deleted and made anew elsewhere under the same ids).
            const m_DBresult result = dal_goods_detail().Delete(id, headId, m_seen);
            if (!result.isResult) {
                MsgBox::Warn(result.str_MsgBox, kCaption);
                return;
            }
        }
        vsflg_Detail->RemoveItem(row);
        MsgBox::Info(QStringLiteral("删除成功!"), kCaption);
    } catch (const std::exception& e) {
        warnFailure(e);
    }
}

void frmGoods::btn_setDefault_Click()
{
    try {
        const int headId = unitHeadId("当前货品信息未保存,不能设置默认单位!");
        if (!headId)
            return;
        const int row = vsflg_Detail->Row();
        if (row < 1 || row >= vsflg_Detail->Rows())
            return;
        // Only a stored unit can become the default; a new row has no id yet.
        const int id = storedUnitOf(row).id;
        if (!(id > 0)) {
            MsgBox::Warn(QStringLiteral("请先保存该包装单位后,才能设置默认单位!"), kCaption);
            return;
        }
        const m_DBresult result = dal_goods_detail().Update_Default(id, headId, m_seen);
        if (!result.isResult) {
            MsgBox::Warn(result.str_MsgBox, kCaption);
            return;
        }
        // Reloads the panel, the grid and m_seen, so the default icon and the panel's unit follow
        // the new default.
        vsGoodsList_Click();
        MsgBox::Info(QStringLiteral("设置成功!"), kCaption);
    } catch (const std::exception& e) {
        warnFailure(e);
    }
}

void frmGoods::btn_DetailSave_Click()
{
    try {
        const int headId = unitHeadId("当前货品信息未保存,不能保存包装单位!");
        if (!headId)
            return;
        if (!MsgBox::AskYesNo(QStringLiteral("确定保存当前货品包装单位?"), kCaption))
            return;
        // Prepare judges the grid's rows as a whole and gives the units to write, the candidate
        // codes and the stored units' bar code pairs.
        const GoodsUnits::Set set = GoodsUnits::Prepare(headId, unitRows());
        // Refused before any query when there are more than 30 units.
        if (set.verdict == GoodsUnits::Verdict::TooMany) {
            MsgBox::Warn(QStringLiteral("最多只能保存30个包装单位,请适当调整到30个包装单位!"), kCaption);
            return;
        }
        // A goods item keeps exactly one default unit: a set without it would lose it.
        if (set.verdict == GoodsUnits::Verdict::NoDefault) {
            MsgBox::Warn(QStringLiteral("必须保留一个默认包装单位!"), kCaption);
            return;
        }
        // New bar codes and changed stored bar codes are tested against the one namespace before
        // anything is written.
        const m_DBresult check = check_GoodsCode(set.candidates, set.storedPairs);
        if (!check.isResult) {
            MsgBox::Warn(check.str_MsgBox, kCaption);
            return;
        }
        // The whole unit set is written in one call, guarded and renewed through m_seen.
        const m_DBresult result = dal_goods_detail().Batch_Update(headId, set.units, m_seen);
        if (!result.isResult) {
            MsgBox::Warn(result.str_MsgBox, kCaption);
            return;
        }
        // Reloads, so that new rows show their drawn ids and the panel shows the default unit as
        // stored.
        vsGoodsList_Click();
        MsgBox::Info(QStringLiteral("保存成功!"), kCaption);
    } catch (const std::exception& e) {
        warnFailure(e);
    }
}

void frmGoods::vsflg_Detail_AfterRowColChange(int OldRow, int, int NewRow, int)
{
    // Recoloured only when the row changes, not when only the column does.
    if (OldRow != NewRow)
        colourDetailRequired();
}

void frmGoods::vsflg_Detail_BeforeEdit(int, int Col, bool& Cancel)
{
    // The default icon's column is never edited; only btn_setDefault changes it.
    if (Col == col_detail_flgIco)
        Cancel = true;
}

void frmGoods::vsflg_Detail_KeyPressEdit(int, int Col, int& KeyAscii)
{
    // Only the four numeric columns are held to numeric keys; the bar code and unit cells take any
    // key.
    if (Col != col_detail_packQty && Col != col_detail_weight && Col != col_detail_inPrice &&
        Col != col_detail_salePrice)
        return;
    // Lets through Backspace (8), Enter (13), '-' (45), '.' (46) and the digits 48 to 57.
    if (KeyAscii == 8 || KeyAscii == 13 || KeyAscii == 45 || KeyAscii == 46 || (KeyAscii >= 48 && KeyAscii <= 57))
        return;
    VbUi::Beep();
    // Setting KeyAscii to 0 drops the key. For example, 'x' (120) beeps and nothing is typed.
    KeyAscii = 0;
}
