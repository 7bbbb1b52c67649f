#include "frmLogin.h"

#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "SqlValue.h"
#include "dal_user.h"
#include "m_user.h"
#include "mod_public.h"

#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTextStream>

namespace {
const char* const kCaption = "登录";
}

frmLogin::frmLogin(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QString::fromUtf8(kCaption));
    setModal(true);

    lblLabels_0 = new QLabel(QStringLiteral("用户名称(&U):"), this);
    lblLabels_0->setObjectName(QStringLiteral("lblLabels_0"));
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->setMaxLength(30);  // as long as a name the user screen stores
    lblLabels_0->setBuddy(txtUserName);

    lblLabels_1 = new QLabel(QStringLiteral("密码(&P):"), this);
    lblLabels_1->setObjectName(QStringLiteral("lblLabels_1"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setMaxLength(50);
    txtPassword->setEchoMode(QLineEdit::Password);
    lblLabels_1->setBuddy(txtPassword);

    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblLabels_0, 0, 0);
    grid->addWidget(txtUserName, 0, 1);
    grid->addWidget(lblLabels_1, 1, 0);
    grid->addWidget(txtPassword, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
    setTabOrder(txtUserName, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    // 3750 by 1545 twips
    resize(250, 103);
    setFixedSize(sizeHint().expandedTo(QSize(250, 103)));

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);

    fillLastUser();
}

QString frmLogin::RememberFile()
{
    return ProcessFuntion::AppFolder() + QStringLiteral("remeber_lastuser.INI");
}

void frmLogin::fillLastUser()
{
    QFile file(RememberFile());
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // every line replaces the name, so the last line wins
    QTextStream in(&file);
    while (!in.atEnd())
        txtUserName->setText(in.readLine());
}

void frmLogin::setVisible(bool visible)
{
    // Centred over the main window, as the program knows where the window is: asking the display
    // where the windows and their frames are would hold the login back by as many trips to the
    // display. Its inside is placed, the display adds its frame around. It is placed before its
    // window is made on the display, which then makes it in its place: a window moved once made
    // is reported moved by the display, and Qt asks the display again where it and its frame are.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const bool centre = visible && !isVisible() && !testAttribute(Qt::WA_Moved) && owner && owner->isVisible();
    if (centre) {
        const QRect area = owner->geometry();
        setGeometry(QRect(area.topLeft() + QPoint((area.width() - width()) / 2, (area.height() - height()) / 2),
                          size()));
    }
    QDialog::setVisible(visible);
    if (centre)
        setAttribute(Qt::WA_Moved, false);  // placed, not moved by the user
}

void frmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // a remembered name can be kept or typed over
    txtUserName->setFocus();
    txtUserName->selectAll();
}

void frmLogin::cmdOK_Click()
{
    // Enter in the name box only moves on to the password
    if (focusWidget() == txtUserName) {
        txtPassword->setFocus();
        txtPassword->selectAll();
        return;
    }
    const QString title = QString::fromUtf8(kCaption);
    if (ProcessFuntion::IsBlank(txtUserName->text())) {
        MsgBox::Show(QStringLiteral("用户不能为空"), MsgBox::Exclamation, MsgBox::Ok, title);
        txtUserName->setFocus();
        return;
    }
    if (ProcessFuntion::IsBlank(txtPassword->text())) {
        MsgBox::Show(QStringLiteral("密码不能为空"), MsgBox::Exclamation, MsgBox::Ok, title);
        txtPassword->setFocus();
        return;
    }

    // A database that fails here (locked by another program, gone) is reported; the dialog stays
    // open for another try and nobody is logged in halfway.
    const m_user before = CurrentUser;
    try {
        const m_user found = dal_user().GetModelForPw(txtUserName->text(), txtPassword->text());
        // A disabled user is refused like a wrong password, so that the answer does not tell
        // whether the account exists.
        if (found.id == 0 || !found.isstart) {
            MsgBox::Show(QStringLiteral("无效用户或密码,请重试!"), MsgBox::Critical, MsgBox::Ok, title);
            txtPassword->setFocus();
            txtPassword->selectAll();
            return;
        }

        CurrentUser = found;
        LoginSucceeded = true;
        remember(txtUserName->text());
        mod_public::InitSysVar();
    } catch (const DbError& e) {
        CurrentUser = before;
        LoginSucceeded = false;
        MsgBox::Warn(e.description());
        return;
    }
    accept();
}

// The name as typed, one line. A folder that cannot be written costs only the remembered name
// of the next start; the login itself goes on.
void frmLogin::remember(const QString& userName)
{
    QSaveFile file(RememberFile());
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(userName.toUtf8() + "\r\n");
    file.commit();
}

void frmLogin::cmdCancel_Click()
{
    LoginSucceeded = false;
    // the main window asks whether to leave the program; on No the login stays open
    if (QWidget* owner = parentWidget())
        owner->window()->close();
}

void frmLogin::reject()
{
    cmdCancel_Click();
}

void frmLogin::closeEvent(QCloseEvent* event)
{
    // the program cannot be used without a login: the close box does nothing
    if (!LoginSucceeded)
        event->ignore();
    else
        event->accept();
}
