#include "frm_user.h"

#include "GetvalueFunction.h"
#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "RecordGone.h"
#include "ScreenParts.h"
#include "VSFlexGrid.h"
#include "VbFormat.h"
#include "VbUi.h"
#include "m_funCode.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QString kCaption = QStringLiteral("用户信息");
// Message boxes of the list's own events carry no title of their own: the program's name.
const QString kProgramTitle = QStringLiteral("Mostrel");

// The list's columns: the item key (hidden), then the four columns the user sees.
enum ListCol { colKey = 0, colUser, colSex, colDepartment, colStart, colCount };

// Shows the text in a drop-down list that accepts no typing; a text that is no item of the list
// is an error, as it is for such a list.
void setListText(QComboBox* box, const QString& text)
{
    const int i = box->findText(text, Qt::MatchFixedString);
    if (i < 0 && !text.isEmpty())
        throw DbError(QStringLiteral("'Text' 属性是只读的"));
    box->setCurrentIndex(i);
}

QString flagText(const QVariant& v) { return v.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False"); }
}  // namespace

frm_user::frm_user(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frm_user"));
    setWindowTitle(kCaption);

    using ScreenParts::AddToolButton;
    utoolbar = ScreenParts::NewToolbar(this);
    QAction* add = AddToolButton(utoolbar, "add_user", "新增", QStyle::SP_FileIcon);
    QAction* save = AddToolButton(utoolbar, "save_user", "保存", QStyle::SP_DialogSaveButton);
    QAction* del = AddToolButton(utoolbar, "delete_user", "删除", QStyle::SP_TrashIcon);
    utoolbar->addSeparator();
    QAction* refresh = AddToolButton(utoolbar, "refresh", "刷新", QStyle::SP_BrowserReload);
    QAction* view = AddToolButton(utoolbar, "view", "视图", QStyle::SP_FileDialogDetailedView);
    viewMenu = new QMenu(this);
    viewMenu->setObjectName(QStringLiteral("viewMenu"));
    for (const auto& [key, caption] : {std::pair{"detail_view", "详细信息"}, std::pair{"ico_view", "缩略图"},
                                       std::pair{"list_view", "列表"}, std::pair{"smallico_view", "图标"}}) {
        QAction* entry = viewMenu->addAction(QString::fromUtf8(caption));
        entry->setObjectName(QString::fromLatin1(key));
        const QString k = QString::fromLatin1(key);
        connect(entry, &QAction::triggered, this, [this, k] { select_view(k); });
    }
    view->setMenu(viewMenu);
    view->setVisible(false);  // the list keeps the report style
    utoolbar->addSeparator();
    QAction* closeAction = AddToolButton(utoolbar, "close", "关闭", QStyle::SP_DialogCloseButton);

    pic_title = ScreenParts::NewTitleStrip(this, kCaption).frame;

    user_infor = new QFrame(this);
    user_infor->setObjectName(QStringLiteral("user_infor"));
    user_infor->setFrameShape(QFrame::StyledPanel);
    user_infor->setFixedWidth(VbUi::Px(4335));
    txt_name = new QLineEdit(user_infor);
    txt_name->setObjectName(QStringLiteral("txt_name"));
    txt_name->setMaxLength(30);
    cobo_sex = new QComboBox(user_infor);
    cobo_sex->setObjectName(QStringLiteral("cobo_sex"));
    cobo_sex->setEditable(false);
    cobo_usergrp = new QComboBox(user_infor);
    cobo_usergrp->setObjectName(QStringLiteral("cobo_usergrp"));
    cobo_usergrp->setEditable(false);
    chk_start = new QCheckBox(QStringLiteral("启用"), user_infor);
    chk_start->setObjectName(QStringLiteral("chk_start"));
    chk_start->setChecked(true);
    txt_id = new QLineEdit(user_infor);
    txt_id->setObjectName(QStringLiteral("txt_id"));
    txt_id->setVisible(false);
    txt_id->setEnabled(false);
    lbl_note = new QLabel(user_infor);
    lbl_note->setObjectName(QStringLiteral("lbl_note"));
    lbl_note->setStyleSheet(QStringLiteral("color: #800000;"));
    lbl_note->setWordWrap(true);
    auto* form = new QFormLayout(user_infor);
    form->addRow(QStringLiteral("用户名:"), txt_name);
    form->addRow(QStringLiteral("性别:"), cobo_sex);
    form->addRow(QStringLiteral("部门权限:"), cobo_usergrp);
    form->addRow(QString(), chk_start);
    form->addRow(QString(), lbl_note);

    listview_user = new VSFlexGrid(this);
    listview_user->setObjectName(QStringLiteral("listview_user"));
    listview_user->SetFixedCols(0);
    listview_user->SetFixedRows(1);
    listview_user->SetSelectionMode(flexSelectionByRow);
    listview_user->SetEditable(flexEDNone);
    listview_user->SetExplorerBar(flexExSort);
    listview_user->SetFocusRect(flexFocusNone);
    listview_user->SetAllowUserResizing(flexResizeColumns);

    auto* body = new QHBoxLayout;
    body->setSpacing(VbUi::Px(50));
    body->addWidget(user_infor);
    body->addWidget(listview_user, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(utoolbar);
    layout->addWidget(pic_title);
    layout->addLayout(body, 1);

    connect(add, &QAction::triggered, this, &frm_user::clear_UserInfor);
    connect(save, &QAction::triggered, this, &frm_user::save_User);
    connect(del, &QAction::triggered, this, &frm_user::delete_User);
    connect(refresh, &QAction::triggered, this, &frm_user::refresh_UserList);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    connect(listview_user, &VSFlexGrid::Click, this, &frm_user::listview_user_Click);
    connect(listview_user, &VSFlexGrid::KeyUp, this, &frm_user::listview_user_KeyUp);
    connect(listview_user, &VSFlexGrid::BeforeSort, this, &frm_user::listview_user_BeforeSort);

    // Loading: the list, the view mark, the departments, the sexes with "男" chosen.
    try {
        load_UserList();
        select_view(QStringLiteral("detail_view"));
        load_Department();
        // The note names the default password of new users as the settings hold it.
        lbl_note->setText(QStringLiteral("新建用户密码默认为: ") + dal_user::DefaultPassword());
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
    cobo_sex->addItem(QStringLiteral("男"));
    cobo_sex->addItem(QStringLiteral("女"));
    cobo_sex->setCurrentIndex(0);
    cobo_usergrp->setCurrentIndex(-1);
}

void frm_user::select_view(const QString& key)
{
    for (QAction* entry : viewMenu->actions()) {
        const QString caption = entry->text().remove(QStringLiteral("●")).trimmed();
        entry->setText(entry->objectName() == key ? QStringLiteral("● ") + caption : QStringLiteral("   ") + caption);
    }
}

void frm_user::load_UserList()
{
    listview_user->SetRedraw(false);
    listview_user->Clear();
    listview_user->SetRows(1);
    listview_user->SetCols(colCount);
    const struct { const char* key; const char* caption; int width; } columns[] = {
        {"key", "", 0}, {"user", "用户名称", 2500}, {"usex", "性别", 1000}, {"department", "部门权限", 2500},
        {"isStart", "启用", 1500}};
    for (int c = 0; c < colCount; ++c) {
        listview_user->SetColKey(c, QString::fromLatin1(columns[c].key));
        listview_user->SetTextMatrix(0, c, QString::fromUtf8(columns[c].caption));
        listview_user->SetColWidth(c, columns[c].width);
        listview_user->SetColAlignment(c, flexAlignLeftCenter);
        listview_user->SetFixedAlignment(c, flexAlignLeftCenter);
    }
    listview_user->SetColHidden(colKey, true);
    const QPixmap boy = style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(16, 16);
    const QPixmap girl = style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(16, 16);
    dal_user::ReadUsers([&](const Recordset& rs) {
        const int r = listview_user->Rows();
        listview_user->SetRows(r + 1);
        listview_user->SetTextMatrix(r, colKey, QStringLiteral("key_") + rs.Text(QStringLiteral("id")));
        listview_user->SetTextMatrix(r, colUser, rs.Text(QStringLiteral("user")));
        listview_user->SetTextMatrix(r, colSex, rs.Text(QStringLiteral("usex")));
        listview_user->SetTextMatrix(r, colDepartment, rs.Text(QStringLiteral("department")));
        listview_user->SetTextMatrix(r, colStart, flagText(rs.Fields(QStringLiteral("isStart"))));
        listview_user->SetCell(flexcpPicture, r, colUser,
                               rs.Text(QStringLiteral("usex")) == QStringLiteral("男") ? boy : girl);
    });
    listview_user->SetRedraw(true);
}

void frm_user::refresh_UserList()
{
    try {
        load_UserList();
    } catch (const DbError& e) {
        listview_user->SetRedraw(true);  // the rows read until the failure stay shown
        MsgBox::Warn(e.description());
    }
}

void frm_user::load_Department()
{
    cobo_usergrp->clear();
    cobo_usergrp->addItems(dal_user::DepartmentNames());
}

void frm_user::clear_UserInfor()
{
    txt_id->clear();
    txt_name->clear();
    chk_start->setChecked(true);
    txt_name->setFocus();
}

void frm_user::listview_user_Click()
{
    const int row = listview_user->Row();
    if (row < listview_user->FixedRows() || row >= listview_user->Rows())
        return;
    try {
        txt_id->setText(listview_user->TextMatrix(row, colKey).remove(QStringLiteral("key_")).trimmed());
        // What a save would write is read before the user: a change made elsewhere in between
        // can only refuse the save, never be undone by it.
        const int id = int(VbFormat::Val(txt_id->text()));
        const QByteArray seen = dal_user::Seen(id);
        m_model = m_dal.GetModel(id);
        m_seen = seen;
        txt_name->setText(m_model.user);
        setListText(cobo_sex, m_model.usex);
        setListText(cobo_usergrp, m_model.department);
        chk_start->setChecked(m_model.isstart);
    } catch (const DbError& e) {
        MsgBox::Show(QStringLiteral("listview_user_Click") + e.description(), MsgBox::NoIcon, MsgBox::Ok, kProgramTitle);
    }
}

// The arrow keys move through the list and load the user they land on.
void frm_user::listview_user_KeyUp(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode >= VbUi::vbKeyLeft && KeyCode <= VbUi::vbKeyDown)
        listview_user_Click();
}

// A header click sorts the list's text by that column, the direction turning at each click.
void frm_user::listview_user_BeforeSort(int Col, int& Order)
{
    if (listview_user->ColKey(Col).trimmed().isEmpty()) {
        Order = flexSortNone;
        return;
    }
    m_sortDescending = !m_sortDescending;
    Order = m_sortDescending ? flexSortStringNoCaseDescending : flexSortStringNoCaseAscending;
}

void frm_user::save_User()
{
    try {
        const bool isNew = VbFormat::Val(txt_id->text()) <= 0;
        if (!GetvalueFunction::HasFunction(isNew ? FunCode.user_save() : FunCode.user_update(), true))
            return;
        if (ProcessFuntion::IsBlank(txt_name->text())) {
            MsgBox::Warn(QStringLiteral("用户名称不能为空!"), kCaption);
            txt_name->setFocus();
            return;
        }
        if (ProcessFuntion::IsBlank(cobo_sex->currentText())) {
            MsgBox::Warn(QStringLiteral("性别不能为空!"), kCaption);
            cobo_sex->setFocus();
            return;
        }
        // The department is looked up by the name chosen inside the write, after the question.
        if (cobo_usergrp->currentIndex() < 0 || ProcessFuntion::IsBlank(cobo_usergrp->currentText())) {
            MsgBox::Info(QStringLiteral("部门权限不能为空!"), kCaption);
            cobo_usergrp->setFocus();
            return;
        }
        const QString department = cobo_usergrp->currentText();
        // A new user's id is drawn when it is inserted; until then it is 0, which no user has.
        m_model.id = isNew ? 0 : int(VbFormat::Val(txt_id->text()));
        m_model.user = txt_name->text();
        m_model.usex = cobo_sex->currentText();
        m_model.isstart = chk_start->isChecked();
        if (!MsgBox::AskYesNo(QStringLiteral("确认保存用户!"), kCaption))
            return;
        if (m_dal.GetModelForUser(m_model.id, m_model.user).id > 0) {
            MsgBox::Warn(QStringLiteral("用户名[") + m_model.user + QStringLiteral("]重复!"), kCaption);
            return;
        }
        // A department renamed or deleted since the list was read: the list is read anew and the
        // department chosen again; the editor keeps what was typed.
        const QString departmentGone = dal_user::DepartmentGone(department);
        const auto chooseDepartmentAgain = [this, &departmentGone] {
            MsgBox::Warn(departmentGone, kCaption);
            load_Department();
            cobo_usergrp->setCurrentIndex(-1);
            cobo_usergrp->setFocus();
        };
        if (isNew) {
            try {
                m_dal.Add(m_model, &m_seen, department);
            } catch (const DbError& e) {
                if (e.description() != departmentGone)
                    throw;
                return chooseDepartmentAgain();
            }
        } else {
            // deleted or changed elsewhere since it was shown (or last saved here): nothing is
            // written, the editor keeps what was typed
            const m_DBresult result = m_dal.Update(m_model, m_seen, department);
            if (!result.isResult) {
                if (result.str_MsgBox == departmentGone)
                    return chooseDepartmentAgain();
                RecordGone::ShowFailure(result.str_MsgBox, kCaption);
                return;
            }
        }
        txt_id->setText(QString::number(m_model.id));
        load_UserList();
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}

void frm_user::delete_User()
{
    try {
        if (!GetvalueFunction::HasFunction(FunCode.user_delete(), true))
            return;
        if (ProcessFuntion::IsBlank(txt_id->text())) {
            MsgBox::Warn(RecordGone::Text(), kCaption);
            return;
        }
        if (!MsgBox::AskYesNo(QStringLiteral("是否删除当前用户?"), kCaption))
            return;
        const int userId = int(VbFormat::Val(txt_id->text()));
        // A user changed elsewhere since it was shown (or last saved here), or deleted and made anew
        // under its id, is not deleted, nor one that a guard keeps; the editor stays as it is.
        if (!ScreenParts::DeleteGuarded([&] { return m_dal.Delete(userId, m_seen); }, kCaption, kCaption))
            return;
        clear_UserInfor();
        load_UserList();
        MsgBox::Info(QStringLiteral("删除成功!"), kCaption);
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
}
