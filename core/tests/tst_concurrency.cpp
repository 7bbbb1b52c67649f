// Several programs on one database file: ids drawn inside the write transaction never collide, and
// a row a program was told is saved stays in the file whatever the other programs open and close.
// The programs are real processes: this test runs itself again with a role's arguments.
#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "ReportConnection.h"
#include "TestSupport.h"
#include "m_SysVar.h"
#include "sqlHelper.h"
#include "sqlHelper_backup.h"
#include "sqlHelper_journal.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTest>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

using namespace TestSupport;

namespace {

void useProgramFolder(const QString& folder)
{
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    // what a screen would show goes where the test can read it
    MsgBox::SetHandler([](const QString& text, MsgBox::Icon, MsgBox::Buttons, const QString&) {
        fprintf(stderr, "message: %s\n", qPrintable(text));
        return int(MsgBox::AnsYes);
    });
}

// The writer: 500 batches, each inserting one row with a drawn id.
int runWriter(const QString& folder, const QString& who)
{
    useProgramFolder(folder);
    for (int i = 0; i < 500; ++i) {
        KeyValue batch;
        batch.AddItem("insert into t_shared (id,who) values (@id,@who)",
                      {{"@id", SqlValue::NewId("t_shared")}, {"@who", who}});
        const m_DBresult r = sqlHelper::ExecuteSqlTran(batch);
        if (!r.isResult) {
            fprintf(stderr, "writer %s: %s\n", qPrintable(who), qPrintable(r.str_MsgBox));
            return 1;
        }
    }
    return 0;
}

// ---- the programs of the saved-rows walk ------------------------------------------------------

const char* const kCreateSaved = "create table t_saved (id INTEGER PRIMARY KEY, who TEXT UNIQUE)";

// Saves one row with a drawn id, as a bill is saved; gives the id the program was told, or 0.
qint64 saveRow(const QString& label)
{
    KeyValue batch;
    batch.AddItem("insert into t_saved (id,who) values (@id,@who)", {{"@id", SqlValue::NewId("t_saved")}, {"@who", label}});
    const m_DBresult r = sqlHelper::ExecuteSqlTran(batch);
    if (!r.isResult)
        fprintf(stderr, "save %s: %s\n", qPrintable(label), qPrintable(r.str_MsgBox));
    return r.isResult ? r.drawn.value("t_saved").toLongLong() : 0;
}

// The steps of program A, one per line of its standard input, each answered with one line:
// "ok" (for a saved row followed by the id it was given) or "fail". Report windows stay open
// until the program ends.
int runProgramA(const QString& folder)
{
    useProgramFolder(folder);
    std::vector<std::unique_ptr<ReportConnection>> reportWindows;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
        const QString step = words.value(0);
        QByteArray answer = "ok";
        try {
            if (step == QLatin1String("save")) {
                const qint64 id = saveRow(words.value(1));
                answer = id ? "ok " + QByteArray::number(id) : "fail";
            } else if (step == QLatin1String("read")) {
                sqlHelper::GetCount("*", "t_saved");
            } else if (step == QLatin1String("report")) {
                // a report window opens its connection and reads through it
                reportWindows.push_back(std::make_unique<ReportConnection>());
                reportWindows.back()->MakeCurrent();
                reportWindows.back()->Execute("select count(*) from t_saved");
            } else if (step == QLatin1String("seen")) {
                // what the first report window reads now: every row saved by any program
                reportWindows.front()->MakeCurrent();
                const RecordsetPtr rs = reportWindows.front()->Execute("select count(*) from t_saved");
                answer = "ok " + rs->Fields(0).toByteArray();
            } else if (step == QLatin1String("note")) {
                // as the calendar writes a note: a single statement, the connection let go, the
                // list read again
                const Params who{{"@who", words.value(1)}};
                sqlHelper::ExecuteSql("insert into t_saved (id,who) select ifnull(max(id),0)+1,@who from t_saved", who);
                sqlHelper::CloseConnection();
                answer = "ok " + sqlHelper::GetFieldValue("id", "t_saved", " and who=@who", who).toByteArray();
            } else if (step == QLatin1String("journal")) {
                // the look at the file's journal that an open in a networked folder takes
                if (!sqlHelper::IsWalFile(sqlHelper::DatabasePath()))
                    answer = "fail";
            } else if (step == QLatin1String("backup")) {
                if (!sqlHelper::BackupDatabase(false).isResult)
                    answer = "fail";
                sqlHelper::GetCount("*", "t_saved");
            } else if (step == QLatin1String("compaction")) {
                if (!sqlHelper::CompactDatabase().isResult)
                    answer = "fail";
                sqlHelper::GetCount("*", "t_saved");
            } else {
                answer = "fail";
            }
        } catch (const DbError& e) {
            fprintf(stderr, "%s: %s\n", line.c_str(), qPrintable(e.description()));
            answer = "fail";
        }
        printf("%s\n", answer.constData());
        fflush(stdout);
    }
    return 0;
}

// Program B: saves its rows, writes "<label> <id>" for each, and lets go of the file as the
// program does when it ends.
int runProgramB(const QString& folder, const QStringList& labels)
{
    useProgramFolder(folder);
    for (const QString& label : labels) {
        const qint64 id = saveRow(label);
        if (!id)
            return 1;
        printf("%s %lld\n", qPrintable(label), static_cast<long long>(id));
    }
    sqlHelper::CloseRecordset();
    sqlHelper::CloseConnection();
    return 0;
}

// A third program that uses SQLite: opens the file, runs one select, closes it.
int runPeek(const QString& path)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fprintf(stderr, "peek: %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 1;
}

// Program A as the test drives it.
class ProgramA {
public:
    explicit ProgramA(const QString& folder)
    {
        m_process.start(QCoreApplication::applicationFilePath(), {"--program-a", folder});
    }
    ~ProgramA() { kill(); }
    ProgramA(const ProgramA&) = delete;
    ProgramA& operator=(const ProgramA&) = delete;

    // Runs one step and gives its answer ("" when the program did not answer).
    QByteArray step(const QByteArray& text)
    {
        m_process.write(text + '\n');
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(60000))
                return QByteArray();
        return m_process.readLine().trimmed();
    }
    QByteArray errors() { return m_process.readAllStandardError(); }

    // Ends the program at once (SIGKILL): a normal end would write its log back into the file.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(30000);
    }

private:
    QProcess m_process;
};

// Every saved row of the file as a fresh program reads it: label -> id, or the engine's error.
QMap<QString, qint64> rowsInFile(const QString& path, QString* error)
{
    QMap<QString, qint64> rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, "select who, id from t_saved", -1, &st, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            rows.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                        sqlite3_column_int64(st, 1));
    }
    if (rc != SQLITE_DONE)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

}  // namespace

class TstConcurrency : public QObject {
    Q_OBJECT

    // Runs program B with its labels and adds what it was told to `told`.
    static bool runProgramBWith(const QString& folder, const QStringList& labels, QMap<QString, qint64>* told)
    {
        QProcess b;
        b.start(QCoreApplication::applicationFilePath(), QStringList{"--program-b", folder} + labels);
        if (!b.waitForFinished(60000) || b.exitCode() != 0) {
            qWarning("program B: %s", b.readAllStandardError().constData());
            return false;
        }
        for (const QByteArray& line : b.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> words = line.trimmed().split(' ');
            if (words.size() == 2)
                told->insert(QString::fromUtf8(words[0]), words[1].toLongLong());
        }
        return true;
    }

private slots:
    void twoWritersDrawDistinctIds()
    {
        ProgramFolder folder;
        sqlHelper::ExecuteNonQuery("create table t_shared (id INTEGER PRIMARY KEY, who TEXT)");
        const QList<ProcessRun> writers = RunTogether(QCoreApplication::applicationFilePath(),
                                                      {{"--writer", folder.path(), "a"}, {"--writer", folder.path(), "b"}});
        for (const ProcessRun& writer : writers)
            QVERIFY(writer.finished);
        for (const ProcessRun& writer : writers)
            QVERIFY2(writer.exitCode == 0, writer.errors.constData());
        const RecordsetPtr rs = sqlHelper::ExecuteSql(
            "select count(*) as n, count(distinct id) as d, max(id) as m, sum(who='a') as na from t_shared");
        QCOMPARE(rs->Fields("n").toInt(), 1000);
        QCOMPARE(rs->Fields("d").toInt(), 1000);
        QCOMPARE(rs->Fields("m").toInt(), 1000);
        QCOMPARE(rs->Fields("na").toInt(), 500);
    }

    // Program A saves, reads and keeps a report window open, then takes one of the roads that open
    // a connection while another is held. Program B saves and ends; a third program opens the file,
    // reads and closes it; A saves again, and B saves once more. Every row either program was told
    // is saved is in the file under the id it was told, while A still runs (its log still beside
    // the file) and after A is killed; A's report window reads every one of them.
    void savedRowsStaySaved_data()
    {
        QTest::addColumn<QByteArrayList>("road");
        QTest::newRow("a report window") << QByteArrayList{};
        QTest::newRow("a second report window") << QByteArrayList{"report"};
        QTest::newRow("a calendar note (the connection let go and opened again)") << QByteArrayList{"note n1"};
        QTest::newRow("the journal check of a networked folder") << QByteArrayList{"journal"};
        QTest::newRow("a backup") << QByteArrayList{"backup"};
        QTest::newRow("a compaction") << QByteArrayList{"compaction"};
    }
    void savedRowsStaySaved()
    {
        QFETCH(QByteArrayList, road);
        ProgramFolder folder;
        sqlHelper::ExecuteNonQuery(kCreateSaved);
        sqlHelper::CloseConnection();  // this test reads the file only as a fresh program would
        QMap<QString, qint64> told;
        const auto saved = [&told](const QByteArray& label, const QByteArray& answer) {
            if (!answer.startsWith("ok "))
                return false;
            told.insert(QString::fromUtf8(label), answer.mid(3).toLongLong());
            return true;
        };

        ProgramA a(folder.path());
        QVERIFY2(saved("a1", a.step("save a1")), a.errors().constData());
        QCOMPARE(a.step("read"), QByteArray("ok"));
        QCOMPARE(a.step("report"), QByteArray("ok"));
        for (const QByteArray& step : road) {
            const QByteArray answer = a.step(step);
            QVERIFY2(answer.startsWith("ok"), (step + ": " + a.errors()).constData());
            if (step.startsWith("note "))
                QVERIFY(saved(step.mid(5), answer));
        }
        QVERIFY(runProgramBWith(folder.path(), {"b1", "b2"}, &told));
        QCOMPARE(QProcess::execute(QCoreApplication::applicationFilePath(), {"--peek", folder.dbPath()}), 0);
        for (const QByteArray label : {"a2", "a3", "a4", "a5"})
            QVERIFY2(saved(label, a.step("save " + label)), a.errors().constData());
        QVERIFY(runProgramBWith(folder.path(), {"b3"}, &told));
        QCOMPARE(a.step("seen"), "ok " + QByteArray::number(told.size()));

        QVERIFY2(QFile::exists(folder.dbPath() + "-wal"), "the log of the running program A");
        QString error;
        QCOMPARE(rowsInFile(folder.dbPath(), &error), told);
        QCOMPARE(error, QString());
        a.kill();
        QCOMPARE(rowsInFile(folder.dbPath(), &error), told);
        QCOMPARE(error, QString());
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == "--writer")
        return runWriter(args[2], args[3]);
    if (args.size() == 3 && args[1] == "--program-a")
        return runProgramA(args[2]);
    if (args.size() >= 3 && args[1] == "--program-b")
        return runProgramB(args[2], args.mid(3));
    if (args.size() == 3 && args[1] == "--peek")
        return runPeek(args[2]);
    TstConcurrency t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_concurrency.moc"
