// Draws one month of the calendar over 1,000 and over 100,000 notes (the shown month holding the
// same 300 notes both times) and prints the times of FillMonth with its load_Events, their ratio,
// and the month query alone as the bare reference of each size. Then the note list over the
// 100,000 notes: page 1 and the last page, each against the same statements run without the screen.
// Each figure with a target ends in its verdict ("met" or "NOT MET"); the program exits non-zero
// when one is missed.
// Run: QT_QPA_PLATFORM=offscreen build/bench/calendar_bench
#include "FrmCalendar.h"
#include "dal_events.h"
#include "frm_qjcx.h"
#include "ProcessFuntion.h"
#include "m_SysVar.h"
#include "sqlHelper.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 15;
constexpr int kShownMonthNotes = 300;

// The median of several runs, in milliseconds.
double median(const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A figure line with its target and verdict; false when the ratio is above the target.
bool figureLine(const char* name, double ratio, double target)
{
    const bool met = ratio <= target;
    std::printf("%s: %.2f (at most %g) %s\n", name, ratio, target, met ? "met" : "NOT MET");
    return met;
}

// 300 notes in March 2024, the rest spread over the ten years 2014 to 2023.
void fill(int total)
{
    sqlHelper::ExecuteNonQuery(QStringLiteral("delete from tb_events"));
    const QString insert = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<@count) "
        "INSERT INTO tb_events (id,eventContent,createTime,createUserId,flgType,isStart) "
        "SELECT i, '日程内容' || i, "
        " CASE WHEN i<=@shown THEN strftime('%Y-%m-%d %H:%M:00','2024-03-01', '+' || (i % 31) || ' days',"
        "   '+' || (i % 1440) || ' minutes')"
        " ELSE strftime('%Y-%m-%d %H:%M:00','2014-01-01', '+' || (i % 3652) || ' days',"
        "   '+' || (i % 1440) || ' minutes') END,"
        " 1, CASE i % 3 WHEN 0 THEN '一般' WHEN 1 THEN '重要' ELSE '非常重要' END, 1 FROM n");
    sqlHelper::ExecuteNonQuery(insert, {{QStringLiteral("@count"), total}, {QStringLiteral("@shown"), kShownMonthNotes}});
}

const QString kMonthQuery = QStringLiteral(
    "SELECT substr(createTime,1,10) as iDate,flgType from tb_events where createTime>=@fromTime and "
    "createTime<@toTime order by ifnull(createTime,'')||'~'||CAST(id AS TEXT)||'^' asc ");

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    if (!QFile::copy(QStringLiteral(LINDARO_SHIPPED_DIR) + QStringLiteral("zdx.db"), folder + QStringLiteral("zdx.db"))) {
        std::fprintf(stderr, "no shipped database in %s\n", LINDARO_SHIPPED_DIR);
        return 1;
    }
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");

    std::printf("%-34s %12s %12s\n", "notes in tb_events", "1,000", "100,000");
    double fillTimes[2] = {0, 0};
    double bareTimes[2] = {0, 0};
    const int sizes[2] = {1000, 100000};
    for (int s = 0; s < 2; ++s) {
        fill(sizes[s]);
        FrmCalendar calendar;
        calendar.utxtYear->setText(QStringLiteral("2024"));
        calendar.uCombMonth->setCurrentIndex(2);
        calendar.show();
        QApplication::processEvents();
        fillTimes[s] = median([&] { calendar.FillMonth(); });
        bareTimes[s] = median([] {
            sqlHelper::rs1 = sqlHelper::ExecuteSql(kMonthQuery, {{QStringLiteral("@fromTime"), QStringLiteral("2024-03")},
                                                                 {QStringLiteral("@toTime"), QStringLiteral("2024-04")}});
            sqlHelper::CloseRecordset();
        });
    }
    std::printf("%-34s %10.2fms %10.2fms\n", "FillMonth with load_Events", fillTimes[0], fillTimes[1]);
    std::printf("%-34s %10.2fms %10.2fms\n", "bare month query", bareTimes[0], bareTimes[1]);
    std::printf("%-34s %12.2f %12.2f\n", "FillMonth / bare month query", fillTimes[0] / bareTimes[0],
                fillTimes[1] / bareTimes[1]);
    bool allMet = figureLine("FillMonth at 100,000 / at 1,000", fillTimes[1] / fillTimes[0], 2);

    // The note list over every note (100,000), 15 a page, in its default order.
    frm_qjcx list;
    list.chk_date->setChecked(false);
    list.btn_search_Click();
    const int lastPage = list.txt_MaxPageIndex->text().toInt();
    const dal_events::ListQuery query = dal_events().GetStrSql(false, QDate(), QString());
    auto bare = [&](int pageIndex) {
        return median([&] {
            int page = pageIndex;
            const QString sql = sqlHelper::GetPageSql(query.sql, page, 15, QStringLiteral("createTime"), true);
            const m_recordSet rs = sqlHelper::GetRecordSet(sql, query.sql);
            (void)rs;
        });
    };
    auto screen = [&](int pageIndex) {
        return median([&] {
            list.txt_PageIndex->setText(QString::number(pageIndex));
            list.load_listView();
        });
    };
    const double firstScreen = screen(1), lastScreen = screen(lastPage);
    const double firstBare = bare(1), lastBare = bare(lastPage);
    std::printf("\n%-34s %12s %12s\n", "note list, 100,000 notes", "page 1", "last page");
    std::printf("%-34s %10.2fms %10.2fms\n", "load_listView", firstScreen, lastScreen);
    std::printf("%-34s %10.2fms %10.2fms\n", "same statements without the screen", firstBare, lastBare);
    std::printf("%-34s %12.2f %12.2f\n", "load_listView / bare", firstScreen / firstBare, lastScreen / lastBare);
    allMet = figureLine("last page / page 1", lastScreen / firstScreen, 1.5) && allMet;
    allMet = figureLine("page 1 / bare", firstScreen / firstBare, 2) && allMet;
    sqlHelper::CloseConnection();
    return allMet ? 0 : 1;
}
