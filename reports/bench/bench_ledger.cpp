// The stock ledger's lines of the report benchmark.
#include "BenchCommon.h"
#include "dal_rpt_stock.h"
#include "sqlHelper.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace Bench {

namespace {
constexpr int kLookups = 200;    // one-item reads per sample

// The data class of the search measured in its own process: its report connection, and with it
// the caches and the private table the warm-up fills, is its own.
dal_rpt_stock& measuredLedger()
{
    static dal_rpt_stock dal;
    return dal;
}
}  // namespace

// The stock ledger: the rebuild over all accounts against the two bare GROUP BY sums over
// tb_rk_detail and tb_ck_detail with the same approval and account tests; GetStockQtyForGoodCode
// against a bare prepared SELECT of the same item's two sums; the next, middle and last page of
// a search sorted by name against its first page; the memory a full search holds and its peak,
// per row, each in a process of its own.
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
    const m_PageInfor sort = ByName();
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

    // Memory: what one full search holds and its peak, each row, in a process of its own. The
    // peak is the rebuild's: the engine groups every bill row in working memory bounded by its
    // cache, however few goods the result has, so it is printed without a goal.
    MemoryLines("ledger", MeasureInOwnProcess("ledger", QFileInfo(path).absolutePath() + QLatin1Char('/')), 16.0, 0,
                lines);
}

m_rptRecordSet LedgerSearch(const ConditionList& only)
{
    return measuredLedger().GetListForCondition(only, kAccounts, ByName(), QString(), QString());
}

}  // namespace Bench
