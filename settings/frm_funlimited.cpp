/*
 * Manages user groups and the rights each group holds. Group rows come from dal_usergrp into the
 * list; a double-click there fills the editor and records in m_groupSeen what a save or delete
 * will compare against. Choosing a group in the title-strip chooser stores its id in the chooser's
 * "Tag" property, records m_rightsSeen and fills tv_limited with check boxes; the apply action
 * then saves every checked node's tag for that id. The add, save, delete and apply actions each
 * pass allowed() first, and m_settingChecks keeps marks set by the screen itself from spreading to
 * child nodes.
 */
#include "frm_funlimited.h"

#include "DictionaryTree.h"
#include "GetMessageText.h"
#include "IsLimitedNode.h"
#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "RecordGone.h"
#include "ScreenParts.h"
#include "TreeNodes.h"
#include "VbFormat.h"
#include "VbUi.h"
#include "dal_usergrp.h"
#include "uTreeView.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Used as the window title, the title strip's caption and the title of the toolbar actions'
// message boxes.
const QString kCaption = QStringLiteral("权限设置");
// Message boxes of the list's own events carry no title of their own: the program's name.
const QString kProgramTitle = QStringLiteral("Mostrel");
// The key under which a successful Add reports the id it drew in result.drawn.
const QString kGroupTable = QStringLiteral("tb_Usergrp");
const int kRemarkLength = 200;

// Looks up a shared message text by its Latin-1 code through ProcessFuntion::GetMessageText.
QString msg(const char* code) { return ProcessFuntion::GetMessageText(QString::fromLatin1(code)); }

// Sets the flag for its own scope and restores the earlier value on exit rather than clearing it,
// so a guard nested inside another leaves the flag set until the outer one ends.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = m_old; }

private:
    bool& m_flag;
    bool m_old;
};

// Checks the whole subtree below the node, not only its direct children, by recursing after each
// child is marked; its caller holds the m_settingChecks guard, so tv_limited_NodeCheck ignores
// these marks.
void checkDeep(QTreeWidgetItem* node)
{
    for (int i = 0; i < node->childCount(); ++i) {
        TreeNodes::SetChecked(node->child(i), true);
        checkDeep(node->child(i));
    }
}
}  // namespace

frm_funlimited::frm_funlimited(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frm_funlimited"));
    setWindowTitle(kCaption);

    using ScreenParts::AddToolButton;
    utoolbar = ScreenParts::NewToolbar(this);
    QAction* add = AddToolButton(utoolbar, "add_usergrp", "新增用户组", QStyle::SP_FileIcon);
    QAction* save = AddToolButton(utoolbar, "save_usergrp", "保存用户组", QStyle::SP_DialogSaveButton);
    QAction* del = AddToolButton(utoolbar, "del_usergrp", "删除用户组", QStyle::SP_TrashIcon);
    QAction* apply = AddToolButton(utoolbar, "save_limited", "应用权限", QStyle::SP_DialogApplyButton);
    // The two tree buttons have no action.
    AddToolButton(utoolbar, "Expanded", "全部展开", QStyle::SP_ArrowDown);
    AddToolButton(utoolbar, "NotExpanded", "全部收缩", QStyle::SP_ArrowUp);
    QAction* closeAction = AddToolButton(utoolbar, "close", "关闭", QStyle::SP_DialogCloseButton);

    // The strip carries the user-group chooser at its right.
    const ScreenParts::TitleStrip title = ScreenParts::NewTitleStrip(this, kCaption);
    pic_title = title.frame;
    cobo_usergrp = new QComboBox(pic_title);
    cobo_usergrp->setObjectName(QStringLiteral("cobo_usergrp"));
    cobo_usergrp->setEditable(false);
    cobo_usergrp->setMinimumWidth(VbUi::Px(2400));
    title.row->addWidget(new QLabel(QStringLiteral("用户组:"), pic_title));
    title.row->addWidget(cobo_usergrp);

    // Icons by name for both trees: "usergrp2" marks the list's rows and "computer" the rights
    // tree's first node.
    const QHash<QString, QIcon> images = {
        {QStringLiteral("computer"), style()->standardIcon(QStyle::SP_ComputerIcon)},
        {QStringLiteral("close"), style()->standardIcon(QStyle::SP_DirClosedIcon)},
        {QStringLiteral("open"), style()->standardIcon(QStyle::SP_DirOpenIcon)},
        {QStringLiteral("usergrp2"), style()->standardIcon(QStyle::SP_DirHomeIcon)},
    };

    listview_usergrp = new QTreeWidget(this);
    listview_usergrp->setObjectName(QStringLiteral("listview_usergrp"));
    listview_usergrp->setRootIsDecorated(false);
    listview_usergrp->setColumnCount(2);
    listview_usergrp->setHeaderLabels({QStringLiteral("用户组名称"), QStringLiteral("备注")});
    // The header keys decide which columns sort on a click: listview_usergrp_ColumnClick ignores
    // any column whose key is empty, and both columns here have one.
    listview_usergrp->headerItem()->setData(0, TreeNodes::KeyRole, QStringLiteral("name"));
    listview_usergrp->headerItem()->setData(1, TreeNodes::KeyRole, QStringLiteral("remark"));
    listview_usergrp->setColumnWidth(0, VbUi::Px(2000));
    listview_usergrp->setColumnWidth(1, VbUi::Px(2500));
    listview_usergrp->header()->setSectionsClickable(true);
    TreeNodes::SetImageList(listview_usergrp, images);

    usergrp_infor = new QFrame(this);
    usergrp_infor->setObjectName(QStringLiteral("usergrp_infor"));
    usergrp_infor->setFrameShape(QFrame::StyledPanel);
    usergrp_infor->setFixedWidth(VbUi::Px(4000));
    txt_id = new QLineEdit(usergrp_infor);
    txt_id->setObjectName(QStringLiteral("txt_id"));
    txt_id->setReadOnly(true);
    txt_Name = new QLineEdit(usergrp_infor);
    txt_Name->setObjectName(QStringLiteral("txt_Name"));
    txt_Name->setMaxLength(15);
    txt_remark = new QPlainTextEdit(usergrp_infor);
    txt_remark->setObjectName(QStringLiteral("txt_remark"));
    auto* form = new QFormLayout(usergrp_infor);
    form->addRow(QStringLiteral("系统编号:"), txt_id);
    form->addRow(QStringLiteral("用户组名:"), txt_Name);
    form->addRow(QStringLiteral("备注:"), txt_remark);

    tv_limited = new QTreeWidget(this);
    tv_limited->setObjectName(QStringLiteral("tv_limited"));
    tv_limited->setHeaderHidden(true);
    TreeNodes::SetImageList(tv_limited, images);
    TreeNodes::SetCheckboxes(tv_limited, true);
    // A child of tv_limited, so placeHint positions it within the tree; it is hidden once a
    // group's rights have loaded.
    txt_nolimited = new QLabel(QStringLiteral("无权限记录,从右上方列表中选择用户组."), tv_limited);
    txt_nolimited->setObjectName(QStringLiteral("txt_nolimited"));
    txt_nolimited->adjustSize();

    auto* left = new QVBoxLayout;
    left->addWidget(listview_usergrp, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(usergrp_infor);
    body->addWidget(tv_limited, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(utoolbar);
    layout->addWidget(pic_title);
    layout->addLayout(body, 1);

    connect(add, &QAction::triggered, this, &frm_funlimited::add_usergrp);
    connect(save, &QAction::triggered, this, &frm_funlimited::save_usergrp);
    connect(del, &QAction::triggered, this, &frm_funlimited::del_usergrp);
    connect(apply, &QAction::triggered, this, &frm_funlimited::save_limited);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    // The chooser's index falls to -1 when it is emptied or left unselected; only a real choice
    // loads rights.
    connect(cobo_usergrp, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            cobo_usergrp_Click();
    });
    connect(listview_usergrp, &QTreeWidget::itemDoubleClicked, this, [this] { listview_usergrp_DblClick(); });
    connect(listview_usergrp->header(), &QHeaderView::sectionClicked, this, &frm_funlimited::listview_usergrp_ColumnClick);
    connect(tv_limited, &QTreeWidget::itemChanged, this, &frm_funlimited::tv_limited_NodeCheck);
    connect(tv_limited, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* n) { setNodeImage(n, true); });
    connect(tv_limited, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* n) { setNodeImage(n, false); });
    // The remark holds at most 200 characters.
    connect(txt_remark, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = txt_remark->toPlainText();
        if (text.size() > kRemarkLength) {
            const QSignalBlocker block(txt_remark);
            txt_remark->setPlainText(text.left(kRemarkLength));
            txt_remark->moveCursor(QTextCursor::End);
        }
    });

    // A database error while loading is shown as a warning and the screen still opens with
    // whatever was read.
    try {
        load_UsergrpList();
        load_Chooser();
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

void frm_funlimited::load_UsergrpList()
{
    listview_usergrp->clear();
    // Each row's key is "key_" followed by the group id, e.g. id 7 gives "key_7";
    // listview_usergrp_DblClick strips the prefix to get the id back.
    dal_usergrp::ReadGroups([this](const Recordset& rs) {
        QTreeWidgetItem* item =
            TreeNodes::Add(listview_usergrp, nullptr, QStringLiteral("key_") + rs.Text(QStringLiteral("id")),
                           rs.Text(QStringLiteral("uname")), QStringLiteral("usergrp2"));
        item->setText(1, rs.Text(QStringLiteral("uremark")));
    });
}

void frm_funlimited::load_Chooser()
{
    const QSignalBlocker block(cobo_usergrp);
    cobo_usergrp->clear();
    cobo_usergrp->addItems(dal_usergrp::GroupNames());
    // No group is chosen and the Tag is empty, so save_limited refuses until the user picks one.
    cobo_usergrp->setCurrentIndex(-1);
    cobo_usergrp->setProperty("Tag", QString());
}

void frm_funlimited::cobo_usergrp_Click()
{
    try {
        // The Tag carries the chosen group's id as text; save_limited reads it back rather than
        // the chooser's text.
        const int groupId = dal_usergrp::GroupIdForName(cobo_usergrp->currentText());
        cobo_usergrp->setProperty("Tag", QString::number(groupId));
        // The guard covers both the clearing and the filling, so the marks set by AddTreeII and on
        // the first node do not cascade into their subtrees.
        const FlagGuard guard(m_settingChecks);
        tv_limited->clear();
        // What a save would replace is read before the rights the tree shows: a change made
        // elsewhere in between can only refuse the save, never be undone by it. Until it is
        // read, a save is refused.
        m_rightsSeen.clear();
        m_rightsSeen = dal_usergrp::SeenRights(groupId);
        uTreeView filler;
        filler.CreateTreeView(tv_limited);
        filler.AddTreeII(0, dal_usergrp::RightsTreeSource(), QStringLiteral("ucheck"), true, true,
                         dal_usergrp::RightsTreeParams(groupId));
        // An empty tree has no first node and is left as it is.
        if (QTreeWidgetItem* first = tv_limited->topLevelItem(0)) {
            first->setExpanded(true);
            TreeNodes::SetImage(first, QStringLiteral("computer"));
            tv_limited->setCurrentItem(first);
            TreeNodes::SetChecked(first, true);
        }
        txt_nolimited->setVisible(false);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

// A code is allowed when IsLimitedNode does not report it limited for m_limitedGroupId; a database
// error counts as refused after its warning.
bool frm_funlimited::allowed(const QString& code)
{
    try {
        return !GetvalueFunction::IsLimitedNode(code, m_limitedGroupId, QStringLiteral("1=1"), true);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
        return false;
    }
}

void frm_funlimited::add_usergrp()
{
    if (!allowed(QStringLiteral("usergrp_add")))
        return;
    txt_id->clear();
    txt_Name->clear();
    txt_remark->clear();
    txt_Name->setFocus();
}

void frm_funlimited::save_usergrp()
{
    const int id = int(VbFormat::Val(txt_id->text()));
    // An id above 0 means a stored group and needs the update right; otherwise the fields hold a
    // new group and need the save right.
    const bool stored = id > 0;
    if (!allowed(stored ? QStringLiteral("usergrp_update") : QStringLiteral("usergrp_save")))
        return;
    if (ProcessFuntion::IsBlank(txt_Name->text())) {
        MsgBox::Info(QStringLiteral("用户组名称") + msg("NotEmpty"), kCaption);
        txt_Name->setFocus();
        return;
    }
    if (stored) {
        // An update goes ahead only on Yes; both No and Cancel leave the fields untouched.
        if (MsgBox::Show(msg("AskUpdate"), MsgBox::Exclamation, MsgBox::YesNoCancel, kCaption) != MsgBox::AnsYes)
            return;
    } else if (!MsgBox::AskYesNo(msg("AskSave"), kCaption)) {
        return;
    }
    dal_usergrp dal;
    // Add fills m_groupSeen with what it wrote, so a later update or delete of the new group
    // compares against that.
    const m_DBresult result = stored ? dal.Update(id, txt_Name->text(), txt_remark->toPlainText(), m_groupSeen)
                                     : dal.Add(txt_Name->text(), txt_remark->toPlainText(), &m_groupSeen);
    if (!result.isResult) {
        // A group deleted or changed elsewhere is told in the screen's words; the fields keep
        // what was typed.
        RecordGone::ShowFailure(result.str_MsgBox, kCaption, MsgBox::Information);
        return;
    }
    if (!stored)
        txt_id->setText(result.drawn.value(kGroupTable).toString());
    try {
        // Rebuilding the chooser empties its Tag, so after any group save or delete the rights
        // tree cannot be applied until a group is chosen again.
        load_UsergrpList();
        load_Chooser();
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
    MsgBox::Info(msg("AlreadySave"), kCaption);
}

void frm_funlimited::del_usergrp()
{
    if (!allowed(QStringLiteral("usergrp_delete")))
        return;
    const int id = int(VbFormat::Val(txt_id->text()));
    // A blank or non-positive id means nothing stored is in the editor.
    if (ProcessFuntion::IsBlank(txt_id->text()) || id <= 0) {
        MsgBox::Info(QStringLiteral("当前记录") + msg("ReNotHaveNotDelete"), kCaption);
        return;
    }
    try {
        // A group still referred to by staff is refused before the confirmation question is asked.
        if (dal_usergrp::HasStaff(id)) {
            MsgBox::Info(QStringLiteral("用户组名[") + txt_Name->text() + QStringLiteral("]已经在[用户表]引用建帐,")
                             + msg("AlreadyAccount"),
                         kCaption);
            return;
        }
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
        return;
    }
    if (!MsgBox::AskYesNo(msg("AskDelete"), kCaption))
        return;
    const m_DBresult result = dal_usergrp().Delete(id, m_groupSeen);
    if (!result.isResult) {
        // A group changed elsewhere since it was shown (or last saved here), or deleted and made
        // anew under its id, is told in the screen's words; the fields stay as they are.
        RecordGone::ShowFailure(result.str_MsgBox, kCaption, MsgBox::Information);
        return;
    }
    txt_id->clear();
    txt_Name->clear();
    txt_remark->clear();
    try {
        load_UsergrpList();
        load_Chooser();
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
    MsgBox::Info(msg("AlreadyDelete"), kCaption);
}

void frm_funlimited::save_limited()
{
    if (!allowed(QStringLiteral("usergrp_limited")))
        return;
    const QString tag = cobo_usergrp->property("Tag").toString();
    if (ProcessFuntion::IsBlank(tag)) {
        MsgBox::Info(QStringLiteral("用户组名称") + msg("NotEmpty"), kCaption);
        cobo_usergrp->setFocus();
        return;
    }
    if (!MsgBox::AskYesNo(msg("AskSave"), kCaption))
        return;
    // Each checked node adds its tag as text; an unchecked parent adds nothing even when its
    // children are checked.
    const int groupId = int(VbFormat::Val(tag));
    QStringList codes;
    for (QTreeWidgetItem* node : TreeNodes::AllNodes(tv_limited))
        if (TreeNodes::Checked(node))
            codes << TreeNodes::Tag(node).toString();
    const m_DBresult result = dal_usergrp().SaveRights(groupId, codes, m_rightsSeen);
    if (!result.isResult) {
        // A group deleted, or rights changed, elsewhere get nothing; the tree keeps its marks.
        RecordGone::ShowFailure(result.str_MsgBox, kCaption, MsgBox::Information);
        return;
    }
    MsgBox::Info(msg("AlreadySave"), kCaption);
}

void frm_funlimited::listview_usergrp_DblClick()
{
    QTreeWidgetItem* item = listview_usergrp->currentItem();
    if (!item)
        return;
    // For example, the key "key_12" gives the id "12".
    const QString id = TreeNodes::Key(item).remove(QStringLiteral("key_")).trimmed();
    QString name = item->text(0);
    QString remark = item->text(1);
    try {
        // What a save would write is read before the group is shown, and the group is shown as
        // it is stored (the list may be older): a change made elsewhere in between can only
        // refuse the save, never be undone by it. A group gone meanwhile shows what the list
        // holds, and its save says it is gone.
        const QByteArray seen = dal_usergrp::Seen(int(VbFormat::Val(id)));
        dal_usergrp::ReadGroup(int(VbFormat::Val(id)), name, remark);
        // m_groupSeen changes only after both reads succeed; on an error the editor and
        // m_groupSeen keep the previous group.
        m_groupSeen = seen;
    } catch (const DbError& e) {
        // The message is prefixed with the handler's name and carries no icon.
        MsgBox::Show(QStringLiteral("listview_DblClick") + e.description(), MsgBox::NoIcon, MsgBox::Ok, kProgramTitle);
        return;
    }
    txt_id->setText(id);
    txt_Name->setText(name);
    txt_remark->setPlainText(remark);
}

void frm_funlimited::listview_usergrp_ColumnClick(int column)
{
    if (listview_usergrp->headerItem()->data(column, TreeNodes::KeyRole).toString().isEmpty())
        return;
    // One direction flag serves both columns: a first click on the name sorts ascending, and a
    // following click on the remark sorts descending.
    m_sortDescending = !m_sortDescending;
    listview_usergrp->sortItems(column, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Checking a node checks everything below it; unchecking changes no other node.
void frm_funlimited::tv_limited_NodeCheck(QTreeWidgetItem* node, int column)
{
    // Only the first column's check box counts, and only when it becomes checked; marks the screen
    // sets under its guard are skipped.
    if (m_settingChecks || column != 0 || !TreeNodes::Checked(node))
        return;
    const FlagGuard guard(m_settingChecks);
    checkDeep(node);
}

void frm_funlimited::setNodeImage(QTreeWidgetItem* node, bool expanded)
{
    const FlagGuard guard(m_settingChecks);  // a new image is no new check mark
    DictionaryTree::ShowFolder(node, expanded);
}

void frm_funlimited::placeHint()
{
    // Centred over the tree when it has room, else a little in from its corner.
    const int margin = VbUi::Px(200);
    const QSize tree = tv_limited->size();
    const QSize hint = txt_nolimited->size();
    // With a margin of 20 px and a hint 300 px wide, a tree 800 px wide gives x = 250, while one
    // 300 px wide gives x = 20; y is found the same way from the heights.
    const int x = tree.width() > hint.width() + margin ? (tree.width() - hint.width()) / 2 : margin;
    const int y = tree.height() > hint.height() + margin ? (tree.height() - hint.height()) / 2 : margin;
    txt_nolimited->move(x, y);
}

void frm_funlimited::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The base resize runs first, then the hint is placed again using the tree's current size.
    placeHint();
}
