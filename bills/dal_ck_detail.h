#pragma once
// Data access of stock-out bill rows (tb_ck_detail, read through v_ck_detail). Shared with
// stock-in rows: BillHeadAccess.h.
#include "BillHeadAccess.h"

class dal_ck_detail : public BillRowAccess<StockOut> {
public:
    m_DBresult insert_Temp_ck_detail(const ConditionList& ilstPara) { return insert_Temp_detail(ilstPara); }
};
