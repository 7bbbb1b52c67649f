#include "frmGoods.h"

#include "DictionaryTree.h"
#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "TreeNodes.h"
#include "VSFlexGrid.h"
#include "dal_goods_head.h"
#include "m_funCode.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

namespace {

const QString kCaption = QStringLiteral("货品信息");
const QString kGoodsType = QStringLiteral("goodsType");

// The packing-unit grid's widened columns (条码, 单位, 内装数, 重量, 进价, 销售价).
const QList<RecordList::WidenedColumn> kDetailWidened = {
    {5, 1620, 0.5}, {6, 540, 0.1}, {7, 630, 0.1}, {8, 720, 0.1}, {9, 810, 0.1}, {10, 990, 0.1}};
constexpr int kDetailThreshold = 13620;

RecordListKind goodsKind()
{
    RecordListKind k;
    k.name = QStringLiteral("frmGoods");
    k.caption = kCaption;
    k.gridName = QStringLiteral("vsGoodsList");
    k.formatString = QStringLiteral(
        "^序号|^选中 |<ID|^状态   |<货品编码       |<货品名称                 |<规格       |<货品类别  |>库存上限|>库存下限"
        "|>创建人 |>创建时间  ");
    k.currentCol = 4;
    k.substituteStatus = true;
    k.threshold = 13620;
    k.widened = {{4, 1440, 0.3}, {5, 2340, 0.5}, {6, 1080, 0.2}};
    k.editorFirstBox = QStringLiteral("txt_goodsCode");
    k.exportRight = FunCode.goodsInfor_export();
    k.exportTitle = kCaption;
    k.exportCaptions = QStringLiteral("货品类别,货品编码,货品名称,规格,库存上限,库存下限,状态,创建人,创建时间");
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

frmGoods::frmGoods(QWidget* parent) : frmRecordList(goodsKind(), parent)
{
    btn_checkdel = new QPushButton(QStringLiteral("删除选中"), pic_title);
    btn_checkdel->setObjectName(QStringLiteral("btn_checkdel"));
    btn_checkdel->setVisible(false);
    connect(btn_checkdel, &QPushButton::clicked, this, &frmGoods::delete_CheckRows);

    node_edit = new QMenu(this);
    node_edit->setObjectName(QStringLiteral("node_edit"));
    QAction* refresh = node_edit->addAction(QStringLiteral("刷新"));
    refresh->setObjectName(QStringLiteral("menu_refresh"));
    connect(refresh, &QAction::triggered, this, &frmGoods::menu_refresh_Click);
    connect(tv_type, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint&) { node_edit->popup(QCursor::pos()); });

    for (const char* key : {"add", "save", "delete", "print", "refresh"})
        if (QAction* action = ToolAction(key))
            connect(action, &QAction::triggered, this, [this, key] { utoolbar_ButtonClick(QString::fromLatin1(key)); });

    WatchKeys();

    // Loading, in this order: the columns, the tree with its root selected, all goods.
    setDgColForList();
    try {
        Load_GoodsTypeTree();
    } catch (const DbError& e) {
        tv_type->setUpdatesEnabled(true);
        MsgBox::Warn(e.description());
    }
    btn_search_Click();
}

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

void frmGoods::utoolbar_ButtonClick(const QString& key)
{
    if (key == QLatin1String("print"))
        MsgBox::Info(QStringLiteral("请连接条码打印机!"), kCaption);
    else if (key == QLatin1String("refresh"))
        menu_refresh_Click();
}

// The tree menu's "刷新" (and the toolbar's): the tree afresh with its root selected, then the search.
void frmGoods::menu_refresh_Click()
{
    try {
        Load_GoodsTypeTree();
    } catch (const DbError& e) {
        tv_type->setUpdatesEnabled(true);
        MsgBox::Warn(e.description());
    }
    btn_search_Click();
}

void frmGoods::Load_GoodsTypeTree()
{
    tv_type->setUpdatesEnabled(false);
    tv_type->clear();
    QTreeWidgetItem* root =
        TreeNodes::Add(tv_type, nullptr, DictionaryTree::NodeKey(0), QStringLiteral("货品类别"), QStringLiteral("book"));
    tv_type->setCurrentItem(root);
    root->setExpanded(true);
    DictionaryTree::AddItems(tv_type, root, kGoodsType, 0);
    root->setExpanded(true);
    tv_type->setUpdatesEnabled(true);
}

void frmGoods::tv_LoadChildNodes(QTreeWidgetItem* node)
{
    if (!node || node == tv_type->topLevelItem(0))
        return;
    DictionaryTree::LoadChildren(node, kGoodsType);
    if (node->isExpanded())
        TreeNodes::SetImage(node, QStringLiteral("open"));
}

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

m_recordSet frmGoods::QueryList(const ConditionList& conditions) { return dal_goods_head().GetListForSearch(conditions); }

RecordsetPtr frmGoods::QueryExport(const ConditionList& conditions)
{
    return dal_goods_head().GetDataTable(conditions, true);
}

void frmGoods::ShowConditionText(const QString& text) { txt_condition_list->setPlainText(text); }

QList<int> frmGoods::DetailWidths(double formWidth)
{
    QList<int> widths;
    for (const RecordList::WidenedColumn& c : kDetailWidened)
        widths << RecordList::WidenedWidth(formWidth, kDetailThreshold, c.base, c.share);
    return widths;
}

void frmGoods::vsGoodsDetail_Resize()
{
    auto* grid = findChild<VSFlexGrid*>(QStringLiteral("vsflg_Detail"));
    if (!grid)
        return;
    const QList<int> widths = DetailWidths(FormWidthTwips());
    for (int i = 0; i < widths.size(); ++i)
        if (kDetailWidened[i].col < grid->Cols())
            grid->SetColWidth(kDetailWidened[i].col, widths[i]);
}
