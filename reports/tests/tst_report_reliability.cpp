// The reports on a generated database (1,000 goods, 20,000 approved bill rows over two years):
// two programs searching at once, bill saves beside rebuilds, programs killed in the middle of a
// write, the fast forms against the literal ones, and the generator itself.
// Each report joins the suite with one entry in Reports(): a window of it as the suite drives it.
// All seven reports search at once and meet their literal forms; the ledger, the
// stock-in detail list and the stock-in summary are rebuilt beside saves; the ledger is killed in
// the middle (a detail rebuild outlasts the kill's moments, so no save would ever be hit).
#include "ReliabilitySuite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <sqlite3.h>

using namespace TestSupport;
using namespace ReliabilitySuite;

namespace {

// ---- the programs the suite starts ----------------------------------------------------------

// A searching program: the report's rounds (50 for the ledger) over its searches (every other one, from `first`);
// each round's list, export and print hold exactly the rows of its own search.
int runSearcher(const QString& folder, const QString& name, int first)
{
    pointAt(folder);
    const Report& report = *reportNamed(name);
    std::unique_ptr<ReportWindow> window = report.open();
    QHash<int, QStringList> expected;
    for (int round = 0; round < report.rounds; ++round) {
        const int k = (first + 2 * round) % int(report.searches.size());
        const Search& s = report.searches.at(k);
        if (!expected.contains(k)) {
            expected.insert(k, sorted(window->Expected(s)));
            if (expected[k].isEmpty()) {  // a search finding nothing would prove nothing
                std::fprintf(stderr, "%s, search %d finds no row\n", qPrintable(name), k);
                return 1;
            }
        }
        // a user reads the list a moment before turning its pages and again before the export,
        // so that the other program's searches fall between
        const QString error = window->Find(s);
        QThread::msleep(10 * (round % 5));
        const QStringList listed = sorted(window->Listed());
        QThread::msleep(10 * ((round + 2) % 5));
        const QStringList exported = sorted(window->Exported());
        const QStringList printed = sorted(window->Printed());
        if (!error.isEmpty() || listed != expected[k] || exported != expected[k] || printed != expected[k]) {
            std::fprintf(stderr, "%s, search %d, round %d: %s; %d listed, %d exported, %d printed, %d expected\n",
                         qPrintable(name), k, round, qPrintable(error), int(listed.size()), int(exported.size()),
                         int(printed.size()), int(expected[k].size()));
            return 1;
        }
    }
    return 0;
}

struct SaveGoods {
    int id, typeId;
    QString typeName, code, detailCode, name, unit;
    double packQty, weight;
};

QList<SaveGoods> goodsToSave()
{
    QList<SaveGoods> goods;
    sqlHelper::ReadRows(QStringLiteral("select g.id,g.goodsTypeId,t.uname,g.goodsCode,d.goodsDetailCode,g.goodsName,d.unit,"
                                       "d.packQty,d.weight from tb_goods_head g join tb_goods_detail d on d.headId=g.id"
                                       " left join tb_dictionary t on t.id=g.goodsTypeId where d.isDefault=1 and g.id<=@n order by g.id"),
                        {{QStringLiteral("@n"), 200}}, [&](const Recordset& rs) {
                            goods << SaveGoods{rs.Fields(0).toInt(), rs.Fields(1).toInt(), rs.Fields(2).toString(),
                                               rs.Fields(3).toString(), rs.Fields(4).toString(), rs.Fields(5).toString(),
                                               rs.Fields(6).toString(), rs.Fields(7).toDouble(), rs.Fields(8).toDouble()};
                        });
    return goods;
}

// One bill saved and approved as the bill screen does it; its remark tells how many rows it has.
bool saveBill(QRandomGenerator& rnd, const QList<SaveGoods>& goods, QString* error)
{
    const bool stockIn = rnd.bounded(2) == 0;
    const std::unique_ptr<BillWriter> writer = stockIn ? BillWriter::StockIn() : BillWriter::StockOut();
    BillStoreHead head;
    head.accountId = rnd.bounded(2) ? 3 : 4;
    head.utypeId = stockIn ? 5 : 7;
    head.partnerId = 1;
    head.partnerName = QStringLiteral("测试伙伴");
    const int n = 1 + int(rnd.bounded(30));
    head.remark = QStringLiteral("whole:%1").arg(n);
    head.creator = head.updateLastUser = QStringLiteral("admin");
    head.createTime = QStringLiteral("2024-06-01");
    head.updateLastTime = QStringLiteral("2024-06-01 10:00:00");
    head.userId = 1;
    QList<BillSaveRow> rows;
    for (int r = 0; r < n; ++r) {
        const SaveGoods& g = goods.at(int(rnd.bounded(int(goods.size()))));
        BillSaveRow row;
        row.rowNo = r + 1;
        row.goodsTypeId = g.typeId;
        row.goodsTypeName = g.typeName;
        row.goodsId = g.id;
        row.goodsCode = g.code;
        row.goodsDetailCode = g.detailCode;
        row.goodsName = g.name;
        row.unit = g.unit;
        row.packQty = g.packQty;
        row.weight = g.weight;
        row.qty = double(1 + rnd.bounded(500)) / 10.0;
        row.inPrice = row.salePrice = 2.5;
        row.locationId = 5;
        rows << row;
    }
    const BillSaveResult saved = writer->Save(head, rows);
    m_DBresult result = saved.result;
    if (result.isResult)
        result = writer->Update_pass(saved.id, 1, QStringLiteral("admin"), QStringLiteral("2024-06-01 10:00:01"));
    if (!result.isResult)
        *error = result.str_MsgBox;
    return result.isResult;
}

// A program saving bills without pause until the stop file is there; the busy handler of its
// connection must never be called. It leaves the file `stopped` once it saves no more.
int runSaver(const QString& folder, const QString& stopFile, const QString& stopped)
{
    pointAt(folder);
    const auto leave = qScopeGuard([&stopped] { QFile(stopped).open(QIODevice::WriteOnly); });
    int busy = 0;
    sqlHelper::SetBusyObserver([&busy] { ++busy; });
    QRandomGenerator rnd(7);
    const QList<SaveGoods> goods = goodsToSave();
    int saves = 0;
    while (!QFile::exists(stopFile) || saves < 20) {
        QString error;
        if (!saveBill(rnd, goods, &error)) {
            std::fprintf(stderr, "save %d failed: %s\n", saves, qPrintable(error));
            return 1;
        }
        ++saves;
    }
    std::fprintf(stderr, "%d saves, busy handler called %d times\n", saves, busy);
    return busy == 0 ? 0 : 1;
}

// A program rebuilding the report in a loop; it leaves the stop file when done. Its window is let
// go only once the saver has stopped (the file `stopped`): a window's close writes the log into the
// file, which waits for a save under way and may make the next one wait a moment, and the saver's
// claim is about the rebuilds.
int runRebuilder(const QString& folder, const QString& name, const QString& stopFile, const QString& stopped)
{
    pointAt(folder);
    std::unique_ptr<ReportWindow> window = reportNamed(name)->open();
    int failed = 0;
    for (int round = 0; round < 30; ++round)
        if (!window->Rebuild(ReportDbGenerator::AllAccounts()))
            ++failed;
    QFile stop(stopFile);
    stop.open(QIODevice::WriteOnly);
    for (int waited = 0; !QFile::exists(stopped) && waited < 60000; waited += 10)
        QThread::msleep(10);
    window.reset();
    if (failed)
        std::fprintf(stderr, "%d rebuilds failed\n", failed);
    return failed ? 1 : 0;
}

// A program that rebuilds and saves in turn until it is killed.
int runVictim(const QString& folder, const QString& name, quint32 seed)
{
    pointAt(folder);
    std::unique_ptr<ReportWindow> window = reportNamed(name)->open();
    QRandomGenerator rnd(seed);
    const QList<SaveGoods> goods = goodsToSave();
    for (;;) {
        window->Rebuild(ReportDbGenerator::AllAccounts());
        QString error;
        if (saveBill(rnd, goods, &error)) {
            std::printf("saved\n");  // the test's clock for its kill
            std::fflush(stdout);
        }
    }
}

// ---- checks on the file ---------------------------------------------------------------------

QString integrity(const QString& path)
{
    sqlite3* db = nullptr;
    QString out;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        sqlite3_exec(db, "PRAGMA integrity_check", [](void* o, int, char** v, char**) {
            *static_cast<QString*>(o) += QString::fromUtf8(v[0]);
            return 0;
        }, &out, nullptr);
    sqlite3_close(db);
    return out;
}

// A copy of the database as a program reads it now (VACUUM INTO); the engine's text on failure.
QString copyAsRead(const QString& from, const QString& to)
{
    QFile::remove(to);
    sqlite3* db = nullptr;
    QString error;
    sqlite3_open_v2(from.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    const QByteArray target = to.toUtf8();
    if (sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &st, nullptr) != SQLITE_OK
        || sqlite3_bind_text(st, 1, target.constData(), int(target.size()), SQLITE_TRANSIENT) != SQLITE_OK
        || sqlite3_step(st) != SQLITE_DONE)
        error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return error;
}

// Every table's rows, cell by cell, table by table.
QStringList everyTable(const QString& path)
{
    sqlite3* db = nullptr;
    QStringList out;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QStringList tables;
    sqlite3_exec(db, "select name from sqlite_master where type='table' order by name", [](void* o, int, char** v, char**) {
        *static_cast<QStringList*>(o) << QString::fromUtf8(v[0]);
        return 0;
    }, &tables, nullptr);
    for (const QString& t : tables) {
        out << t;
        const QByteArray sql = QStringLiteral("select * from \"%1\" order by rowid").arg(t).toUtf8();
        sqlite3_exec(db, sql.constData(), [](void* o, int n, char** v, char**) {
            QStringList cells;
            for (int i = 0; i < n; ++i)
                cells << (v[i] ? QString::fromUtf8(v[i]) : QStringLiteral("<null>"));
            *static_cast<QStringList*>(o) << cells.join(QLatin1Char('|'));
            return 0;
        }, &out, nullptr);
    }
    sqlite3_close(db);
    return out;
}


// Bills saved by the suite (remark "whole:n") that lack rows, and rows without a head.
QStringList brokenBills()
{
    QStringList broken;
    for (const QString& dir : {QStringLiteral("rk"), QStringLiteral("ck")}) {
        sqlHelper::ReadRows(QStringLiteral("select h.id, h.remark, (select count(*) from tb_%1_detail d where d.headId=h.id)"
                                           " from tb_%1_head h where h.remark like 'whole:%'")
                                .arg(dir),
                            {}, [&](const Recordset& rs) {
                                if (rs.Fields(1).toString().mid(6).toInt() != rs.Fields(2).toInt())
                                    broken << dir + rs.Fields(0).toString();
                            });
        const int orphans = int(sqlHelper::GetCount(QStringLiteral("*"), QStringLiteral("tb_%1_detail").arg(dir),
                                                    QStringLiteral(" and headId not in (select id from tb_%1_head)").arg(dir)));
        if (orphans)
            broken << QStringLiteral("%1 rows without head: %2").arg(dir).arg(orphans);
    }
    return broken;
}

}  // namespace

class TstReportReliability : public QObject, private SuiteFiles {
    Q_OBJECT

    // The ledger, a detail list and a summary: the reports rebuilt beside saves.
    void rebuiltReports_data()
    {
        QTest::addColumn<QString>("report");
        for (const Report& r : Reports())
            if (r.rebuiltBesideSaves)
                QTest::newRow(qPrintable(r.name)) << r.name;
    }

private slots:
    void initTestCase() { generate(); }
    void cleanup() { folder.reset(); }

    // Two programs search the same report at once, 50 rounds each, with different account types
    // and filters: every list, export and print holds the rows of its own search only.
    void twoProgramsSearchAtOnce_data() { reports_data(); }
    void twoProgramsSearchAtOnce()
    {
        QFETCH(QString, report);
        freshFolder();
        writeTemplate(folder->path(), *reportNamed(report));
        sqlHelper::CloseConnection();
        const QList<ProcessRun> runs = RunTogether(QCoreApplication::applicationFilePath(),
                                                   {{"--searcher", folder->path(), report, "0"},
                                                    {"--searcher", folder->path(), report, "1"}});
        for (const ProcessRun& run : runs) {
            QVERIFY(run.finished);
            QVERIFY2(run.exitCode == 0, run.errors.constData());
        }
    }

    // One program saves bills without pause while another rebuilds the report in a loop: no save
    // and no rebuild fails, and no save ever waits for the file while the rebuilds run (its busy
    // handler is never called). The rebuilder's window closes after the saver has stopped.
    void savesBesideRebuilds_data() { rebuiltReports_data(); }
    void savesBesideRebuilds()
    {
        QFETCH(QString, report);
        freshFolder();
        const double before = sqlHelper::GetCount(QStringLiteral("*"), QStringLiteral("tb_rk_head"))
                              + sqlHelper::GetCount(QStringLiteral("*"), QStringLiteral("tb_ck_head"));
        sqlHelper::CloseConnection();
        const QString stop = folder->path() + QStringLiteral("stop");
        const QString stopped = folder->path() + QStringLiteral("stopped");
        const QList<ProcessRun> runs = RunTogether(QCoreApplication::applicationFilePath(),
                                                   {{"--saver", folder->path(), stop, stopped},
                                                    {"--rebuilder", folder->path(), report, stop, stopped}});
        for (const ProcessRun& run : runs) {
            QVERIFY(run.finished);
            QVERIFY2(run.exitCode == 0, run.errors.constData());
        }
        const double after = sqlHelper::GetCount(QStringLiteral("*"), QStringLiteral("tb_rk_head"))
                             + sqlHelper::GetCount(QStringLiteral("*"), QStringLiteral("tb_ck_head"));
        QVERIFY(after >= before + 20);
        QVERIFY(brokenBills().isEmpty());
    }

    // A program killed at random moments of its rebuilds and bill saves (up to 200 ms after its
    // first save), 50 times: the file stays
    // sound, every bill is there whole or not at all, and the next search shows what a search on
    // an untouched copy of the file shows.
    void killedInTheMiddle_data()
    {
        QTest::addColumn<QString>("report");
        QTest::newRow("ledger") << QStringLiteral("ledger");
    }
    void killedInTheMiddle()
    {
        QFETCH(QString, report);
        freshFolder();
        sqlHelper::CloseConnection();
        QRandomGenerator rnd(40);
        const QString copyFolder = folder->path() + QStringLiteral("copy/");
        QVERIFY(QDir().mkpath(copyFolder));
        std::unique_ptr<ReportWindow> window = reportNamed(report)->open();
        for (int kill = 0; kill < 50; ++kill) {
            QProcess victim;
            victim.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--victim"), folder->path(), report, QString::number(kill)});
            // killed at a spread of moments after its first save, inside its rebuilds and saves
            // however fast the machine runs it
            QVERIFY(victim.waitForStarted());
            QVERIFY(victim.waitForReadyRead(60000));
            QThread::msleep(rnd.bounded(200));
            victim.kill();
            QVERIFY(victim.waitForFinished());
            QCOMPARE(integrity(folder->dbPath()), QStringLiteral("ok"));
            QCOMPARE(brokenBills(), QStringList());
            // the untouched copy: what the file holds now, as every program reads it
            QCOMPARE(copyAsRead(folder->dbPath(), copyFolder + QStringLiteral("zdx.db")), QString());
            const QStringList here = window->FastCells(ReportDbGenerator::AllAccounts());
            sqlHelper::CloseConnection();
            ProcessFuntion::SetAppFolder(copyFolder);
            const QStringList there = reportNamed(report)->open()->FastCells(ReportDbGenerator::AllAccounts());
            sqlHelper::CloseConnection();
            ProcessFuntion::SetAppFolder(folder->path());
            QCOMPARE(here, there);
        }
        QVERIFY(sqlHelper::GetCount(QStringLiteral("*"), QStringLiteral("tb_rk_head"), QStringLiteral(" and remark like 'whole:%'"))
                    + sqlHelper::GetCount(QStringLiteral("*"), QStringLiteral("tb_ck_head"), QStringLiteral(" and remark like 'whole:%'"))
                > 0);
    }

    // The fast form equals the literal one, cell by cell, on the generated file.
    void fastEqualsLiteral_data() { reports_data(); }
    void fastEqualsLiteral()
    {
        QFETCH(QString, report);
        freshFolder();
        std::unique_ptr<ReportWindow> window = reportNamed(report)->open();
        for (const QString& accounts : {ReportDbGenerator::AllAccounts(), QStringLiteral("4,12,0")}) {
            const QStringList fast = window->FastCells(accounts);
            QVERIFY(fast.size() > 300);
            QCOMPARE(fast, window->LiteralCells(accounts));
        }
    }

    // Two runs with one seed give the same file, table by table; another seed another file.
    void generatorIsDeterministic()
    {
        QTemporaryDir dir;
        const ReportDbGenerator::Size size{150, 2000, 7};
        ReportDbGenerator::Generate(dir.path() + QStringLiteral("/a.db"), size);
        ReportDbGenerator::Generate(dir.path() + QStringLiteral("/b.db"), size);
        ReportDbGenerator::Generate(dir.path() + QStringLiteral("/c.db"), {150, 2000, 8});
        const QStringList a = everyTable(dir.path() + QStringLiteral("/a.db"));
        QVERIFY(a.size() > 4000);
        QCOMPARE(everyTable(dir.path() + QStringLiteral("/b.db")), a);
        QVERIFY(everyTable(dir.path() + QStringLiteral("/c.db")) != a);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--searcher"))
        return runSearcher(args[2], args[3], args[4].toInt());
    if (args.size() == 5 && args[1] == QLatin1String("--saver"))
        return runSaver(args[2], args[3], args[4]);
    if (args.size() == 6 && args[1] == QLatin1String("--rebuilder"))
        return runRebuilder(args[2], args[3], args[4], args[5]);
    if (args.size() == 5 && args[1] == QLatin1String("--victim"))
        return runVictim(args[2], args[3], args[4].toUInt());
    TstReportReliability t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_report_reliability.moc"
