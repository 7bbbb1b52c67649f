/*
 * Shows a modal lock dialog that only the logged-in user's password can dismiss. The hidden
 * utxtuser carries the user name taken at construction, and B_OK_Click looks it up with the typed
 * password through dal_user, accepting only a matching, enabled user. Every other way out is
 * closed: reject does nothing, a window close is ignored, and Escape, whether caught by the filter
 * on the controls or by keyPressEvent, ends the program through SubMain::EndProgram.
 */
#include "FrmLockSystem.h"

#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "SqlValue.h"
#include "SubMain.h"
#include "dal_user.h"
#include "m_user.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Used both as the window title and as the caption of the blank-password warning.
const char* const kTitle = "系统锁定";
}

// CustomizeWindowHint with only WindowTitleHint leaves the title bar without a close button.
FrmLockSystem::FrmLockSystem(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmLockSystem"));
    setWindowTitle(QString::fromUtf8(kTitle));
    setModal(true);

    utxtuser = new QLineEdit(this);
    utxtuser->setObjectName(QStringLiteral("utxtuser"));
    utxtuser->setText(CurrentUser.user);
    utxtuser->setEnabled(false);
    utxtuser->hide();

    utxtPassword = new QLineEdit(this);
    utxtPassword->setObjectName(QStringLiteral("utxtPassword"));
    utxtPassword->setEchoMode(QLineEdit::Password);

    // With auto-default off there is no default button, so Return in the password field runs
    // B_OK_Click once, through returnPressed only.
    B_OK = new QPushButton(QStringLiteral("Enter"), this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_OK->setAutoDefault(false);
    B_Exit = new QPushButton(QStringLiteral("Exit"), this);
    B_Exit->setObjectName(QStringLiteral("B_Exit"));
    B_Exit->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(utxtPassword);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Exit);
    layout->addLayout(buttons);

    // 4560 by 1800 twips
    setFixedSize(304, 120);

    // the form sees every key before its controls do
    for (QWidget* control : {static_cast<QWidget*>(utxtuser), static_cast<QWidget*>(utxtPassword),
                             static_cast<QWidget*>(B_OK), static_cast<QWidget*>(B_Exit)})
        control->installEventFilter(this);
    connect(B_OK, &QPushButton::clicked, this, &FrmLockSystem::B_OK_Click);
    connect(utxtPassword, &QLineEdit::returnPressed, this, &FrmLockSystem::B_OK_Click);
    utxtPassword->setFocus();
}

// A blank password warns and returns focus; a wrong one leaves the dialog open with no message,
// since accept runs only for a found id above 0 whose isstart flag is set.
void FrmLockSystem::B_OK_Click()
{
    if (ProcessFuntion::IsBlank(utxtPassword->text())) {
        MsgBox::Warn(QStringLiteral("密码不能为空!"), QString::fromUtf8(kTitle));
        utxtPassword->setFocus();
        return;
    }
    // the password exactly as typed; a disabled user cannot unlock, as he cannot log in
    try {
        const m_user found = dal_user().GetModelForPw(utxtuser->text(), utxtPassword->text());
        if (found.id > 0 && found.isstart)
            accept();
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());  // the screen stays locked
    }
}

void FrmLockSystem::reject() {}

bool FrmLockSystem::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            SubMain::EndProgram(0);
            return true;
        }
        if (watched == utxtuser && (key == Qt::Key_Return || key == Qt::Key_Enter))
            return true;
    } else if (event->type() == QEvent::FocusIn && watched == utxtPassword) {
        // Selecting is deferred to the event loop so it runs after the line edit's own focus and
        // click handling, which would otherwise place the cursor over the selection.
        QTimer::singleShot(0, utxtPassword, [this] { utxtPassword->selectAll(); });
    }
    return QDialog::eventFilter(watched, event);
}

void FrmLockSystem::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        SubMain::EndProgram(0);
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmLockSystem::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

void FrmLockSystem::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Vertical gradient over the full height, darker blue at the top fading to pale blue at the
    // bottom.
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor(70, 110, 160));
    background.setColorAt(1, QColor(200, 220, 240));
    painter.fillRect(rect(), background);
    QDialog::paintEvent(event);
}
