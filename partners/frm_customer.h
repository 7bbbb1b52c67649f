#pragma once
// The partner screen "往来单位": the partner list narrowed by the fixed-type tree or the custom
// category tree and a keyword, sorted and exported; a right click on the list starts a stock-in
// or stock-out bill for the partner of the current row.
#include "frmRecordList.h"

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;

class frm_customer : public frmRecordList {
    Q_OBJECT
public:
    explicit frm_customer(QWidget* parent = nullptr);

    void setDgColForList();
    // Index 0: the fixed-type tree ("uType"), 1: the custom category tree ("customType"); the
    // tree is rebuilt with its root selected and the list searched again with the keyword as typed.
    void Opt_treeType_Click(int Index);
    void BuildFixedTypeTree();
    void BuildCustomTypeTree();
    // A node's first click in the custom category tree reads its child categories.
    void ExpandCustomTypeNode(QTreeWidgetItem* node);
    // The right button on the list: the bill entries enabled for the current row's partner, then
    // the menu; no menu on a row without a partner.
    void vsCustomerList_MouseDown(int Button, int Shift, double X, double Y);
    void menu_import_Add_Click();
    void menu_export_Add_Click();
    void LoadCustomerList();
    void vsCustomerList_Resize() { List_Resize(); }
    void ExportCustomers() { ExportList(); }
    void SetRowsChecked(int mode) { set_CheckCol(mode); }

    int col_check = 1, col_id = 2, col_status = 3, col_utype = 4, col_customType = 5, col_customerCode = 6,
        col_uname = 7, col_contact = 8, col_tel = 9, col_fax = 10, col_address = 11, col_companyName = 12,
        col_creator = 13, col_createTime = 14;

protected:
    ConditionList BuildConditions() override;
    m_recordSet QueryList(const ConditionList& conditions) override;
    RecordsetPtr QueryExport(const ConditionList& conditions) override;
    void LoadChildNodes(QTreeWidgetItem* node) override { ExpandCustomTypeNode(node); }

private:
    // The current row's partner for a bill start: its id (0 when the row holds none) and name.
    int billPartner(QString* name) const;
    void tv_type_MouseDown();
    void menu_typeMg_Click();

    QList<QPushButton*> Opt_treeType;
    QLineEdit* txt_TreeType = nullptr;
    QMenu* tv_pop = nullptr;
    QMenu* vs_pop_menu = nullptr;
    QAction* menu_customer_delete = nullptr;
    QAction* menu_import_Add = nullptr;
    QAction* menu_export_Add = nullptr;
};
