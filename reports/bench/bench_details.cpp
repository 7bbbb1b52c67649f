// The detail lists' refill against the engine's floor, each direction over all its generated rows:
// the data class's rebuild (every account, both states) against a bare INSERT ... SELECT of the same
// rows with the same lookups into an identical private TEMP table, printf standing in for the
// system's number format, on a bare connection of the benchmark's own. Then, on the stock-in
// list searched over all its rows: the next, middle and last page against the first; what such a
// search holds and its peak, per row, each in a process of its own; the streamed export's peak
// above the size before it; and each direction's full search time (printed without goal).
#include "BenchCommon.h"
#include "ExcelExport.h"
#include "dal_rpt_ckDetail.h"
#include "dal_rpt_rkDetail.h"

#include <QDate>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using namespace Bench;

struct Side {
    const char* measure;
    const char* dir;           // rk / ck
    const char* partnerId;
    const char* partnerName;
    bool out;
};

// The shipped table's own definition made a TEMP table of the bare connection.
void copyTable(sqlite3* db, const QString& shipped, const QString& copy)
{
    sqlite3_stmt* st = prepare(db, "select sql from main.sqlite_master where type='table' and name=?1");
    const QByteArray name = shipped.toUtf8();
    sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    QString sql;
    if (sqlite3_step(st) == SQLITE_ROW)
        sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sql.replace(QStringLiteral("CREATE TABLE ") + shipped, QStringLiteral("CREATE TEMP TABLE ") + copy);
    check(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), db, "copy table");
}

Line refill(const Side& s, const QString& dbPath, dal_rpt_detail& dal)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    const QString copy = QStringLiteral("bench_%1Detail").arg(QLatin1String(s.dir));
    copyTable(db, dal.Direction().table.table, copy);
    const QString insert =
        QStringLiteral(
            "insert into %1( %2) SELECT a.id, a.headId, b.accountId, da.uname, b.ispass,"
            " iif(b.ispass = 0, '未审核', '已审核'), b.billNo, b.ubillNo, b.utypeId, du.uname, b.%3, b.%4, b.userId,"
            " a.rowNo, a.goodsTypeId, a.goodsTypeName, a.goodsId, a.goodsCode, a.goodsDetailCode, a.goodsName, g.pinyin,"
            " a.goodsDesc, a.unit, printf('%.3f', a.inPrice), %5 a.packQty, a.weight, a.qty, a.packQty * a.qty,"
            " printf('%.3f', a.packQty * a.qty / (SELECT packQty FROM tb_goods_detail WHERE isDefault = 1 AND headId = a.goodsId)),"
            " a.weight * a.qty, printf('%.3f', a.%6 * a.qty), a.locationId, l.locationCode, a.lotNo, a.remark, b.creator,"
            " substr(b.createTime, 1, 10)"
            " FROM tb_%7_detail AS a LEFT JOIN tb_%7_head AS b ON a.headId = b.id"
            " LEFT JOIN tb_dictionary AS da ON da.id = b.accountId LEFT JOIN tb_dictionary AS du ON du.id = b.utypeId"
            " LEFT JOIN tb_goods_head AS g ON g.id = a.goodsId LEFT JOIN tb_location AS l ON l.id = a.locationId"
            " where 1=1 and (b.accountId in (3,4,0)) and (b.ispass in (1,0,3))")
            .arg(copy, dal.Direction().table.fullColumns, QLatin1String(s.partnerId), QLatin1String(s.partnerName),
                 s.out ? QStringLiteral("printf('%.3f', a.salePrice),") : QString(),
                 s.out ? QStringLiteral("salePrice") : QStringLiteral("inPrice"), QLatin1String(s.dir));
    const QByteArray empty = (QStringLiteral("delete from ") + copy).toUtf8();
    const QByteArray fill = insert.toUtf8();
    sqlite3_stmt* del = prepare(db, empty.constData());
    sqlite3_stmt* ins = prepare(db, fill.constData());
    const ConditionList head = dal_rpt_detail::HeadConditions(QDate(), QDate(), QStringLiteral("3,4,"), true, true);
    int failures = 0;
    Line line = Ratio(
        s.measure, 2.0,
        [&] {
            if (!dal.RebuildRows(head).isResult)
                ++failures;
        },
        [&] {
            check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
            stepAll(del);
            stepAll(ins);
            check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
        });
    sqlite3_finalize(del);
    sqlite3_finalize(ins);
    sqlite3_close(db);
    if (failures)
        line.time = 1e12;  // a failed rebuild fails the goal
    return line;
}

}  // namespace

namespace {

const ConditionList& allRows()
{
    static const ConditionList head = dal_rpt_detail::HeadConditions(QDate(), QDate(), QStringLiteral("3,4,"), true, true);
    return head;
}

// The data class of the search measured in its own process: its report connection, and with it
// the caches and the private table the warm-up fills, is its own.
dal_rpt_rkDetail& measuredDetail()
{
    static dal_rpt_rkDetail dal;
    return dal;
}

// Page turns and the export's peak on the stock-in list searched whole; what such a search holds
// and its peak, per row, in a process of its own.
void pagesAndMemory(dal_rpt_detail& dal, const QString& dbPath, std::vector<Line>& lines, int& failures)
{
    const m_PageInfor sort = ByName();
    const m_rptRecordSet held = dal.GetListForCondition(allRows(), {}, sort, QString(), QString());
    if (!held.recordSet || held.recordCount == 0) {
        ++failures;
        return;
    }
    MemoryLines("stock-in detail", MeasureInOwnProcess("detail", QFileInfo(dbPath).absolutePath() + QLatin1Char('/')),
                16.0, 16.0, lines);

    PageTurnLines("stock-in detail", *held.recordSet, lines);

    // The export as the frame writes it: the private rows streamed into the constant-memory workbook.
    const long rssBefore = statusKb("VmRSS:");
    resetPeak();
    int exported = 0;
    const double ms = msOf([&] {
        GetvalueFunction::ExportRowsToExcel(
            [&](const std::function<void(const QStringList&)>& each) {
                exported = dal.StreamTexts(held.condition, &sort, true, each);
            },
            QStringLiteral("入库明细"), dal.Direction().table.exportColumns);
    });
    const long peak = statusKb("VmHWM:");
    if (exported != held.recordCount)
        ++failures;
    Line exportLine{"stock-in detail export, peak MB above before", double(peak - rssBefore) / 1024.0, 1.0, 100.0, "MB"};
    exportLine.referenceUnit = "MB";
    lines.push_back(exportLine);
    std::printf("stock-in detail export: %d rows in %.1f s; resident %.1f MB before, peak %.1f MB\n", exported,
                ms / 1000.0, double(rssBefore) / 1024.0, double(peak) / 1024.0);
}

Line fullSearch(const char* measure, dal_rpt_detail& dal, int& failures)
{
    const m_PageInfor sort = ByName();
    return Time(measure, [&] {
        if (dal.GetListForCondition(allRows(), {}, sort, QString(), QString()).recordCount == 0)
            ++failures;
    });
}

}  // namespace

m_rptRecordSet Bench::DetailSearch(const ConditionList& only)
{
    return measuredDetail().GetListForCondition(allRows(), only, ByName(), QString(), QString());
}

std::vector<Bench::Line> Bench::DetailLines(const QString& dbPath)
{
    dal_rpt_rkDetail in;
    dal_rpt_ckDetail out;
    std::vector<Line> lines = {
        refill({"stock-in detail refill, all rows", "rk", "supplierId", "supplierName", false}, dbPath, in),
        refill({"stock-out detail refill, all rows", "ck", "customerId", "customerName", true}, dbPath, out)};
    int failures = 0;
    pagesAndMemory(in, dbPath, lines, failures);
    lines.push_back(fullSearch("stock-in detail full search", in, failures));
    lines.push_back(fullSearch("stock-out detail full search", out, failures));
    if (failures) {
        std::printf("%d detail searches or exports failed\n", failures);
        lines.push_back(Line{"detail searches failed", double(failures), 1, 0.5, "searches"});
    }
    return lines;
}
