#pragma once
// What a bill screen writes of its direction's bills, the same for stock-in and stock-out: the
// save of head and rows, the approval flag, the deletion; the report lists approve and delete
// through it too. Each direction's writer is dal_rk_head / dal_ck_head underneath, so the stored
// bill's guards (approved, gone, changed since it was read) hold here too.
#include "BillStore.h"
#include "ResultRecords.h"
#include <QList>
#include <QString>
#include <memory>

struct BillSaveChecks;  // BillHeadAccess.h

// One grid row as a save stores it; salePrice only counts on stock-out.
class BillSaveRow : public BillRowFields {
public:
    double salePrice = 0;
};

// The outcome of a save: the write's result and, when it succeeded, the id and number stored and
// the fingerprint of the bill as the save left it (read inside the save's transaction).
struct BillSaveResult {
    m_DBresult result;
    int id = 0;
    QString billNo;
    BillFingerprint fingerprint;
};

class BillWriter {
public:
    virtual ~BillWriter() = default;
    // A head whose id is 0 is a new bill: Add draws its id, number and row ids inside the write.
    // Any other is re-saved by Update_All: refused when the stored bill is approved or gone, and,
    // when `loaded` is the fingerprint the screen took of it, when it is no longer that bill.
    // The head's partner is partnerId / partnerName. Rows are stored in the list's order. A bill
    // screen's save gives `checks`: the account and the type by their names, and the records the
    // screen chose, checked inside the write after the stored bill's refusals (BillSaveChecks);
    // a refusal of theirs is told in `checks` too.
    virtual BillSaveResult Save(const BillStoreHead& head, const QList<BillSaveRow>& rows,
                                const BillFingerprint& loaded = BillFingerprint(),
                                BillSaveChecks* checks = nullptr) = 0;
    // Writes the approval flag and the last-edit fields; a missing bill is refused. `loaded`, when
    // given and not empty, is the fingerprint the screen holds of the bill: a stored bill that is
    // no longer that one is refused (after the missing bill) and nothing is written; a successful
    // write renews it to the bill as the write left it. A failed write leaves it alone. Without
    // it the stored bill is written as it is.
    virtual m_DBresult Update_pass(int id, int ispass, const QString& user, const QString& time,
                                   BillFingerprint* loaded = nullptr) = 0;
    // The bill list's approval and withdrawal: `listed` is what the list's last search shows of the
    // bill (BillRecords.h); a stored bill that computes other values is refused after the missing
    // bill (BillRefusal::ListChangedApprove / ListChangedWithdraw) and nothing is written.
    virtual m_DBresult Update_pass(int id, int ispass, const QString& user, const QString& time,
                                   const BillListedHead& listed) = 0;
    // Deletes the bill's rows and head; an approved bill is refused, a missing one succeeds. With
    // `loaded` (the screen's fingerprint of the bill), a bill still stored but no longer that one
    // is refused after the approved one; empty: not checked.
    virtual m_DBresult Delete(int id, const BillFingerprint& loaded = BillFingerprint()) = 0;
    // The report lists' deletion: with what the bill list shows of the bill, or every line the
    // detail list holds of it, a bill still stored but no longer that (its values; rows other than
    // the lines, or a line's values) is refused after the approved one with
    // BillRefusal::ListChangedDelete.
    virtual m_DBresult Delete(int id, const BillListedHead& listed) = 0;
    virtual m_DBresult Delete(int id, const BillListedRows& listed) = 0;

    static std::unique_ptr<BillWriter> StockIn();
    static std::unique_ptr<BillWriter> StockOut();
};
