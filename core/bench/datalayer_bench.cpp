// The data layer at the engine's own speed: single writes, bill-sized batches and point reads
// through sqlHelper, against the same work on a bare SQLite connection with prepared statements,
// each on its own copy of the shipped database, synchronous FULL on both sides. The two sides
// alternate within each run; each figure is the median of the runs, per operation. Each line ends
// in its verdict against its figure ("met" or "NOT MET"), and the program exits non-zero when one is
// missed; with --only (one side alone, for a profiler) there is no ratio and no verdict.
//   datalayer_bench [--quick] [--runs N] [--reads] [--only dl|bare]
#include "KeyValue.h"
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

namespace {

// Eighteen named parameters; SQLite numbers them 1 to 18 in the order they first appear, and
// Bare::insert binds by those numbers, so the column order here and there must agree.
const QString kInsertRow = QStringLiteral(
    "insert into tb_rk_detail (id,headId,rowNo,goodsTypeId,goodsTypeName,goodsId,goodsCode,goodsDetailCode,"
    "goodsName,goodsDesc,unit,inPrice,packQty,weight,qty,locationId,lotNo,remark) values (@id,@headId,@rowNo,"
    "@goodsTypeId,@goodsTypeName,@goodsId,@goodsCode,@goodsDetailCode,@goodsName,@goodsDesc,@unit,@inPrice,"
    "@packQty,@weight,@qty,@locationId,@lotNo,@remark)");
// Its one parameter, @id, is index 1 on the bare side.
const QString kPointRead = QStringLiteral("select goodsName From tb_rk_detail where 1=1  and id=@id");

// One bill row, the values a bill screen hands to its data class (which names its parameters
// with QStringLiteral, as the data classes do).
struct Row {
    qint64 id, headId;
    int rowNo;
    qint64 goodsTypeId;
    QString goodsTypeName;
    qint64 goodsId;
    QString goodsCode, goodsDetailCode, goodsName, goodsDesc, unit;
    double inPrice, packQty, weight, qty;
    qint64 locationId;
    QString lotNo, remark;
};

// Every value is derived from the id. Example: id 100005 gives n = 100005 % 997 = 305, so
// goodsCode "G305"; inPrice is 12.5 + 100005 % 7 = 12.5 + 3 = 15.5, and rowNo 1 gives qty 1 % 9 +
// 1 = 2.
Row makeRow(qint64 id, qint64 headId, int rowNo)
{
    const QString n = QString::number(id % 997);
    return Row{id, headId, rowNo, 3, QStringLiteral("五金"), id % 997, QStringLiteral("G") + n,
               QStringLiteral("G") + n + QStringLiteral("-01"), QStringLiteral("内六角螺钉 M") + n,
               QStringLiteral("不锈钢"), QStringLiteral("盒"), 12.5 + double(id % 7), 10.0, 0.35, double(rowNo % 9 + 1), 2,
               QStringLiteral("L2026-") + n, QString()};
}

Params paramsOf(const Row& r)
{
    // The keys must match the @names in kInsertRow.
    return Params{{QStringLiteral("@id"), r.id},
                  {QStringLiteral("@headId"), r.headId},
                  {QStringLiteral("@rowNo"), r.rowNo},
                  {QStringLiteral("@goodsTypeId"), r.goodsTypeId},
                  {QStringLiteral("@goodsTypeName"), r.goodsTypeName},
                  {QStringLiteral("@goodsId"), r.goodsId},
                  {QStringLiteral("@goodsCode"), r.goodsCode},
                  {QStringLiteral("@goodsDetailCode"), r.goodsDetailCode},
                  {QStringLiteral("@goodsName"), r.goodsName},
                  {QStringLiteral("@goodsDesc"), r.goodsDesc},
                  {QStringLiteral("@unit"), r.unit},
                  {QStringLiteral("@inPrice"), r.inPrice},
                  {QStringLiteral("@packQty"), r.packQty},
                  {QStringLiteral("@weight"), r.weight},
                  {QStringLiteral("@qty"), r.qty},
                  {QStringLiteral("@locationId"), r.locationId},
                  {QStringLiteral("@lotNo"), r.lotNo},
                  {QStringLiteral("@remark"), r.remark}};
}

// ---- the bare side ---------------------------------------------------------------------------

void check(sqlite3* db, int rc, int expected = SQLITE_OK)
{
    // Any unexpected result code ends the whole program with exit code 1, after SQLite's message.
    if (rc != expected) {
        std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

void bindText(sqlite3_stmt* st, int index, const QString& text)
{
    const QByteArray t = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes; t goes away when this function returns.
    sqlite3_bind_text(st, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

class Bare {
public:
    // The four statements are prepared once and reused, so the bare side measures stepping and
    // binding, not preparing.
    explicit Bare(const QString& path)
    {
        // READWRITE without CREATE: the file must already exist, which the copy made in main
        // provides.
        check(m_db, sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr));
        // Waits up to 5000 ms for a lock instead of failing at once with SQLITE_BUSY.
        sqlite3_busy_timeout(m_db, 5000);
        check(m_db, sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr));
        m_insert = prepare(kInsertRow);
        m_read = prepare(kPointRead);
        // IMMEDIATE takes the write lock at BEGIN rather than at the first insert.
        m_begin = prepare(QStringLiteral("BEGIN IMMEDIATE"));
        m_commit = prepare(QStringLiteral("COMMIT"));
    }
    ~Bare()
    {
        // Every statement is finalised before the close; sqlite3_close refuses to close a
        // connection whose statements are still open.
        for (sqlite3_stmt* st : {m_insert, m_read, m_begin, m_commit})
            sqlite3_finalize(st);
        sqlite3_close(m_db);
    }

    QString single(const char* sql)
    {
        sqlite3_stmt* st = prepare(QString::fromUtf8(sql));
        check(m_db, sqlite3_step(st), SQLITE_ROW);
        const QString out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    }

    void insert(const Row& r)
    {
        // Each call binds all eighteen values anew; the reset after the step returns the statement
        // to its start for the next row.
        sqlite3_stmt* st = m_insert;
        sqlite3_bind_int64(st, 1, r.id);
        sqlite3_bind_int64(st, 2, r.headId);
        sqlite3_bind_int64(st, 3, r.rowNo);
        sqlite3_bind_int64(st, 4, r.goodsTypeId);
        bindText(st, 5, r.goodsTypeName);
        sqlite3_bind_int64(st, 6, r.goodsId);
        bindText(st, 7, r.goodsCode);
        bindText(st, 8, r.goodsDetailCode);
        bindText(st, 9, r.goodsName);
        bindText(st, 10, r.goodsDesc);
        bindText(st, 11, r.unit);
        sqlite3_bind_double(st, 12, r.inPrice);
        sqlite3_bind_double(st, 13, r.packQty);
        sqlite3_bind_double(st, 14, r.weight);
        sqlite3_bind_double(st, 15, r.qty);
        sqlite3_bind_int64(st, 16, r.locationId);
        bindText(st, 17, r.lotNo);
        bindText(st, 18, r.remark);
        check(m_db, sqlite3_step(st), SQLITE_DONE);
        sqlite3_reset(st);
    }
    void begin() { run(m_begin); }
    void commit() { run(m_commit); }

    // Empty text when no row has that id, which the caller treats as a failure.
    QString read(qint64 id)
    {
        sqlite3_bind_int64(m_read, 1, id);
        QString out;
        if (sqlite3_step(m_read) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_read, 0)),
                                    sqlite3_column_bytes(m_read, 0));
        sqlite3_reset(m_read);
        return out;
    }

private:
    // Any error in preparing ends the program through check.
    sqlite3_stmt* prepare(const QString& sql)
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        check(m_db, sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &st, nullptr));
        return st;
    }
    void run(sqlite3_stmt* st)
    {
        check(m_db, sqlite3_step(st), SQLITE_DONE);
        sqlite3_reset(st);
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_read = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
};

// ---- the measures ----------------------------------------------------------------------------

struct Side {
    // Each side counts on its own from the same start, so both write the same ids into their own
    // databases.
    qint64 nextId = 100000;  // ids above the shipped rows
};

// figure is the highest ratio of data-layer time to bare time that still counts as met.
struct Measure {
    const char* name;
    double figure;
    int count;                                   // operations per run
    std::function<void(int, Side&)> dataLayer;   // one operation
    std::function<void(int, Side&)> bare;
};

// Sorts a copy. Example: {3, 1, 2} gives 2, and {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

QString timeText(double us)
{
    // Example: 1500 µs is shown as "1.50 ms" and 12.34 µs as "12.3 µs".
    return us >= 1000 ? QString::number(us / 1000, 'f', 2) + QStringLiteral(" ms")
                      : QString::number(us, 'f', 1) + QStringLiteral(" µs");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 7;
    int scale = 1;
    bool readsOnly = false;  // only the point reads, on rows written beforehand
    QByteArray only;         // "dl" or "bare": run one side alone (for a profiler)
    // Unknown arguments are ignored, as is --only or --runs with no value after it.
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--quick")
            scale = 10;
        else if (QByteArray(argv[i]) == "--reads")
            readsOnly = true;
        else if (QByteArray(argv[i]) == "--only" && i + 1 < argc)
            only = QByteArray(argv[++i]);
        else if (QByteArray(argv[i]) == "--runs" && i + 1 < argc)
            runs = QByteArray(argv[++i]).toInt();
    }

    TestSupport::ProgramFolder folder;
    if (!folder.isValid() || !QFile::exists(folder.dbPath())) {
        std::fprintf(stderr, "no shipped database at %s\n", qPrintable(TestSupport::ShippedDir()));
        return 1;
    }
    // The bare side's copy sits in the same folder, so both sides start from the same content.
    const QString barePath = folder.path() + QStringLiteral("bare.db");
    QFile::copy(folder.dbPath(), barePath);
    Bare bare(barePath);
    Side dl, bs;

    // The data layer's settings are read through its own query so that the header line can set
    // them beside the bare connection's.
    const QString dlSync = sqlHelper::ExecuteSql(QStringLiteral("select synchronous from pragma_synchronous"))->Text(
        QStringLiteral("synchronous"));
    const QString dlMode = sqlHelper::ExecuteSql(QStringLiteral("select journal_mode from pragma_journal_mode"))->Text(
        QStringLiteral("journal_mode"));
    std::printf("datalayer_bench: %d runs, %d cores; data layer synchronous=%s journal=%s, bare synchronous=%s journal=%s\n",
                runs, QThread::idealThreadCount(), qPrintable(dlSync), qPrintable(dlMode),
                qPrintable(bare.single("PRAGMA synchronous")), qPrintable(bare.single("PRAGMA journal_mode")));

    // What the check at the next statement after a write costs: "linkDB.ini" read again and the
    // database file looked up (the data layer then compares the file's identity).
    {
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < 2000; ++i)
                sqlHelper::DatabasePath();
            // Nanoseconds divided by 1000 and by the 2000 calls give microseconds per call.
            times.push_back(double(t.nsecsElapsed()) / 1000.0 / 2000);
        }
        std::printf("linkDB.ini read again and the file looked up: %.1f µs per open after a write\n", median(times));
    }

    const int batchRows = 200;
    // --quick divides the counts by 10: 200, 200, 20 batches and 2000 reads.
    std::vector<Measure> measures = {
        {"one insert per ExecuteSqlTran", 1.5, 2000 / scale,
         [](int, Side& s) {
             KeyValue batch;
             // One insert as a one-item transaction; any failure ends the program.
             batch.AddItem(kInsertRow, paramsOf(makeRow(s.nextId++, 1, 1)));
             if (!sqlHelper::ExecuteSqlTran(batch).isResult)
                 std::exit(1);
         },
         [&bare](int, Side& s) {
             // The bare side wraps its single insert in an explicit transaction to match.
             bare.begin();
             bare.insert(makeRow(s.nextId++, 1, 1));
             bare.commit();
         }},
        {"ExecuteNonQuery (autocommit insert)", 1.5, 2000 / scale,
         [](int, Side& s) { sqlHelper::ExecuteNonQuery(kInsertRow, paramsOf(makeRow(s.nextId++, 1, 1))); },
         [&bare](int, Side& s) { bare.insert(makeRow(s.nextId++, 1, 1)); }},
        {"a batch of 200 inserts", 2.0, 200 / scale,
         [](int, Side& s) {
             KeyValue batch;
             for (int r = 1; r <= batchRows; ++r) {
                 const Row row = makeRow(s.nextId++, 2, r);
                 batch.AddItem(QString::number(row.id), kInsertRow, paramsOf(row));
             }
             if (!sqlHelper::ExecuteSqlTran(batch).isResult)
                 std::exit(1);
         },
         [&bare](int, Side& s) {
             bare.begin();
             for (int r = 1; r <= batchRows; ++r)
                 bare.insert(makeRow(s.nextId++, 2, r));
             bare.commit();
         }},
        {"a point read by key (GetFieldValue)", 1.3, 20000 / scale,
         [](int i, Side&) {
             // 7919 shares no factor with 4000, so i from 0 to 3999 visits each id from 100000 to
             // 103999 once. Example: i = 1 gives 100000 + 3919 = 103919, and i = 2 gives 100000 +
             // 15838 % 4000 = 103838. A missing row reads as empty and ends the program.
             const qint64 id = 100000 + (qint64(i) * 7919) % 4000;
             if (sqlHelper::GetFieldValue(QStringLiteral("goodsName"), QStringLiteral("tb_rk_detail"),
                                          QStringLiteral(" and id=@id"), {{QStringLiteral("@id"), id}})
                     .toString()
                     .isEmpty())
                 std::exit(1);
         },
         [&bare](int i, Side&) {
             const qint64 id = 100000 + (qint64(i) * 7919) % 4000;
             if (bare.read(id).isEmpty())
                 std::exit(1);
         }},
    };

    // 4000 / 200 = 20 batches write exactly ids 100000 to 103999 on each side, the span the reads
    // cover; then the first three measures are dropped, leaving only the reads. This depends on
    // index 2 being the batch measure.
    if (readsOnly) {
        for (int r = 0; r < 4000 / batchRows; ++r) {
            measures[2].dataLayer(0, dl);
            measures[2].bare(0, bs);
        }
        measures.erase(measures.begin(), measures.begin() + 3);
    }

    std::printf("\n| measure | data layer | bare | ratio | figure |\n|---|---|---|---|---|\n");
    bool allWithin = true;
    for (const Measure& m : measures) {
        std::vector<double> dlTimes, bareTimes;
        // Each run alternates the two sides in slices, so that a change of the machine's load
        // falls on both alike.
        const int slices = std::min(m.count, 20);
        for (int run = 0; run < runs; ++run) {
            qint64 ns[2] = {0, 0};
            int done = 0;
            for (int slice = 0; slice < slices; ++slice) {
                // Integer division spreads any remainder over the slices, and the last end is
                // always m.count.
                const int end = m.count * (slice + 1) / slices;
                for (int half = 0; half < 2; ++half) {
                    // Within a slice the two halves are opposite sides, and the side that goes
                    // first flips with each slice and each run: run 0, slice 0 starts with the
                    // data layer, and slice 1 with the bare side.
                    const bool dataLayerNow = (run + slice + half) % 2 == 0;  // which side goes first
                    // With --only, the other side's half is skipped; its time stays 0 and is
                    // reported as 0.
                    if (!only.isEmpty() && only != (dataLayerNow ? "dl" : "bare"))
                        continue;
                    QElapsedTimer t;
                    t.start();
                    for (int i = done; i < end; ++i)
                        dataLayerNow ? m.dataLayer(i, dl) : m.bare(i, bs);
                    ns[dataLayerNow ? 0 : 1] += t.nsecsElapsed();
                }
                done = end;
            }
            // Example: 3,000,000 ns over 2000 operations gives 1.5 µs per operation.
            dlTimes.push_back(double(ns[0]) / 1000.0 / m.count);
            bareTimes.push_back(double(ns[1]) / 1000.0 / m.count);
        }
        const double a = median(dlTimes), b = median(bareTimes);
        if (!only.isEmpty()) {
            std::printf("| %s, %d times | %s | %s | - | ≤ %.1f× |\n", m.name, m.count, qPrintable(timeText(a)),
                        qPrintable(timeText(b)), m.figure);
            std::fflush(stdout);
            continue;
        }
        // Example: 3.0 µs against 2.0 µs gives 1.5, which meets a figure of 1.5.
        const double ratio = a / b;
        const bool met = ratio <= m.figure;
        // One missed figure is enough to make the exit code 1.
        allWithin = allWithin && met;
        std::printf("| %s, %d times | %s | %s | %.2f× | ≤ %.1f× %s |\n", m.name, m.count, qPrintable(timeText(a)),
                    qPrintable(timeText(b)), ratio, m.figure, met ? "met" : "NOT MET");
        std::fflush(stdout);
    }
    // A run with --only always exits 0, since it has no verdicts.
    if (!only.isEmpty())
        return 0;
    std::printf("\n%s\n", allWithin ? "every ratio within its figure" : "SOME RATIO ABOVE ITS FIGURE");
    return allWithin ? 0 : 1;
}
