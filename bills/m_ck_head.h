#pragma once
// The head of a stock-out bill (tb_ck_head, read through v_ck_head); its partner is the customer.
#include "BillRecords.h"

class m_ck_head : public BillHeadFields {
public:
    qint32 customerId = 0;  // the customer (trading partner)
    QString customerName;   // the customer's name, copied into the bill
};
