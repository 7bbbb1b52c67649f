#pragma once
// Data access of stock-in bill heads (tb_rk_head with its rows in tb_rk_detail, read through
// v_rk_head). The storage itself is shared with stock-out bills: BillHeadAccess.h.
#include "BillHeadAccess.h"

class dal_rk_head : public BillHeadAccess<StockIn> {
public:
    m_DBresult insert_Temp_rk_head(const ConditionList& ilstPara) { return insert_Temp_head(ilstPara); }
};
