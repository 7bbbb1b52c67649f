// The stock ledger's lines of the report benchmark.
#include "BenchCommon.h"
#include "dal_rpt_stock.h"
#include "sqlHelper.h"

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace Bench {

namespace {
constexpr int kLookups = 200;    // one-item reads per sample
}  // namespace

// The stock ledger: the rebuild over all accounts against the two bare GROUP BY sums over
// tb_rk_detail and tb_ck_detail with the same approval and account tests; GetStockQtyForGoodCode
// against a bare prepared SELECT of the same item's two sums; the next, middle and last page of
// a search sorted by name against its first page; the memory a held search takes per row.
void LedgerLines(const QString& path, std::vector<Line>& lines, int& failures)
{
    sqlite3* bare = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &bare, SQLITE_OPEN_READWRITE, nullptr), bare, "open");
    const char* floorSql =
        "SELECT d.goodsId, SUM(d.qty * d.packQty), SUM(d.qty * d.weight) FROM %s AS d JOIN %s AS h ON d.headId = h.id"
        " WHERE h.ispass = 1 AND h.accountId IN (%s) GROUP BY d.goodsId";
    const QByteArray accounts = kAccounts.toUtf8();
    char rkFloor[512], ckFloor[512];
    std::snprintf(rkFloor, sizeof rkFloor, floorSql, "tb_rk_detail", "tb_rk_head", accounts.constData());
    std::snprintf(ckFloor, sizeof ckFloor, floorSql, "tb_ck_detail", "tb_ck_head", accounts.constData());
    sqlite3_stmt* floorRk = prepare(bare, rkFloor);
    sqlite3_stmt* floorCk = prepare(bare, ckFloor);
    const char* itemSql =
        "SELECT SUM(d.qty * d.packQty), SUM(d.qty * d.weight) FROM %s AS d JOIN %s AS h ON d.headId = h.id"
        " WHERE h.ispass = 1 AND h.accountId IN (%s) AND d.goodsId = ?1";
    char rkItem[512], ckItem[512];
    std::snprintf(rkItem, sizeof rkItem, itemSql, "tb_rk_detail", "tb_rk_head", accounts.constData());
    std::snprintf(ckItem, sizeof ckItem, itemSql, "tb_ck_detail", "tb_ck_head", accounts.constData());
    sqlite3_stmt* itemRk = prepare(bare, rkItem);
    sqlite3_stmt* itemCk = prepare(bare, ckItem);

    const int goods = int(sqlHelper::GetCount(QStringLiteral("*"), QStringLiteral("tb_goods_head")));
    dal_rpt_stock dal;
    lines.push_back(Ratio("ledger rebuild, all accounts", 2.0,
                          [&] {
                              if (!dal.insert_temp_rpt_stock(kAccounts).isResult)
                                  ++failures;
                          },
                          [&] {
                              stepAll(floorRk);
                              stepAll(floorCk);
                          }));
    // The one-item reads in runs of their own, so that neither side reads after the other's scan.
    int run = 0;
    Line lookup = Ratio("GetStockQtyForGoodCode, one item", 0,
                        [&] {
                            ++run;
                            for (int k = 0; k < kLookups; ++k)
                                dal.GetStockQtyForGoodCode(kAccounts, 1 + (run * kLookups + k * 37) % goods);
                        },
                        [&] {
                            for (int k = 0; k < kLookups; ++k) {
                                const int id = 1 + (run * kLookups + k * 37) % goods;
                                sqlite3_bind_int(itemRk, 1, id);
                                stepAll(itemRk);
                                sqlite3_bind_int(itemCk, 1, id);
                                stepAll(itemCk);
                            }
                        });
    lookup.time /= kLookups;
    lookup.reference /= kLookups;
    lines.push_back(lookup);
    for (sqlite3_stmt* st : {floorRk, floorCk, itemRk, itemCk})
        sqlite3_finalize(st);
    sqlite3_close(bare);

    // Page turns: each page read by its keys, never by walking the result.
    m_PageInfor sort;
    sort.str_orderBy = QStringLiteral("goodsName");
    sort.int_PageSize = kPageSize;
    const m_rptRecordSet result = dal.GetListForCondition({}, kAccounts, sort, QString(), QString());
    if (!result.recordSet) {
        ++failures;
        return;
    }
    PageTurnLines("ledger", *result.recordSet, lines);

    lines.push_back(Time("ledger full search", [&] {
        if (!dal.GetListForCondition({}, kAccounts, sort, QString(), QString()).recordSet)
            ++failures;
    }));

    // Memory: what a held search adds, per result row, after a warm-up search of the same report.
    {
        m_rptRecordSet warm = dal.GetListForCondition({}, kAccounts, sort, QString(), QString());
        warm = m_rptRecordSet();
    }
    const double before = residentBytes();
    const m_rptRecordSet held = dal.GetListForCondition({}, kAccounts, sort, QString(), QString());
    const double after = residentBytes();
    lines.push_back(Line{"ledger search held, bytes a row", std::max(0.0, after - before), double(std::max(1, held.recordCount)),
                         16.0, "bytes"});
    std::printf("ledger search: %d rows; resident %.1f MB before, %.1f MB after\n", held.recordCount, before / 1048576.0,
                after / 1048576.0);
}

}  // namespace Bench
