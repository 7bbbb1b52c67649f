/*
 * Edits the dictionary items of one type at a time: a column of type buttons chooses the type, a
 * tree lists that type's items under a root node, and a form edits the item last clicked. Choosing
 * a type clears the form, keeps the type in the hidden txt_selectType and rebuilds the tree.
 * Clicking a node reads its children on demand and fills the form, first capturing in m_seen what
 * the store held for that item. Save and delete check the user's right, ask for confirmation, then
 * pass m_seen to the data layer so that a change made elsewhere refuses the write. On success the
 * tree is patched in place rather than reloaded, and every database failure arrives as a DbError
 * shown in a warning box.
 */
#include "frm_dictionary.h"

#include "DictionaryTree.h"
#include "FormHelpers.h"
#include "GetvalueFunction.h"
#include "KeyValue.h"
#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "RecordGone.h"
#include "ScreenParts.h"
#include "TreeNodes.h"
#include "VbFormat.h"
#include "VbUi.h"
#include "frm_select.h"
#include "m_funCode.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("数据字典");

// The type buttons, top to bottom: caption and the item type they show.
struct TypeButton {
    const char* caption;
    const char* utype;
};
constexpr TypeButton kTypes[] = {
    {"货品类别", "goodsType"},     {"部门信息", "department"},  {"入库类别", "importType"},
    {"出库类别", "exportType"},    {"账目标识", "accountType"}, {"往来单位分类", "customerType"},
};
// Six entries make kTypeCount 6, so the valid type indexes are 0 to 5; btn_utype_Click and
// setTypeCtl check against btn_utype.size(), which this loop fills to the same count.
constexpr int kTypeCount = int(sizeof(kTypes) / sizeof(kTypes[0]));

using DictionaryTree::NodeId;
using DictionaryTree::NodeKey;

// The root is the one top-level node keyed NodeKey(0); a node with that key but with a parent does
// not count, and a null node is never the root.
bool isRoot(const QTreeWidgetItem* node) { return node && !node->parent() && TreeNodes::Key(node) == NodeKey(0); }

}  // namespace

frm_dictionary::frm_dictionary(QWidget* parent) : QWidget(parent)
{
    using VbUi::Px;
    setObjectName(QStringLiteral("frm_dictionary"));
    setWindowTitle(kCaption);

    // ---- toolbar ----
    using ScreenParts::AddToolButton;
    utoolbar = ScreenParts::NewToolbar(this);
    QAction* add = AddToolButton(utoolbar, "add", "新增", QStyle::SP_FileIcon);
    QAction* save = AddToolButton(utoolbar, "save", "保存", QStyle::SP_DialogSaveButton);
    QAction* del = AddToolButton(utoolbar, "delete", "删除", QStyle::SP_TrashIcon);
    // The separator, the refresh action and the view button are built but hidden, so the toolbar
    // shows only add, save, delete and close.
    utoolbar->addSeparator()->setVisible(false);
    AddToolButton(utoolbar, "refresh", "刷新", QStyle::SP_BrowserReload)->setVisible(false);
    QAction* view = AddToolButton(utoolbar, "view", "视图", QStyle::SP_FileDialogDetailedView);
    viewMenu = new QMenu(this);
    viewMenu->setObjectName(QStringLiteral("viewMenu"));
    for (const auto& [key, caption] : {std::pair{"detail_view", "详细信息"}, std::pair{"ico_view", "缩略图"},
                                       std::pair{"list_view", "列表"}, std::pair{"smallico_view", "图标"}})
        viewMenu->addAction(QString::fromUtf8(caption))->setObjectName(QString::fromLatin1(key));
    view->setMenu(viewMenu);
    view->setVisible(false);
    QAction* closeAction = AddToolButton(utoolbar, "close", "关闭", QStyle::SP_DialogCloseButton);

    // ---- the type buttons ----
    typeColumn = new QFrame(this);
    typeColumn->setObjectName(QStringLiteral("typeColumn"));
    typeColumn->setFixedWidth(Px(1800));
    auto* typeLayout = new QVBoxLayout(typeColumn);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    // Each button keeps its item type in the Tag property, and btn_utype_Click reads the type back
    // from there. The order of kTypes therefore sets both the button order and the index that init
    // takes.
    for (int i = 0; i < kTypeCount; ++i) {
        auto* button = new QPushButton(QString::fromUtf8(kTypes[i].caption), typeColumn);
        button->setObjectName(ScreenParts::ArrayName(QStringLiteral("btn_utype"), i));
        button->setProperty("Tag", QString::fromLatin1(kTypes[i].utype));
        button->setMinimumHeight(Px(600));
        typeLayout->addWidget(button);
        btn_utype.append(button);
        connect(button, &QPushButton::clicked, this, [this, i] { btn_utype_Click(i); });
    }
    typeLayout->addStretch();

    // ---- the tree ----
    tv_dictionary = new QTreeWidget(this);
    tv_dictionary->setObjectName(QStringLiteral("tv_dictionary"));
    tv_dictionary->setHeaderHidden(true);
    tv_dictionary->setColumnCount(1);
    tv_dictionary->setFixedWidth(Px(4000));
    tv_dictionary->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeNodes::SetImageList(tv_dictionary, {{QStringLiteral("All"), style()->standardIcon(QStyle::SP_DirHomeIcon)},
                                            {QStringLiteral("close"), style()->standardIcon(QStyle::SP_DirClosedIcon)},
                                            {QStringLiteral("open"), style()->standardIcon(QStyle::SP_DirOpenIcon)}});
    treeMenu = new QMenu(this);
    treeMenu->setObjectName(QStringLiteral("treeMenu"));
    QAction* menuDelete = treeMenu->addAction(QStringLiteral("删除"));
    menuDelete->setObjectName(QStringLiteral("menu_delete"));
    QAction* menuAdd = treeMenu->addAction(QStringLiteral("新建子项目"));
    menuAdd->setObjectName(QStringLiteral("menu_add"));
    QAction* menuRefresh = treeMenu->addAction(QStringLiteral("刷新"));
    menuRefresh->setObjectName(QStringLiteral("menu_refresh"));
    // Hidden, so the tree menu offers only delete and new child.
    menuRefresh->setVisible(false);

    // ---- the editor ----
    dictionary_Infor = new QFrame(this);
    dictionary_Infor->setObjectName(QStringLiteral("dictionary_Infor"));
    dictionary_Infor->setFrameShape(QFrame::StyledPanel);
    txt_name = new QLineEdit(dictionary_Infor);
    txt_name->setObjectName(QStringLiteral("txt_name"));
    // Names longer than 50 characters cannot be typed.
    txt_name->setMaxLength(50);
    txt_parentName = new QLineEdit(dictionary_Infor);
    txt_parentName->setObjectName(QStringLiteral("txt_parentName"));
    // Disabled so that the parent name is only set by the choose and clear buttons or by
    // add_ChildDictionary, each of which also sets txt_parentId; the two fields stay in step.
    txt_parentName->setEnabled(false);
    btn_clearParent = new QPushButton(QStringLiteral("清空"), dictionary_Infor);
    btn_clearParent->setObjectName(QStringLiteral("btn_clearParent"));
    btn_setParent = new QPushButton(QStringLiteral("选择"), dictionary_Infor);
    btn_setParent->setObjectName(QStringLiteral("btn_setParent"));
    txt_remark = new QPlainTextEdit(dictionary_Infor);
    txt_remark->setObjectName(QStringLiteral("txt_remark"));
    txt_remark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    chk_start = new QCheckBox(QStringLiteral("启用"), dictionary_Infor);
    chk_start->setObjectName(QStringLiteral("chk_start"));
    // Hidden but still written by every save: a new item is saved enabled, because
    // clear_DictionaryInfor checks it, while an item loaded as disabled keeps its 0.
    chk_start->setChecked(true);
    chk_start->setVisible(false);
    // Holds the id of the item shown. When it is empty or not positive, save_Dictionary treats the
    // form as a new item and delete_Dictionary refuses to act.
    txt_id = new QLineEdit(dictionary_Infor);
    txt_id->setObjectName(QStringLiteral("txt_id"));
    txt_id->setVisible(false);
    txt_parentId = new QLineEdit(dictionary_Infor);
    txt_parentId->setObjectName(QStringLiteral("txt_parentId"));
    txt_parentId->setVisible(false);
    txt_selectType = new QLineEdit(dictionary_Infor);
    txt_selectType->setObjectName(QStringLiteral("txt_selectType"));
    txt_selectType->setVisible(false);
    auto* parentRow = new QHBoxLayout;
    parentRow->addWidget(txt_parentName, 1);
    parentRow->addWidget(btn_clearParent);
    parentRow->addWidget(btn_setParent);
    auto* form = new QFormLayout(dictionary_Infor);
    form->addRow(QStringLiteral("名称:"), txt_name);
    form->addRow(QStringLiteral("父节点:"), parentRow);
    form->addRow(QStringLiteral("备注:"), txt_remark);

    auto* body = new QHBoxLayout;
    body->setSpacing(Px(100));
    body->addWidget(typeColumn);
    body->addWidget(tv_dictionary);
    body->addWidget(dictionary_Infor, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(utoolbar);
    layout->addLayout(body, 1);

    connect(add, &QAction::triggered, this, &frm_dictionary::add_Dictionary);
    connect(save, &QAction::triggered, this, &frm_dictionary::save_Dictionary);
    connect(del, &QAction::triggered, this, &frm_dictionary::delete_Dictionary);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    connect(menuDelete, &QAction::triggered, this, &frm_dictionary::delete_Dictionary);
    connect(menuAdd, &QAction::triggered, this, &frm_dictionary::add_ChildDictionary);
    connect(btn_setParent, &QPushButton::clicked, this, &frm_dictionary::select_Parent);
    connect(btn_clearParent, &QPushButton::clicked, this, &frm_dictionary::clear_Parent);
    connect(tv_dictionary, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node, int) { tv_dictionary_NodeClick(node); });
    // The menu opens at the mouse cursor, not at the point the signal reports.
    connect(tv_dictionary, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint&) { treeMenu->popup(QCursor::pos()); });
    // An expanded item shows an open folder, a collapsed one a closed folder; the root keeps its own.
    connect(tv_dictionary, &QTreeWidget::itemExpanded, this,
            [](QTreeWidgetItem* node) { DictionaryTree::ShowFolder(node, true); });
    connect(tv_dictionary, &QTreeWidget::itemCollapsed, this,
            [](QTreeWidgetItem* node) { DictionaryTree::ShowFolder(node, false); });

    // The form sees the keys of every control but the tree first: Enter and the arrows walk the
    // controls. The pop-up menus keep their own keys.
    ScreenParts::InstallKeyPreview(this, {tv_dictionary});
}

// Not only the button choice: show_DictionaryInfor overwrites this field with the shown item's own
// utype, and later saves and parent picks use it.
QString frm_dictionary::currentType() const { return txt_selectType->text(); }

void frm_dictionary::setTypeCtl(int uId)
{
    for (QPushButton* button : btn_utype) {
        QFont f = button->font();
        f.setPointSize(9);
        f.setBold(false);
        button->setFont(f);
    }
    // An out-of-range index leaves every button in the plain 9-point style, with none marked.
    if (uId < 0 || uId >= btn_utype.size())
        return;
    QFont f = btn_utype[uId]->font();
    f.setPointSize(11);
    f.setBold(true);
    btn_utype[uId]->setFont(f);
}

void frm_dictionary::init(int uId) { btn_utype_Click(uId); }

void frm_dictionary::btn_utype_Click(int index)
{
    // An out-of-range index is ignored before anything is cleared, so the screen stays as it was.
    if (index < 0 || index >= btn_utype.size())
        return;
    // Cleared before the tree is rebuilt, so the form never keeps an item of the previous type.
    clear_DictionaryInfor();
    txt_selectType->setText(btn_utype[index]->property("Tag").toString());
    try {
        load_TypeTree(index);
    } catch (const DbError& e) {
        // load_TypeTree turns updates off before it can throw; without this line a failed load
        // would leave the tree frozen.
        tv_dictionary->setUpdatesEnabled(true);
        MsgBox::Warn(e.description());
    }
    // Runs even after a failed load, so the button marks the chosen type while the tree may be
    // partly filled.
    setTypeCtl(index);
}

void frm_dictionary::load_TypeTree(int index)
{
    tv_dictionary->setUpdatesEnabled(false);
    tv_dictionary->clear();
    QTreeWidgetItem* root = TreeNodes::Add(tv_dictionary, nullptr, NodeKey(0), btn_utype[index]->text(),
                                           QStringLiteral("All"));
    // Parent 0 asks for the type's top-level items, which are hung under the root node built just
    // above.
    DictionaryTree::AddItems(tv_dictionary, root, btn_utype[index]->property("Tag").toString(), 0);
    // The root is shown selected; selecting it this way shows nothing in the editor.
    root->setExpanded(true);
    tv_dictionary->setCurrentItem(root);
    tv_dictionary->setUpdatesEnabled(true);
}

// A node's children are read the first time it is clicked; a node without children is read again
// at every click.
void frm_dictionary::load_ChildNodes(QTreeWidgetItem* node)
{
    if (!node)
        return;
    DictionaryTree::LoadChildren(node, currentType());
    // The root keeps its "All" icon. Any other node shows an open folder when it is expanded or
    // has no children, so a clicked leaf with 0 children also shows open.
    if (!isRoot(node) && (node->isExpanded() || node->childCount() == 0))
        TreeNodes::SetImage(node, QStringLiteral("open"));
}

void frm_dictionary::tv_dictionary_NodeClick(QTreeWidgetItem* node)
{
    try {
        load_ChildNodes(node);
        show_DictionaryInfor(NodeId(node));
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

void frm_dictionary::show_DictionaryInfor(int int_Id)
{
    // What a save would write is read before the item: a change made elsewhere in between can
    // only refuse the save, never be undone by it.
    const QByteArray seen = int_Id > 0 ? dal_dictionary::Seen(int_Id) : QByteArray();
    m_model = m_dal.GetModel(int_Id);
    // Assigned only after both reads succeed. If either throws, m_seen and the form still belong
    // to the item shown before.
    m_seen = seen;
    clear_DictionaryInfor();
    // When the model read back has no positive id, the form stays cleared; txt_id is then empty
    // and a save would add a new item.
    if (m_model.id <= 0)
        return;
    txt_id->setText(QString::number(m_model.id));
    txt_name->setText(m_model.uname);
    // The item's own type replaces the button's type here, and currentType returns it from now on.
    txt_selectType->setText(m_model.utype);
    txt_parentName->setText(m_model.parentName);
    txt_remark->setPlainText(m_model.remark);
    txt_parentId->setText(QString::number(m_model.parentId));
    chk_start->setChecked(m_model.isstart != 0);
}

void frm_dictionary::clear_DictionaryInfor()
{
    txt_id->clear();
    txt_name->clear();
    txt_parentName->clear();
    txt_parentId->clear();
    txt_remark->clear();
    // Reset to checked, so an item typed into a cleared form is saved as enabled.
    chk_start->setChecked(true);
}

void frm_dictionary::add_Dictionary()
{
    clear_DictionaryInfor();
    txt_name->setFocus();
}

// A new child of the selected node; with the root selected, a new item at the top of the type.
void frm_dictionary::add_ChildDictionary()
{
    // selectedItems().value(0) yields null when nothing is selected, which the warning below
    // catches.
    QTreeWidgetItem* node = tv_dictionary->selectedItems().value(0);
    if (!node) {
        MsgBox::Warn(QStringLiteral("请选择父节点!"), kCaption);
        return;
    }
    clear_DictionaryInfor();
    txt_name->setFocus();
    txt_parentName->setText(node->text(0));
    txt_parentId->setText(QString::number(NodeId(node)));
}

// The parent is picked among the enabled items of the current type; the save refuses the item
// itself and its descendants.
void frm_dictionary::select_Parent()
{
    const std::optional<m_dictionary> parent =
        frm_select::PickOne<m_dictionary>(this, QStringLiteral("dictionary"), [this](frm_select& dialog) {
            // Only items whose utype equals the current type are offered.
            dialog.append_Condition.init(QStringLiteral("utype"), QStringLiteral("="), currentType());
        });
    // A cancelled pick, or one without a positive id, leaves the parent fields unchanged.
    if (parent && parent->id > 0) {
        txt_parentName->setText(parent->uname);
        txt_parentId->setText(QString::number(parent->id));
    }
}

void frm_dictionary::clear_Parent()
{
    txt_parentName->setText(QString());
    txt_parentId->setText(QString());
}

void frm_dictionary::save_Dictionary()
{
    try {
        // The id field decides which right is checked: an empty or non-positive id needs the save
        // right, an existing item the update right.
        const bool isNew = !(VbFormat::Val(txt_id->text()) > 0);
        if (!GetvalueFunction::HasFunction(isNew ? FunCode.dictionary_save() : FunCode.dictionary_update(), true))
            return;
        if (ProcessFuntion::IsBlank(txt_name->text())) {
            MsgBox::Warn(QStringLiteral("名称不能为空!"), kCaption);
            txt_name->setFocus();
            return;
        }
        // A new item's id is drawn when it is inserted; until then it is 0, which no item has.
        const int id = isNew ? 0 : int(qRound64(VbFormat::Val(txt_id->text())));
        // The model is rebuilt from the form alone, so orderby and isSystemSet are always written
        // as 0, whatever the stored item held.
        m_model = m_dictionary();
        m_model.id = id;
        m_model.utype = currentType();
        m_model.uname = txt_name->text();
        m_model.parentId = int(VbFormat::Val(txt_parentId->text()));
        m_model.parentName = txt_parentName->text();
        m_model.orderby = 0;
        m_model.remark = txt_remark->toPlainText();
        m_model.isstart = chk_start->isChecked() ? 1 : 0;
        m_model.isSystemSet = 0;
        // Confirmation comes after the local checks and before every check that reads the store.
        if (!MsgBox::AskYesNo(QStringLiteral("确认保存当前项目!"), kCaption))
            return;

        // Also runs for a new item, with id 0.
        const RefCheckResult systemCheck = dal_dictionary::CheckUpdate(id);
        if (!systemCheck.isResult) {
            MsgBox::Warn(systemCheck.str_MsgBox, kCaption);
            return;
        }
        // The name is unique within the whole type, not only among its siblings.
        ConditionList same;
        // The "id <>" condition leaves the item itself out: renaming item 12 to its own current
        // name finds no duplicate. For a new item, id 0 excludes nothing.
        same << m_condition(QStringLiteral("id"), QStringLiteral("<>"), id)
             << m_condition(QStringLiteral("uname"), QStringLiteral("="), m_model.uname)
             << m_condition(QStringLiteral("utype"), QStringLiteral("="), m_model.utype);
        if (m_dal.GetListForCondition(same).recordCount > 0) {
            MsgBox::Warn(QStringLiteral("名称[") + m_model.uname + QStringLiteral("]重复,请重新输入!"), kCaption);
            return;
        }
        // A parent deleted elsewhere since it was shown (or made anew under its id, as another item)
        // stores nothing.
        const QString parentGone = dal_dictionary::ParentGone(m_model.parentName);
        if (isNew) {
            // A zero result is shown as the parent-gone message. Otherwise the add has given
            // m_model.id, which the new tree node and txt_id use next.
            if (m_dal.Add(m_model, &m_seen) == 0) {
                MsgBox::Warn(parentGone, kCaption);
                return;
            }
            tv_AddNode(m_model.id, m_model.parentId, tv_dictionary, m_model.uname, QStringLiteral("open"));
        } else {
            // An item deleted or changed elsewhere since it was shown (or last saved here) is not
            // written, nor one whose parent is the item or lies below it as the file holds the
            // parents then (an opposite move elsewhere included); the editor keeps what was typed.
            const m_DBresult result = m_dal.Update(m_model, m_seen);
            if (!result.isResult) {
                // These two refusals are shown as plain warnings; every other failure goes through
                // RecordGone::ShowFailure.
                if (result.str_MsgBox == parentGone || result.str_MsgBox == RecordGone::ParentBelow())
                    MsgBox::Warn(result.str_MsgBox, kCaption);
                else
                    RecordGone::ShowFailure(result.str_MsgBox, kCaption);
                return;
            }
            tv_UpdateNode(m_model.id, m_model.parentId, tv_dictionary, m_model.uname);
        }
        // Writing the id back makes a second save of the same form an update rather than another
        // add.
        txt_id->setText(QString::number(m_model.id));
        MsgBox::Info(QStringLiteral("保存成功!"), kCaption);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

void frm_dictionary::delete_Dictionary()
{
    try {
        if (!GetvalueFunction::HasFunction(FunCode.dictionary_delete(), true))
            return;
        // With no item shown there is nothing to delete, and the record-gone text is shown
        // instead.
        if (ProcessFuntion::IsBlank(txt_id->text())) {
            MsgBox::Warn(RecordGone::Text(), kCaption);
            return;
        }
        if (!MsgBox::AskYesNo(QStringLiteral("是否删除当前项目?"), kCaption))
            return;
        const int id = int(VbFormat::Val(txt_id->text()));
        // An item changed elsewhere since it was shown (or last saved here), or deleted and made anew
        // under its id, is not deleted, nor one that a guard keeps; the editor stays as it is.
        if (!ScreenParts::DeleteGuarded([&] { return m_dal.Delete(id, m_seen); }, kCaption, kCaption))
            return;
        // Deleting the tree item also removes its child items, so the item's whole branch leaves
        // the tree.
        tv_DeleteNode(id, tv_dictionary);
        clear_DictionaryInfor();
        MsgBox::Info(QStringLiteral("删除成功!"), kCaption);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

// ---- tree updates ------------------------------------------------------------------------------

bool frm_dictionary::tv_FindKey(QTreeWidget* tv, const QString& key) { return TreeNodes::Find(tv, key) != nullptr; }

void frm_dictionary::tv_AddNode(int int_nodeId, int int_parentId, QTreeWidget* tv, const QString& str_Text,
                                const QString& str_Ico)
{
    // New nodes get the same child loading as a click, through load_ChildNodes.
    DictionaryTree::AddNode(tv, int_nodeId, int_parentId, str_Text, str_Ico,
                            [this](QTreeWidgetItem* node) { load_ChildNodes(node); });
}

void frm_dictionary::tv_UpdateNode(int int_nodeId, int int_parentId, QTreeWidget* tv, const QString& str_Text)
{
    DictionaryTree::UpdateNode(tv, int_nodeId, int_parentId, str_Text,
                               [this](QTreeWidgetItem* node) { load_ChildNodes(node); });
}

void frm_dictionary::tv_DeleteNode(int int_nodeId, QTreeWidget* tv)
{
    // When no node has the key, Find's null result makes this delete do nothing.
    delete TreeNodes::Find(tv, NodeKey(int_nodeId));
}

// ---- keys --------------------------------------------------------------------------------------

bool frm_dictionary::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key that MoveFocusByKey handles is consumed here and never reaches the control.
        if (ScreenParts::MoveFocusByKey(key))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
