#pragma once
// 入库业务: the stock-in bill screen (see frmBill.h), under the names its callers use.
#include "frmBill.h"

class frmImport : public frmBill {
    Q_OBJECT

public:
    explicit frmImport(QWidget* parent = nullptr) : frmBill(kStockInScreen, parent) {}

    void vsImport_init(const RecordsetPtr& uRecordset = RecordsetPtr()) { vs_init(uRecordset); }
    void GetRK_Infor(int int_Id) { GetBill_Infor(int_Id); }
    void Load_RK_Detail(int int_headId) { Load_Detail(int_headId); }
    void Import_Add(int int_supplierId, const QString& str_supplierName) { Bill_Add(int_supplierId, str_supplierName); }
    void vsImport_Resize() { vs_Resize(); }
};
