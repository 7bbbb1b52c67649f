#include "FrmModifypwd.h"

#include "GetvalueFunction.h"
#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "RecordGone.h"
#include "SqlValue.h"
#include "dal_user.h"
#include "m_funCode.h"
#include "m_user.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kCaption = QStringLiteral("修改密码");

QLineEdit* passwordBox(const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(20);
    return box;
}
}  // namespace

FrmModifypwd::FrmModifypwd(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmModifypwd"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    utxtuser = new QLineEdit(this);
    utxtuser->setObjectName(QStringLiteral("utxtuser"));
    utxtuser->setReadOnly(true);
    utxtuser->setStyleSheet(QStringLiteral("QLineEdit { background-color: #e4e2d5; }"));
    // The limit is for typing; the box is read-only, and a longer login name is shown whole.
    utxtuser->setMaxLength(qMax(8, int(CurrentUser.user.size())));
    utxtuser->setText(CurrentUser.user);
    utxtoldpwd = passwordBox(QStringLiteral("utxtoldpwd"), this);
    utxtnewpwd = passwordBox(QStringLiteral("utxtnewpwd"), this);
    utxtrepwd = passwordBox(QStringLiteral("utxtrepwd"), this);

    auto* grid = new QGridLayout;
    const struct { const char* label; QLineEdit* box; } rows[] = {
        {"用户名:", utxtuser}, {"旧密码:", utxtoldpwd}, {"新密码:", utxtnewpwd}, {"确认密码:", utxtrepwd}};
    int r = 0;
    for (const auto& row : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(row.label), this), r, 0, Qt::AlignRight);
        grid->addWidget(row.box, r, 1);
        ++r;
    }

    B_OK = new QPushButton(QStringLiteral("确定"), this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_OK->setDefault(true);
    B_Back = new QPushButton(QStringLiteral("取消"), this);
    B_Back->setObjectName(QStringLiteral("B_Back"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Back);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(B_OK, &QPushButton::clicked, this, &FrmModifypwd::B_OK_Click);
    connect(B_Back, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmModifypwd::B_OK_Click()
{
    if (!GetvalueFunction::HasFunction(FunCode.modifyPW(), true))
        return;
    if (ProcessFuntion::IsBlank(utxtoldpwd->text())) {
        MsgBox::Info(QStringLiteral("旧密码不能为空!"), kCaption);
        utxtoldpwd->setFocus();
        return;
    }
    if (ProcessFuntion::IsBlank(utxtnewpwd->text())) {
        MsgBox::Info(QStringLiteral("新密码不能为空!"), kCaption);
        utxtnewpwd->setFocus();
        return;
    }
    if (utxtnewpwd->text() != utxtrepwd->text()) {
        MsgBox::Info(QStringLiteral("密码不一致,请重新输入!"), kCaption);
        utxtnewpwd->setFocus();
        return;
    }
    // A database that cannot be read or written shows its text, and the dialog stays open with
    // no word of success.
    try {
        dal_user dal;
        if (dal.GetModelForPw(utxtuser->text(), utxtoldpwd->text()).id == 0) {
            MsgBox::Info(dal_user::WrongOldPw(), kCaption);
            utxtoldpwd->setFocus();
            return;
        }
        if (!MsgBox::AskYesNo(QStringLiteral("确认修改密码!"), kCaption))
            return;
        m_user model;
        model.id = CurrentUser.id;
        model.user = utxtuser->text();
        model.pw = utxtnewpwd->text();
        // The write stores the password only for the user checked above, under its id and name, with
        // the old password still its own: a user deleted elsewhere meanwhile (made anew under its id
        // or not) or a password changed meanwhile gets none, and the dialog stays as it was.
        const m_DBresult result = dal.UpdatePw(model, utxtoldpwd->text());
        if (!result.isResult) {
            if (result.str_MsgBox == dal_user::WrongOldPw()) {
                MsgBox::Info(result.str_MsgBox, kCaption);
                utxtoldpwd->setFocus();
            } else if (result.str_MsgBox == RecordGone::Text()) {
                MsgBox::Info(result.str_MsgBox, kCaption);
            } else {
                MsgBox::Warn(result.str_MsgBox);
            }
            return;
        }
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
        return;
    }
    MsgBox::Info(QStringLiteral("密码修改完成,请记住新密码!"), kCaption);
    accept();
}
