#pragma once
// 库存总账: per goods item the stock-in, stock-out and balance in single pieces, weight and default
// units over the ticked account types, filtered by goods type, keyword and zero stock; paged,
// sorted, exported and printed by the report frame.
#include "frmReportFrame.h"

class QCheckBox;
class QComboBox;

class frm_rpt_stock : public frmReportFrame {
    Q_OBJECT
public:
    explicit frm_rpt_stock(QWidget* parent = nullptr);

private:
    void LoadGoodsType();

    QComboBox* cobo_goodsTypeName = nullptr;
    QCheckBox* Chk_ContainerZero = nullptr;
};
