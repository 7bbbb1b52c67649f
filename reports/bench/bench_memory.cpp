// The memory a full search takes, each measured in a process of its own (see BenchCommon.h).
#include "BenchCommon.h"
#include "ProcessFuntion.h"
#include "TestSupport.h"
#include "m_SysVar.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <cstdio>
#include <malloc.h>

namespace Bench {

namespace {
constexpr const char* kMemoryLine = "MEMORY";
constexpr int kWarmRows = 200;  // the rows of the warm-up search

// The bytes the process has allocated and not freed (the engine's included: it allocates through
// malloc); what was freed and stays resident for reuse does not count.
double allocatedBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
}
}  // namespace

SearchMemory MeasureInOwnProcess(const char* report, const QString& programFolder)
{
    SearchMemory m;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--memory"), QString::fromLatin1(report), programFolder});
    if (!child.waitForFinished(30 * 60 * 1000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s memory: %s\n", report, child.readAllStandardError().constData());
        return m;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 4 && f[0] == kMemoryLine) {
            m.rows = f[1].toInt();
            m.heldBytes = std::max(0.0, f[2].toDouble());
            m.peakBytes = std::max(0.0, f[3].toDouble());
            m.ok = m.rows > 0;
        }
    }
    return m;
}

void MemoryLines(const std::string& report, const SearchMemory& m, double heldGoal, double peakGoal,
                 std::vector<Line>& lines)
{
    const double rows = std::max(1, m.rows);
    // a search that failed fails the goals
    lines.push_back(Line{report + " search held, bytes a row (own process)", m.ok ? m.heldBytes : 1e12, rows,
                         heldGoal, "bytes"});
    lines.push_back(Line{report + " search peak, bytes a row (own process)", m.ok ? m.peakBytes : 1e12, rows,
                         peakGoal, "bytes"});
    std::printf("%s search in its own process: %d rows; %.2f MB allocated and held after it, resident peak %.2f MB "
                "above the size before\n",
                report.c_str(), m.rows, m.heldBytes / 1048576.0, m.peakBytes / 1048576.0);
}

int MemoryChild(const QString& report, const QString& programFolder)
{
    // the parent's program folder and database, as TestSupport::ProgramFolder sets up its own
    TestSupport::CatchProgramEnd();
    ProcessFuntion::SetAppFolder(programFolder);
    SysVar = m_SysVar();
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    TestSupport::ActAsDepartment(1);
    const bool ledger = report == QLatin1String("ledger");
    if (!ledger && report != QLatin1String("detail"))
        return 2;
    const auto search = ledger ? &LedgerSearch : &DetailSearch;
    const ConditionList firstRows{m_condition(QStringLiteral("rowid"), QStringLiteral("<="), kWarmRows)};
    if (search(firstRows).recordCount == 0)
        return 1;
    const double allocatedBefore = allocatedBytes();
    const long residentBefore = statusKb("VmRSS:");
    resetPeak();
    const m_rptRecordSet held = search({});
    const long peak = statusKb("VmHWM:");
    const double allocatedAfter = allocatedBytes();
    if (!held.recordSet)
        return 1;
    std::printf("%s %d %.0f %.0f\n", kMemoryLine, held.recordCount, allocatedAfter - allocatedBefore,
                double(peak - residentBefore) * 1024.0);
    return 0;
}

}  // namespace Bench
