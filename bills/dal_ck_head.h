#pragma once
// Data access of stock-out bill heads (tb_ck_head with its rows in tb_ck_detail, read through
// v_ck_head). The storage itself is shared with stock-in bills: BillHeadAccess.h.
#include "BillHeadAccess.h"

class dal_ck_head : public BillHeadAccess<StockOut> {
public:
    m_DBresult insert_Temp_ck_head(const ConditionList& ilstPara) { return insert_Temp_head(ilstPara); }
};
