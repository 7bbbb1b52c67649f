#pragma once
// The lock screen: the work goes on only after the logged-in user's password has been entered
// again; Esc ends the program.
#include <QDialog>

class QLineEdit;
class QPushButton;

class FrmLockSystem : public QDialog {
    Q_OBJECT
public:
    explicit FrmLockSystem(QWidget* owner = nullptr);

    QLineEdit* utxtuser;      // the logged-in user, hidden
    QLineEdit* utxtPassword;
    QPushButton* B_OK;
    QPushButton* B_Exit;

public slots:
    void B_OK_Click();
    void reject() override;   // the lock is left only by the password or by ending the program

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
