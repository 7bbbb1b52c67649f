#pragma once
// The login: user name and password against the user table; a good login becomes CurrentUser,
// is remembered in "remeber_lastuser.INI" and loads the rights of the user's department.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    // The owner is the main window: cancelling asks it to close.
    explicit frmLogin(QWidget* owner = nullptr);

    // The file of the last user name, in the program folder.
    static QString RememberFile();

    bool LoginSucceeded = false;

    QLabel* lblLabels_0;
    QLineEdit* txtUserName;
    QLabel* lblLabels_1;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    void reject() override;  // Esc: as the cancel button

public:
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fillLastUser();
    void remember(const QString& userName);
};
