/*
 * Turns the direction-neutral save types into the direction's Head and Row and passes every write
 * to BillHeadAccess<Direction>. WriterOf<Direction> is the one implementation, built for StockIn
 * and StockOut by the factories at the end. Save picks Add or Update_All by the head's id and
 * fills BillSaveResult from the access's result and the fingerprints it recorded. Both Update_pass
 * overloads build a head that carries only the id, the flag and the last-edit fields.
 */
#include "BillWriter.h"
#include "BillHeadAccess.h"

namespace {

template <class Direction>
class WriterOf : public BillWriter {
public:
    using Head = typename Direction::Head;
    using Row = typename Direction::Row;

    BillSaveResult Save(const BillStoreHead& head, const QList<BillSaveRow>& rows, const BillFingerprint& loaded,
                        BillSaveChecks* checks) override
    {
        Head h;
        // The slicing assignment copies the shared fields, and the member pointers place the
        // partner in the direction's own members.
        static_cast<BillHeadFields&>(h) = head;
        h.*Direction::headPartnerId = head.partnerId;
        h.*Direction::headPartnerName = head.partnerName;
        QList<Row> lines;
        lines.reserve(rows.size());
        for (const BillSaveRow& r : rows) {
            Row line;
            static_cast<BillRowFields&>(line) = r;
            // Only a direction whose Row has a salePrice member takes the row's salePrice; the
            // other drops it at compile time.
            if constexpr (Direction::salePrice != nullptr)
                line.*Direction::salePrice = r.salePrice;
            lines << line;
        }
        BillSaveResult out;
        BillFingerprints seen;
        const BillDirection& d = Direction::direction();
        if (head.id == 0) {
            out.result = m_access.Add(h, lines, &seen, checks);
            if (out.result.isResult) {
                // The new id is read from drawn under the head table's name, and the number under
                // the direction's kind.
                out.id = out.result.drawn.value(QString::fromLatin1(d.headTable)).toInt();
                out.billNo = out.result.drawn.value(QString::fromLatin1(d.kind)).toString();
            }
        } else {
            out.result = m_access.Update_All(h, lines, loaded, &seen, checks);
            if (out.result.isResult) {
                // A re-saved bill keeps the id and number the caller sent.
                out.id = head.id;
                out.billNo = head.billNo;
            }
        }
        out.fingerprint = seen.after;
        return out;
    }

    m_DBresult Update_pass(int id, int ispass, const QString& user, const QString& time,
                           BillFingerprint* loaded) override
    {
        // The head's other fields stay default; only these four reach the access.
        Head h;
        h.id = id;
        h.ispass = qint16(ispass);
        h.updateLastUser = user;
        h.updateLastTime = time;
        BillFingerprints seen;
        const m_DBresult result =
            m_access.Update_pass(h, loaded ? *loaded : BillFingerprint(), loaded ? &seen : nullptr);
        // The caller's fingerprint is renewed only on success and only when it was non-empty.
        if (result.isResult && loaded && !loaded->isEmpty())
            *loaded = seen.after;
        return result;
    }

    m_DBresult Update_pass(int id, int ispass, const QString& user, const QString& time,
                           const BillListedHead& listed) override
    {
        Head h;
        h.id = id;
        h.ispass = qint16(ispass);
        h.updateLastUser = user;
        h.updateLastTime = time;
        return m_access.Update_pass(h, listed);
    }

    m_DBresult Delete(int id, const BillFingerprint& loaded) override { return m_access.Delete(id, loaded); }
    m_DBresult Delete(int id, const BillListedHead& listed) override { return m_access.Delete(id, listed); }
    m_DBresult Delete(int id, const BillListedRows& listed) override { return m_access.Delete(id, listed); }

private:
    BillHeadAccess<Direction> m_access;
};

}  // namespace

std::unique_ptr<BillWriter> BillWriter::StockIn() { return std::make_unique<WriterOf<::StockIn>>(); }
std::unique_ptr<BillWriter> BillWriter::StockOut() { return std::make_unique<WriterOf<::StockOut>>(); }
