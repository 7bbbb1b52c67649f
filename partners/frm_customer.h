#pragma once
// The partner screen "往来单位": the partner list narrowed by the fixed-type tree or the custom
// category tree and a keyword, sorted and exported; a right click on the list starts a stock-in
// or stock-out bill for the partner of the current row.
#include "frmRecordList.h"

#include "m_customer.h"

#include <QByteArray>

class QAction;
class QComboBox;
class QLabel;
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

    // ---- the editor panel ----
    // Empties the panel: the first entry of each list, the required fields in their colour.
    void ClearForm();
    // The stored codes of the fixed lists' texts (trimmed); any other text gives 0.
    static int GetTypeId(const QString& str_typeName);
    static int GetStatusId(const QString& str_typeName);
    // Loads the current list row's partner into the panel.
    void vsCustomerList_Click();
    void LoadCustomTypeCombo();
    void btn_CustomerSave_Click();
    void btn_CustomerAdd_Click();
    void btn_CustomerCopy_Click();
    void btn_CustomerDelete_Click();
    void menu_customer_delete_Click() { btn_CustomerDelete_Click(); }
    void cobo_status_Click();

    int col_check = 1, col_id = 2, col_status = 3, col_utype = 4, col_customType = 5, col_customerCode = 6,
        col_uname = 7, col_contact = 8, col_tel = 9, col_fax = 10, col_address = 11, col_companyName = 12,
        col_creator = 13, col_createTime = 14;

protected:
    ConditionList BuildConditions() override;
    m_recordSet QueryList(const ConditionList& conditions) override;
    RecordsetPtr QueryExport(const ConditionList& conditions) override;
    void LoadChildNodes(QTreeWidgetItem* node) override { ExpandCustomTypeNode(node); }
    void List_Click() override { vsCustomerList_Click(); }

private:
    // The current row's partner for a bill start: its id (0 when the row holds none) and name.
    int billPartner(QString* name) const;
    void tv_type_MouseDown();
    void menu_typeMg_Click();
    void buildPanel();
    // Searches again and makes the partner's row current (row 1 when it is not listed).
    void selectPartner(int id);

    m_customer m_model;  // the partner of the panel
    // What the save and the delete of the panel's stored partner compare with the table: read when
    // it was loaded, renewed by each save (opaque).
    QByteArray m_seen;
    QLineEdit *txt_Name = nullptr, *txt_companyName = nullptr, *txt_tel = nullptr, *txt_fax = nullptr,
              *txt_email = nullptr, *txt_taxNumber = nullptr, *txt_bankName = nullptr, *txt_bankAccount = nullptr,
              *txt_customerCode = nullptr, *txt_contact = nullptr, *txt_creator = nullptr, *txt_createTime = nullptr,
              *txt_address = nullptr, *txt_id = nullptr;
    QComboBox *cobo_status = nullptr, *cobo_TypeName = nullptr, *cobo_CustomTypeName = nullptr;
    QLabel* lab_status = nullptr;

    QList<QPushButton*> Opt_treeType;
    QLineEdit* txt_TreeType = nullptr;
    QMenu* tv_pop = nullptr;
    QMenu* vs_pop_menu = nullptr;
    QAction* menu_customer_delete = nullptr;
    QAction* menu_import_Add = nullptr;
    QAction* menu_export_Add = nullptr;
};
