// The report export's memory: a ledger of N rows (default 500,000 goods items of one default unit)
// rebuilt, searched, then exported through the frame's road (the private rows streamed into the
// constant-memory workbook). Reports the program's resident size before the export and its peak
// during it; the goal is a peak within 100 MB above the size before, its verdict ("met" or "NOT MET")
// in the goal's column. Exits non-zero when it fails.
#include "BenchCommon.h"
#include "ExcelExport.h"
#include "TestSupport.h"
#include "dal_rpt_stock.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <sqlite3.h>

namespace {

using namespace Bench;

void generate(const QString& path, int goods)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* head = prepare(db, "insert into tb_goods_head (id,goodsTypeId,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,status)"
                                     " values (?1,0,'G'||?1,'货品'||?1,'500ml','hp',100,1,'启用')");
    sqlite3_stmt* unit = prepare(db, "insert into tb_goods_detail (id,headId,isDefault,unit,packQty,weight) values (?1,?1,1,'箱',12,0.5)");
    for (int g = 1; g <= goods; ++g) {
        sqlite3_bind_int(head, 1, g);
        stepAll(head);
        sqlite3_bind_int(unit, 1, g);
        stepAll(unit);
    }
    sqlite3_finalize(head);
    sqlite3_finalize(unit);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int goods = 500000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--rows"))
            goods = args[i + 1].toInt();
    TestSupport::ProgramFolder folder;
    TestSupport::ActAsDepartment(1);
    TestSupport::MessageRecorder messages;
    generate(folder.dbPath(), goods);

    dal_rpt_stock dal;
    m_PageInfor sort;
    sort.str_orderBy = QStringLiteral("goodsCode");
    sort.isDesc = true;
    const m_rptRecordSet result =
        dal.GetListForCondition(dal_rpt_stock::LedgerConditions(QString(), QString(), true), kAccounts, sort, QString(), QString());
    const long before = statusKb("VmRSS:");
    resetPeak();
    int rows = 0;
    const double ms = msOf([&] {
        GetvalueFunction::ExportRowsToExcel(
            [&](const std::function<void(const QStringList&)>& each) {
                rows = dal.StreamTexts(result.condition, &sort, true, each);
            },
            QStringLiteral("货品总账"), QStringLiteral("状态,货品类别,货品编码,货品名称"));
    });
    const long peak = statusKb("VmHWM:");
    const double aboveMb = double(peak - before) / 1024.0;
    const bool met = aboveMb <= 100.0;
    const bool ok = rows == goods && result.recordCount == goods && met;
    std::printf("| measure | rows | before MB | peak MB | above MB | goal | time s |\n|---|---|---|---|---|---|---|\n");
    std::printf("| ledger export, streamed | %d | %.1f | %.1f | %.1f | <= 100 %s | %.1f |\n", rows,
                double(before) / 1024.0, double(peak) / 1024.0, aboveMb, met ? "met" : "NOT MET", ms / 1000.0);
    std::printf("\nmachine: %d cores, SQLite %s\n", QThread::idealThreadCount(), sqlite3_libversion());
    if (rows != goods || result.recordCount != goods)
        std::printf("the search found %d rows and the export wrote %d, of %d\n", result.recordCount, rows, goods);
    return ok ? 0 : 1;
}
