// The stock ledger against the engine's floor, on a generated copy of the shipped database
// (default 10,000 goods and 1,000,000 approved bill rows; --goods N --rows N for other sizes):
// - the rebuild over all accounts against the two bare GROUP BY sums over tb_rk_detail and
//   tb_ck_detail with the same approval and account tests;
// - GetStockQtyForGoodCode against a bare prepared SELECT of the same item's two sums.
// Each figure is the median of 7 alternating runs; the program exits non-zero when a goal fails.
#include "BenchCommon.h"
#include "TestSupport.h"
#include "dal_rpt_stock.h"
#include "sqlHelper.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

std::vector<Bench::Line> BillListLines(const QString& dbPath);  // bench_heads.cpp
std::vector<Bench::Line> DetailLines(const QString& dbPath);  // bench_details.cpp

namespace {

using namespace Bench;

constexpr int kLookups = 200;  // one-item reads per sample

// Goods with 1-3 packing units (one default), approved bills of 1-30 rows over two accounts,
// about 55 % of the rows stock-in; a fixed seed gives the same file every time.
void generate(const QString& path, int goods, int rows)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    check(sqlite3_exec(db, "BEGIN; insert into tb_dictionary (id,utype,uname,parentId,orderBy,isstart) values (20,'goodsType','饮料',0,1,1)",
                       nullptr, nullptr, nullptr), db, "begin");
    QRandomGenerator rnd(38);
    sqlite3_stmt* head = prepare(db, "insert into tb_goods_head (id,goodsTypeId,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,status)"
                                     " values (?1,20,'G'||?1,'货品'||?1,'500ml','hp',100,1,'启用')");
    sqlite3_stmt* unit = prepare(db, "insert into tb_goods_detail (id,headId,isDefault,unit,packQty,weight) values (?1,?2,?3,'箱',?4,0.5)");
    int unitId = 0;
    const double packs[] = {1, 6, 12, 24};
    for (int g = 1; g <= goods; ++g) {
        sqlite3_bind_int(head, 1, g);
        stepAll(head);
        for (int u = 0, n = 1 + int(rnd.bounded(3)); u < n; ++u) {
            sqlite3_bind_int(unit, 1, ++unitId);
            sqlite3_bind_int(unit, 2, g);
            sqlite3_bind_int(unit, 3, u == 0 ? 1 : 0);
            sqlite3_bind_double(unit, 4, packs[rnd.bounded(4)]);
            stepAll(unit);
        }
    }
    const char* heads[] = {"insert into tb_rk_head (id,accountId,billNo,ispass,createTime) values (?1,?2,'rk-'||?1,1,'2024-01-01')",
                           "insert into tb_ck_head (id,accountId,billNo,ispass,createTime) values (?1,?2,'ck-'||?1,1,'2024-01-01')"};
    const char* details[] = {"insert into tb_rk_detail (headId,goodsId,qty,packQty,weight) values (?1,?2,?3,?4,?5)",
                             "insert into tb_ck_detail (headId,goodsId,qty,packQty,weight) values (?1,?2,?3,?4,?5)"};
    sqlite3_stmt* h[2] = {prepare(db, heads[0]), prepare(db, heads[1])};
    sqlite3_stmt* d[2] = {prepare(db, details[0]), prepare(db, details[1])};
    int bill = 0;
    for (int written = 0; written < rows;) {
        const int dir = rnd.bounded(100) < 55 ? 0 : 1;
        ++bill;
        sqlite3_bind_int(h[dir], 1, bill);
        sqlite3_bind_int(h[dir], 2, 3 + int(rnd.bounded(2)));
        stepAll(h[dir]);
        for (int r = 0, n = std::min(1 + int(rnd.bounded(30)), rows - written); r < n; ++r, ++written) {
            sqlite3_bind_int(d[dir], 1, bill);
            sqlite3_bind_int(d[dir], 2, 1 + int(rnd.bounded(goods)));
            sqlite3_bind_double(d[dir], 3, double(1 + rnd.bounded(2000)) / 100.0);
            sqlite3_bind_double(d[dir], 4, packs[rnd.bounded(4)]);
            sqlite3_bind_double(d[dir], 5, double(rnd.bounded(500)) / 100.0);
            stepAll(d[dir]);
        }
    }
    for (sqlite3_stmt* st : {head, unit, h[0], h[1], d[0], d[1]})
        sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT; ANALYZE;", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

}  // namespace

std::vector<Bench::Line> SumLines(const QString& dbPath);  // bench_sums.cpp

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int goods = 10000;
    int rows = 1000000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--goods"))
            goods = args[i + 1].toInt();
        if (args[i] == QLatin1String("--rows"))
            rows = args[i + 1].toInt();
    }
    TestSupport::ProgramFolder folder;
    TestSupport::ActAsDepartment(1);
    QElapsedTimer made;
    made.start();
    generate(folder.dbPath(), goods, rows);
    std::printf("generated %d goods and %d approved bill rows in %.1f s\n", goods, rows, double(made.elapsed()) / 1000.0);

    sqlite3* bare = nullptr;
    check(sqlite3_open_v2(folder.dbPath().toUtf8().constData(), &bare, SQLITE_OPEN_READWRITE, nullptr), bare, "open");
    const char* floorSql =
        "SELECT d.goodsId, SUM(d.qty * d.packQty), SUM(d.qty * d.weight) FROM %s AS d JOIN %s AS h ON d.headId = h.id"
        " WHERE h.ispass = 1 AND h.accountId IN (3,4,0) GROUP BY d.goodsId";
    char rkFloor[512], ckFloor[512];
    std::snprintf(rkFloor, sizeof rkFloor, floorSql, "tb_rk_detail", "tb_rk_head");
    std::snprintf(ckFloor, sizeof ckFloor, floorSql, "tb_ck_detail", "tb_ck_head");
    sqlite3_stmt* floorRk = prepare(bare, rkFloor);
    sqlite3_stmt* floorCk = prepare(bare, ckFloor);
    const char* itemSql =
        "SELECT SUM(d.qty * d.packQty), SUM(d.qty * d.weight) FROM %s AS d JOIN %s AS h ON d.headId = h.id"
        " WHERE h.ispass = 1 AND h.accountId IN (3,4,0) AND d.goodsId = ?1";
    char rkItem[512], ckItem[512];
    std::snprintf(rkItem, sizeof rkItem, itemSql, "tb_rk_detail", "tb_rk_head");
    std::snprintf(ckItem, sizeof ckItem, itemSql, "tb_ck_detail", "tb_ck_head");
    sqlite3_stmt* itemRk = prepare(bare, rkItem);
    sqlite3_stmt* itemCk = prepare(bare, ckItem);

    dal_rpt_stock dal;
    std::vector<double> rebuild, rebuildRef, lookup, lookupRef;
    int failures = 0;
    for (int run = 0; run < kRuns + 1; ++run) {  // the first run warms the caches and is not counted
        const double r = msOf([&] {
            const m_DBresult res = dal.insert_temp_rpt_stock(kAccounts);
            if (!res.isResult)
                ++failures;
        });
        const double f = msOf([&] {
            stepAll(floorRk);
            stepAll(floorCk);
        });
        if (run == 0)
            continue;
        rebuild.push_back(r);
        rebuildRef.push_back(f);
    }
    // The one-item reads in runs of their own, so that neither side reads after the other's scan.
    for (int run = 0; run < kRuns + 1; ++run) {
        const double l = msOf([&] {
            for (int k = 0; k < kLookups; ++k)
                dal.GetStockQtyForGoodCode(kAccounts, 1 + (run * kLookups + k * 37) % goods);
        });
        const double lr = msOf([&] {
            for (int k = 0; k < kLookups; ++k) {
                const int id = 1 + (run * kLookups + k * 37) % goods;
                sqlite3_bind_int(itemRk, 1, id);
                stepAll(itemRk);
                sqlite3_bind_int(itemCk, 1, id);
                stepAll(itemCk);
            }
        });
        if (run == 0)
            continue;
        lookup.push_back(l / kLookups);
        lookupRef.push_back(lr / kLookups);
    }
    for (sqlite3_stmt* st : {floorRk, floorCk, itemRk, itemCk})
        sqlite3_finalize(st);
    sqlite3_close(bare);

    std::vector<Line> lines = {
        {"ledger rebuild, all accounts", median(rebuild), median(rebuildRef), 2.0},
        {"GetStockQtyForGoodCode, one item", median(lookup), median(lookupRef), 2.0},
    };
    for (const Line& l : BillListLines(folder.dbPath())) lines.push_back(l);
    for (const Line& l : DetailLines(folder.dbPath())) lines.push_back(l);
    for (const Line& l : SumLines(folder.dbPath())) lines.push_back(l);
    bool ok = failures == 0;
    std::printf("\n| measure | time ms | reference ms | ratio | goal |\n|---|---|---|---|---|\n");
    for (const Line& l : lines) {
        const double ratio = l.time / l.reference;
        ok = ok && ratio <= l.goal;
        std::printf("| %s | %.3f | %.3f | %.2f | <= %.1f |\n", l.measure.c_str(), l.time, l.reference, ratio, l.goal);
    }
    std::printf("\nmachine: %d cores, SQLite %s; median of %d runs\n", QThread::idealThreadCount(), sqlite3_libversion(), kRuns);
    if (failures)
        std::printf("%d rebuilds failed\n", failures);
    return ok ? 0 : 1;
}
