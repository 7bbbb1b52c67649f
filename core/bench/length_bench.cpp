// What the length of an id list, a parameter set and a batch costs in the data layer: each measure is
// taken at n and at 10 n on a copy of the shipped database, each figure the median of the runs
// after one warm-up of each length (the two lengths alternate within the runs), and printed as the
// ratio of the two. Work in proportion to the length gives a ratio near 10; the goal is 12. Each
// line ends in its verdict ("met" or "NOT MET"); the program exits non-zero when one is missed.
// The process keeps the memory it frees (the allocator neither returns it to the system nor maps
// large blocks apart), so that after its warm-up each length works in memory it has touched before:
// the system's first touch of a page, on a virtual machine tens of microseconds, would otherwise
// fall on whichever length outgrows the memory the allocator happens to keep (--system-heap: as
// the allocator does by itself).
//   length_bench [--runs N] [--system-heap]
#include "KeyValue.h"
#include "ReportConnection.h"
#include "TestSupport.h"
#include "sqlHelper.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <vector>

namespace {

constexpr double kGoal = 12.0;
constexpr int kRows = 50000;  // rows of the table the lists select from

const QString kListRead = QStringLiteral("select id,v from t_bench where id in (@ids)");
const QString kBatchInsert = QStringLiteral("insert into t_batch (id,v) values (@id,@v)");

// A session list of n ids (every other row, highest last) ending in 0, as a login reads it.
QString sessionList(int n)
{
    QStringList ids;
    ids.reserve(n + 1);
    for (int i = 1; i <= n; ++i)
        ids << QString::number(2 * i);
    ids << QStringLiteral("0");
    return ids.join(QLatin1Char(','));
}

void expectRows(const RecordsetPtr& rs, int n)
{
    if (!rs || rs->RecordCount() != n) {
        std::fprintf(stderr, "the list read %d rows, not %d\n", rs ? rs->RecordCount() : -1, n);
        std::exit(2);
    }
}

struct Measure {
    const char* name;
    int n;
    std::function<void(int n)> once;         // one operation at length n, timed
    std::function<void()> after = nullptr;   // put back what it changed, not timed
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 7;
    bool keepMemory = true;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--runs" && i + 1 < argc)
            runs = std::max(5, QByteArray(argv[++i]).toInt());
        else if (QByteArray(argv[i]) == "--system-heap")
            keepMemory = false;
    }
    if (keepMemory) {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    }

    TestSupport::ProgramFolder folder;
    if (!folder.isValid() || !QFile::exists(folder.dbPath())) {
        std::fprintf(stderr, "no shipped database at %s\n", qPrintable(TestSupport::ShippedDir()));
        return 1;
    }
    sqlHelper::ExecuteNonQuery(QStringLiteral("create table t_bench (id INTEGER PRIMARY KEY, v TEXT)"));
    sqlHelper::ExecuteNonQuery(QStringLiteral("create table t_batch (id INTEGER PRIMARY KEY, v TEXT)"));
    sqlHelper::ExecuteNonQuery(QStringLiteral("insert into t_bench (id,v) select x,'库位'||x from (with recursive "
                                              "c(x) as (select 1 union all select x+1 from c where x<@rows) "
                                              "select x from c)"),
                               {{QStringLiteral("@rows"), kRows}});
    ReportConnection report;
    report.MakeCurrent();

    const std::vector<Measure> measures = {
        {"a select over an id list (shared connection)", 2000,
         [](int n) {
             const Params ids{{QStringLiteral("@ids"), SqlValue::IdList(sessionList(n))}};
             expectRows(sqlHelper::ExecuteSql(kListRead, ids), n);
         }},
        {"a select over an id list (report connection)", 2000,
         [&report](int n) {
             const Params ids{{QStringLiteral("@ids"), SqlValue::IdList(sessionList(n))}};
             expectRows(report.Execute(kListRead, ids), n);
         }},
        // Near its goal with nothing in it growing faster than the length. A set's list of names and
        // its table of slots grow in steps, and what a name costs depends on where the length falls
        // between two steps, not on the length: building both sets took 1,963 instructions a name
        // at 2,000 names (just below a step of both), 2,179 at 2,400, 2,004 at 18,000 and 2,072 at
        // 20,000 (past a step of both). And the two sets of 20,000 names (112 bytes a name in each
        // list, its text, the slots: some 6 MB) work from the processor's third-level cache, where
        // those of 2,000 (under 1 MB) stay in its second.
        {"a Params of n names built and run", 2000,
         [](int n) {
             // built name by name (each name looked for first), a name given again, appended to
             // a set of its own (as the conditions' values are), and a statement bound from it
             Params names;
             for (int i = 0; i < n; ++i)
                 names.Add(QStringLiteral("@p") + QString::number(i), i);
             names.Add(QStringLiteral("@p0"), n);
             Params all{{QStringLiteral("@first"), 0}};
             all.Append(names);
             if (all.Count() != n + 1)
                 std::exit(2);
             const QString last = QStringLiteral("@p") + QString::number(n - 1);
             const RecordsetPtr rs = sqlHelper::ExecuteSql(
                 QStringLiteral("select @first+@p0+") + last + QStringLiteral(" as s"), all);
             if (rs->Fields(0).toLongLong() != 2 * n - 1)
                 std::exit(2);
         }},
        {"a KeyValue batch of n statements built and run", 2000,
         [](int n) {
             KeyValue batch;
             for (int i = 1; i <= n; ++i)
                 batch.AddItem(QString::number(i), kBatchInsert,
                               {{QStringLiteral("@id"), i},
                                {QStringLiteral("@v"), QStringLiteral("行") + QString::number(i)}});
             if (!sqlHelper::ExecuteSqlTran(batch).isResult)
                 std::exit(2);
         },
         [] { sqlHelper::ExecuteNonQuery(QStringLiteral("delete from t_batch")); }},
    };

    std::printf("length_bench: %d runs after a warm-up, %d cores, %s; goal: the time at 10 n within %.0f times "
                "the time at n\n",
                runs, QThread::idealThreadCount(), keepMemory ? "freed memory kept" : "the system's heap", kGoal);
    std::printf("\n| measure | n | at n | at 10 n | ratio | goal |\n|---|---|---|---|---|---|\n");
    bool allMet = true;
    for (const Measure& m : measures) {
        std::vector<double> times[2];
        const auto timeOnce = [&m](int n) {
            QElapsedTimer t;
            t.start();
            m.once(n);
            const double ms = double(t.nsecsElapsed()) / 1e6;
            if (m.after)
                m.after();
            return ms;
        };
        timeOnce(m.n);
        timeOnce(10 * m.n);
        for (int run = 0; run < runs; ++run) {
            for (int half = 0; half < 2; ++half) {
                const int which = (run + half) % 2;  // which length goes first
                times[which].push_back(timeOnce(which ? 10 * m.n : m.n));
            }
        }
        const double small = median(times[0]), large = median(times[1]);
        const double ratio = large / small;
        const bool met = ratio <= kGoal;
        allMet = allMet && met;
        std::printf("| %s | %d | %.2f ms | %.2f ms | %.2f | ≤ %.0f %s |\n", m.name, m.n, small, large, ratio, kGoal,
                    met ? "met" : "NOT MET");
        std::fflush(stdout);
    }
    std::printf("\n%s\n", allMet ? "every ratio within its goal" : "SOME RATIO ABOVE ITS GOAL");
    return allMet ? 0 : 1;
}
