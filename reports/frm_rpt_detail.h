#pragma once
// The detail lists (入库明细, 出库明细): one line per bill row beside its head's fields, on the
// report frame over dal_rpt_detail. Besides the frame's filters (dates, partner, approval states,
// accounts, keyword) a line filters by goods type, bill type and goods code; the row menu opens the
// bill of the current line in its bill screen or deletes the whole bill.
//
// One implementation for both directions; frm_rpt_rkDetail and frm_rpt_ckDetail name it.
#include "dal_rpt_detail.h"
#include "frmReportFrame.h"

#include <memory>

class QComboBox;
class QLineEdit;
struct DetailScreen;

class frm_rpt_detail : public frmReportFrame {
    Q_OBJECT
public:
    frm_rpt_detail(const DetailScreen& screen, QWidget* parent);

    // 查看单据 (and a double click): the bill of the current line in its bill screen.
    void BrowseBill();
    // 删除单据: the whole bill of the current line, asked first, then the list searched again. A
    // stored bill that is no longer what the list holds of it (its rows other than the listed
    // lines, or a value a line shows changed) is refused and the list stays as it is.
    void DeleteBill();
    // The frame's search: the head conditions rebuild the lines, the list conditions select them.
    m_rptRecordSet List(const m_PageInfor& sort);

private:
    frm_rpt_detail(const DetailScreen& screen, std::shared_ptr<dal_rpt_detail> data, QWidget* parent);
    void LoadPickLists();
    int HeadIdCol() const;

    const DetailScreen& m_screen;
    std::shared_ptr<dal_rpt_detail> m_data;
    QComboBox* cobo_goodsTypeName;
    QComboBox* cobo_billType;  // cobo_importType / cobo_exportType
    QLineEdit* txt_goodsCode;
};

// 入库明细: the supplier, the stock-in types, one price.
class frm_rpt_rkDetail : public frm_rpt_detail {
    Q_OBJECT
public:
    explicit frm_rpt_rkDetail(QWidget* parent = nullptr);
};

// 出库明细: the customer, the stock-out types, the sale price shown and the purchase price hidden.
class frm_rpt_ckDetail : public frm_rpt_detail {
    Q_OBJECT
public:
    explicit frm_rpt_ckDetail(QWidget* parent = nullptr);
};
