#pragma once
// The bill lists 入库单据 (frm_rpt_rkHead) and 出库单据 (frm_rpt_ckHead): the bills of a date
// range, of the ticked account types and approval states, narrowed by bill type, partner and
// keyword, one row per bill. From a row the user opens the bill in its bill screen, deletes it,
// approves or un-approves it; the toolbar starts a new bill and exports the list.
//
// One screen over the direction (frm_rpt_billHead); the two lists are its names. The approval
// state a row shows is the last search's (or the last approval's from this list); the writes
// themselves check the stored bill: a bill approved elsewhere is not deleted, a bill deleted
// elsewhere is not approved, and a bill changed in any other way since the search (another row,
// another remark, another approval) is neither approved, un-approved nor deleted: the write
// compares what the list holds of the bill with the stored bill.
#include "frmReportFrame.h"

#include <memory>

class BillWriter;
class QComboBox;
class dal_rpt_billHead;
struct BillListScreen;

class frm_rpt_billHead : public frmReportFrame {
    Q_OBJECT
public:
    frm_rpt_billHead(const BillListScreen& screen, QWidget* parent);
    ~frm_rpt_billHead() override;

    // The row actions on the grid's current row (the blank row of an empty list does nothing).
    // 查看单据 and the double click: the bill in its bill screen.
    void BrowseBill();
    // 删除单据: an unapproved bill, after the question; the list is searched again. A bill changed
    // since the search is refused and the list stays as it is.
    void DeleteBill();
    // 审核单据 (true) / 反审单据 (false): the flag with the user and the time; the row's state cell
    // and what the list holds of the bill follow, nothing is searched again. A bill changed since
    // the search is refused.
    void PassBill(bool pass);
    // 新增: an empty new bill in the bill screen, brought to the front.
    void AddNew();

    // The bill-type box's text as typed.
    QString TypeText() const;

private:
    frm_rpt_billHead(const BillListScreen& screen, std::shared_ptr<dal_rpt_billHead> data, QWidget* parent);
    void LoadBillType();
    int StateCol() const;  // the column of the approval text and its picture
    BillWriter& Writer();
    bool HasRight(const char* action) const;

    const BillListScreen& m_screen;
    std::shared_ptr<dal_rpt_billHead> m_data;
    QComboBox* cobo_billType = nullptr;
    std::unique_ptr<BillWriter> m_writer;  // made at first use
};

// 入库单据: the stock-in bills, the supplier filter, the stock-in types.
class frm_rpt_rkHead : public frm_rpt_billHead {
    Q_OBJECT
public:
    explicit frm_rpt_rkHead(QWidget* parent = nullptr);
};

// 出库单据: the stock-out bills, the customer filter, the stock-out types.
class frm_rpt_ckHead : public frm_rpt_billHead {
    Q_OBJECT
public:
    explicit frm_rpt_ckHead(QWidget* parent = nullptr);
};
