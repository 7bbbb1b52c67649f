#pragma once
// Data access of stock-in bill rows (tb_rk_detail, read through v_rk_detail). Shared with
// stock-out rows: BillHeadAccess.h.
#include "BillHeadAccess.h"

class dal_rk_detail : public BillRowAccess<StockIn> {
public:
    m_DBresult insert_Temp_rk_detail(const ConditionList& ilstPara) { return insert_Temp_detail(ilstPara); }
};
