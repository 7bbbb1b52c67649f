// The bill lists against the engine's floor, on the generated database: each direction's refill
// over all its bills (the search of the screen: every date, both accounts, both states, the first
// order) against a bare reference that joins the heads to one GROUP BY headId over their rows into
// an identical private table (no names, no texts, no formatting, no order).
#include "BenchCommon.h"
#include "dal_rpt_billHead.h"

#include <QDate>
#include <QString>
#include <string>
#include <vector>

namespace {

using namespace Bench;

// The bare reference of one direction on its own connection: a TEMP copy of the shipped scratch
// table made from its definition, refilled in one transaction.
class Reference {
public:
    // Opens a read-write connection of its own on the database file and reads the shipped report
    // table's CREATE statement from sqlite_master. It turns that statement into a TEMP copy named
    // ref_<table>, which only this connection sees. The delete and the insert ... SELECT are
    // prepared once here, so each Refill only steps them.
    Reference(const QString& dbPath, const BillListDirection& d)
    {
        check(sqlite3_open_v2(dbPath.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr), m_db, "open");
        const std::string table = d.report.table.toStdString();
        const std::string copy = "ref_" + table;
        sqlite3_stmt* def = prepare(m_db, ("select sql from sqlite_master where name='" + table + "'").c_str());
        check(sqlite3_step(def), m_db, "definition");
        std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(def, 0));
        sqlite3_finalize(def);
        // "TABLE " is 6 characters, so the span replaced is exactly the match. For a table named
        // rpt_x, "TABLE rpt_x" (11 characters) becomes "TEMP TABLE ref_rpt_x".
        sql.replace(sql.find("TABLE " + table), 6 + table.size(), "TEMP TABLE " + copy);
        check(sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr), m_db, "copy");
        // The detail rows are summed per headId in one subquery that is LEFT JOINed to the heads,
        // so a bill without rows still gets a row, with NULL count and sums. The amount is qty
        // times the direction's price column. The date bounds are the ones the measured search is
        // given below.
        const QString fill = QStringLiteral(
            "insert into %1(%2) SELECT h.id, h.accountId, NULL, h.billNo, h.ubillNo, h.utypeId, NULL, h.%3, h.ispass,"
            " NULL, h.%4, h.remark, h.creator, h.createTime, h.updateLastUser, h.updateLastTime, h.userId, NULL,"
            " g.n, g.qty, g.amount FROM %5 AS h"
            " LEFT JOIN (SELECT headId, count(*) AS n, SUM(qty) AS qty, SUM(qty * %6) AS amount FROM %7 GROUP BY headId)"
            " AS g ON g.headId = h.id"
            " WHERE h.createTime >= '2000-01-01' AND h.createTime <= '2099-12-31' AND h.accountId IN (3,4,0)"
            " AND h.ispass IN (1,0,3)")
            .arg(QString::fromStdString(copy), d.report.fullColumns, QLatin1String(d.bills.partnerIdColumn),
                 QLatin1String(d.bills.partnerNameColumn), QLatin1String(d.bills.headTable), d.priceColumn,
                 QLatin1String(d.bills.detailTable));
        m_empty = prepare(m_db, ("delete from " + copy).c_str());
        m_fill = prepare(m_db, fill.toUtf8().constData());
    }
    ~Reference()
    {
        sqlite3_finalize(m_empty);
        sqlite3_finalize(m_fill);
        sqlite3_close(m_db);
    }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    // Emptying and refilling inside one transaction makes the engine commit once per run, as the
    // data class's rebuild is measured against.
    void Refill()
    {
        check(sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr), m_db, "begin");
        stepAll(m_empty);
        stepAll(m_fill);
        check(sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr), m_db, "commit");
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_empty = nullptr;
    sqlite3_stmt* m_fill = nullptr;
};

// Ratio times the data class's list search against the bare refill, with a goal of 2.0: the search
// may take at most twice the reference. A failed search is counted in the caller's failures rather
// than in the line.
Line refill(const char* measure, const QString& dbPath, dal_rpt_billHead& dal, int& failures)
{
    Reference reference(dbPath, dal.Direction());
    const ConditionList heads = dal_rpt_billHead::HeadConditions(QDate(2000, 1, 1), QDate(2099, 12, 31),
                                                                 QStringLiteral("3,4,"), true, true);
    // Descending on the default sort, the screen's first order.
    m_PageInfor sort;
    sort.str_orderBy = dal_rpt_billHead::kDefaultSort;
    sort.isDesc = true;
    // The column list of the screen. Only the partner name column differs between the two
    // directions.
    const QString head = QStringLiteral("select 0,id,passName,accountName,billNo,ubillNo,utype,%1,totalItemRow,"
                                        "totalAmount,remark,creator,createTime ")
                             .arg(dal.Direction().partnerName());
    return Ratio(
        measure, 2.0,
        [&] {
            const m_rptRecordSet r = dal.GetListForCondition(heads, {}, sort, head, QString());
            // A message text or an empty result counts as a failed search.
            if (!r.str_MsgBox.isEmpty() || r.recordCount == 0)
                ++failures;
        },
        [&] { reference.Refill(); });
}

}  // namespace

// The two refill ratios share one failure count with the untimed-reference full searches that
// follow.
std::vector<Bench::Line> Bench::BillListLines(const QString& dbPath)
{
    int failures = 0;
    dal_rpt_rkHead rk;
    dal_rpt_ckHead ck;
    std::vector<Line> lines = {refill("stock-in bill list, all bills", dbPath, rk, failures),
                               refill("stock-out bill list, all bills", dbPath, ck, failures)};
    // The cast gives the braced list one element type, so both directions run through the base
    // class.
    for (dal_rpt_billHead* dal : {static_cast<dal_rpt_billHead*>(&rk), static_cast<dal_rpt_billHead*>(&ck)}) {
        // Empty dates here, unlike the refill's fixed range.
        const ConditionList heads = dal_rpt_billHead::HeadConditions(QDate(), QDate(), QStringLiteral("3,4,"), true, true);
        m_PageInfor sort;
        sort.str_orderBy = dal_rpt_billHead::kDefaultSort;
        sort.isDesc = true;
        const std::string name = dal->Direction().report.table.toStdString() + " full search";
        lines.push_back(Time(name.c_str(), [&] {
            if (dal->GetListForCondition(heads, {}, sort, QString(), QString()).recordCount == 0)
                ++failures;
        }));
    }
    if (failures) {
        std::printf("%d bill-list searches failed\n", failures);
        // For a line with a reference, its ratio becomes 1000, which is far over its goal of 2.
        // Those lines then print "NOT MET", and the program exits non-zero.
        for (Line& l : lines)
            l.time = l.reference * 1000;  // fails its goal
    }
    return lines;
}
