// The two summaries against their floors: each rebuild over all accounts and two years of bill dates
// against one bare GROUP BY over the direction's rows with the same approval, account and date tests
// (the floor's accounts are the list the rebuild is given, the generator's every account).
#include "BenchCommon.h"
#include "dal_rpt_sum.h"

#include <QDate>
#include <QString>
#include <vector>


std::vector<Bench::Line> Bench::SumLines(const QString& dbPath)
{
    using namespace Bench;
    sqlite3* bare = nullptr;
    check(sqlite3_open_v2(dbPath.toUtf8().constData(), &bare, SQLITE_OPEN_READWRITE, nullptr), bare, "open");
    const QDate from(2023, 1, 1);
    const QDate to(2024, 12, 31);
    std::vector<Line> lines;
    for (const SumDirection* d : {&dal_rpt_sum::StockIn(), &dal_rpt_sum::StockOut()}) {
        const QString floorSql = QStringLiteral(
            "SELECT d.goodsId, SUM(d.qty * d.packQty), SUM(d.qty * d.weight) FROM %1 AS d JOIN %2 AS h ON d.headId = h.id"
            " WHERE h.ispass = 1 AND h.accountId IN (%3) AND h.createTime >= '%4' AND h.createTime <= '%5'"
            " GROUP BY d.goodsId")
                                     .arg(QLatin1String(d->bills.detailTable), QLatin1String(d->bills.headTable),
                                          kAccounts, from.toString(Qt::ISODate), to.toString(Qt::ISODate));
        sqlite3_stmt* floorStatement = prepare(bare, floorSql.toUtf8().constData());
        dal_rpt_sum dal(*d);
        const ConditionList sums = dal_rpt_sum::SumConditions(*d, QString(), QString(), from, to);
        int failures = 0;
        const std::string name = d->table.table.toStdString() + " rebuild, all accounts, two years";
        Line line = Ratio(name.c_str(), 2.0,
                          [&] {
                              if (!dal.insert_temp(kAccounts, sums).isResult)
                                  ++failures;
                          },
                          [&] { stepAll(floorStatement); });
        if (failures)
            line.time = 1e9;  // a failing rebuild fails the goal
        lines.push_back(line);
        m_PageInfor sort;
        sort.str_orderBy = QStringLiteral("goodsName");
        const std::string search = d->table.table.toStdString() + " full search, two years";
        lines.push_back(Time(search.c_str(), [&] {
            if (dal.GetListForCondition({}, sums, kAccounts, sort, QString(), QString()).recordCount == 0)
                ++failures;
        }));
        if (failures)
            lines[lines.size() - 2].time = 1e9;  // a failing search fails the rebuild's goal
        sqlite3_finalize(floorStatement);
    }
    sqlite3_close(bare);
    return lines;
}
