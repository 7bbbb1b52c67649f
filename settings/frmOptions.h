#pragma once
// Data maintenance: initialisation, clearing chosen data groups, backup and compaction. Every
// destructive action first makes a silent backup and stops when it fails.
#include <QDialog>

class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

class frmOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmOptions(QWidget* parent = nullptr);

    // False when the right to open the dialog was refused on loading: the dialog then closes at once.
    bool IsAllowed() const { return m_allowed; }
    int exec() override;

    void load_TableTree();
    static void set_AllChecked(QTreeWidget* tree, bool checked);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void cmd_clear_Click();
    void cmd_clearAll_Click();
    void cmd_copyData_Click();
    void cmd_ysData_Click();
    void tv_db_table_NodeCheck(QTreeWidgetItem* item, int column);
    void tbsOptions_Click(int index);

private:
    QTabWidget* tbsOptions = nullptr;
    QTreeWidget* tv_db_table = nullptr;
    QPushButton* btn_checkall = nullptr;
    QPushButton* btn_check = nullptr;
    QPushButton* cmd_clear = nullptr;
    QPushButton* cmd_copyData = nullptr;
    QPushButton* cmd_ysData = nullptr;
    QPushButton* cmd_clearAll = nullptr;
    QPushButton* cmdCancel = nullptr;
    bool m_allowed = false;
};
