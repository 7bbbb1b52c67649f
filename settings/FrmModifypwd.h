#pragma once
// The logged-in user replaces their own password: old password checked against the database,
// new one typed twice, its digest stored.
#include <QDialog>

class QLineEdit;
class QPushButton;

class FrmModifypwd : public QDialog {
    Q_OBJECT
public:
    explicit FrmModifypwd(QWidget* parent = nullptr);

private slots:
    void B_OK_Click();

private:
    QLineEdit* utxtuser = nullptr;
    QLineEdit* utxtoldpwd = nullptr;
    QLineEdit* utxtnewpwd = nullptr;
    QLineEdit* utxtrepwd = nullptr;
    QPushButton* B_OK = nullptr;
    QPushButton* B_Back = nullptr;
};
