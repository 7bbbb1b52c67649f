#include "frmLocation.h"

#include "DictionaryTree.h"
#include "GetvalueFunction.h"
#include "ListView.h"
#include "FormHelpers.h"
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
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString kCaption = QStringLiteral("库位信息");

using DictionaryTree::NodeId;
using DictionaryTree::NodeKey;

// The columns of the list: key (a column of v_location), header and width in twips.
struct ListColumn {
    const char* key;
    const char* header;
    int width;
};
constexpr ListColumn kColumns[] = {
    {"uname", "库位名称", 2000},   {"locationCode", "库位编号", 2000}, {"capacity", "库容量", 1200},
    {"lockName", "锁定", 1200},    {"VirtualName", "库位类别", 1200},  {"stateName", "状态", 1200},
    {"parentName", "父节点", 1500},
};

// The entries of the "视图" button: key, caption and the list's mode.
struct ViewEntry {
    const char* key;
    const char* caption;
    int mode;
};
constexpr ViewEntry kViews[] = {
    {"detail_view", "详细信息", ListView::lvwReport},
    {"ico_view", "缩略图", ListView::lvwIcon},
    {"list_view", "列表", ListView::lvwList},
    {"smallico_view", "图标", ListView::lvwSmallIcon},
};

const QString kBullet = QStringLiteral("●");

// The frame's sizes and the search bar's height as designed, in twips.
constexpr int kTreeWidth = 3375;
constexpr int kFrameWidth = 4335;
constexpr int kSearchHeight = 495;
constexpr int kTitleHeight = 405;

QString locationImage(const Recordset& row)
{
    return row.Fields(QStringLiteral("iCount")).toLongLong() > 0 ? QStringLiteral("close") : QStringLiteral("open");
}

void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(VbUi::Px(left), VbUi::Px(top), VbUi::Px(width), VbUi::Px(height));
}

QLabel* label(QWidget* parent, const char* text, int left, int top)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    place(l, left, top, 840, 300);
    return l;
}

}  // namespace

frmLocation::frmLocation(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLocation"));
    setWindowTitle(kCaption);

    // ---- toolbar ----
    using ScreenParts::AddToolButton;
    utoolbar = ScreenParts::NewToolbar(this);
    QAction* add = AddToolButton(utoolbar, "add_location", "新增", QStyle::SP_FileIcon);
    QAction* save = AddToolButton(utoolbar, "save_location", "保存", QStyle::SP_DialogSaveButton);
    QAction* del = AddToolButton(utoolbar, "delete_location", "删除", QStyle::SP_TrashIcon);
    QAction* print = AddToolButton(utoolbar, "print_location", "打印", QStyle::SP_FileDialogContentsView);
    print->setToolTip(QStringLiteral("打印选中库位标签"));
    utoolbar->addSeparator();
    QAction* refresh = AddToolButton(utoolbar, "refresh", "刷新", QStyle::SP_BrowserReload);
    QAction* view = AddToolButton(utoolbar, "view", "视图", QStyle::SP_FileDialogDetailedView);
    viewMenu = new QMenu(this);
    viewMenu->setObjectName(QStringLiteral("viewMenu"));
    for (const ViewEntry& entry : kViews) {
        QAction* a = viewMenu->addAction(QString::fromUtf8(entry.caption));
        a->setObjectName(QString::fromLatin1(entry.key));
        connect(a, &QAction::triggered, this, [this, key = QString::fromLatin1(entry.key)] { setViewMode(key); });
    }
    view->setMenu(viewMenu);
    if (auto* button = qobject_cast<QToolButton*>(utoolbar->widgetForAction(view)))
        button->setPopupMode(QToolButton::InstantPopup);
    utoolbar->addSeparator();
    QAction* closeAction = AddToolButton(utoolbar, "close", "关闭", QStyle::SP_DialogCloseButton);

    // ---- title strip ----
    const ScreenParts::TitleStrip title = ScreenParts::NewTitleStrip(this, kCaption);
    pic_title = title.frame;
    QPalette titlePalette = title.label->palette();
    titlePalette.setColor(QPalette::WindowText, VbUi::Color(0x404040));
    title.label->setPalette(titlePalette);

    // ---- the tree and its pop-up menu ----
    tv_Location = new QTreeWidget(this);
    tv_Location->setObjectName(QStringLiteral("tv_Location"));
    tv_Location->setHeaderHidden(true);
    tv_Location->setColumnCount(1);
    tv_Location->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeNodes::SetImageList(tv_Location, {{QStringLiteral("location"), style()->standardIcon(QStyle::SP_DriveHDIcon)},
                                          {QStringLiteral("close"), style()->standardIcon(QStyle::SP_DirClosedIcon)},
                                          {QStringLiteral("open"), style()->standardIcon(QStyle::SP_DirOpenIcon)}});
    node_edit = new QMenu(this);
    node_edit->setObjectName(QStringLiteral("node_edit"));
    QAction* menuRefresh = node_edit->addAction(QStringLiteral("刷新"));
    menuRefresh->setObjectName(QStringLiteral("menu_refresh"));
    QAction* menuDelete = node_edit->addAction(QStringLiteral("删除"));
    menuDelete->setObjectName(QStringLiteral("menu_delete"));
    QAction* menuAdd = node_edit->addAction(QStringLiteral("新建"));
    menuAdd->setObjectName(QStringLiteral("menu_add"));

    // ---- the edit frame ----
    user_infor = new QFrame(this);
    user_infor->setObjectName(QStringLiteral("user_infor"));
    user_infor->setFrameShape(QFrame::StyledPanel);
    auto lineEdit = [this](const char* name, int maxLength, int top, int width) {
        auto* box = new QLineEdit(user_infor);
        box->setObjectName(QString::fromLatin1(name));
        if (maxLength > 0)
            box->setMaxLength(maxLength);
        place(box, 960, top, width, 330);
        return box;
    };
    label(user_infor, "库位名称:", 120, 330);
    txt_name = lineEdit("txt_name", 50, 285, 3135);
    label(user_infor, "库位编号:", 120, 768);
    txt_locationCode = lineEdit("txt_locationCode", 50, 723, 3135);
    label(user_infor, "库容量:", 120, 1206);
    txt_capacity = lineEdit("txt_capacity", 20, 1161, 3135);
    label(user_infor, "父节点:", 120, 1644);
    txt_parentLocationCode = lineEdit("txt_parentLocationCode", 0, 1599, 1620);
    txt_parentLocationCode->setEnabled(false);
    auto* parentButtons = new QFrame(user_infor);
    place(parentButtons, 2640, 1620, 1455, 330);
    btn_clearParent = new QPushButton(QStringLiteral("清空"), parentButtons);
    btn_clearParent->setObjectName(QStringLiteral("btn_clearParent"));
    place(btn_clearParent, 0, 0, 705, 330);
    btn_setParent = new QPushButton(QStringLiteral("选择"), parentButtons);
    btn_setParent->setObjectName(QStringLiteral("btn_setParent"));
    place(btn_setParent, 750, 0, 705, 330);
    label(user_infor, "备注:", 120, 2085);
    txt_remark = new QPlainTextEdit(user_infor);
    txt_remark->setObjectName(QStringLiteral("txt_remark"));
    txt_remark->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    place(txt_remark, 960, 2040, 3135, 975);
    auto checkBox = [this](const char* name, const char* caption, int left, int width) {
        auto* box = new QCheckBox(QString::fromUtf8(caption), user_infor);
        box->setObjectName(QString::fromLatin1(name));
        place(box, left, 3120, width, 300);
        return box;
    };
    chk_start = checkBox("chk_start", "启用", 960, 900);
    chk_virtual = checkBox("chk_virtual", "虚拟库位", 1920, 1260);
    chk_lock = checkBox("chk_lock", "锁定", 3240, 900);
    txt_parentId = lineEdit("txt_parentId", 0, 3600, 600);
    txt_parentId->setEnabled(false);
    txt_parentId->setVisible(false);
    txt_id = lineEdit("txt_id", 0, 3600, 600);
    txt_id->setEnabled(false);
    txt_id->setVisible(false);

    // ---- the search bar, the condition box and the list ----
    picBox_search = new QFrame(this);
    picBox_search->setObjectName(QStringLiteral("picBox_search"));
    label(picBox_search, "关键字:", 120, 135);
    txt_KeyWord = new QLineEdit(picBox_search);
    txt_KeyWord->setObjectName(QStringLiteral("txt_KeyWord"));
    txt_KeyWord->setMaxLength(50);
    place(txt_KeyWord, 840, 50, 2835, 350);
    btn_search = new QPushButton(QStringLiteral("查询"), picBox_search);
    btn_search->setObjectName(QStringLiteral("btn_search"));
    place(btn_search, 3720, 50, 600, 350);
    lb_rowCount = new QLabel(QStringLiteral("找到[0]条信息"), picBox_search);
    lb_rowCount->setObjectName(QStringLiteral("lb_rowCount"));
    QPalette countPalette = lb_rowCount->palette();
    countPalette.setColor(QPalette::WindowText, VbUi::Color(0xC00000));
    lb_rowCount->setPalette(countPalette);
    place(lb_rowCount, 4440, 120, 3000, 300);

    txt_condition_list = new QPlainTextEdit(this);
    txt_condition_list->setObjectName(QStringLiteral("txt_condition_list"));
    txt_condition_list->setVisible(false);

    lstView_LocationDetail = new ListView(this);
    lstView_LocationDetail->setObjectName(QStringLiteral("lstView_LocationDetail"));
    const QIcon home = style()->standardIcon(QStyle::SP_DirHomeIcon);
    lstView_LocationDetail->SetImageLists({{QStringLiteral("home_max"), home}}, {{QStringLiteral("home_min"), home}});

    // ---- events ----
    connect(add, &QAction::triggered, this, &frmLocation::add_Location);
    connect(save, &QAction::triggered, this, &frmLocation::Save_Location);
    connect(del, &QAction::triggered, this, &frmLocation::Delete_Location);
    connect(print, &QAction::triggered, this, &frmLocation::print_Location);
    connect(refresh, &QAction::triggered, this, &frmLocation::Load_LocationTree);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    connect(menuRefresh, &QAction::triggered, this, &frmLocation::Load_LocationTree);
    connect(menuDelete, &QAction::triggered, this, &frmLocation::Delete_Location);
    connect(menuAdd, &QAction::triggered, this, &frmLocation::menu_add_Click);
    connect(btn_setParent, &QPushButton::clicked, this, &frmLocation::select_Parent);
    connect(btn_clearParent, &QPushButton::clicked, this, &frmLocation::clear_Parent);
    connect(btn_search, &QPushButton::clicked, this, &frmLocation::btn_search_Click);
    connect(tv_Location, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node, int) { tv_Location_NodeClick(node); });
    connect(tv_Location, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint&) { node_edit->popup(QCursor::pos()); });
    // An expanded node shows an open folder, a collapsed one a closed folder; the root keeps its own.
    connect(tv_Location, &QTreeWidget::itemExpanded, this,
            [](QTreeWidgetItem* node) { DictionaryTree::ShowFolder(node, true); });
    connect(tv_Location, &QTreeWidget::itemCollapsed, this,
            [](QTreeWidgetItem* node) { DictionaryTree::ShowFolder(node, false); });
    connect(lstView_LocationDetail, &ListView::ItemClick, this, &frmLocation::lstView_ShowSelected);
    connect(lstView_LocationDetail, &ListView::KeyUp, this, [this](int keyCode) {
        if (keyCode >= VbUi::vbKeyLeft && keyCode <= VbUi::vbKeyDown)
            lstView_ShowSelected();
    });
    connect(lstView_LocationDetail, &ListView::ColumnClick, this, &frmLocation::lstView_ColumnClick);

    // The form sees the keys of every control but the tree and the list first: Enter and the
    // arrows walk the controls. The pop-up menus keep their own keys.
    for (QWidget* w : findChildren<QWidget*>())
        if (w != tv_Location && !tv_Location->isAncestorOf(w) && w != lstView_LocationDetail
            && !lstView_LocationDetail->isAncestorOf(w) && !qobject_cast<QMenu*>(w))
            w->installEventFilter(this);

    ClearForm();
    lstView_LocationDetail->SetView(ListView::lvwList);
    select_view(QStringLiteral("list_view"));
    Load_LocationTree();
    layoutControls();
}

// ---- the tree ----------------------------------------------------------------------------------

// The root stands for the top level (parent id 0); its children are read at once, every other
// level at its node's first click.
void frmLocation::Load_LocationTree()
{
    tv_Location->setUpdatesEnabled(false);
    try {
        tv_Location->clear();
        QTreeWidgetItem* root = TreeNodes::Add(tv_Location, nullptr, NodeKey(0), kCaption, QStringLiteral("location"));
        const RecordsetPtr rs = m_dal.GetList(0);
        if (rs)
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                TreeNodes::Add(tv_Location, root, NodeKey(rs->Fields(QStringLiteral("id")).toInt()),
                               rs->Text(QStringLiteral("locationCode")), locationImage(*rs));
        root->setExpanded(true);
        tv_Location->setCurrentItem(root);
        search();
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
    tv_Location->setUpdatesEnabled(true);
}

// A node's children are read the first time it is clicked; a node without children is read again
// at every click.
void frmLocation::tv_LoadChildNodes(QTreeWidgetItem* node)
{
    if (!node)
        return;
    if (node->childCount() == 0) {
        const RecordsetPtr rs = m_dal.GetList(NodeId(node));
        if (rs)
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                TreeNodes::Add(tv_Location, node, NodeKey(rs->Fields(QStringLiteral("id")).toInt()),
                               rs->Text(QStringLiteral("locationCode")), locationImage(*rs));
        node->setExpanded(true);
    }
    if (tv_Location->topLevelItem(0) != node && node->isExpanded())
        TreeNodes::SetImage(node, QStringLiteral("open"));
}

void frmLocation::tv_Location_NodeClick(QTreeWidgetItem* node)
{
    try {
        tv_LoadChildNodes(node);
        search();
        show_LocationInfor(NodeId(node));
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

bool frmLocation::tv_FindKey(QTreeWidget* tv, const QString& key) { return TreeNodes::Find(tv, key) != nullptr; }

void frmLocation::tv_AddNode(int int_nodeId, int int_parentId, QTreeWidget* tv, const QString& str_Text,
                             const QString& str_Ico)
{
    DictionaryTree::AddNode(tv, int_nodeId, int_parentId, str_Text, str_Ico,
                            [this](QTreeWidgetItem* node) { tv_LoadChildNodes(node); });
}

void frmLocation::tv_UpdateNode(int int_nodeId, int int_parentId, QTreeWidget* tv, const QString& str_Text)
{
    DictionaryTree::UpdateNode(tv, int_nodeId, int_parentId, str_Text,
                               [this](QTreeWidgetItem* node) { tv_LoadChildNodes(node); });
}

void frmLocation::tv_DeleteNode(int int_nodeId, QTreeWidget* tv) { delete TreeNodes::Find(tv, NodeKey(int_nodeId)); }

// ---- the list ----------------------------------------------------------------------------------

// The children of the selected node whose code and name, read as one text, hold the keyword; with
// no node selected, every location that holds it.
void frmLocation::search()
{
    ConditionList conditions;
    if (QTreeWidgetItem* node = tv_Location->selectedItems().value(0)) {
        const int id = NodeId(node);
        if (id >= 0)
            conditions << m_condition(QStringLiteral("parentId"), QStringLiteral("="), id);
    }
    if (!ProcessFuntion::IsBlank(txt_KeyWord->text()))
        conditions << m_condition(dal_location::KeywordField(), QStringLiteral("like"), txt_KeyWord->text());
    const m_recordSet result = m_dal.GetListForCondition(conditions);
    txt_condition_list->setPlainText(result.str_condition);
    lstView_init(result.recordSet);
}

void frmLocation::btn_search_Click()
{
    try {
        search();
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

// Refills items and columns; the sort column and direction stay, so a sorted list stays sorted.
void frmLocation::lstView_init(const RecordsetPtr& rs)
{
    ListView* list = lstView_LocationDetail;
    list->ClearItems();
    list->ClearColumns();
    for (const ListColumn& column : kColumns)
        list->AddColumn(QString::fromLatin1(column.key), QString::fromUtf8(column.header), column.width);
    int count = 0;
    if (rs) {
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            const QString key = NodeKey(rs->Fields(QStringLiteral("id")).toInt());
            list->AddItem(key, rs->Text(QStringLiteral("uname")), QStringLiteral("home_max"), QStringLiteral("home_min"));
            for (const char* field : {"locationCode", "capacity", "lockName", "VirtualName", "stateName"})
                list->SetSubItem(key, QString::fromLatin1(field), rs->Text(QString::fromLatin1(field)));
            list->SetSubItem(key, QStringLiteral("parentName"),
                             ProcessFuntion::NullToDefault(rs->Fields(QStringLiteral("parentName")), QString()));
            ++count;
        }
    }
    lb_rowCount->setText(QStringLiteral("找到[") + QString::number(count) + QStringLiteral("]条信息"));
}

// A click on a header sorts by its column, the other way round from the last sort.
void frmLocation::lstView_ColumnClick(int column)
{
    ListView* list = lstView_LocationDetail;
    if (list->ColumnKey(column).trimmed().isEmpty())
        return;
    list->SetSortKey(column);
    list->SetSortOrder(list->SortOrder() == ListView::lvwDescending ? ListView::lvwAscending : ListView::lvwDescending);
    list->SetSorted(true);
}

void frmLocation::lstView_ShowSelected()
{
    const QString key = lstView_LocationDetail->SelectedKey();
    if (key.isEmpty())
        return;
    try {
        show_LocationInfor(int(VbFormat::Val(key.mid(4))));
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

void frmLocation::setViewMode(const QString& key)
{
    for (const ViewEntry& entry : kViews)
        if (key == QLatin1String(entry.key))
            lstView_LocationDetail->SetView(entry.mode);
    select_view(key);
}

void frmLocation::select_view(const QString& key_str)
{
    for (QAction* entry : viewMenu->actions()) {
        const QString caption = QString(entry->text()).remove(kBullet).trimmed();
        entry->setText(entry->objectName() == key_str ? kBullet + QLatin1Char(' ') + caption
                                                      : QStringLiteral("   ") + caption);
    }
}

// ---- the edit frame ----------------------------------------------------------------------------

void frmLocation::show_LocationInfor(int int_Id)
{
    // What the next save guards is read before what the frame shows.
    m_seen = m_dal.Seen(int_Id);
    m_model = m_dal.GetModel(int_Id);
    ClearForm();
    if (m_model.id < 1)
        return;
    txt_id->setText(QString::number(m_model.id));
    txt_name->setText(m_model.uname);
    txt_capacity->setText(VbFormat::NumberText(m_model.capacity));
    txt_locationCode->setText(m_model.locationCode);
    txt_parentLocationCode->setText(m_model.parentlocationCode);
    txt_remark->setPlainText(m_model.remark);
    txt_parentId->setText(QString::number(m_model.parentId));
    chk_start->setChecked(m_model.state != 0);
    chk_lock->setChecked(m_model.isLock != 0);
    chk_virtual->setChecked(m_model.isVirtual != 0);
}

void frmLocation::ClearForm()
{
    txt_id->clear();
    txt_name->clear();
    txt_parentId->clear();
    txt_locationCode->clear();
    txt_parentLocationCode->clear();
    txt_remark->clear();
    txt_capacity->setText(QStringLiteral("0"));
    chk_start->setChecked(true);
    chk_lock->setChecked(false);
    chk_virtual->setChecked(false);
}

// A new location at the top level, unless a parent is chosen before the save.
void frmLocation::add_Location()
{
    ClearForm();
    txt_name->setFocus();
}

// A new location under the selected node; under the root, a top-level one.
void frmLocation::menu_add_Click()
{
    QTreeWidgetItem* node = tv_Location->selectedItems().value(0);
    if (!node) {
        MsgBox::Warn(QStringLiteral("请选择父节点!"), kCaption);
        return;
    }
    ClearForm();
    txt_name->setFocus();
    txt_parentLocationCode->setText(node->text(0));
    txt_parentId->setText(QString::number(NodeId(node)));
}

// The parent is picked among the enabled locations the department may use; the save refuses the
// location itself and those below it.
void frmLocation::select_Parent()
{
    try {
        const std::optional<m_location> parentLocation =
            frm_select::PickOne<m_location>(this, QStringLiteral("location"));
        if (parentLocation && parentLocation->id > 0) {
            txt_parentLocationCode->setText(parentLocation->locationCode);
            txt_parentId->setText(QString::number(parentLocation->id));
        }
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

void frmLocation::clear_Parent()
{
    txt_parentLocationCode->setText(QString());
    txt_parentId->setText(QString());
}

void frmLocation::Save_Location()
{
    try {
        const bool isNew = !(VbFormat::Val(txt_id->text()) > 0);
        if (!GetvalueFunction::HasFunction(isNew ? FunCode.locationInfor_save() : FunCode.locationInfor_update(), true))
            return;
        if (ProcessFuntion::IsBlank(txt_name->text())) {
            MsgBox::Warn(QStringLiteral("库位名称不能为空!"), kCaption);
            txt_name->setFocus();
            return;
        }
        if (ProcessFuntion::IsBlank(txt_locationCode->text())) {
            MsgBox::Warn(QStringLiteral("库位编码不能为空!"), kCaption);
            txt_locationCode->setFocus();
            return;
        }
        // A new location's id is drawn when it is inserted; until then it is 0, which no location
        // has, so the duplicate test excludes nothing.
        const int id = isNew ? 0 : int(VbFormat::Val(txt_id->text()));
        m_model = m_location();
        m_model.id = id;
        m_model.locationCode = txt_locationCode->text();
        m_model.uname = txt_name->text();
        m_model.capacity = VbFormat::Val(txt_capacity->text());
        m_model.parentId = int(VbFormat::Val(txt_parentId->text()));
        m_model.parentlocationCode = txt_parentLocationCode->text();
        m_model.orderby = 0;
        m_model.remark = txt_remark->toPlainText();
        m_model.state = chk_start->isChecked() ? 1 : 0;
        m_model.isLock = chk_lock->isChecked() ? 1 : 0;
        m_model.isVirtual = chk_virtual->isChecked() ? 1 : 0;
        if (!MsgBox::AskYesNo(QStringLiteral("确认保存库位!"), kCaption))
            return;
        if (m_dal.GetModelForLocationCode(id, m_model.locationCode).id > 0) {
            MsgBox::Warn(QStringLiteral("库位编号[") + m_model.locationCode + QStringLiteral("]重复!"), kCaption);
            return;
        }
        // A parent deleted elsewhere since it was shown, or made anew under its id with another code,
        // stores nothing.
        const QString parentGone = dal_location::ParentGone(m_model.parentlocationCode);
        if (isNew) {
            if (m_dal.Add(m_model, &m_seen) == 0) {
                MsgBox::Warn(parentGone, kCaption);
                return;
            }
            tv_AddNode(m_model.id, m_model.parentId, tv_Location, m_model.locationCode, QStringLiteral("open"));
        } else {
            // Another workstation may have deleted or changed it meanwhile, or stored its parent
            // below it (the parent is checked against the parents as the file holds them then):
            // nothing is written, and the frame keeps what was typed.
            const m_DBresult result = m_dal.Update(m_model, m_seen);
            if (!result.isResult) {
                if (result.str_MsgBox == parentGone || result.str_MsgBox == RecordGone::ParentBelow())
                    MsgBox::Warn(result.str_MsgBox, kCaption);
                else
                    RecordGone::ShowFailure(result.str_MsgBox, kCaption);
                return;
            }
            tv_UpdateNode(m_model.id, m_model.parentId, tv_Location, m_model.locationCode);
        }
        txt_id->setText(QString::number(m_model.id));
        MsgBox::Info(QStringLiteral("保存成功!"), kCaption);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

void frmLocation::Delete_Location()
{
    try {
        if (!GetvalueFunction::HasFunction(FunCode.locationInfor_delete(), true))
            return;
        if (ProcessFuntion::IsBlank(txt_id->text())) {
            MsgBox::Warn(QStringLiteral("当前记录不存在!"), kCaption);
            return;
        }
        if (!MsgBox::AskYesNo(QStringLiteral("是否删除当前库位?"), kCaption))
            return;
        const int id = int(VbFormat::Val(txt_id->text()));
        // A delete the database refused keeps the node and the frame and says why: a guard or a
        // location that no longer reads as the frame holds it for its next save under the screen's
        // caption, the engine's text titled "System".
        if (!ScreenParts::DeleteGuarded([&] { return m_dal.Delete(id, m_seen); }, kCaption,
                                        [](const QString& text) { RecordGone::ShowFailure(text, kCaption); }))
            return;
        tv_DeleteNode(id, tv_Location);
        ClearForm();
        MsgBox::Info(QStringLiteral("删除成功!"), kCaption);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

// Location labels need a bar-code printer; none is attached to this screen.
void frmLocation::print_Location() { MsgBox::Info(QStringLiteral("请连接条码打印机!"), kCaption); }

// ---- layout and keys ---------------------------------------------------------------------------

void frmLocation::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

// Tree, edit frame, search bar and list stand side by side under the toolbar and the title strip;
// the list takes the width and height left. A placement that does not fit is skipped.
void frmLocation::layoutControls()
{
    using VbUi::Px;
    using VbUi::Twips;
    const int toolbarHeight = utoolbar->sizeHint().height();
    utoolbar->setGeometry(0, 0, width(), toolbarHeight);
    pic_title->setGeometry(0, toolbarHeight, width(), Px(kTitleHeight));
    const int top = Twips(toolbarHeight) + kTitleHeight + 50;
    const int h = Twips(height()) - kTitleHeight - Twips(toolbarHeight) - 600;
    const int searchOffset = kSearchHeight + 50;
    const int right = Twips(width()) - kTreeWidth - kFrameWidth - 250;
    auto fits = [](int across, int down) { return across > 0 && down > 0; };
    if (fits(kTreeWidth, h))
        place(tv_Location, 20, top, kTreeWidth, h);
    if (fits(kFrameWidth, h + 90))
        place(user_infor, kTreeWidth + 50, top - 90, kFrameWidth, h + 90);
    if (fits(right, kSearchHeight))
        place(picBox_search, kTreeWidth + kFrameWidth + 100, top, right, kSearchHeight);
    if (fits(right, h - searchOffset))
        place(lstView_LocationDetail, kTreeWidth + kFrameWidth + 100, top + searchOffset, right, h - searchOffset);
}

// Enter in the keyword box searches; elsewhere Enter and Down move to the next control and Up to
// the previous one, and Enter never reaches the control (so the remark box takes no new line).
// The tree and the list keep their own keys.
bool frmLocation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == txt_KeyWord && VbUi::KeyCode(key) == VbUi::vbKeyReturn) {
            btn_search_Click();
            return true;
        }
        if (ScreenParts::MoveFocusByKey(key))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
