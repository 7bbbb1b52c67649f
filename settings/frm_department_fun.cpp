#include "frm_department_fun.h"

#include "DictionaryTree.h"
#include "GetvalueFunction.h"
#include "MsgBox.h"
#include "ProcessFuntionUi.h"
#include "RecordGone.h"
#include "ScreenParts.h"
#include "TreeNodes.h"
#include "VbFormat.h"
#include "VbUi.h"
#include "dal_dictionary.h"
#include "m_funCode.h"
#include "mod_public.h"
#include "uTreeView.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QString kCaption = QStringLiteral("权限设置");
const QString kRootKey = QStringLiteral("key_0");

// The kind buttons: caption and the kind each keeps in its Tag.
struct KindButton {
    const char* caption;
    const QString& (*tag)();
};
const KindButton kKindButtons[3] = {
    {"功能操作权限", &dal_department_fun::FunType},
    {"库位选择权限", &dal_department_fun::LocationType},
    {"账目管理权限", &dal_department_fun::AccountType},
};

// Sets a flag for as long as the screen changes nodes itself.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = m_old; }

private:
    bool& m_flag;
    bool m_old;
};
}  // namespace

frm_department_fun::frm_department_fun(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frm_department_fun"));
    setWindowTitle(kCaption);

    using ScreenParts::AddToolButton;
    utoolbar = ScreenParts::NewToolbar(this);
    QAction* save = AddToolButton(utoolbar, "save", "保存权限", QStyle::SP_DialogSaveButton);
    QAction* refresh = AddToolButton(utoolbar, "funRefresh", "权限刷新", QStyle::SP_BrowserReload);
    utoolbar->addSeparator();
    QAction* closeAction = AddToolButton(utoolbar, "close", "关闭", QStyle::SP_DialogCloseButton);

    const ScreenParts::TitleStrip title = ScreenParts::NewTitleStrip(this, kCaption);
    pic_title = title.frame;
    title.label->setObjectName(QStringLiteral("lbl_title"));

    // The images the nodes name.
    const QHash<QString, QIcon> images = {
        {QStringLiteral("location"), style()->standardIcon(QStyle::SP_DriveHDIcon)},
        {QStringLiteral("computer"), style()->standardIcon(QStyle::SP_ComputerIcon)},
        {QStringLiteral("close"), style()->standardIcon(QStyle::SP_DirClosedIcon)},
        {QStringLiteral("open"), style()->standardIcon(QStyle::SP_DirOpenIcon)},
    };

    tv_department = new QTreeWidget(this);
    tv_department->setObjectName(QStringLiteral("tv_department"));
    tv_department->setHeaderHidden(true);
    tv_department->setFixedWidth(VbUi::Px(3300));
    TreeNodes::SetImageList(tv_department, images);
    tv_department->viewport()->installEventFilter(this);

    picbox_type = new QFrame(this);
    picbox_type->setObjectName(QStringLiteral("picbox_type"));
    picbox_type->setFrameShape(QFrame::StyledPanel);
    picbox_type->setFixedWidth(VbUi::Px(2000));
    auto* typeColumn = new QVBoxLayout(picbox_type);
    for (int i = 0; i < 3; ++i) {
        btn_utype[i] = new QPushButton(QString::fromUtf8(kKindButtons[i].caption), picbox_type);
        btn_utype[i]->setObjectName(ScreenParts::ArrayName(QStringLiteral("btn_utype"), i));
        btn_utype[i]->setProperty("Tag", kKindButtons[i].tag());
        btn_utype[i]->setMinimumHeight(VbUi::Px(600));
        typeColumn->addWidget(btn_utype[i]);
        connect(btn_utype[i], &QPushButton::clicked, this, [this, i] { btn_utype_Click(i); });
    }
    typeColumn->addStretch();

    tv_funTree = new QTreeWidget(this);
    tv_funTree->setObjectName(QStringLiteral("tv_funTree"));
    tv_funTree->setHeaderHidden(true);
    tv_funTree->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeNodes::SetImageList(tv_funTree, images);
    TreeNodes::SetCheckboxes(tv_funTree, true);

    // The current kind, kept where the screen's procedures read it.
    txt_selectType = new QLineEdit(this);
    txt_selectType->setObjectName(QStringLiteral("txt_selectType"));
    txt_selectType->setVisible(false);
    txt_btnIndex = new QLineEdit(this);
    txt_btnIndex->setObjectName(QStringLiteral("txt_btnIndex"));
    txt_btnIndex->setVisible(false);
    txt_condition_list = new QLineEdit(this);
    txt_condition_list->setObjectName(QStringLiteral("txt_condition_list"));
    txt_condition_list->setVisible(false);

    node_edit = new QMenu(this);
    node_edit->setObjectName(QStringLiteral("node_edit"));
    QAction* allSelect = node_edit->addAction(QStringLiteral("全选"));
    allSelect->setObjectName(QStringLiteral("menu_all_select"));
    QAction* noneSelect = node_edit->addAction(QStringLiteral("取消全选"));
    noneSelect->setObjectName(QStringLiteral("menu_none_select"));
    QAction* menuRefresh = node_edit->addAction(QStringLiteral("刷新"));
    menuRefresh->setObjectName(QStringLiteral("menu_refresh"));
    menuRefresh->setVisible(false);

    // Kept with the screen, though nothing shows it.
    department_pop = new QMenu(this);
    department_pop->setObjectName(QStringLiteral("department_pop"));
    department_pop->addAction(QStringLiteral("权限复制到>>"))->setObjectName(QStringLiteral("menu_funCopyTo"));

    auto* body = new QHBoxLayout;
    body->setContentsMargins(VbUi::Px(20), VbUi::Px(50), VbUi::Px(20), 0);
    body->setSpacing(VbUi::Px(50));
    body->addWidget(tv_department);
    body->addWidget(picbox_type);
    body->addWidget(tv_funTree, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(utoolbar);
    layout->addWidget(pic_title);
    layout->addLayout(body, 1);

    connect(save, &QAction::triggered, this, &frm_department_fun::save_DepartmentFun);
    connect(refresh, &QAction::triggered, this, &frm_department_fun::funRefresh);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    connect(allSelect, &QAction::triggered, this, [this] { selectAll(true); });
    connect(noneSelect, &QAction::triggered, this, [this] { selectAll(false); });
    // Choosing a department, by the mouse or the keyboard, loads its rights, so that the rights
    // tree always shows the department that a save would write. A click on the department
    // already chosen loads them again.
    connect(tv_department, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node, QTreeWidgetItem*) {
        if (node)
            tv_department_NodeClick(node);
    });
    connect(tv_department, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node, int) {
        if (m_pressOnCurrent)
            tv_department_NodeClick(node);
        m_pressOnCurrent = false;
    });
    connect(tv_funTree, &QTreeWidget::itemChanged, this, &frm_department_fun::tv_funTree_NodeCheck);
    connect(tv_funTree, &QWidget::customContextMenuRequested, this, &frm_department_fun::tv_funTree_MouseUp);
    for (QTreeWidget* tree : {tv_department, tv_funTree}) {
        connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { setNodeImage(node, true); });
        connect(tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) { setNodeImage(node, false); });
    }

    // Opening: the departments with the root chosen, then the function rights of department 0.
    try {
        load_DepartmentTree();
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
    btn_utype_Click(0);
}

void frm_department_fun::setTypeCtl(int index)
{
    for (QPushButton* button : btn_utype) {
        QFont f = button->font();
        f.setPointSize(9);
        f.setBold(false);
        button->setFont(f);
    }
    if (index < 0 || index > 2)
        return;
    QFont f = btn_utype[index]->font();
    f.setPointSize(11);
    f.setBold(true);
    btn_utype[index]->setFont(f);
}

void frm_department_fun::init(int index) { btn_utype_Click(index); }

void frm_department_fun::btn_utype_Click(int index)
{
    if (index < 0 || index > 2)
        return;
    txt_selectType->setText(btn_utype[index]->property("Tag").toString());
    load_FunTree(index);
    setTypeCtl(index);
    txt_btnIndex->setText(QString::number(index));
}

void frm_department_fun::load_DepartmentTree()
{
    const QSignalBlocker block(tv_department);
    tv_department->setVisible(false);
    tv_department->clear();
    QTreeWidgetItem* root = TreeNodes::Add(tv_department, nullptr, kRootKey, QStringLiteral("部门信息"),
                                           QStringLiteral("location"));
    try {
        DictionaryTree::AddItems(tv_department, root, QStringLiteral("department"), 0);
    } catch (...) {
        tv_department->setVisible(true);
        throw;
    }
    root->setExpanded(true);
    tv_department->setCurrentItem(root);
    tv_department->setVisible(true);
}

void frm_department_fun::load_DepartmentChildren(QTreeWidgetItem* node)
{
    // Department ids are taken whole (32 bits), so every department can be opened. Opening a
    // department chooses none.
    const QSignalBlocker block(tv_department);
    DictionaryTree::LoadChildren(node, QStringLiteral("department"));
}

void frm_department_fun::tv_department_NodeClick(QTreeWidgetItem* node)
{
    try {
        load_DepartmentChildren(node);
        if (TreeNodes::Key(node) != kRootKey && node->isExpanded())
            TreeNodes::SetImage(node, QStringLiteral("open"));
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
    btn_utype_Click(int(VbFormat::Val(txt_btnIndex->text())));
}

int frm_department_fun::selectedDepartmentId() const
{
    QTreeWidgetItem* node = tv_department->currentItem();
    return int(std::lround(VbFormat::Val(TreeNodes::Key(node).remove(QStringLiteral("key_")))));
}

void frm_department_fun::load_FunTree(int index)
{
    if (!tv_department->currentItem())
        return;
    const int departmentId = selectedDepartmentId();
    const QString kind = btn_utype[index]->property("Tag").toString();
    const QString source = dal_department_fun::FunTreeSource(kind);
    const FlagGuard guard(m_loadingChecks);
    tv_funTree->setVisible(false);
    tv_funTree->clear();
    // What a save would replace is read before the rights the tree shows: a change made elsewhere
    // in between can only refuse the save, never be undone by it. Until it is read, a save is
    // refused.
    m_seen.clear();
    try {
        m_seen = dal_department_fun::Seen(kind, departmentId);
        showDepartmentAsStored(departmentId);
        uTreeView filler;
        filler.CreateTreeView(tv_funTree);
        filler.AddTreeII(0, source, QStringLiteral("ucheck"), true, true,
                         dal_department_fun::FunTreeParams(departmentId));
    } catch (const DbError& e) {
        // The nodes added until the failure stay; the user learns why the tree is short.
        MsgBox::Warn(e.description());
    }
    if (QTreeWidgetItem* first = tv_funTree->topLevelItem(0)) {
        first->setExpanded(true);
        tv_funTree->setCurrentItem(first);
    }
    tv_funTree->setVisible(true);
}

// The chosen department's name as the dictionary holds it now, read after what a save compares:
// a department renamed, or deleted and made anew under its id, since the department tree was read
// shows as the save will find it, so that no right is granted under a name the editor never showed.
void frm_department_fun::showDepartmentAsStored(int departmentId)
{
    QTreeWidgetItem* node = tv_department->currentItem();
    if (departmentId == 0 || !node)
        return;
    const m_dictionary stored = dal_dictionary().GetModel(departmentId);
    if (stored.id == departmentId && stored.utype.compare(QLatin1String("department"), Qt::CaseInsensitive) == 0)
        node->setText(0, stored.uname);
}

// Checking a node checks everything below it; unchecking changes no other node.
void frm_department_fun::tv_funTree_NodeCheck(QTreeWidgetItem* node, int column)
{
    if (m_loadingChecks || column != 0 || !TreeNodes::Checked(node))
        return;
    const FlagGuard guard(m_loadingChecks);
    for (int i = 0; i < node->childCount(); ++i)
        set_NodeChecked(node->child(i), true);
}

void frm_department_fun::set_NodeChecked(QTreeWidgetItem* node, bool state)
{
    const FlagGuard guard(m_loadingChecks);
    TreeNodes::SetChecked(node, state);
    for (int i = 0; i < node->childCount(); ++i)
        set_NodeChecked(node->child(i), state);
}

void frm_department_fun::tv_funTree_MouseUp(const QPoint& pos)
{
    node_edit->popup(tv_funTree->viewport()->mapToGlobal(pos));
}

void frm_department_fun::selectAll(bool state)
{
    QTreeWidgetItem* node = tv_funTree->currentItem();
    if (!node) {
        MsgBox::Warn(QStringLiteral("请选择节点!"), kCaption);
        return;
    }
    set_NodeChecked(node, state);
}

void frm_department_fun::save_DepartmentFun()
{
    try {
        if (!GetvalueFunction::HasFunction(FunCode.limited(), true))
            return;
        if (!tv_department->currentItem()) {
            MsgBox::Warn(QStringLiteral("请选择部门信息!"), kCaption);
            return;
        }
        const int departmentId = selectedDepartmentId();
        if (!MsgBox::AskYesNo(QStringLiteral("是否保存权限?"), kCaption))
            return;
        // Every node as the tree shows it, in the tree's order: a checked one grants its value,
        // parents as well as leaves.
        QList<dal_department_fun::ShownNode> nodes;
        for (QTreeWidgetItem* node : TreeNodes::AllNodes(tv_funTree))
            nodes.append({TreeNodes::Tag(node), node->text(0),
                          node->parent() ? TreeNodes::Tag(node->parent()) : QVariant(0), TreeNodes::Checked(node)});
        const m_DBresult result = m_dal.SaveRights(txt_selectType->text(), departmentId, nodes, m_seen);
        if (!result.isResult) {
            // Rolled back whole: the department keeps its rights and the marks stay. A department
            // deleted, or rights or a checked item changed, elsewhere are told in the screen's
            // words, an engine error titled "System".
            RecordGone::ShowFailure(result.str_MsgBox, kCaption);
            return;
        }
        MsgBox::Info(QStringLiteral("权限保存成功!"), kCaption);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

void frm_department_fun::funRefresh()
{
    if (!MsgBox::AskYesNo(QStringLiteral("刷新权限会关闭全部的窗口,是否继续?"), kCaption))
        return;
    ProcessFuntion::CloseChildForms();
    try {
        mod_public::InitSysVar();
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

void frm_department_fun::setNodeImage(QTreeWidgetItem* node, bool expanded)
{
    const FlagGuard guard(m_loadingChecks);  // a new image is no new check mark
    DictionaryTree::ShowFolder(node, expanded);
}

bool frm_department_fun::eventFilter(QObject* watched, QEvent* event)
{
    // A press on another department makes it current (and loads it); only a press on the
    // current one leaves the loading to its click.
    if (watched == tv_department->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        QTreeWidgetItem* hit = tv_department->itemAt(press->position().toPoint());
        m_pressOnCurrent = hit && hit == tv_department->currentItem();
    }
    return QWidget::eventFilter(watched, event);
}
