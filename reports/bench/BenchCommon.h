#pragma once
// What the report benchmark's measures share: the bare SQLite helpers of the references, the
// timing, the median and the table line. Each report's measures live in a file of their own and
// give their lines to report_bench's table.
#include "ReportDbGenerator.h"

#include "KeyedRecordset.h"
#include "ResultRecords.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace Bench {

constexpr int kRuns = 7;  // samples per ratio; one warm-up run more is not counted
// Every account type of the generated file, and the 0 the screens add to each list.
inline const QString kAccounts = ReportDbGenerator::AllAccounts();

inline void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(2);
    }
}

inline sqlite3_stmt* prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db, sql);
    return st;
}

inline void stepAll(sqlite3_stmt* st)
{
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    sqlite3_reset(st);
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double msOf(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

// One row of the table: ratio = time / reference, and the goal a ratio must not pass (0: printed
// without a goal). A line of another kind than times names its unit.
struct Line {
    std::string measure;
    double time;
    double reference;
    double goal;
    std::string unit = "ms";
    std::string referenceUnit = "";  // empty: "ms" for times, "rows" for other kinds
};

// A time printed without reference or goal: the median of kRuns runs after a warm-up.
inline Line Time(const char* measure, const std::function<void()>& work)
{
    std::vector<double> w;
    for (int run = 0; run < kRuns + 1; ++run) {
        const double a = msOf(work);
        if (run > 0)
            w.push_back(a);
    }
    return Line{measure, median(w), 0, 0};
}

// "VmRSS" or "VmHWM" of this process in kB.
inline long statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key)) + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Resets the peak resident size (VmHWM) to the current one.
inline void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// A ratio's samples: the measured side and its reference, run alternately kRuns + 1 times (the first
// run warms the caches and is not counted); gives the line of the medians.
inline Line Ratio(const char* measure, double goal, const std::function<void()>& work,
                  const std::function<void()>& reference)
{
    std::vector<double> w, r;
    for (int run = 0; run < kRuns + 1; ++run) {
        const double a = msOf(work);
        const double b = msOf(reference);
        if (run == 0)
            continue;
        w.push_back(a);
        r.push_back(b);
    }
    return Line{measure, median(w), median(r), goal};
}

constexpr int kPageReads = 200;  // page reads per sample
constexpr int kPageSize = 20;    // the report frame's first page size

// A report searched whole, sorted by goods name, with the report frame's first page size.
inline m_PageInfor ByName()
{
    m_PageInfor sort;
    sort.str_orderBy = QStringLiteral("goodsName");
    sort.int_PageSize = kPageSize;
    return sort;
}

// The page turns of a search's result: the next, the middle and the last page against the first,
// each page read by its keys (never by walking the result), kPageReads reads per sample.
inline void PageTurnLines(const std::string& report, KeyedRecordset& pages, std::vector<Line>& lines)
{
    pages.SetPageSize(kPageSize);
    const auto readPage = [&pages](int page) {
        return [&pages, page] {
            for (int k = 0; k < kPageReads; ++k)
                pages.SetAbsolutePage(page);
        };
    };
    const int last = pages.PageCount();
    const struct {
        const char* which;
        int page;
    } turns[] = {{"next", 2}, {"middle", std::max(1, last / 2)}, {"last", last}};
    for (const auto& turn : turns) {
        const std::string measure = report + " page turn: " + turn.which + " / first page";
        Line line = Ratio(measure.c_str(), 1.2, readPage(turn.page), readPage(1));
        line.time /= kPageReads;
        line.reference /= kPageReads;
        lines.push_back(line);
    }
}

// What one full search of a report takes in memory, measured in a process of its own: this
// program started again as "report_bench --memory <report> <program folder>" on the same file.
// There the same search is first run over the report's first rows alone (which fills the engine's
// caches and the private table and makes what a process makes once, such as the sort order's
// table, but frees nothing of a full result's size), then the full search runs once and its result
// is held. Held: what the process has allocated after the full search above what it had before
// it (memory freed and kept for reuse does not count, so it cannot hide what the search keeps);
// peak: the highest resident size during the search, above the size before (and since nothing
// of a full result's size was freed before, no memory an earlier search left behind hides it).
struct SearchMemory {
    int rows = 0;
    double heldBytes = 0;
    double peakBytes = 0;
    bool ok = false;
};
SearchMemory MeasureInOwnProcess(const char* report, const QString& programFolder);
// The two lines of a SearchMemory, bytes a row against their goals (0: the peak printed without).
void MemoryLines(const std::string& report, const SearchMemory& m, double heldGoal, double peakGoal,
                 std::vector<Line>& lines);
// The side of that process: points the data layer at the folder's database, warms, searches,
// prints what it measured; the program's exit code.
int MemoryChild(const QString& report, const QString& programFolder);
// Each report's search for MemoryChild (bench_<report>.cpp), its result kept to the rows `only`
// lets through (empty: every row).
m_rptRecordSet LedgerSearch(const ConditionList& only);
m_rptRecordSet DetailSearch(const ConditionList& only);

// Each report's lines, from its bench_<report>.cpp, on the measured file at `path` (the data
// layer already points at it); a failed search counts in `failures`.
void LedgerLines(const QString& path, std::vector<Line>& lines, int& failures);
std::vector<Line> BillListLines(const QString& dbPath);  // bench_heads.cpp
std::vector<Line> DetailLines(const QString& dbPath);    // bench_details.cpp
std::vector<Line> SumLines(const QString& dbPath);       // bench_sums.cpp

}  // namespace Bench
