/*
 * Runs the partner screen: a list of partners narrowed by a tree node and a keyword, a panel that
 * edits one partner, and a right-click door to stock-in and stock-out bills. The hidden
 * txt_TreeType holds which tree stands, fixed types or custom categories, and the conditions, the
 * tree menu and node expansion all read it. A row click reads the partner's digest into m_seen and
 * then its values into the panel. A save passes m_seen to Update, which renews it, and a delete
 * passes it to Delete, so both refuse a partner changed elsewhere since.
 */
#include "frm_customer.h"

#include "BillStart.h"
#include "DictionaryTree.h"
#include "FormHelpers.h"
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

#include "ToPinyin.h"
#include "m_SysVar.h"
#include "m_user.h"
#include "mod_public.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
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
// The dictionary kind whose entries make the custom-category tree, at its top level and in each
// node ExpandCustomTypeNode opens.
const QString kCustomerType = QStringLiteral("customerType");
// The two tree modes: each is a switch button's Tag, and the chosen one becomes the text of the
// hidden txt_TreeType that the tree's conditions, menu and expansion compare with.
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
    // Captions for columns 0 to 14 in the order setDgColForList numbers them, so the two must
    // change together; column 6 is the number and 14 the creation day, as currentCol, numberCol
    // and dateCol say.
    k.formatString = QStringLiteral(
        "^序号|^选中 |<ID|^状态   |<类别    |<自定义分类|<编码         |<往来单位名称         |<联系人   |<电话           "
        "|<传真          |<地址                |<公司名称        |>创建人 |>创建时间   ");
    k.currentCol = 6;
    k.substituteStatus = false;
    k.dateCol = 14;
    k.numberCol = 6;
    k.threshold = 16830;
    // Columns 7, 11 and 12 are the name, address and company columns.
    k.widened = {{7, 1980, 0.2}, {11, 1890, 0.1}, {12, 1530, 0.1}};
    k.editorFirstBox = QStringLiteral("txt_Name");
    k.exportRight = FunCode.customer_export();
    k.exportTitle = QStringLiteral("往来单位信息");
    // Sixteen captions, one for each column GetDataTable returns for the export, in that column
    // order.
    k.exportCaptions = QStringLiteral(
        "固定类别,自定义类别,编码,往来单位名称,联系人,公司名称,税务号,开户银行,开户帐号,地址,电话,Email,传真,状态,创建人,创建时间");
    // The keys are what the constructor looks up with ToolAction to disable print and op and to
    // connect add, save and delete; a key changed here must change there too.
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
    // Button 0 must stay the fixed types: Opt_treeType_Click builds the fixed tree for index 0 and
    // the custom tree for any other index.
    const std::pair<const char*, QString> options[] = {{"固定类别", kFixedTree}, {"自定义分类", kCustomTree}};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QPushButton(QString::fromUtf8(options[i].first), pic_title);
        option->setObjectName(ScreenParts::ArrayName(QStringLiteral("Opt_treeType"), i));
        option->setCheckable(true);
        option->setProperty("Tag", options[i].second);
        group->addButton(option, i);
        // Inserted at positions 0 and 1, so the two buttons come before whatever the search bar
        // already holds.
        titleRow->insertWidget(i, option);
        Opt_treeType.append(option);
        connect(option, &QPushButton::clicked, this, [this, i] { Opt_treeType_Click(i); });
    }
    // txt_TreeType starts as kFixedTree to agree with button 0 being checked; it is hidden and
    // disabled and kept only as the mode state.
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
            // The build turned updates off before it cleared the tree; without this, a throw
            // midway would leave the tree not repainting.
            tv_type->setUpdatesEnabled(true);
            MsgBox::Warn(e.description());
        }
    });
    connect(typeMg, &QAction::triggered, this, &frm_customer::menu_typeMg_Click);
    // A right-click on the tree; tv_type_MouseDown shows the menu only while the custom tree
    // stands, since refresh and category management concern custom categories.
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
    connect(menu_customer_delete, &QAction::triggered, this, &frm_customer::menu_customer_delete_Click);
    connect(listGrid, &VSFlexGrid::Click, this, &frm_customer::vsCustomerList_Click);

    // The panel's boxes must exist before ClearForm below and each row click touch them.
    buildPanel();
    if (QAction* add = ToolAction("add"))
        connect(add, &QAction::triggered, this, &frm_customer::btn_CustomerAdd_Click);
    if (QAction* save = ToolAction("save"))
        connect(save, &QAction::triggered, this, &frm_customer::btn_CustomerSave_Click);
    if (QAction* del = ToolAction("delete"))
        connect(del, &QAction::triggered, this, &frm_customer::btn_CustomerDelete_Click);

    WatchKeys();

    // Loading: the columns, the empty panel, the category list, then the fixed-type tree with its
    // root selected and all partners.
    setDgColForList();
    // ClearForm also empties m_seen and sets each combo that has items to its first entry.
    ClearForm();
    try {
        // A failure here only warns: the category combo stays empty, so a save stops at its
        // empty-category check.
        LoadCustomTypeCombo();
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
    // Builds the fixed tree with its root (number 3) selected and searches; that root adds no type
    // condition.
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
    // An index outside the two buttons does nothing.
    if (Index < 0 || Index >= Opt_treeType.size())
        return;
    Opt_treeType[Index]->setChecked(true);
    // The mode text is set before the tree is built, so the search below and later clicks read the
    // new mode even when the build fails.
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
    // Runs even after a failed build; the custom tree selects its root before its items load, so
    // such a search gets no category condition from the tree.
    btn_search_Click();
}

void frm_customer::BuildFixedTypeTree()
{
    tv_type->setUpdatesEnabled(false);
    tv_type->clear();
    QTreeWidgetItem* root = TreeNodes::Add(tv_type, nullptr, DictionaryTree::NodeKey(kFixedRootNumber),
                                           QStringLiteral("固定类别"), QStringLiteral("book"));
    // Children numbered 0, 1 and 2 carry the codes GetTypeId gives 供应商, 客户 and 两者都是, so
    // BuildConditions passes a node's number straight to TypeCondition.
    const char* types[] = {"供应商", "客户", "两者都是"};
    for (int k = 0; k < 3; ++k)
        TreeNodes::Add(tv_type, root, DictionaryTree::NodeKey(k), QString::fromUtf8(types[k]), QStringLiteral("open"));
    root->setExpanded(true);
    // The root is selected: its number 3 is not below kFixedRootNumber, so no type condition
    // applies.
    tv_type->setCurrentItem(root);
    tv_type->setUpdatesEnabled(true);
}

void frm_customer::BuildCustomTypeTree()
{
    tv_type->setUpdatesEnabled(false);
    tv_type->clear();
    // Root number 0 is no category: BuildConditions adds a category condition only for numbers
    // above 0.
    QTreeWidgetItem* root = TreeNodes::Add(tv_type, nullptr, DictionaryTree::NodeKey(0), QStringLiteral("自定义分类"),
                                           QStringLiteral("book"));
    // Selected before the items load, so a failed load still leaves a current node.
    tv_type->setCurrentItem(root);
    DictionaryTree::AddItems(tv_type, root, kCustomerType, 0);
    root->setExpanded(true);
    tv_type->setUpdatesEnabled(true);
}

void frm_customer::ExpandCustomTypeNode(QTreeWidgetItem* node)
{
    // Only in custom mode; the fixed tree has no children to load.
    if (!node || txt_TreeType->text().trimmed() != kCustomTree)
        return;
    DictionaryTree::LoadChildren(node, kCustomerType);
    // Expanded nodes other than the root show the open image; the root keeps its book image.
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
    // Nothing more happens when the registry gives no screen of that type.
    if (auto* dictionary = qobject_cast<frm_dictionary*>(screen)) {
        dictionary->init(5);
        dictionary->raise();
    }
}

ConditionList frm_customer::BuildConditions()
{
    ConditionList conditions;
    QTreeWidgetItem* node = SelectedNode();
    // With no selected node, only the keyword, if any, narrows the list.
    if (node) {
        const int k = NodeNumber(node);
        if (txt_TreeType->text().trimmed() == kFixedTree) {
            // Fixed mode: node 1 (客户) gives TypeCondition(1) and the root, 3, gives none. Custom
            // mode: node 7 gives CategoryCondition(7), which also covers the categories below 7,
            // and the root, 0, gives none.
            if (k < kFixedRootNumber)
                conditions << dal_customer::TypeCondition(k);
        } else if (k > 0) {
            conditions << dal_customer::CategoryCondition(k);
        }
    }
    // A blank keyword adds nothing; with no node condition either, the list has no conditions at
    // all.
    if (!ProcessFuntion::IsBlank(txt_KeyWord->text()))
        conditions << dal_customer::KeywordCondition(txt_KeyWord->text());
    return conditions;
}

void frm_customer::LoadCustomerList() { btn_search_Click(); }

// GetListForSearch returns the fifteen columns the grid's format string lays out, in the same
// order.
m_recordSet frm_customer::QueryList(const ConditionList& conditions) { return dal_customer().GetListForSearch(conditions); }

RecordsetPtr frm_customer::QueryExport(const ConditionList& conditions)
{
    // true asks for the sixteen export columns; GetDataTable does not use the empty order.
    return dal_customer().GetDataTable(conditions, QString(), true);
}

void frm_customer::vsCustomerList_MouseDown(int Button, int Shift, double X, double Y)
{
    (void)Shift, (void)X, (void)Y;
    if (Button != VbUi::vbRightButton)
        return;
    // Both entries are enabled again on each right-click before this row's rules narrow them.
    menu_import_Add->setEnabled(true);
    menu_export_Add->setEnabled(true);
    const int row = listGrid->Row();
    // A row whose id is not above 0 gets no menu at all.
    if (!(VbFormat::Val(listGrid->TextMatrix(row, col_id)) > 0))
        return;
    // A disabled partner can start neither bill; the delete entry stays enabled.
    if (listGrid->TextMatrix(row, col_status).trimmed() == QStringLiteral("禁用")) {
        menu_import_Add->setEnabled(false);
        menu_export_Add->setEnabled(false);
    }
    const QString type = listGrid->TextMatrix(row, col_utype).trimmed();
    // A customer cannot start stock-in and a supplier cannot start stock-out; 两者都是 keeps both.
    if (type == QStringLiteral("客户"))
        menu_import_Add->setEnabled(false);
    if (type == QStringLiteral("供应商"))
        menu_export_Add->setEnabled(false);
    vs_pop_menu->popup(QCursor::pos());
}

int frm_customer::billPartner(QString* name) const
{
    const int row = listGrid->Row();
    // Rows below index FixedRows are the fixed header rows; a cursor or selection there means no
    // partner.
    if (row < listGrid->FixedRows() || listGrid->RowSel() < listGrid->FixedRows())
        return 0;
    // A result of 0 means no partner, and name is then left untouched; name is written through, so
    // callers must pass a real string.
    const double id = VbFormat::Val(listGrid->TextMatrix(row, col_id));
    if (id < 1)
        return 0;
    // Only an enabled partner, with a status text of exactly 启用, can start a bill; the type is
    // checked by the menu, not here.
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
    // The partner's id and its name from the list row open the stock-in bill.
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

// ---- the editor panel ----------------------------------------------------------------------------

void frm_customer::buildPanel()
{
    txt_Name = NewBox("txt_Name", 255);
    txt_companyName = NewBox("txt_companyName", 255);
    txt_tel = NewBox("txt_tel", 50);
    txt_fax = NewBox("txt_fax", 50);
    txt_email = NewBox("txt_email", 100);
    txt_taxNumber = NewBox("txt_taxNumber", 100);
    txt_bankName = NewBox("txt_bankName", 100);
    txt_bankAccount = NewBox("txt_bankAccount", 100);
    txt_customerCode = NewBox("txt_customerCode", 30);
    // The number, creator and creation day are display only: Add draws the number, and Update
    // never writes these columns.
    txt_customerCode->setEnabled(false);
    txt_contact = NewBox("txt_contact", 50);
    txt_creator = NewBox("txt_creator", 20);
    txt_creator->setEnabled(false);
    txt_createTime = NewBox("txt_createTime", 20);
    txt_createTime->setEnabled(false);
    txt_address = NewBox("txt_address", 255);
    txt_id = NewIdBox();
    const auto combo = [this](const char* name, const QStringList& items) {
        auto* c = new QComboBox(pic_goods_detail);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        return c;
    };
    cobo_status = combo("cobo_status", {QStringLiteral("启用"), QStringLiteral("禁用")});
    // The item order differs from the tree's, but GetTypeId maps by text, so only the texts
    // matter; ClearForm's first entries make a new partner 客户 and 启用 by default.
    cobo_TypeName = combo("cobo_TypeName", {QStringLiteral("客户"), QStringLiteral("供应商"), QStringLiteral("两者都是")});
    // Filled by LoadCustomTypeCombo with the names of the enabled categories.
    cobo_CustomTypeName = combo("cobo_CustomTypeName", {});
    lab_status = NewStatusLabel();

    AddEditorCells({
        {0, 0, "名称:", txt_Name},
        {1, 0, "公司名称:", txt_companyName},
        {2, 0, "电话:", txt_tel},
        {3, 0, "传真:", txt_fax},
        {4, 0, "Email:", txt_email},
        {5, 0, "税务号:", txt_taxNumber},
        {6, 0, "开户银行:", txt_bankName},
        {7, 0, "开户帐号:", txt_bankAccount},
        {0, 1, "编号:", txt_customerCode},
        {1, 1, "联系人:", txt_contact},
        {2, 1, "创建人:", txt_creator},
        {3, 1, "创建时间:", txt_createTime},
        {4, 1, "地址:", txt_address},
        {5, 1, "状态:", cobo_status, lab_status},
        {6, 1, "固定类别:", cobo_TypeName},
        {7, 1, "自定义分类:", cobo_CustomTypeName},
    });
    // Save, New and Delete run the same handlers as the toolbar's save, add and delete.
    AddEditorButtons({
        {"btn_CustomerSave", "保存", [this] { btn_CustomerSave_Click(); }},
        {"btn_CustomerAdd", "新建", [this] { btn_CustomerAdd_Click(); }},
        {"btn_CustomerCopy", "复制", [this] { btn_CustomerCopy_Click(); }},
        {"btn_CustomerDelete", "删除", [this] { btn_CustomerDelete_Click(); }},
    });
    // Each status change recolors lab_status to match.
    connect(cobo_status, &QComboBox::currentIndexChanged, this, &frm_customer::cobo_status_Click);
}

int frm_customer::GetTypeId(const QString& str_typeName)
{
    const QString t = str_typeName.trimmed();
    // The text is trimmed first: " 客户 " gives 1.
    if (t == QStringLiteral("客户"))
        return 1;
    if (t == QStringLiteral("两者都是"))
        return 2;
    return 0;  // "供应商" and any other text
}

int frm_customer::GetStatusId(const QString& str_typeName)
{
    // Anything but 启用, 禁用 included, gives 0.
    return str_typeName.trimmed() == QStringLiteral("启用") ? 1 : 0;
}

void frm_customer::ClearForm()
{
    // Emptying txt_id makes the next save an insert.
    for (QLineEdit* box : {txt_id, txt_customerCode, txt_Name, txt_companyName, txt_contact, txt_address, txt_bankName,
                           txt_bankAccount, txt_taxNumber, txt_createTime, txt_creator, txt_tel, txt_fax, txt_email})
        box->clear();
    // A combo with no items, such as an unfilled category list, keeps index -1.
    for (QComboBox* c : {cobo_TypeName, cobo_status, cobo_CustomTypeName})
        if (c->count() > 0)
            c->setCurrentIndex(0);
    // No digest outlives the partner it was read for.
    m_seen.clear();
    MarkRequired({txt_Name, cobo_TypeName, cobo_status, cobo_CustomTypeName});
    // setCurrentIndex(0) signals only when the index changes, so the label is recolored here
    // explicitly.
    cobo_status_Click();
}

void frm_customer::cobo_status_Click()
{
    ShowStatusColor(lab_status, cobo_status->currentText());
}

void frm_customer::LoadCustomTypeCombo()
{
    // Throws DbError to its caller; the constructor and save's category refusal both run it inside
    // a try.
    GetvalueFunction::FillList(cobo_CustomTypeName, dal_customer().GetCustomTypeNames());
}

void frm_customer::vsCustomerList_Click()
{
    // The panel is cleared first, so a blank id or a gone partner leaves it empty.
    ClearForm();
    try {
        txt_id->setText(CurrentListId());
        if (ProcessFuntion::IsBlank(txt_id->text()))
            return;
        const int id = int(VbFormat::Val(txt_id->text()));
        // What the next save compares is read before the values shown.
        m_seen = dal_customer().Seen(id);
        m_model = dal_customer().GetModel(id);
        // GetModel's empty model has id 0: the partner was deleted since the list was read.
        if (m_model.id <= 0) {
            MsgBox::Warn(dal_customer::GoneText(), kCaption);
            return;
        }
        // A text the list lacks shows no selection.
        cobo_TypeName->setCurrentIndex(cobo_TypeName->findText(m_model.utypeName));
        txt_customerCode->setText(m_model.customerCode);
        txt_Name->setText(m_model.uname);
        txt_companyName->setText(m_model.companyName);
        cobo_status->setCurrentIndex(cobo_status->findText(m_model.statusName));
        // GetCustomTypeNames lists enabled categories only, so a partner in a disabled or removed
        // category shows none here, and a save stops at the empty-category check until one is
        // chosen.
        cobo_CustomTypeName->setCurrentIndex(cobo_CustomTypeName->findText(m_model.customTypeName));
        txt_address->setText(m_model.address);
        txt_bankName->setText(m_model.bankName);
        txt_bankAccount->setText(m_model.bankAccount);
        txt_contact->setText(m_model.contact);
        txt_tel->setText(m_model.tel);
        txt_fax->setText(m_model.fax);
        txt_creator->setText(m_model.creator);
        // Only the day of the creation time is shown.
        txt_createTime->setText(VbFormat::Format(m_model.createTime, QStringLiteral("yyyy-MM-dd")));
        txt_taxNumber->setText(m_model.taxNumber);
        txt_email->setText(m_model.email);
        cobo_status_Click();
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

void frm_customer::btn_CustomerAdd_Click()
{
    // With the id and m_seen cleared, the next save inserts.
    ClearForm();
    txt_Name->setFocus();
}

void frm_customer::btn_CustomerCopy_Click()
{
    // The other fields stay, so the next save inserts a copy under a newly drawn id and number;
    // the save sets the creator and creation time anew.
    txt_id->clear();
    txt_customerCode->clear();
    txt_Name->setFocus();
}

void frm_customer::selectPartner(int id) { SearchAndSelect(id, col_customerCode); }

void frm_customer::btn_CustomerSave_Click()
{
    try {
        if (ProcessFuntion::IsBlank(txt_Name->text())) {
            MsgBox::Warn(QStringLiteral("往来单位名称不能为空!"), kCaption);
            txt_Name->setFocus();
            return;
        }
        // -1 comes from a partner whose type text was not in the list when it was loaded.
        if (cobo_TypeName->currentIndex() < 0) {
            MsgBox::Warn(QStringLiteral("类别不能为空!"), kCaption);
            cobo_TypeName->setFocus();
            return;
        }
        if (cobo_CustomTypeName->currentIndex() < 0) {
            MsgBox::Warn(QStringLiteral("自定义类别不能为空!"), kCaption);
            cobo_CustomTypeName->setFocus();
            return;
        }
        const int id = int(VbFormat::Val(txt_id->text()));
        const QString name = txt_Name->text();
        // qMax keeps a new partner at id 0, so any partner of that name counts: a new "X" while
        // partner 5 is named "X" asks first. A duplicate name is allowed once it is confirmed.
        if (dal_customer().GetModelForCustomerName(qMax(id, 0), name).id > 0
            && !MsgBox::AskYesNo(QStringLiteral("往来单位名称[") + name + QStringLiteral("]存在,是否继续保存!"), kCaption)) {
            txt_Name->setFocus();
            return;
        }
        if (!MsgBox::AskYesNo(QStringLiteral("确定保存当前往来单位?"), kCaption))
            return;
        // A new partner's id and number are drawn inside its insert.
        m_customer m;
        m.id = id;
        m.utype = GetTypeId(cobo_TypeName->currentText());
        // The category is looked up by the name chosen inside the write.
        m.customTypeName = cobo_CustomTypeName->currentText();
        m.customerCode = txt_customerCode->text();
        m.uname = name;
        m.pinyin = ToPinyin::GetPinyin(name);
        m.contact = txt_contact->text();
        m.companyName = txt_companyName->text();
        m.taxNumber = txt_taxNumber->text();
        m.bankName = txt_bankName->text();
        m.bankAccount = txt_bankAccount->text();
        m.address = txt_address->text();
        m.tel = txt_tel->text();
        m.email = txt_email->text();
        m.fax = txt_fax->text();
        m.status = GetStatusId(cobo_status->currentText());
        m.imageUrl = QString();
        // The creator and creation time are written only by Add; Update leaves them as they were.
        m.creator = CurrentUser.user;
        m.createTime = mod_public::NowText(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        m.updateLastUser = CurrentUser.user;
        m.updateLastTime = mod_public::NowText(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        m.userId = CurrentUser.id;
        // A blank or non-positive id counts as new; an insert and an update need different rights.
        const bool isNew = !(id > 0);
        if (!GetvalueFunction::HasFunction(isNew ? FunCode.customer_save() : FunCode.customer_update(), true))
            return;
        // Set before the write: Add fills in m_model's id and number, and selectPartner below
        // reads the id in either case.
        m_model = m;
        // A category renamed or deleted since the list was read: the list is read anew and the
        // category chosen again; the panel and the partner list stay as they are.
        const QString categoryGone = dal_customer::CustomTypeGone(m.customTypeName);
        const auto chooseCategoryAgain = [this, &categoryGone] {
            MsgBox::Warn(categoryGone, kCaption);
            LoadCustomTypeCombo();
            cobo_CustomTypeName->setFocus();
        };
        if (isNew) {
            try {
                dal_customer().Add(m_model, m.customTypeName);
            } catch (const DbError& e) {
                // Any other database error goes on to the outer catch and its warning.
                if (e.description() != categoryGone)
                    throw;
                return chooseCategoryAgain();
            }
        } else {
            // On success, Update renews m_seen to what it wrote, so a second save or a delete
            // right after is not refused as changed.
            const m_DBresult result = dal_customer().Update(m_model, m_seen, m.customTypeName);
            if (!result.isResult) {
                if (result.str_MsgBox == categoryGone) {
                    chooseCategoryAgain();
                } else if (result.str_MsgBox == dal_customer::GoneText()) {
                    // Deleted meanwhile by another user: nothing written.
                    MsgBox::Warn(result.str_MsgBox, kCaption);
                    // The list is searched again; the panel keeps what was typed.
                    btn_search_Click();
                } else if (result.str_MsgBox == dal_customer::ChangedText()) {
                    // Changed meanwhile by another user: nothing written, the panel keeps what was typed.
                    MsgBox::Warn(result.str_MsgBox, kCaption);
                } else {
                    // Any other failure shows the engine's text without this screen's caption.
                    MsgBox::Warn(result.str_MsgBox);
                }
                return;
            }
        }
        // Reached only after a successful insert or update.
        selectPartner(m_model.id);
        MsgBox::Info(QStringLiteral("保存成功!"), kCaption);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

// The id comes from txt_id and the digest from m_seen, as the last row click or save left them.
void frm_customer::btn_CustomerDelete_Click()
{
    // Refused when the partner no longer reads as the panel holds it for its next save, or in use.
    DeleteRecord(
        int(VbFormat::Val(txt_id->text())), FunCode.customer_delete(), QStringLiteral("删除后将不能恢复,确定删除当前往来单位?"),
        [this](int id) { return dal_customer().Delete(id, m_seen); });
}
