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
            MsgBox::Info(QStringLiteral("旧密码输入错误,请重新输入!"), kCaption);
            utxtoldpwd->setFocus();
            return;
        }
        if (!MsgBox::AskYesNo(QStringLiteral("确认修改密码!"), kCaption))
            return;
        m_user model;
        model.id = CurrentUser.id;
        model.pw = utxtnewpwd->text();
        // A user deleted elsewhere meanwhile gets no password; the dialog stays as it was.
        if (!dal.UpdatePw(model)) {
            MsgBox::Info(RecordGone::Text(), kCaption);
            return;
        }
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
        return;
    }
    MsgBox::Info(QStringLiteral("密码修改完成,请记住新密码!"), kCaption);
    accept();
}
