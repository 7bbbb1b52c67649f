#pragma once
// "数据库连接管理": the window of Dabrel. It edits "linkDB.ini" in its own folder, the file that tells
// Mostrel (which sits in the same folder) where its database lies.
#include <QDialog>
#include <QString>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmMain : public QDialog {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    // Fills the path box with DBPath of "linkDB.ini"; the box stays empty without the file.
    void GetINI();

    QGroupBox* Frame1;
    QWidget* picBox2;
    QLabel* Label1;
    QLineEdit* txtPath;
    QPushButton* cmdPath;
    QRadioButton* op1;  // 单机模式: LinkType "0"
    QRadioButton* op2;  // 联网模式: LinkType "1"; both stay hidden, the applied folder chooses
    QPushButton* cmdSetDefault;
    QPushButton* cmdConnect;
    QPushButton* cmdClose;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cmdPath_Click();
    void cmdConnect_Click();
    void cmdSetDefault_Click();
    bool WriteLink(const QString& linkType, const QString& dbPath);

    QString m_iniFile;  // the full path of "linkDB.ini", set when the window loads
};
