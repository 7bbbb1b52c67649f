// Every report against the engine's floor, on a generated copy of the shipped database:
//   report_bench FILE                    a file made by gen_report_db (copied, never changed)
//   report_bench [--goods N] [--rows N]  generates one first (default 10,000 goods, 1,000,000 rows)
// Each ratio is the median of 7 alternating runs after a warm-up; one table of measure, time,
// reference, ratio and goal (a goal ends in its verdict, "met" or "NOT MET"), then the machine; the
// program exits non-zero when a goal is missed.
// A report's measures live in a file of their own (bench_<report>.cpp) and add their lines to the
// table below.
#include "BenchCommon.h"
#include "ReportDbGenerator.h"
#include "TestSupport.h"
#include "sqlHelper.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

using namespace Bench;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--memory"))
        return MemoryChild(args[2], args[3]);  // one search's memory, in a process of its own
    ReportDbGenerator::Size size;
    QString file;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--goods") && i + 1 < args.size())
            size.goods = args[++i].toInt();
        else if (args[i] == QLatin1String("--rows") && i + 1 < args.size())
            size.rows = args[++i].toInt();
        else if (args[i] == QLatin1String("--seed") && i + 1 < args.size())
            size.seed = args[++i].toUInt();
        else
            file = args[i];
    }
    TestSupport::ProgramFolder folder;
    if (!file.isEmpty()) {
        QFile::remove(folder.dbPath());
        if (!QFile::copy(file, folder.dbPath())) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
            return 2;
        }
        size.goods = int(sqlHelper::GetCount(QStringLiteral("*"), QStringLiteral("tb_goods_head")));
        sqlHelper::CloseConnection();
        std::printf("file %s: %d goods\n", qPrintable(file), size.goods);
    } else {
        QElapsedTimer made;
        made.start();
        ReportDbGenerator::Generate(folder.dbPath(), size);
        std::printf("generated %d goods and %d approved bill rows in %.1f s\n", size.goods, size.rows,
                    double(made.elapsed()) / 1000.0);
    }
    TestSupport::ActAsDepartment(1);
    const QString path = folder.dbPath();

    std::vector<Line> lines;
    int failures = 0;
    LedgerLines(path, lines, failures);
    for (auto* report : {&BillListLines, &DetailLines, &SumLines})
        for (const Line& l : report(path))
            lines.push_back(l);

    bool ok = failures == 0;
    std::printf("\n| measure | time | reference | ratio | goal |\n|---|---|---|---|---|\n");
    for (const Line& l : lines) {
        const double ratio = l.reference > 0 ? l.time / l.reference : 0;
        const bool met = l.goal <= 0 || ratio <= l.goal;
        ok = ok && met;
        char goal[32] = "-";
        if (l.goal > 0)
            std::snprintf(goal, sizeof goal, "<= %.1f %s", l.goal, met ? "met" : "NOT MET");
        if (l.reference <= 0) {  // a time printed without reference
            std::printf("| %s | %.3f %s | - | - | - |\n", l.measure.c_str(), l.time, l.unit.c_str());
            continue;
        }
        const std::string referenceUnit = !l.referenceUnit.empty() ? l.referenceUnit : l.unit == "ms" ? "ms" : "rows";
        std::printf("| %s | %.3f %s | %.3f %s | %.2f | %s |\n", l.measure.c_str(), l.time, l.unit.c_str(), l.reference,
                    referenceUnit.c_str(), ratio, goal);
    }
    std::printf("\nmachine: %d cores, SQLite %s; median of %d runs\n", QThread::idealThreadCount(), sqlite3_libversion(), kRuns);
    if (failures)
        std::printf("%d searches failed\n", failures);
    return ok ? 0 : 1;
}
