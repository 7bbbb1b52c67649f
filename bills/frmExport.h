#pragma once
// 出库业务: the stock-out bill screen (see frmBill.h), under the names its callers use.
#include "frmBill.h"

class frmExport : public frmBill {
    Q_OBJECT

public:
    explicit frmExport(QWidget* parent = nullptr) : frmBill(kStockOutScreen, parent) {}

    void vsExport_init(const RecordsetPtr& uRecordset = RecordsetPtr()) { vs_init(uRecordset); }
    void GetCK_Infor(int int_Id) { GetBill_Infor(int_Id); }
    void Load_ck_detail(int int_headId) { Load_Detail(int_headId); }
    void Export_Add(int int_customerId, const QString& str_customerName) { Bill_Add(int_customerId, str_customerName); }
    void vsExport_Resize() { vs_Resize(); }
};
