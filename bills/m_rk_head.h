#pragma once
// The head of a stock-in bill (tb_rk_head, read through v_rk_head); its partner is the supplier.
#include "BillRecords.h"

class m_rk_head : public BillHeadFields {
public:
    qint32 supplierId = 0;  // the supplier (trading partner)
    QString supplierName;   // the supplier's name, copied into the bill
};
