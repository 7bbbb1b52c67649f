#pragma once
// One row of a stock-out bill (tb_ck_detail, read through v_ck_detail). The row keeps the
// purchase price (inPrice) beside the sale price; totalAmount is over salePrice.
#include "BillRecords.h"

class m_ck_detail : public BillRowFields {
public:
    double salePrice = 0;   // sale price ("售价"), stored after inPrice
    qint32 customerId = 0;  // view: the head's customer
    QString customerName;   // view
};
