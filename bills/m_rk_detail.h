#pragma once
// One row of a stock-in bill (tb_rk_detail, read through v_rk_detail); totalAmount is over inPrice.
#include "BillRecords.h"

class m_rk_detail : public BillRowFields {
public:
    qint32 supplierId = 0;  // view: the head's supplier
    QString supplierName;   // view
};
