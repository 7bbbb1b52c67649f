#include "frm_customer.h"

#include "BillStart.h"
#include "DictionaryTree.h"
#include "GetvalueFunction.h"
#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "ScreenParts.h"
#include "ScreenRegistry.h"
#include "TreeNodes.h"
#include "VSFlexGrid.h"
#include "VbFormat.h"
#include "VbUi.h"
#include "dal_customer.h"
#include "frm_dictionary.h"
#include "m_funCode.h"

#include <QAction>
#include <QButtonGroup>
#include <QCursor>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

namespace {

const QString kCaption = QStringLiteral("往来单位");
const QString kCustomerType = QStringLiteral("customerType");
const QString kFixedTree = QStringLiteral("uType");
const QString kCustomTree = QStringLiteral("customType");
// The fixed-type tree's root carries 3, which is no type code.
constexpr int kFixedRootNumber = 3;

RecordListKind customerKind()
{
    RecordListKind k;
    k.name = QStringLiteral("frm_customer");
    k.caption = kCaption;
    k.gridName = QStringLiteral("vsCustomerList");
    k.formatString = QStringLiteral(
        "^序号|^选中 |<ID|^状态   |<类别    |<自定义分类|<编码         |<往来单位名称         |<联系人   |<电话           "
        "|<传真          |<地址                |<公司名称        |>创建人 |>创建时间   ");
    k.currentCol = 6;
    k.substituteStatus = false;
    k.threshold = 16830;
    k.widened = {{7, 1980, 0.2}, {11, 1890, 0.1}, {12, 1530, 0.1}};
    k.editorFirstBox = QStringLiteral("txt_Name");
    k.exportRight = FunCode.customer_export();
    k.exportTitle = QStringLiteral("往来单位信息");
    k.exportCaptions = QStringLiteral(
        "固定类别,自定义类别,编码,往来单位名称,联系人,公司名称,税务号,开户银行,开户帐号,地址,电话,Email,传真,状态,创建人,创建时间");
    k.toolbar = {{"add", "新增", QStyle::SP_FileIcon},
                 {"save", "保存", QStyle::SP_DialogSaveButton},
                 {"delete", "删除", QStyle::SP_TrashIcon},
                 {"sp2", nullptr, QStyle::SP_CustomBase},
                 {"export", "导出", QStyle::SP_DialogSaveButton},
                 {"print", "打印", QStyle::SP_FileDialogDetailedView},
                 {"op", "操作", QStyle::SP_FileDialogInfoView},
                 {"close", "关闭", QStyle::SP_DialogCloseButton}};
    return k;
}

}  // namespace

frm_customer::frm_customer(QWidget* parent) : frmRecordList(customerKind(), parent)
{
    // Printing and the operations button do nothing on this screen: shown, not enabled.
    for (const char* key : {"print", "op"})
        if (QAction* action = ToolAction(key))
            action->setEnabled(false);

    // ---- the tree switch, at the left of the search bar ----
    auto* group = new QButtonGroup(this);
    const std::pair<const char*, QString> options[] = {{"固定类别", kFixedTree}, {"自定义分类", kCustomTree}};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QPushButton(QString::fromUtf8(options[i].first), pic_title);
        option->setObjectName(ScreenParts::ArrayName(QStringLiteral("Opt_treeType"), i));
        option->setCheckable(true);
        option->setProperty("Tag", options[i].second);
        group->addButton(option, i);
        titleRow->insertWidget(i, option);
        Opt_treeType.append(option);
        connect(option, &QPushButton::clicked, this, [this, i] { Opt_treeType_Click(i); });
    }
    Opt_treeType[0]->setChecked(true);
    txt_TreeType = new QLineEdit(kFixedTree, pic_title);
    txt_TreeType->setObjectName(QStringLiteral("txt_TreeType"));
    txt_TreeType->setMaxLength(30);
    txt_TreeType->setEnabled(false);
    txt_TreeType->setVisible(false);

    // ---- the tree's menu (custom categories only) ----
    tv_pop = new QMenu(this);
    tv_pop->setObjectName(QStringLiteral("tv_pop"));
    QAction* refresh = tv_pop->addAction(QStringLiteral("刷新"));
    refresh->setObjectName(QStringLiteral("menu_refresh"));
    QAction* typeMg = tv_pop->addAction(QStringLiteral("分类管理"));
    typeMg->setObjectName(QStringLiteral("menu_typeMg"));
    connect(refresh, &QAction::triggered, this, [this] {
        try {
            BuildCustomTypeTree();
        } catch (const DbError& e) {
            tv_type->setUpdatesEnabled(true);
            MsgBox::Warn(e.description());
        }
    });
    connect(typeMg, &QAction::triggered, this, &frm_customer::menu_typeMg_Click);
    connect(tv_type, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint&) { tv_type_MouseDown(); });

    // ---- the list's menu ----
    vs_pop_menu = new QMenu(QStringLiteral("vs_pop"), this);
    vs_pop_menu->setObjectName(QStringLiteral("vs_pop_menu"));
    menu_customer_delete = vs_pop_menu->addAction(QStringLiteral("删除"));
    menu_customer_delete->setObjectName(QStringLiteral("menu_customer_delete"));
    vs_pop_menu->addSeparator();
    menu_import_Add = vs_pop_menu->addAction(QStringLiteral("入库业务"));
    menu_import_Add->setObjectName(QStringLiteral("menu_import_Add"));
    menu_export_Add = vs_pop_menu->addAction(QStringLiteral("出库业务"));
    menu_export_Add->setObjectName(QStringLiteral("menu_export_Add"));
    connect(menu_import_Add, &QAction::triggered, this, &frm_customer::menu_import_Add_Click);
    connect(menu_export_Add, &QAction::triggered, this, &frm_customer::menu_export_Add_Click);
    connect(listGrid, &VSFlexGrid::MouseDown, this, &frm_customer::vsCustomerList_MouseDown);

    WatchKeys();

    // Loading: the columns, then the fixed-type tree with its root selected and all partners.
    setDgColForList();
    Opt_treeType_Click(0);
}

void frm_customer::setDgColForList()
{
    col_check = 1;
    col_id = 2;
    col_status = 3;
    col_utype = 4;
    col_customType = 5;
    col_customerCode = 6;
    col_uname = 7;
    col_contact = 8;
    col_tel = 9;
    col_fax = 10;
    col_address = 11;
    col_companyName = 12;
    col_creator = 13;
    col_createTime = 14;
}

void frm_customer::Opt_treeType_Click(int Index)
{
    if (Index < 0 || Index >= Opt_treeType.size())
        return;
    Opt_treeType[Index]->setChecked(true);
    txt_TreeType->setText(Opt_treeType[Index]->property("Tag").toString());
    try {
        if (Index == 0)
            BuildFixedTypeTree();
        else
            BuildCustomTypeTree();
    } catch (const DbError& e) {
        tv_type->setUpdatesEnabled(true);
        MsgBox::Warn(e.description());
    }
    btn_search_Click();
}

void frm_customer::BuildFixedTypeTree()
{
    tv_type->setUpdatesEnabled(false);
    tv_type->clear();
    QTreeWidgetItem* root = TreeNodes::Add(tv_type, nullptr, DictionaryTree::NodeKey(kFixedRootNumber),
                                           QStringLiteral("固定类别"), QStringLiteral("book"));
    const char* types[] = {"供应商", "客户", "两者都是"};
    for (int k = 0; k < 3; ++k)
        TreeNodes::Add(tv_type, root, DictionaryTree::NodeKey(k), QString::fromUtf8(types[k]), QStringLiteral("open"));
    root->setExpanded(true);
    tv_type->setCurrentItem(root);
    tv_type->setUpdatesEnabled(true);
}

void frm_customer::BuildCustomTypeTree()
{
    tv_type->setUpdatesEnabled(false);
    tv_type->clear();
    QTreeWidgetItem* root = TreeNodes::Add(tv_type, nullptr, DictionaryTree::NodeKey(0), QStringLiteral("自定义分类"),
                                           QStringLiteral("book"));
    tv_type->setCurrentItem(root);
    DictionaryTree::AddItems(tv_type, root, kCustomerType, 0);
    root->setExpanded(true);
    tv_type->setUpdatesEnabled(true);
}

void frm_customer::ExpandCustomTypeNode(QTreeWidgetItem* node)
{
    if (!node || txt_TreeType->text().trimmed() != kCustomTree)
        return;
    DictionaryTree::LoadChildren(node, kCustomerType);
    if (node->isExpanded() && node != tv_type->topLevelItem(0))
        TreeNodes::SetImage(node, QStringLiteral("open"));
}

void frm_customer::tv_type_MouseDown()
{
    if (txt_TreeType->text().trimmed() == kCustomTree)
        tv_pop->popup(QCursor::pos());
}

// The dictionary editor on the partner categories, in front.
void frm_customer::menu_typeMg_Click()
{
    QWidget* screen = ScreenRegistry::Show(QStringLiteral("menu_dictionary"));
    if (auto* dictionary = qobject_cast<frm_dictionary*>(screen)) {
        dictionary->init(5);
        dictionary->raise();
    }
}

ConditionList frm_customer::BuildConditions()
{
    ConditionList conditions;
    QTreeWidgetItem* node = SelectedNode();
    if (node) {
        const int k = NodeNumber(node);
        if (txt_TreeType->text().trimmed() == kFixedTree) {
            if (k < kFixedRootNumber)
                conditions << dal_customer::TypeCondition(k);
        } else if (k > 0) {
            conditions << dal_customer::CategoryCondition(k);
        }
    }
    if (!ProcessFuntion::IsBlank(txt_KeyWord->text()))
        conditions << dal_customer::KeywordCondition(txt_KeyWord->text());
    return conditions;
}

void frm_customer::LoadCustomerList() { btn_search_Click(); }

m_recordSet frm_customer::QueryList(const ConditionList& conditions) { return dal_customer().GetListForSearch(conditions); }

RecordsetPtr frm_customer::QueryExport(const ConditionList& conditions)
{
    return dal_customer().GetDataTable(conditions, QString(), true);
}

void frm_customer::vsCustomerList_MouseDown(int Button, int Shift, double X, double Y)
{
    (void)Shift, (void)X, (void)Y;
    if (Button != VbUi::vbRightButton)
        return;
    menu_import_Add->setEnabled(true);
    menu_export_Add->setEnabled(true);
    const int row = listGrid->Row();
    if (!(VbFormat::Val(listGrid->TextMatrix(row, col_id)) > 0))
        return;
    if (listGrid->TextMatrix(row, col_status).trimmed() == QStringLiteral("禁用")) {
        menu_import_Add->setEnabled(false);
        menu_export_Add->setEnabled(false);
    }
    const QString type = listGrid->TextMatrix(row, col_utype).trimmed();
    if (type == QStringLiteral("客户"))
        menu_import_Add->setEnabled(false);
    if (type == QStringLiteral("供应商"))
        menu_export_Add->setEnabled(false);
    vs_pop_menu->popup(QCursor::pos());
}

int frm_customer::billPartner(QString* name) const
{
    const int row = listGrid->Row();
    if (row < listGrid->FixedRows() || listGrid->RowSel() < listGrid->FixedRows())
        return 0;
    const double id = VbFormat::Val(listGrid->TextMatrix(row, col_id));
    if (id < 1)
        return 0;
    if (listGrid->TextMatrix(row, col_status).trimmed() != QStringLiteral("启用"))
        return 0;
    *name = listGrid->TextMatrix(row, col_uname);
    return int(id);
}

void frm_customer::menu_import_Add_Click()
{
    QString name;
    const int id = billPartner(&name);
    if (id < 1)
        return;
    // The main window tests this right before it opens the stock-in screen; so does this door.
    if (!GetvalueFunction::HasFunction(FunCode.import(), true))
        return;
    BillStart::StartImport(id, name);
}

void frm_customer::menu_export_Add_Click()
{
    QString name;
    const int id = billPartner(&name);
    if (id < 1)
        return;
    if (!GetvalueFunction::HasFunction(FunCode.export_(), true))
        return;
    BillStart::StartExport(id, name);
}
