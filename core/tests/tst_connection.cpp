// The shared connection as the program sees it: closed after every write, the location and the
// file checked again at every write and open, a replaced file ending the program and leaving the
// file that has the name as it was put there, no file handle left behind by failing statements,
// and a second program on the same file seeing every committed write and writing beside a backup
// and a compaction.
#include "Ini.h"
#include "ProcessFuntion.h"
#include "ReportConnection.h"
#include "TestSupport.h"
#include "m_SysVar.h"
#include "sqlHelper.h"
#include "sqlHelper_backup.h"
#include "sqlHelper_check.h"
#include "sqlHelper_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <sqlite3.h>
#include <unistd.h>
#include <atomic>
#include <iostream>
#include <string>

using namespace TestSupport;

namespace {
const char* kInsert = "insert into t_conn (id,who) values (@id,@who)";

// The writer of the second program: `count` batches, each inserting one row with a drawn id.
int runWriter(const QString& folder, int count)
{
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    for (int i = 0; i < count; ++i) {
        KeyValue batch;
        batch.AddItem("insert into t_conn (id,who) values (@id,'other')", {{"@id", SqlValue::NewId("t_conn")}});
        const m_DBresult r = sqlHelper::ExecuteSqlTran(batch);
        if (!r.isResult) {
            fprintf(stderr, "writer: %s\n", qPrintable(r.str_MsgBox));
            return 1;
        }
    }
    return 0;
}

// The reader of the second program: prints how many rows the table holds.
int runReader(const QString& folder)
{
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    printf("%d\n", sqlHelper::ExecuteSql("select count(*) from t_conn")->Fields(0).toInt());
    return 0;
}

// The file handles this process holds on the database file and the files beside it (-wal, -shm,
// -journal); a handle on a removed file counts too, or, with `removedOnly`, alone.
int handlesOn(const QString& dbPath, bool removedOnly = false)
{
    int n = 0;
    const QString fds = QStringLiteral("/proc/self/fd/");
    for (const QString& fd : QDir(fds).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t len = readlink(QFile::encodeName(fds + fd).constData(), target, sizeof target - 1);
        const QString file = len > 0 ? QString::fromUtf8(target, int(len)) : QString();
        if (file.startsWith(dbPath) && (!removedOnly || file.endsWith(QLatin1String(" (deleted)"))))
            ++n;
    }
    return n;
}

// The rows of the table in a file, read on a connection of the test's own.
int rowsIn(const QString& dbPath, const char* where = "")
{
    sqlite3* db = nullptr;
    int n = -1;
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QByteArray("select count(*) from t_conn ") + where;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

void write(int id, const QString& who)
{
    sqlHelper::ExecuteNonQuery(kInsert, {{"@id", id}, {"@who", who}});
}

// In a program of the test's own, the end prints the messages shown ("message <text>") and
// "ended", and the program then ends as Mostrel does, unwinding nothing of what called it.
MessageRecorder* g_programMessages = nullptr;
void printTheEnd()
{
    static MessageRecorder messages;
    g_programMessages = &messages;
    ProcessFuntion::SetEndProgramHandler([](int) {
        for (const QString& text : g_programMessages->texts())
            printf("message %s\n", qPrintable(text));
        printf("ended\n");
        fflush(stdout);
    });
}

// kFillSaves batches, each a row of its own of a page (its "who" beginning with `who`), in all past
// a few hundred pages of log; false when one was refused.
constexpr int kFillSaves = 150;
bool fill(const QString& who)
{
    for (int i = 0; i < kFillSaves; ++i) {
        KeyValue batch;
        batch.AddItem(kInsert, {{"@id", SqlValue::NewId("t_conn")}, {"@who", who + QString(3000, QLatin1Char('x'))}});
        if (!sqlHelper::ExecuteSqlTran(batch).isResult)
            return false;
    }
    return true;
}

// A program that holds the file and does what the test tells it, a line at a time: "save" (a batch
// that inserts a row of its own, answered "saved", after "waiting" when it waited for another
// program's write lock), "act" (a read in a later action of the user, answered "went on"), "fill"
// (fill(), answered "saved"), "read" (a read transaction begun, answered "reading", and kept open
// until the next line, then "read done") and "end" (the program's normal end, answered
// "closed <ms>" with the time the close took).
int runHolder(const QString& folder, const QString& who)
{
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    printTheEnd();
    bool told = false;
    sqlHelper::SetBusyObserver([&told] {
        if (!told)
            printf("waiting\n");
        fflush(stdout);
        told = true;
    });
    for (std::string line; std::getline(std::cin, line);) {
        told = false;
        if (line == "save") {
            KeyValue batch;
            batch.AddItem(kInsert, {{"@id", SqlValue::NewId("t_conn")}, {"@who", who}});
            const m_DBresult r = sqlHelper::ExecuteSqlTran(batch);
            printf("%s\n", r.isResult ? "saved" : qPrintable(QStringLiteral("refused ") + r.str_MsgBox));
        } else if (line == "act") {
            QCoreApplication::processEvents();
            sqlHelper::ExecuteSql("select count(*) from t_conn");
            printf("went on\n");
        } else if (line == "fill") {
            printf("%s\n", fill(who) ? "saved" : "refused");
        } else if (line == "read") {
            sqlHelper::ReadTran([](TxContext& tx) {
                tx.QueryRows("select count(*) from t_conn", Params());
                printf("reading\n");
                fflush(stdout);
                std::string done;
                std::getline(std::cin, done);
            });
            printf("read done\n");
        } else if (line == "end") {
            QElapsedTimer closing;
            closing.start();
            sqlHelper::CloseConnectionAtExit();
            printf("closed %lld\n", closing.elapsed());
            fflush(stdout);
            return 0;
        }
        fflush(stdout);
    }
    return 0;
}

// A program left open with nobody at it: it saves a row, says "ready", and waits in a question
// box's loop. With "moved" it first points "linkDB.ini" at the folder "moved/" of its program
// folder and saves a row there too. With "backup" it then makes a backup, which lets the shared
// connection's handle go, so that nothing of it holds the file while it waits; with "report" it
// makes a backup and opens a report window's connection, which alone holds the file; with "looks"
// it says "looked" after each look at the file between actions. A line "save" on its input is a
// save of the user's (answered "saved").
int runIdle(const QString& folder, const QStringList& options)
{
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    printTheEnd();
    sqlHelper::WatchBetweenActions();
    if (options.contains(QStringLiteral("looks")))
        sqlHelper::SetLookObserver([] {
            printf("looked\n");
            fflush(stdout);
        });
    write(2, "idle");
    if (options.contains(QStringLiteral("moved"))) {
        const QString ini = folder + QStringLiteral("linkDB.ini");
        Ini::WriteProfileString("DB_Link", "LinkType", "1", ini);
        Ini::WriteProfileString("DB_Link", "DBPath", folder + QStringLiteral("moved/"), ini);
        write(3, "moved");
    }
    static QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] {
        char line[64] = {};
        if (::read(STDIN_FILENO, line, sizeof line - 1) <= 0) {
            input.setEnabled(false);
            return;
        }
        if (qstrncmp(line, "save", 4) == 0) {
            write(4, "user");
            printf("saved\n");
            fflush(stdout);
        }
    });
    if (options.contains(QStringLiteral("backup")) && !sqlHelper::BackupDatabase(false).isResult)
        return 2;
    if (options.contains(QStringLiteral("report"))) {
        if (!sqlHelper::BackupDatabase(false).isResult)
            return 2;
        static ReportConnection report;  // the window's, alive until the end
        report.MakeCurrent();
        report.Execute("select count(*) from t_conn");
    }
    printf("ready\n");
    fflush(stdout);
    QTimer::singleShot(0, [] {
        QEventLoop question;
        question.exec();
    });
    return QCoreApplication::exec();
}

// A program that saves and is killed before it closes the file: its log stays beside the name.
// It inserts 200 rows, or with "update" changes the row of id 1 in place, so that its log holds
// that row's page alone (not the file's first page, which holds the header); with "big" it inserts
// rows of 1,200 pages in all, past the log's size at which a commit writes the log into the file
// (its own commit does not).
int runKilled(const QString& folder, const QString& how)
{
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    KeyValue saves;
    const bool big = how == QLatin1String("big");
    if (big)
        sqlHelper::ExecuteSql("PRAGMA wal_autocheckpoint=0");
    if (how == QLatin1String("update"))
        saves.AddItem("update t_conn set who='killed' where id=1");
    for (int i = 0; i < (big ? 1200 : 200) && how != QLatin1String("update"); ++i)
        saves.AddItem(QString::number(i), kInsert,
                      {{"@id", SqlValue::NewId("t_conn")},
                       {"@who", QStringLiteral("killed").repeated(big ? 600 : 100)}});
    if (!sqlHelper::ExecuteSqlTran(saves).isResult)
        return 1;
    _exit(0);
}

// A program that reads the table and then t_spoiled, a table whose page is damaged; prints the
// rows of the first and the refusal of the second, then ends as Mostrel ends.
int runReadDamaged(const QString& folder)
{
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    try {
        printf("rows %d\n", sqlHelper::ExecuteSql("select count(*) from t_conn")->Fields(0).toInt());
        sqlHelper::ExecuteSql("select * from t_spoiled");
        printf("read the damaged table\n");
    } catch (const DbError& e) {
        printf("refused %s\n", qPrintable(e.description()));
    }
    sqlHelper::CloseConnectionAtExit();
    return 0;
}

// A program's start: the open begun ahead, then the first statement; prints the rows it read, or
// the refusal's text.
int runStart(const QString& folder)
{
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    sqlHelper::BeginOpenConnection(sqlHelper::DatabasePath());
    try {
        printf("rows %d\n", sqlHelper::ExecuteSql("select count(*) from t_conn")->Fields(0).toInt());
    } catch (const DbError& e) {
        printf("refused %s\n", qPrintable(e.description()));
    }
    sqlHelper::CloseConnectionAtExit();
    return 0;
}

// 压缩数据 ("compact") or 备份数据 ("backup", with its message) in a program whose end unwinds
// nothing, as Mostrel's. Each message box prints "box <text>" (its lines joined by a blank); the
// action's own box stays up, the event loop turning under it (the look between actions runs),
// until the program ends. With a file name's ending among the options, the first write of the
// engine to a file of that ending (the compaction's log, "-wal"; the backup's unfinished copy,
// ".tmp") prints "writing" and waits for a line on the input: the program held inside its work.
// With "full" the disk is full (DiskFull). Each line of a box and "writing" ends in a tab and
// "handles <n>": the descriptors of the process open on the database file and the files beside it.
int runMaintain(const QString& folder, const QString& action, const QStringList& options)
{
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    ProcessFuntion::SetEndProgramHandler([](int) {
        printf("ended\n");
        fflush(stdout);
    });
    sqlHelper::WatchBetweenActions();
    static const QString dbPath = sqlHelper::DatabasePath();
    QStringList holds = options;
    holds.removeAll(QStringLiteral("full"));
    const QString holdAt = holds.value(0);
    bool held = holdAt.isEmpty();
    const BeforeEachWrite hold([&held, holdAt](const QString& path) {
        if (held || !path.endsWith(holdAt))
            return;
        held = true;
        printf("writing\thandles %d\n", handlesOn(dbPath));
        fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
    });
    std::unique_ptr<DiskFull> full;
    if (options.contains(QStringLiteral("full")))
        full = std::make_unique<DiskFull>();
    bool boxUp = false;
    MsgBox::SetHandler([&boxUp](const QString& text, MsgBox::Icon, MsgBox::Buttons, const QString&) {
        printf("box %s\thandles %d\n", qPrintable(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))),
               handlesOn(dbPath));
        fflush(stdout);
        if (!boxUp) {
            boxUp = true;
            QEventLoop box;
            box.exec();
        }
        return int(MsgBox::AnsOk);
    });
    if (action == QLatin1String("compact"))
        sqlHelper::CompactDatabase();
    else
        sqlHelper::BackupDatabase(true);
    printf("done\n");
    return 0;
}

// The bytes of a file ("missing" when there is none).
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

// A line of the maintaining program (runMaintain) without its count of handles.
QString withoutHandles(const QString& line) { return line.section(QLatin1Char('\t'), 0, 0); }

// The next line a program of the test's printed, or "no answer: " and what it wrote to its errors.
QString nextLineOf(QProcess& program)
{
    while (!program.canReadLine())
        if (!program.waitForReadyRead(30000))
            return QStringLiteral("no answer: ") + QString::fromUtf8(program.readAllStandardError());
    return QString::fromUtf8(program.readLine()).trimmed();
}

// Starts the idle program (runIdle) with `options` that include "looks", and returns the first
// line it printed that is not a look ("ready", once it is idle).
QString startIdle(QProcess& idle, const QString& folder, const QStringList& options)
{
    idle.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--idle"), folder} + options);
    QString line;
    while ((line = nextLineOf(idle)) == QLatin1String("looked")) {
    }
    return line;
}

// What an ended program printed that was not yet read, its looks left out.
QStringList saidBesidesLooks(QProcess& program)
{
    QStringList said = QString::fromUtf8(program.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    said.removeAll(QStringLiteral("looked"));
    return said;
}

// Another program on the file, run by the test (runHolder).
class Holder {
public:
    Holder(const QString& folder, const QString& who)
    {
        m_program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--holder"), folder, who});
        m_program.waitForStarted();
    }
    ~Holder()
    {
        m_program.closeWriteChannel();
        if (!m_program.waitForFinished(10000))
            m_program.kill();
    }
    void tell(const char* command)
    {
        m_program.write(QByteArray(command) + '\n');
        m_program.waitForBytesWritten();
    }
    QString nextLine() { return nextLineOf(m_program); }
    // Ends it as a crash or a power cut does: its log stays as it left it.
    void kill()
    {
        m_program.kill();
        m_program.waitForFinished(10000);
    }
    // The lines the program printed until it ended, and how it ended.
    QStringList toTheEnd()
    {
        QStringList lines;
        for (QString line = nextLine(); !line.startsWith(QLatin1String("no answer")); line = nextLine())
            lines << line;
        m_program.waitForFinished(10000);
        lines << QStringLiteral("exit %1").arg(m_program.exitCode());
        return lines;
    }

private:
    QProcess m_program;
};

const QString kReplacedMessage = QStringLiteral("数据库文件已被替换,系统即将退出!");
const QStringList kEndLines = {QStringLiteral("message ") + kReplacedMessage, QStringLiteral("ended"),
                               QStringLiteral("exit 1")};
}  // namespace

class TstConnection : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

    // A backup made as 备份数据 makes it; its file.
    static QString madeBackup()
    {
        MessageRecorder messages;
        const m_DBresult backup = sqlHelper::BackupDatabase(false);
        return backup.isResult ? backup.drawn.value("backupFile").toString() : backup.str_MsgBox;
    }

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
        sqlHelper::ExecuteNonQuery("create table t_conn (id INTEGER PRIMARY KEY, who TEXT)");
    }
    void cleanup() { folder.reset(); }

    // After a write and after a committed batch the connection reads as closed; a read, a failed
    // write and a rolled-back batch leave it open.
    void connectionReadsClosedAfterEveryWrite()
    {
        sqlHelper::ExecuteSql("select * from t_conn");
        QVERIFY(sqlHelper::IsConnectionOpen());
        write(1, "a");
        QVERIFY(!sqlHelper::IsConnectionOpen());
        KeyValue batch;
        batch.AddItem(kInsert, {{"@id", 2}, {"@who", "b"}});
        QVERIFY(sqlHelper::ExecuteSqlTran(batch).isResult);
        QVERIFY(!sqlHelper::IsConnectionOpen());
        QVERIFY_THROWS_EXCEPTION(DbError, write(2, "again"));
        QVERIFY(sqlHelper::IsConnectionOpen());
        sqlHelper::CloseConnection();
        QVERIFY(!sqlHelper::ExecuteSqlTran(batch).isResult);
        QVERIFY(sqlHelper::IsConnectionOpen());
        QCOMPARE(rowsIn(folder->dbPath()), 2);
    }

    // A statement whose values cannot be bound, or whose text goes on after the statement, is
    // refused with the engine's words and leaves no file handle behind: once the connection is
    // closed, this process holds nothing on the file.
    void failingStatementsLeaveNoHandles()
    {
        sqlHelper::CloseConnection();
        QCOMPARE(handlesOn(folder->dbPath()), 0);
        sqlHelper::ExecuteSql("select * from t_conn");
        const int open = handlesOn(folder->dbPath());
        QVERIFY(open > 0);
        for (int round = 0; round < 3; ++round) {
            QVERIFY_THROWS_EXCEPTION(DbError, sqlHelper::ExecuteSql("select * from t_conn where id=@id"));
            QVERIFY_THROWS_EXCEPTION(DbError, sqlHelper::ExecuteSql("select * from t_conn where id=@id", {{"@id", SqlValue()}}));
            QVERIFY_THROWS_EXCEPTION(DbError, sqlHelper::ExecuteSql("select * from t_conn; select 1"));
            QVERIFY_THROWS_EXCEPTION(DbError, sqlHelper::ExecuteNonQuery(kInsert, {{"@id", 9}}));
            KeyValue batch;
            batch.AddItem(kInsert, {{"@id", 9}, {"@who", SqlValue()}});
            QVERIFY(!sqlHelper::ExecuteSqlTran(batch).isResult);
        }
        QCOMPARE(handlesOn(folder->dbPath()), open);
        sqlHelper::CloseConnection();
        QCOMPARE(handlesOn(folder->dbPath()), 0);
        QCOMPARE(rowsIn(folder->dbPath()), 0);
    }

    // A statement text run again after the table changed reads the table as it is now.
    void repeatedTextFollowsTheTable()
    {
        write(1, "a");
        QCOMPARE(sqlHelper::ExecuteSql("select * from t_conn")->Columns(), QStringList({"id", "who"}));
        sqlHelper::ExecuteNonQuery("alter table t_conn add column qty REAL");
        sqlHelper::ExecuteNonQuery("update t_conn set qty=@qty", {{"@qty", 2.5}});
        const RecordsetPtr rs = sqlHelper::ExecuteSql("select * from t_conn");
        QCOMPARE(rs->Columns(), QStringList({"id", "who", "qty"}));
        QCOMPARE(rs->Fields("qty").toDouble(), 2.5);
        sqlHelper::ExecuteNonQuery("drop table t_conn");
        sqlHelper::ExecuteNonQuery("create table t_conn (code TEXT)");
        QCOMPARE(sqlHelper::ExecuteSql("select * from t_conn")->Columns(), QStringList({"code"}));
    }

    // One statement text run with its values given in another order, or with one missing, binds
    // each value to its own name every time.
    void repeatedTextBindsByName()
    {
        KeyValue batch;
        batch.AddItem("1", kInsert, {{"@id", 1}, {"@who", "first"}});
        batch.AddItem("2", kInsert, {{"@who", "second"}, {"@id", 2}});
        batch.AddItem("3", kInsert, {{"@x", 0}, {"@id", 3}, {"@who", "third"}});
        QVERIFY(sqlHelper::ExecuteSqlTran(batch).isResult);
        QCOMPARE(FirstColumn("select id || who from t_conn order by id"), QStringList({"1first", "2second", "3third"}));
        try {
            write(4, "fourth");
            sqlHelper::ExecuteNonQuery(kInsert, {{"@id", 5}});
            QFAIL("a missing value was not refused");
        } catch (const DbError& e) {
            QVERIFY2(e.description().contains("@who"), qPrintable(e.description()));
        }
        QCOMPARE(FirstColumn("select id || who from t_conn where id>3"), QStringList({"4fourth"}));
    }

    // "linkDB.ini" is read again at the next statement after a write: a location changed between
    // two writes sends the second to the new file.
    void changedLocationSendsTheNextWriteToTheNewFile()
    {
        const QString other = folder->path() + QStringLiteral("other/");
        QVERIFY(QDir().mkpath(other));
        sqlHelper::CloseConnection();  // the table is in the file itself, not only in its log
        QVERIFY(QFile::copy(folder->dbPath(), other + QStringLiteral("zdx.db")));
        write(1, "here");
        const QString ini = folder->path() + QStringLiteral("linkDB.ini");
        QVERIFY(Ini::WriteProfileString("DB_Link", "LinkType", "1", ini));
        QVERIFY(Ini::WriteProfileString("DB_Link", "DBPath", other, ini));
        write(2, "there");
        QCOMPARE(rowsIn(folder->dbPath(), "where who='here'"), 1);
        QCOMPARE(rowsIn(folder->dbPath(), "where who='there'"), 0);
        QCOMPARE(rowsIn(other + QStringLiteral("zdx.db"), "where who='there'"), 1);
        QCOMPARE(rowsIn(other + QStringLiteral("zdx.db"), "where who='here'"), 0);
        QCOMPARE(handlesOn(folder->dbPath()), 0);  // the first file is let go
        // and back again, a write after reads going to the file "linkDB.ini" names now
        QCOMPARE(sqlHelper::ExecuteSql("select count(*) from t_conn")->Fields(0).toInt(), 1);
        QVERIFY(Ini::WriteProfileString("DB_Link", "LinkType", "0", ini));
        write(3, "here");
        QCOMPARE(rowsIn(folder->dbPath(), "where who='here'"), 2);
        QCOMPARE(rowsIn(other + QStringLiteral("zdx.db")), 1);
    }

    // A database file replaced under its name while this program holds it (a backup renamed over
    // it; the file that had the name kept reachable by a second name), and a second program saving
    // into the restored file meanwhile. This program's next write, before anything runs, or its
    // first read in a later action, ends it with the message. Neither file gets anything from it;
    // the log beside the name, which now holds the second program's row, is not written back into
    // the replaced file; a program started afterwards saves to the restored file; both are sound.
    void replacedFileEndsTheProgram_data()
    {
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("step");
        QTest::newRow("a single write after a write") << "write" << "single write";
        QTest::newRow("a single write after reads") << "read" << "single write";
        QTest::newRow("a command after reads") << "read" << "command";
        QTest::newRow("a batch after reads") << "read" << "batch";
        QTest::newRow("a read in the next action") << "read" << "read in the next action";
    }
    void replacedFileEndsTheProgram()
    {
        QFETCH(QString, after);
        QFETCH(QString, step);
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        write(1, "mine");
        if (after == QLatin1String("read"))
            QCOMPARE(sqlHelper::ExecuteSql("select count(*) from t_conn")->Fields(0).toInt(), 1);
        QVERIFY(PutBackupInPlace(folder->dbPath(), replaced));
        const QStringList otherSaves{"--writer", folder->path(), "1"};
        QCOMPARE(QProcess::execute(QCoreApplication::applicationFilePath(), otherSaves), 0);

        MessageRecorder messages;
        QString outcome = QStringLiteral("the program went on");
        try {
            if (step == QLatin1String("single write")) {
                write(2, "mine");
            } else if (step == QLatin1String("command")) {
                sqlHelper::ExecuteSql("insert into t_conn (id,who) values (2,'mine')");
            } else if (step == QLatin1String("batch")) {
                KeyValue batch;
                batch.AddItem("insert into t_conn (id,who) values (@id,'mine')", {{"@id", SqlValue::NewId("t_conn")}});
                sqlHelper::ExecuteSqlTran(batch);
            } else {
                QCoreApplication::processEvents();
                sqlHelper::ExecuteSql("select count(*) from t_conn");
            }
        } catch (const ProgramEnded&) {
            outcome = QStringLiteral("ended");
        } catch (const DbError& e) {
            outcome = e.description();
        }
        QCOMPARE(outcome, QStringLiteral("ended"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("数据库文件已被替换,系统即将退出!")});
        QCOMPARE(messages.messages.last().title, QStringLiteral("System"));
        QCOMPARE(handlesOn(folder->dbPath()), 0);
        QCOMPARE(rowsIn(replaced), 1);
        QCOMPARE(rowsIn(replaced, "where who='mine'"), 1);
        QCOMPARE(rowsIn(folder->dbPath()), 2);
        QCOMPARE(rowsIn(folder->dbPath(), "where who='other'"), 1);
        QCOMPARE(QProcess::execute(QCoreApplication::applicationFilePath(), otherSaves), 0);
        QCOMPARE(rowsIn(folder->dbPath(), "where who='other'"), 2);
        QCOMPARE(rowsIn(replaced), 1);
        QCOMPARE(ValueInFile(folder->dbPath(), "PRAGMA integrity_check"), QStringLiteral("ok"));
        QCOMPARE(ValueInFile(replaced, "PRAGMA integrity_check"), QStringLiteral("ok"));
    }

    // A backup made, saves made after it, then the backup renamed over the file while this
    // program holds it, its log holding those saves. This program ends at its next action (or
    // closes the file at its exit); a program started afterwards reads exactly the backup, and the
    // replaced file holds the saves.
    void restoredBackupIsWhatTheNextStartReads_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("the next write") << "write";
        QTest::newRow("a read in the next action") << "read";
        QTest::newRow("the program's exit") << "exit";
    }
    void restoredBackupIsWhatTheNextStartReads()
    {
        QFETCH(QString, step);
        write(1, "before");
        const QString backup = madeBackup();
        KeyValue saves;
        for (int i = 0; i < 200; ++i)
            saves.AddItem(QString::number(i), kInsert,
                          {{"@id", SqlValue::NewId("t_conn")}, {"@who", QStringLiteral("after").repeated(100)}});
        QVERIFY(sqlHelper::ExecuteSqlTran(saves).isResult);
        const QStringList expected = FileContents(backup);
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        QVERIFY(RestoreBackup(backup, folder->dbPath(), replaced));

        MessageRecorder messages;
        bool ended = false;
        try {
            if (step == QLatin1String("write")) {
                write(1000, "late");
            } else if (step == QLatin1String("read")) {
                QCoreApplication::processEvents();
                sqlHelper::ExecuteSql("select count(*) from t_conn");
            } else {
                sqlHelper::CloseConnectionAtExit();
            }
        } catch (const ProgramEnded&) {
            ended = true;
        }
        QCOMPARE(ended, step != QLatin1String("exit"));
        QCOMPARE(messages.texts(), ended ? QStringList{kReplacedMessage} : QStringList());
        QCOMPARE(handlesOn(folder->dbPath()), 0);
        QCOMPARE(FileContents(folder->dbPath()), expected);
        QCOMPARE(expected.last(), QStringLiteral("ok"));
        QCOMPARE(rowsIn(replaced), 201);
    }

    // Two programs, each saved before the rename, the test's own (single statements) and another
    // (batches); the last to save empties the log into the replaced file whichever of them ends
    // first, and the other leaves it. A single statement notes the data version as a batch does:
    // this program's last save, after the other's, knows of it.
    void twoProgramsEndInEitherOrder_data()
    {
        QTest::addColumn<QString>("saves");  // in order: m (this one), o (the other)
        QTest::addColumn<bool>("otherEndsFirst");
        QTest::newRow("this one saved last, ends first") << "om" << false;
        QTest::newRow("this one saved last, ends last") << "om" << true;
        QTest::newRow("the other saved last, ends first") << "mo" << true;
        QTest::newRow("the other saved last, ends last") << "mo" << false;
        QTest::newRow("this one saved before and after the other, ends first") << "mom" << false;
        QTest::newRow("this one saved before and after the other, ends last") << "mom" << true;
    }
    void twoProgramsEndInEitherOrder()
    {
        QFETCH(QString, saves);
        QFETCH(bool, otherEndsFirst);
        write(1, "before");
        const QString backup = madeBackup();
        Holder other(folder->path(), QStringLiteral("other"));
        int id = 1;
        for (const QChar who : saves) {
            if (who == QLatin1Char('m')) {
                write(++id * 100, "mine");
            } else {
                other.tell("save");
                QCOMPARE(other.nextLine(), QStringLiteral("saved"));
            }
        }
        const QStringList expected = FileContents(backup);
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        QVERIFY(RestoreBackup(backup, folder->dbPath(), replaced));

        const auto endThis = [this] {
            MessageRecorder messages;
            QCoreApplication::processEvents();
            QVERIFY_THROWS_EXCEPTION(ProgramEnded, sqlHelper::ExecuteSql("select count(*) from t_conn"));
            QCOMPARE(messages.texts(), QStringList{kReplacedMessage});
            QCOMPARE(handlesOn(folder->dbPath()), 0);
        };
        if (!otherEndsFirst)
            endThis();
        other.tell("act");
        QCOMPARE(other.toTheEnd(), kEndLines);
        if (otherEndsFirst)
            endThis();
        QCOMPARE(FileContents(folder->dbPath()), expected);
        QCOMPARE(rowsIn(replaced), 1 + int(saves.size()));
    }

    // Two programs whose saves waited for each other: both looked at the file before either
    // wrote (another program held the write lock). The later save still knows the earlier one,
    // so one of them empties the log, in either order of their ends.
    void savesThatWaitedForEachOther_data()
    {
        QTest::addColumn<bool>("firstEndsFirst");
        QTest::newRow("the first told ends first") << true;
        QTest::newRow("the second told ends first") << false;
    }
    void savesThatWaitedForEachOther()
    {
        QFETCH(bool, firstEndsFirst);
        write(1, "before");
        const QString backup = madeBackup();
        sqlite3* lock = nullptr;
        QCOMPARE(sqlite3_open_v2(folder->dbPath().toUtf8().constData(), &lock, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        Holder one(folder->path(), QStringLiteral("one"));
        Holder two(folder->path(), QStringLiteral("two"));
        one.tell("save");
        two.tell("save");
        QCOMPARE(one.nextLine(), QStringLiteral("waiting"));
        QCOMPARE(two.nextLine(), QStringLiteral("waiting"));
        sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(lock);
        QCOMPARE(one.nextLine(), QStringLiteral("saved"));
        QCOMPARE(two.nextLine(), QStringLiteral("saved"));
        const QStringList expected = FileContents(backup);
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        QVERIFY(RestoreBackup(backup, folder->dbPath(), replaced));

        Holder& first = firstEndsFirst ? one : two;
        Holder& second = firstEndsFirst ? two : one;
        first.tell("act");
        QCOMPARE(first.toTheEnd(), kEndLines);
        second.tell("act");
        QCOMPARE(second.toTheEnd(), kEndLines);
        QCOMPARE(FileContents(folder->dbPath()), expected);
        QCOMPARE(rowsIn(replaced), 3);
    }

    // A save that waits for another connection's write lock while the backup is renamed in: once
    // it holds the lock it finds the file replaced, and its program ends; nothing is told saved,
    // its transaction is rolled back before the log is written back into the replaced file, and
    // the restored file reads exactly the backup.
    void saveWaitingForTheLockAtTheRename()
    {
        write(1, "before");
        const QString backup = madeBackup();
        Holder other(folder->path(), QStringLiteral("other"));
        other.tell("save");
        QCOMPARE(other.nextLine(), QStringLiteral("saved"));
        sqlite3* lock = nullptr;
        QCOMPARE(sqlite3_open_v2(folder->dbPath().toUtf8().constData(), &lock, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        other.tell("save");
        QCOMPARE(other.nextLine(), QStringLiteral("waiting"));
        const QStringList expected = FileContents(backup);
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        QVERIFY(RestoreBackup(backup, folder->dbPath(), replaced));
        sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(lock);
        QCOMPARE(other.toTheEnd(), kEndLines);
        QCOMPARE(FileContents(folder->dbPath()), expected);
        QCOMPARE(rowsIn(replaced), 2);
    }

    // A program's normal end writes the log into the file and empties it, though other programs
    // hold the file: one idle on it, another saving past a few hundred pages of log and ending. The
    // log beside the name is then empty and the file alone holds every save. A third program inside
    // a read keeps the log (its size as before), and the end waits for it a moment only; the file
    // alone holds every save the reader's read began after. A backup renamed in right after the end:
    // the idle program ends with the message, no frame is left beside the restored file, and a start
    // reads exactly the backup.
    void normalEndLeavesNoLog_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("another program idle") << "idle";
        QTest::newRow("a third program inside a read") << "reading";
        QTest::newRow("a backup renamed in right after the end") << "rename";
    }
    void normalEndLeavesNoLog()
    {
        QFETCH(QString, then);
        write(1, "before");
        const QString backup = madeBackup();
        sqlHelper::CloseConnectionAtExit();
        const QString log = folder->dbPath() + QStringLiteral("-wal");
        QProcess idle;
        const auto stop = qScopeGuard([&idle] {
            idle.kill();
            idle.waitForFinished(10000);
        });
        QCOMPARE(startIdle(idle, folder->path(), {QStringLiteral("looks")}), QStringLiteral("ready"));
        Holder writer(folder->path(), QStringLiteral("writer"));
        writer.tell("fill");
        QCOMPARE(writer.nextLine(), QStringLiteral("saved"));
        const qint64 logBefore = QFileInfo(log).size();
        QVERIFY2(logBefore > 300 * 4096, qPrintable(QStringLiteral("%1 bytes of log").arg(logBefore)));
        std::unique_ptr<Holder> reader;
        if (then == QLatin1String("reading")) {
            reader = std::make_unique<Holder>(folder->path(), QStringLiteral("reader"));
            reader->tell("read");
            QCOMPARE(reader->nextLine(), QStringLiteral("reading"));
        }
        writer.tell("end");
        const QString closed = writer.nextLine();
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        if (then == QLatin1String("rename"))
            QVERIFY(RestoreBackup(backup, folder->dbPath(), replaced));
        QVERIFY2(closed.startsWith(QLatin1String("closed ")), qPrintable(closed));
        const qint64 closeMs = closed.mid(7).toLongLong();
        QVERIFY2(closeMs < 500, qPrintable(closed));

        const QString writerRows = QStringLiteral("where who like 'writer%'");
        if (then == QLatin1String("rename")) {
            QVERIFY(idle.waitForFinished(20000));
            QCOMPARE(saidBesidesLooks(idle), kEndLines.mid(0, 2));
            QVERIFY2(QFileInfo(log).size() == 0, qPrintable(QStringLiteral("%1 bytes of log").arg(QFileInfo(log).size())));
            QCOMPARE(FileContents(folder->dbPath()), FileContents(backup));
            QCOMPARE(rowsIn(replaced, qPrintable(writerRows)), kFillSaves);
            return;
        }
        QCOMPARE(QFileInfo(log).size(), then == QLatin1String("reading") ? logBefore : qint64(0));
        const QString alone = folder->path() + QStringLiteral("alone/");
        QVERIFY(QDir().mkpath(alone));
        QVERIFY(QFile::copy(folder->dbPath(), alone + QStringLiteral("zdx.db")));
        QCOMPARE(rowsIn(alone + QStringLiteral("zdx.db"), qPrintable(writerRows)), kFillSaves);
        if (reader) {
            reader->tell("done");
            QCOMPARE(reader->nextLine(), QStringLiteral("read done"));
        }
    }

    // "linkDB.ini" pointed at another folder while another program holds the file, after this
    // program saved there past a few hundred pages of log. Its move to the new folder's file lets
    // go of the old file as every close does: at the next save (the shared connection's move), or
    // first at a report window's search, then at the save or at the program's end. The old file's
    // log is then empty and the file alone holds every save; also when the other program was inside
    // a read at the window's move (the log kept then), since the shared connection's later move
    // writes the log in, though the program's file is the new folder's by then. With a backup
    // renamed over the old file after the last save, the program goes on in the new folder without a
    // message, nothing of the replaced file's log reaches the backup, which reads exactly as it was
    // put back, and the replaced file holds every save. The other way round: the save moves first
    // while the other program is inside a read (the log kept), and the window, on the old file since
    // before the change, moves at its search once the read ended, writing the log in. A backup
    // renamed over the old file after that reads exactly as it was put back, also after the other
    // program's end, which writes nothing in: it saved nothing after this program's saves.
    void changedFolderLeavesNoLogBesideTheOldFile_data()
    {
        QTest::addColumn<bool>("reportFirst");  // a report window's search moves first
        QTest::addColumn<bool>("reading");      // the other program inside a read at the first move
        QTest::addColumn<bool>("renamed");      // a backup renamed over the old file before any move
                                                // (with "search", after the last one)
        QTest::addColumn<QString>("then");      // "save", the program's "end", or "search": the save
                                                // moves first, the window at its search, the other
                                                // program's end after the rename
        QTest::newRow("the next save") << false << false << false << "save";
        QTest::newRow("a report window's search, then a save") << true << false << false << "save";
        QTest::newRow("a report window's search beside a read, then a save") << true << true << false << "save";
        QTest::newRow("a report window's search beside a read, then the end") << true << true << false << "end";
        QTest::newRow("a backup renamed in, then the next save") << false << false << true << "save";
        QTest::newRow("a backup renamed in, a report window's search, then a save") << true << false << true << "save";
        QTest::newRow("a save beside a read, a report window's search, then a backup renamed in")
            << false << true << true << "search";
    }
    void changedFolderLeavesNoLogBesideTheOldFile()
    {
        QFETCH(bool, reportFirst);
        QFETCH(bool, reading);
        QFETCH(bool, renamed);
        QFETCH(QString, then);
        const QString other = folder->path() + QStringLiteral("other/");
        QVERIFY(QDir().mkpath(other));
        sqlHelper::CloseConnection();  // the table is in the file itself, not only in its log
        QVERIFY(QFile::copy(folder->dbPath(), other + QStringLiteral("zdx.db")));
        const QString backup = renamed ? madeBackup() : QString();
        Holder holder(folder->path(), QStringLiteral("holder"));
        holder.tell("save");
        QCOMPARE(holder.nextLine(), QStringLiteral("saved"));
        ReportConnection report;
        const bool windowLast = then == QLatin1String("search");
        if (reportFirst || windowLast) {
            report.MakeCurrent();
            QCOMPARE(report.Execute("select count(*) from t_conn")->Fields(0).toInt(), 1);
        }
        QVERIFY(fill(QStringLiteral("mine")));
        const QString log = folder->dbPath() + QStringLiteral("-wal");
        const qint64 logBefore = QFileInfo(log).size();
        QVERIFY2(logBefore > 300 * 4096, qPrintable(QStringLiteral("%1 bytes of log").arg(logBefore)));
        if (reading) {
            holder.tell("read");
            QCOMPARE(holder.nextLine(), QStringLiteral("reading"));
        }
        const QString ini = folder->path() + QStringLiteral("linkDB.ini");
        QVERIFY(Ini::WriteProfileString("DB_Link", "LinkType", "1", ini));
        QVERIFY(Ini::WriteProfileString("DB_Link", "DBPath", other, ini));
        const QStringList expected = renamed ? FileContents(backup) : QStringList();
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        if (renamed && !windowLast)
            QVERIFY(RestoreBackup(backup, folder->dbPath(), replaced));

        MessageRecorder messages;
        const auto search = [&report, windowLast] {  // the new folder's rows: the save's, when it came first
            report.MakeCurrent();
            QCOMPARE(report.Execute("select count(*) from t_conn")->Fields(0).toInt(), windowLast ? 1 : 0);
        };
        if (reportFirst)
            search();
        if (windowLast)
            write(1, "there");
        if (reading) {
            QCOMPARE(QFileInfo(log).size(), logBefore);
            holder.tell("done");
            QCOMPARE(holder.nextLine(), QStringLiteral("read done"));
        }
        if (then == QLatin1String("save")) {
            write(1, "there");
        } else if (then == QLatin1String("end")) {
            sqlHelper::CloseConnectionAtExit();
        } else {
            search();
            QVERIFY(RestoreBackup(backup, folder->dbPath(), replaced));
            holder.tell("end");
            const QString closed = holder.nextLine();
            QVERIFY2(closed.startsWith(QLatin1String("closed ")), qPrintable(closed));
        }
        QCOMPARE(messages.texts(), QStringList());
        QVERIFY2(QFileInfo(log).size() == 0, qPrintable(QStringLiteral("%1 bytes of log").arg(QFileInfo(log).size())));
        if (then != QLatin1String("end"))
            QCOMPARE(rowsIn(other + QStringLiteral("zdx.db"), "where who='there'"), 1);
        const QString mine = QStringLiteral("where who like 'mine%'");
        if (renamed) {
            QCOMPARE(FileContents(folder->dbPath()), expected);
            QCOMPARE(expected.last(), QStringLiteral("ok"));
            QCOMPARE(rowsIn(replaced, qPrintable(mine)), kFillSaves);
            return;
        }
        const QString alone = folder->path() + QStringLiteral("alone/");
        QVERIFY(QDir().mkpath(alone));
        QVERIFY(QFile::copy(folder->dbPath(), alone + QStringLiteral("zdx.db")));
        QCOMPARE(rowsIn(alone + QStringLiteral("zdx.db"), qPrintable(mine)), kFillSaves);
        QCOMPARE(rowsIn(alone + QStringLiteral("zdx.db"), "where who='holder'"), 1);
    }

    // A program left open with nobody at it, waiting under a question box, ends within seconds of
    // the rename, and lets go of the log as at an action.
    // Also when only a report window's connection holds the file (the shared connection's handle
    // let go by a backup), and when nothing of the program holds it since its backup.
    void idleProgramEndsWithinSeconds_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("the shared connection holds the file") << QStringList();
        QTest::newRow("a report window's connection alone") << QStringList{QStringLiteral("report")};
        QTest::newRow("nothing holds it since a backup") << QStringList{QStringLiteral("backup")};
    }
    void idleProgramEndsWithinSeconds()
    {
        QFETCH(QStringList, options);
        write(1, "before");
        const QString backup = madeBackup();
        QProcess idle;
        idle.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--idle"), folder->path()} + options);
        QVERIFY(idle.waitForReadyRead(30000));
        QCOMPARE(QString::fromUtf8(idle.readLine()).trimmed(), QStringLiteral("ready"));
        const QStringList expected = FileContents(backup);
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        QVERIFY(RestoreBackup(backup, folder->dbPath(), replaced));
        QElapsedTimer waited;
        waited.start();
        QVERIFY(idle.waitForFinished(20000));
        QVERIFY2(waited.elapsed() < 5000, qPrintable(QStringLiteral("ended after %1 ms").arg(waited.elapsed())));
        QCOMPARE(QString::fromUtf8(idle.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')),
                 kEndLines.mid(0, 2));
        QCOMPARE(FileContents(folder->dbPath()), expected);
        QCOMPARE(rowsIn(replaced, "where who='idle'"), 1);
    }

    // The look between actions notes the data version: a program idle on the file while another
    // saves and ends, and the backup renamed in once the idle one has looked since. The idle one,
    // the last on the file, empties the log (which holds the other's saves) into the replaced file.
    void lookBetweenActionsNotesTheVersion()
    {
        write(1, "before");
        const QString backup = madeBackup();
        QProcess idle;
        QCOMPARE(startIdle(idle, folder->path(), {QStringLiteral("looks")}), QStringLiteral("ready"));
        QCOMPARE(QProcess::execute(QCoreApplication::applicationFilePath(), {"--writer", folder->path(), "3"}), 0);
        // the second look after the writer's end began after it
        idle.readAll();
        for (int looks = 0; looks < 2; ++looks)
            QCOMPARE(nextLineOf(idle), QStringLiteral("looked"));
        const QStringList expected = FileContents(backup);
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        QVERIFY(RestoreBackup(backup, folder->dbPath(), replaced));
        QVERIFY(idle.waitForFinished(20000));
        QCOMPARE(FileContents(folder->dbPath()), expected);
        QCOMPARE(rowsIn(replaced, "where who='other'"), 3);
        QCOMPARE(rowsIn(replaced, "where who='idle'"), 1);
    }

    // A report window's connection finds the file replaced at its next search: the program ends
    // the same way. When the shared connection holds the file too, the report's is let go first
    // and the shared one empties the log; else the report's does.
    void reportConnectionEndsTheProgram_data()
    {
        QTest::addColumn<bool>("sharedHeld");
        QTest::addColumn<bool>("savedAfterTheReport");  // the report's data version is then behind
        QTest::newRow("beside the shared connection") << true << false;
        QTest::newRow("beside the shared connection, which saved since") << true << true;
        QTest::newRow("the report's alone") << false << false;
    }
    void reportConnectionEndsTheProgram()
    {
        QFETCH(bool, sharedHeld);
        QFETCH(bool, savedAfterTheReport);
        write(1, "before");
        const QString backup = madeBackup();
        ReportConnection report;
        if (savedAfterTheReport) {
            report.MakeCurrent();
            QCOMPARE(report.Execute("select count(*) from t_conn")->Fields(0).toInt(), 1);
        }
        for (int i = 2; i < 12; ++i)
            write(i, "after");
        report.MakeCurrent();
        QCOMPARE(report.Execute("select count(*) from t_conn")->Fields(0).toInt(), 11);
        if (!sharedHeld)
            sqlHelper::CloseConnection();
        const QStringList expected = FileContents(backup);
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        QVERIFY(RestoreBackup(backup, folder->dbPath(), replaced));

        MessageRecorder messages;
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, report.MakeCurrent());
        QCOMPARE(messages.texts(), QStringList{kReplacedMessage});
        QVERIFY(!report.IsOpen());
        QCOMPARE(handlesOn(folder->dbPath()), 0);
        QCOMPARE(FileContents(folder->dbPath()), expected);
        QCOMPARE(rowsIn(replaced), 11);
    }

    // A start during which the backup is renamed in: while its handle was being opened (the
    // handle, on the replaced file, is let go and the restored file opened: the start goes on
    // with it), or after the open begun ahead was done and before the first statement took it
    // (the program ends, whether that statement writes or, as Mostrel's start does, reads), or
    // before an open begun ahead on the file the program worked on (the program ends).
    // In every case nothing reaches the replaced file, and the restored file reads as the backup,
    // with the start's save when it went on.
    void fileReplacedDuringTheStart_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<bool>("firstReads");
        QTest::addColumn<bool>("ends");
        QTest::newRow("while the handle is opened") << "opened" << false << false;
        QTest::newRow("before the first statement") << "ahead" << false << true;
        QTest::newRow("before the first statement, a read") << "ahead" << true << true;
        // an open begun ahead once the program has worked on the file (it let the file go, as a
        // backup does): the file under the name must be that one
        QTest::newRow("before a later open ahead") << "before" << true << true;
    }
    void fileReplacedDuringTheStart()
    {
        QFETCH(QString, moment);
        QFETCH(bool, firstReads);
        QFETCH(bool, ends);
        write(1, "before");
        const QString backup = madeBackup();
        write(2, "after");
        if (moment == QLatin1String("before"))
            sqlHelper::CloseConnection();
        else
            sqlHelper::CloseConnectionAtExit();
        const QStringList before = FileContents(folder->dbPath());
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        bool renamed = moment == QLatin1String("before") && RestoreBackup(backup, folder->dbPath(), replaced);
        sqlHelper::SetOpenObserver([&](const char* reached) {
            if (!renamed && moment == QLatin1String(reached))
                renamed = RestoreBackup(backup, folder->dbPath(), replaced);
        });
        sqlHelper::BeginOpenConnection(folder->dbPath());
        MessageRecorder messages;
        QString outcome = QStringLiteral("went on");
        try {
            if (firstReads)
                outcome += QStringLiteral(", read %1 rows")
                               .arg(sqlHelper::ExecuteSql("select count(*) from t_conn")->Fields(0).toInt());
            else
                write(3, "start");
        } catch (const ProgramEnded&) {
            outcome = QStringLiteral("ended");
        }
        sqlHelper::SetOpenObserver(nullptr);
        QVERIFY(renamed);
        QCOMPARE(outcome, ends ? QStringLiteral("ended") : QStringLiteral("went on"));
        QCOMPARE(messages.texts(), ends ? QStringList{kReplacedMessage} : QStringList());
        sqlHelper::CloseConnectionAtExit();
        QCOMPARE(FileContents(replaced), before);
        if (!ends) {
            QCOMPARE(rowsIn(folder->dbPath(), "where id=3 and who='start'"), 1);
            sqlHelper::ExecuteNonQuery("delete from t_conn where id=3");
            sqlHelper::CloseConnectionAtExit();
        }
        QCOMPARE(FileContents(folder->dbPath()), FileContents(backup));
    }

    // A backup put back in place beside the log of a program that was killed on the replaced file
    // (the log goes by the name): a start reads the restored file through that log, finds it
    // damaged and is refused with the message, leaving the file and the log byte for byte as they
    // were. Once both are moved aside with the log's index and the backup is put back again, the
    // next start reads exactly the backup.
    void foreignLogIsLeftAsItWas()
    {
        write(1, "before");
        const QString backup = madeBackup();
        sqlHelper::CloseConnectionAtExit();
        QCOMPARE(QProcess::execute(QCoreApplication::applicationFilePath(), {"--killed", folder->path()}), 0);
        const QString log = folder->dbPath() + QStringLiteral("-wal");
        QVERIFY(QFileInfo(log).size() > 0);
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        QVERIFY(RestoreBackup(backup, folder->dbPath(), replaced));
        const QByteArray file = bytesOf(folder->dbPath());
        const QByteArray logBytes = bytesOf(log);

        QProcess start;
        start.start(QCoreApplication::applicationFilePath(), {"--start", folder->path()});
        QVERIFY(start.waitForFinished(30000));
        const QString said = QString::fromUtf8(start.readAllStandardOutput()).trimmed();
        QVERIFY2(said.startsWith(QStringLiteral("refused 数据库文件已损坏!\n")), qPrintable(said));
        QVERIFY(bytesOf(folder->dbPath()) == file);
        QVERIFY(bytesOf(log) == logBytes);

        const QString aside = folder->path() + QStringLiteral("aside/");
        QVERIFY(QDir().mkpath(aside));
        for (const char* name : {"zdx.db", "zdx.db-wal", "zdx.db-shm"})
            QVERIFY(!QFile::exists(folder->path() + name) || QFile::rename(folder->path() + name, aside + name));
        QVERIFY(QFile::copy(backup, folder->dbPath()));
        const QStringList expected = FileContents(backup);
        start.start(QCoreApplication::applicationFilePath(), {"--start", folder->path()});
        QVERIFY(start.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(start.readAllStandardOutput()).trimmed(), QStringLiteral("rows 1"));
        QCOMPARE(FileContents(folder->dbPath()), expected);
    }

    // A file read as damaged keeps itself and the log beside it byte for byte: the log may be
    // another file's, and the close's checkpoint would write it in. Refused at the start's check
    // as no database (its header spoiled, a killed program's log beside it holding a page of a
    // table), or read as damaged after a start that passed the check (a table's page spoiled,
    // a killed program's log beside it).
    void damagedFileKeepsItsLog_data()
    {
        QTest::addColumn<QString>("spoiled");
        QTest::addColumn<QString>("killed");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("said");
        QTest::newRow("no database at the start's check") << "header" << "update" << "--start"
                                                          << "refused file is not a database";
        QTest::newRow("a table damaged, read after the start")
            << "table" << "" << "--read-damaged" << "rows 201\nrefused 数据库文件已损坏!\ndatabase disk image is malformed";
    }
    void damagedFileKeepsItsLog()
    {
        QFETCH(QString, spoiled);
        QFETCH(QString, killed);
        QFETCH(QString, program);
        QFETCH(QString, said);
        write(1, "before");
        sqlHelper::ExecuteNonQuery("create table t_spoiled (id INTEGER PRIMARY KEY, body TEXT)");
        sqlHelper::ExecuteNonQuery("insert into t_spoiled (id,body) values (1,'x')");
        sqlHelper::CloseConnectionAtExit();
        QCOMPARE(QProcess::execute(QCoreApplication::applicationFilePath(), {"--killed", folder->path(), killed}), 0);
        if (spoiled == QLatin1String("table")) {
            QVERIFY(SpoilTable(folder->dbPath(), QStringLiteral("t_spoiled")));
        } else {
            QFile file(folder->dbPath());  // an impossible page size
            QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(16) && file.write("\xA5\xA5", 2) == 2);
        }
        const QString log = folder->dbPath() + QStringLiteral("-wal");
        const QByteArray file = bytesOf(folder->dbPath());
        const QByteArray logBytes = bytesOf(log);
        QVERIFY(logBytes.size() > 0 && logBytes != "missing");

        QProcess start;
        start.start(QCoreApplication::applicationFilePath(), {program, folder->path()});
        QVERIFY(start.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(start.readAllStandardOutput()).trimmed(), said);
        QVERIFY(bytesOf(folder->dbPath()) == file);
        QVERIFY(bytesOf(log) == logBytes);
    }

    // Every code of a damaged file marks the connection to close without the close's checkpoint,
    // the extended ones too; other failures do not.
    void damagedCodesWithholdTheCheckpoint_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("withheld");
        QTest::newRow("SQLITE_CORRUPT") << SQLITE_CORRUPT << true;
        QTest::newRow("SQLITE_CORRUPT_INDEX") << SQLITE_CORRUPT_INDEX << true;
        QTest::newRow("SQLITE_CORRUPT_SEQUENCE") << SQLITE_CORRUPT_SEQUENCE << true;
        QTest::newRow("SQLITE_NOTADB") << SQLITE_NOTADB << true;
        QTest::newRow("SQLITE_BUSY") << SQLITE_BUSY << false;
        QTest::newRow("SQLITE_FULL") << SQLITE_FULL << false;
        QTest::newRow("SQLITE_IOERR_SHORT_READ") << SQLITE_IOERR_SHORT_READ << false;
    }
    void damagedCodesWithholdTheCheckpoint()
    {
        QFETCH(int, code);
        QFETCH(bool, withheld);
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        QCOMPARE(sqlHelper::WithholdCheckpointIfDamaged(db, code), withheld);
        int marked = 0;
        QCOMPARE(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, -1, &marked), SQLITE_OK);
        QCOMPARE(marked != 0, withheld);
        sqlite3_close(db);
    }

    // The error of a read that finds the file damaged is marked so (DbError::damagedFile), for the
    // screens that pass over a failed lookup but not over a damaged file; the error of a write that
    // waited out another program's write lock is not.
    void onlyADamagedReadIsMarked()
    {
        write(1, "before");
        sqlHelper::ExecuteNonQuery("create table t_spoiled (id INTEGER PRIMARY KEY, body TEXT)");
        sqlHelper::ExecuteNonQuery("insert into t_spoiled (id,body) values (1,'x')");
        sqlite3* lock = nullptr;
        QCOMPARE(sqlite3_open_v2(folder->dbPath().toUtf8().constData(), &lock, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        QString locked;
        bool lockedMarked = true;
        try {
            write(2, "waited");
        } catch (const DbError& e) {
            locked = e.description();
            lockedMarked = e.damagedFile();
        }
        sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(lock);
        QCOMPARE(locked, QStringLiteral("其他程序正在写入数据库,请稍后再试!\ndatabase is locked"));
        QVERIFY(!lockedMarked);

        sqlHelper::CloseConnectionAtExit();
        QVERIFY(SpoilTable(folder->dbPath(), QStringLiteral("t_spoiled")));
        QString damaged;
        bool damagedMarked = false;
        try {
            sqlHelper::ExecuteSql("select * from t_spoiled");
        } catch (const DbError& e) {
            damaged = e.description();
            damagedMarked = e.damagedFile();
        }
        QCOMPARE(damaged, QStringLiteral("数据库文件已损坏!\ndatabase disk image is malformed"));
        QVERIFY(damagedMarked);
    }

    // A report window's connection that read its file as damaged is opened again at its next
    // search; a backup renamed over the file meanwhile ends the program there, and nothing is read
    // from the restored file or written to either.
    void reportReadAsDamagedEndsAtItsNextSearch()
    {
        write(1, "before");
        sqlHelper::ExecuteNonQuery("create table t_spoiled (id INTEGER PRIMARY KEY, body TEXT)");
        sqlHelper::ExecuteNonQuery("insert into t_spoiled (id,body) values (1,'x')");
        const QString backup = madeBackup();
        sqlHelper::CloseConnectionAtExit();
        QVERIFY(SpoilTable(folder->dbPath(), QStringLiteral("t_spoiled")));
        ReportConnection report;
        report.MakeCurrent();
        QCOMPARE(report.Execute("select count(*) from t_conn")->Fields(0).toInt(), 1);
        QString refusal;
        try {
            report.Execute("select * from t_spoiled");
        } catch (const DbError& e) {
            refusal = e.description();
        }
        QVERIFY2(refusal.startsWith(QStringLiteral("数据库文件已损坏!")), qPrintable(refusal));
        const QStringList expected = FileContents(backup);
        const QByteArray replacedBytes = bytesOf(folder->dbPath());
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        QVERIFY(RestoreBackup(backup, folder->dbPath(), replaced));

        MessageRecorder messages;
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, report.MakeCurrent());
        QCOMPARE(messages.texts(), QStringList{kReplacedMessage});
        QVERIFY(!report.IsOpen());
        QCOMPARE(handlesOn(folder->dbPath()), 0);
        QCOMPARE(FileContents(folder->dbPath()), expected);
        QVERIFY(bytesOf(replaced) == replacedBytes);
    }

    // A start during whose open the backup is renamed in, another program then saving into the
    // restored file and staying: the handle opened on the replaced file, that file's last
    // connection, read through the log beside the name (the other program's) and is let go
    // without the close's checkpoint, which would write that log into the replaced file and
    // remove it. The start goes on with the restored file; the replaced file keeps its bytes, and
    // the other program's save is in the restored file once it has ended.
    void refusedHandleLeavesTheLogAlone()
    {
        write(1, "before");
        const QString backup = madeBackup();
        sqlHelper::CloseConnectionAtExit();
        const QByteArray before = bytesOf(folder->dbPath());
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        std::unique_ptr<Holder> other;
        QString saved;
        sqlHelper::SetOpenObserver([&](const char* reached) {
            if (other || qstrcmp(reached, "opened") != 0 || !RestoreBackup(backup, folder->dbPath(), replaced))
                return;
            other = std::make_unique<Holder>(folder->path(), QStringLiteral("other"));
            other->tell("save");
            saved = other->nextLine();
        });
        MessageRecorder messages;
        write(3, "start");
        sqlHelper::SetOpenObserver(nullptr);
        QCOMPARE(saved, QStringLiteral("saved"));
        QCOMPARE(messages.texts(), QStringList());
        sqlHelper::CloseConnectionAtExit();
        other.reset();
        QVERIFY(bytesOf(replaced) == before);
        QCOMPARE(rowsIn(folder->dbPath(), "where who='other'"), 1);
        QCOMPARE(rowsIn(folder->dbPath(), "where who='start'"), 1);
    }

    // An open begun ahead, done when the backup is renamed in, that no statement takes: the start
    // ends before its first statement. When another program saved into the restored file since
    // (and stays), the log beside the name holds that save: the handle, the replaced file's last
    // connection, is let go without writing it in, and the replaced file keeps its bytes. When the
    // log holds the replaced file's own saves, of a program killed since, and nobody committed
    // since the open, the handle writes them back into the replaced file and empties the log: the
    // restored file reads exactly the backup.
    void openAheadLetGoOnAReplacedFile_data()
    {
        QTest::addColumn<bool>("savedIntoTheRestored");
        QTest::newRow("another program saved into the restored file") << true;
        QTest::newRow("a killed program's saves in the log") << false;
    }
    void openAheadLetGoOnAReplacedFile()
    {
        QFETCH(bool, savedIntoTheRestored);
        write(1, "before");
        const QString backup = madeBackup();
        const QStringList expected = FileContents(backup);
        std::unique_ptr<Holder> killed;
        if (!savedIntoTheRestored) {
            killed = std::make_unique<Holder>(folder->path(), QStringLiteral("killed"));
            killed->tell("save");
            QCOMPARE(killed->nextLine(), QStringLiteral("saved"));
        }
        sqlHelper::CloseConnectionAtExit();
        const QByteArray before = bytesOf(folder->dbPath());
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        std::atomic<int> renamed{0};  // 1 done, 2 failed
        sqlHelper::SetOpenObserver([&](const char* reached) {
            if (qstrcmp(reached, "ahead") == 0)
                renamed = RestoreBackup(backup, folder->dbPath(), replaced) ? 1 : 2;
        });
        sqlHelper::BeginOpenConnection(folder->dbPath());
        for (int i = 0; i < 3000 && renamed == 0; ++i)
            QThread::msleep(10);
        if (killed)
            killed->kill();
        {
            Holder other(folder->path(), QStringLiteral("other"));
            if (savedIntoTheRestored && renamed == 1) {
                other.tell("save");
                QCOMPARE(other.nextLine(), QStringLiteral("saved"));
            }
            sqlHelper::CloseConnectionAtExit();
            sqlHelper::SetOpenObserver(nullptr);
        }
        QCOMPARE(int(renamed), 1);
        if (savedIntoTheRestored) {
            QVERIFY(bytesOf(replaced) == before);
            QCOMPARE(rowsIn(folder->dbPath(), "where who='other'"), 1);
        } else {
            QCOMPARE(rowsIn(replaced, "where who='killed'"), 1);
            QCOMPARE(FileContents(folder->dbPath()), expected);
        }
    }

    // An open begun ahead (while the program builds its window) serves the next statement when
    // that statement finds the same file; a location changed meanwhile sends it to the new file,
    // a file that is no database is refused by it with the engine's words, and a close lets go
    // of it: nothing stays open on the file it was begun on.
    void openBegunAhead()
    {
        write(1, "a");
        sqlHelper::CloseConnection();
        sqlHelper::BeginOpenConnection(folder->dbPath());
        QCOMPARE(sqlHelper::ExecuteSql("select who from t_conn")->Fields(0).toString(), QStringLiteral("a"));

        sqlHelper::CloseConnection();
        const QString other = folder->path() + QStringLiteral("other/");
        QVERIFY(QDir().mkpath(other));
        QVERIFY(QFile::copy(folder->dbPath(), other + QStringLiteral("zdx.db")));
        sqlHelper::BeginOpenConnection(folder->dbPath());
        const QString ini = folder->path() + QStringLiteral("linkDB.ini");
        QVERIFY(Ini::WriteProfileString("DB_Link", "LinkType", "1", ini));
        QVERIFY(Ini::WriteProfileString("DB_Link", "DBPath", other, ini));
        write(2, "there");
        QCOMPARE(rowsIn(other + QStringLiteral("zdx.db")), 2);
        QCOMPARE(rowsIn(folder->dbPath()), 1);
        QCOMPARE(handlesOn(folder->dbPath()), 0);

        sqlHelper::CloseConnection();
        QVERIFY(Ini::WriteProfileString("DB_Link", "LinkType", "0", ini));
        const QByteArray text("not a database at all, but long enough to be read as one");
        {
            QFile spoiled(folder->dbPath());
            QVERIFY(spoiled.open(QIODevice::WriteOnly | QIODevice::Truncate));
            spoiled.write(text);
        }
        sqlHelper::BeginOpenConnection(folder->dbPath());
        try {
            sqlHelper::ExecuteSql("select * from t_conn");
            QFAIL("a file that is no database was opened");
        } catch (const DbError& e) {
            QCOMPARE(e.description(), QStringLiteral("file is not a database"));
        }
        QFile spoiled(folder->dbPath());
        QVERIFY(spoiled.open(QIODevice::ReadOnly));
        QCOMPARE(spoiled.readAll(), text);

        sqlHelper::CloseConnection();
        sqlHelper::BeginOpenConnection(other + QStringLiteral("zdx.db"));
        sqlHelper::CloseConnection();
        QCOMPARE(handlesOn(other + QStringLiteral("zdx.db")), 0);
    }

    // 压缩数据 and 备份数据 in a program whose end unwinds nothing, a killed program's saves in the
    // log beside the file: the backup renamed in while the action's message box is up (its
    // connection was closed before the box, writing the log into the file), or while the action is
    // held inside its work (its connection, holding the replaced file, writes the log back into it
    // at its close). The look between actions ends the program under the box; the name, with what
    // is beside it, reads exactly the backup, and the replaced file holds every save.
    void maintenanceEndsWithTheLogSettled_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("holdAt");  // "": renamed under the box
        QTest::addColumn<QString>("box");
        QTest::newRow("压缩数据, at its box") << "compact" << "" << "数据压缩修复完毕!";
        QTest::newRow("压缩数据, inside its work") << "compact" << "-wal" << "数据压缩修复完毕!";
        QTest::newRow("备份数据, at its box") << "backup" << "" << "数据压缩备份完毕!";
        QTest::newRow("备份数据, inside its copy") << "backup" << ".tmp" << "数据压缩备份完毕!";
    }
    void maintenanceEndsWithTheLogSettled()
    {
        QFETCH(QString, action);
        QFETCH(QString, holdAt);
        QFETCH(QString, box);
        write(1, "before");
        const QString backup = madeBackup();
        write(2, "after");
        sqlHelper::CloseConnectionAtExit();
        QCOMPARE(QProcess::execute(QCoreApplication::applicationFilePath(), {"--killed", folder->path()}), 0);
        const QStringList expected = FileContents(backup);
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        QProcess program;
        program.start(QCoreApplication::applicationFilePath(),
                      QStringList{QStringLiteral("--maintain"), folder->path(), action}
                          + (holdAt.isEmpty() ? QStringList() : QStringList{holdAt}));
        QCOMPARE(withoutHandles(nextLineOf(program)), holdAt.isEmpty() ? QStringLiteral("box ") + box : QStringLiteral("writing"));
        QVERIFY(RestoreBackup(backup, folder->dbPath(), replaced));
        if (!holdAt.isEmpty()) {
            program.write("go\n");
            QCOMPARE(withoutHandles(nextLineOf(program)), QStringLiteral("box ") + box);
        }
        QCOMPARE(withoutHandles(nextLineOf(program)), QStringLiteral("box ") + kReplacedMessage);
        QCOMPARE(nextLineOf(program), QStringLiteral("ended"));
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(FileContents(folder->dbPath()), expected);
        QCOMPARE(rowsIn(replaced), 202);
        QCOMPARE(rowsIn(replaced, "where who like 'killed%'"), 200);
    }

    // The boxes of 压缩数据 and 备份数据 come once their connection is closed (a box turns the event
    // loop, and the program may end under it): the process then holds no descriptor on the file,
    // where it held some while the action was at work. Also the compaction's failure on a full disk.
    void maintenanceBoxesComeOnceTheFileIsLetGo_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("option");  // a file name's ending to hold at, or "full"
        QTest::addColumn<QString>("box");
        QTest::newRow("压缩数据") << "compact" << "-wal" << "数据压缩修复完毕!";
        QTest::newRow("备份数据") << "backup" << ".tmp" << "数据压缩备份完毕!";
        QTest::newRow("压缩数据 on a full disk") << "compact" << "full"
                                                 << sqlHelper::kDiskFullSentence + QStringLiteral(" database or disk is full");
    }
    void maintenanceBoxesComeOnceTheFileIsLetGo()
    {
        QFETCH(QString, action);
        QFETCH(QString, option);
        QFETCH(QString, box);
        write(1, "before");
        sqlHelper::CloseConnectionAtExit();
        QProcess program;
        const auto stop = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished(10000);
        });
        program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--maintain"), folder->path(), action, option});
        if (option != QLatin1String("full")) {
            const QString writing = nextLineOf(program);
            QCOMPARE(withoutHandles(writing), QStringLiteral("writing"));
            QVERIFY2(writing.section(QLatin1String("\thandles "), 1).toInt() > 0, qPrintable(writing));
            program.write("go\n");
        }
        QCOMPARE(nextLineOf(program), QStringLiteral("box ") + box + QStringLiteral("\thandles 0"));
    }

    // 压缩数据 beside another program idle on the file: the compaction leaves the whole file in its
    // log, and its own connection's close writes it in and empties it though the idle program holds
    // the file. A backup renamed in right after the action's box: the log beside the name is empty,
    // both programs end with the message, and a start reads exactly the backup.
    void compactionEmptiesTheLogBesideAnIdleProgram()
    {
        write(1, "before");
        const QString backup = madeBackup();
        for (int id = 10; id < 50; ++id)
            write(id, "after");
        sqlHelper::CloseConnectionAtExit();
        const QString log = folder->dbPath() + QStringLiteral("-wal");
        QProcess idle;
        QProcess compaction;
        const auto stop = qScopeGuard([&idle, &compaction] {
            for (QProcess* program : {&idle, &compaction}) {
                program->kill();
                program->waitForFinished(10000);
            }
        });
        QCOMPARE(startIdle(idle, folder->path(), {QStringLiteral("looks")}), QStringLiteral("ready"));
        compaction.start(QCoreApplication::applicationFilePath(), {"--maintain", folder->path(), "compact"});
        QCOMPARE(withoutHandles(nextLineOf(compaction)), QStringLiteral("box 数据压缩修复完毕!"));
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        QVERIFY(RestoreBackup(backup, folder->dbPath(), replaced));
        const qint64 logAtTheRename = QFileInfo(log).size();
        QVERIFY2(logAtTheRename == 0, qPrintable(QStringLiteral("%1 bytes of log").arg(logAtTheRename)));

        QCOMPARE(withoutHandles(nextLineOf(compaction)), QStringLiteral("box ") + kReplacedMessage);
        QCOMPARE(nextLineOf(compaction), QStringLiteral("ended"));
        QVERIFY(compaction.waitForFinished(10000));
        QVERIFY(idle.waitForFinished(20000));
        QCOMPARE(saidBesidesLooks(idle), kEndLines.mid(0, 2));
        const qint64 logAtTheEnd = QFileInfo(log).size();
        QVERIFY2(logAtTheEnd == 0, qPrintable(QStringLiteral("%1 bytes of log").arg(logAtTheEnd)));
        QCOMPARE(FileContents(folder->dbPath()), FileContents(backup));
        QCOMPARE(rowsIn(replaced, "where who='after'"), 40);
    }

    // A report window read, a save, its search again and 备份数据's let-go of the shared handle:
    // the report window's connection alone holds the file, its log holding the save. A backup
    // renamed in, at once a save: its open finds another file than the program's and ends the
    // program, and the report window's connection writes the log back into the replaced file on
    // the way out, so the name reads exactly the backup.
    void endOnASaveSettlesThroughTheReportWindow()
    {
        write(1, "before");
        const QString backup = madeBackup();
        ReportConnection report;
        report.MakeCurrent();
        QCOMPARE(report.Execute("select count(*) from t_conn")->Fields(0).toInt(), 1);
        write(2, "after");
        report.MakeCurrent();
        QCOMPARE(report.Execute("select count(*) from t_conn")->Fields(0).toInt(), 2);
        QVERIFY(QFile::exists(madeBackup()));
        const QStringList expected = FileContents(backup);
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        QVERIFY(RestoreBackup(backup, folder->dbPath(), replaced));

        MessageRecorder messages;
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, write(3, "late"));
        QCOMPARE(messages.texts(), QStringList{kReplacedMessage});
        QVERIFY(!report.IsOpen());
        QCOMPARE(handlesOn(folder->dbPath()), 0);
        QCOMPARE(FileContents(folder->dbPath()), expected);
        QCOMPARE(rowsIn(replaced), 2);
    }

    // After 备份数据 nothing of the program holds the file; the next save's open compares the file
    // under the name with the program's before the engine's open, right after it, and once the
    // handle has read through it. A backup renamed in at each moment of that open ends the program
    // before anything is read through the handle: the name reads exactly the backup, and the
    // replaced file keeps its rows.
    void laterOpenEndsOnARenameAtEachMoment_data()
    {
        QTest::addColumn<QString>("moment");
        QTest::newRow("before the engine's open") << "opening";
        QTest::newRow("right after it") << "opened";
        QTest::newRow("before the handle's first statement") << "first statement";
    }
    void laterOpenEndsOnARenameAtEachMoment()
    {
        QFETCH(QString, moment);
        write(1, "before");
        const QString backup = madeBackup();
        write(2, "after");
        sqlHelper::CloseConnection();
        const QStringList expected = FileContents(backup);
        const QString replaced = folder->path() + QStringLiteral("replaced.db");
        bool renamed = false;
        sqlHelper::SetOpenObserver([&](const char* reached) {
            if (!renamed && moment == QLatin1String(reached))
                renamed = RestoreBackup(backup, folder->dbPath(), replaced);
        });
        MessageRecorder messages;
        QString outcome = QStringLiteral("went on");
        try {
            write(3, "late");
        } catch (const ProgramEnded&) {
            outcome = QStringLiteral("ended");
        }
        sqlHelper::SetOpenObserver(nullptr);
        QVERIFY(renamed);
        QCOMPARE(outcome, QStringLiteral("ended"));
        QCOMPARE(messages.texts(), QStringList{kReplacedMessage});
        QCOMPARE(handlesOn(folder->dbPath()), 0);
        QCOMPARE(FileContents(folder->dbPath()), expected);
        QCOMPARE(rowsIn(replaced), 2);
    }

    // A file read as damaged by one connection of the program, a killed program's log beside it:
    // no connection of the program writes that log into the file. Not the shared connection, which
    // read nothing damaged, at its close, nor at a commit once the log is past the size at which a
    // commit writes it in; nor the shared connection's handle opened anew after it read the file
    // as damaged itself. After the exit (a report window let go first) the file is byte for byte
    // as it was, and the log holds what it held, the program's save after it. But a backup renamed
    // over the file right after the shared connection read it as damaged makes that log the one the
    // handle holds: the exit writes it into the replaced file and empties it, so the name reads
    // exactly the backup.
    void damagedFileGetsNoLogWrittenIn_data()
    {
        QTest::addColumn<QString>("killed");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("a save, then a report window reads it damaged")
            << "" << QStringList{QStringLiteral("save"), QStringLiteral("report reads")};
        QTest::newRow("a report window reads it damaged, then a save past a checkpoint's size")
            << "big" << QStringList{QStringLiteral("report reads"), QStringLiteral("save")};
        QTest::newRow("the shared connection reads it damaged, then a save on a new handle")
            << "" << QStringList{QStringLiteral("shared reads"), QStringLiteral("save")};
        QTest::newRow("the shared connection reads it damaged, then a backup renamed in")
            << "" << QStringList{QStringLiteral("shared reads"), QStringLiteral("rename")};
    }
    void damagedFileGetsNoLogWrittenIn()
    {
        QFETCH(QString, killed);
        QFETCH(QStringList, steps);
        write(1, "before");
        sqlHelper::ExecuteNonQuery("create table t_spoiled (id INTEGER PRIMARY KEY, body TEXT)");
        sqlHelper::ExecuteNonQuery("insert into t_spoiled (id,body) values (1,'x')");
        const QString backup = steps.contains(QStringLiteral("rename")) ? madeBackup() : QString();
        sqlHelper::CloseConnectionAtExit();
        QCOMPARE(QProcess::execute(QCoreApplication::applicationFilePath(), {"--killed", folder->path(), killed}), 0);
        QVERIFY(SpoilTable(folder->dbPath(), QStringLiteral("t_spoiled")));
        const QString log = folder->dbPath() + QStringLiteral("-wal");
        const QByteArray file = bytesOf(folder->dbPath());
        const QByteArray logBytes = bytesOf(log);
        QVERIFY(logBytes.size() > 0 && logBytes != "missing");
        const QStringList expected = backup.isEmpty() ? QStringList() : FileContents(backup);
        const QString replaced = folder->path() + QStringLiteral("replaced.db");

        MessageRecorder messages;
        QVERIFY(sqlHelper::ExecuteSql("select count(*) from t_conn")->Fields(0).toInt() > 200);
        for (const QString& step : steps) {
            if (step == QLatin1String("save")) {
                write(5000, "saved");
            } else if (step == QLatin1String("shared reads")) {
                QVERIFY_THROWS_EXCEPTION(DbError, sqlHelper::ExecuteSql("select * from t_spoiled"));
            } else if (step == QLatin1String("rename")) {
                QVERIFY(RestoreBackup(backup, folder->dbPath(), replaced));
            } else {
                ReportConnection report;
                report.MakeCurrent();
                QCOMPARE(report.Execute("select count(*) from t_conn where id=1")->Fields(0).toInt(), 1);
                QVERIFY_THROWS_EXCEPTION(DbError, report.Execute("select * from t_spoiled"));
            }
        }
        sqlHelper::CloseConnectionAtExit();
        QCOMPARE(messages.texts(), QStringList());
        if (!backup.isEmpty()) {  // the log is still there, emptied
            QVERIFY2(QFileInfo::exists(log) && QFileInfo(log).size() == 0,
                     qPrintable(QFileInfo::exists(log) ? QStringLiteral("%1 bytes of log").arg(QFileInfo(log).size())
                                                       : QStringLiteral("no log")));
            QCOMPARE(FileContents(folder->dbPath()), expected);
            QCOMPARE(expected.last(), QStringLiteral("ok"));
            QCOMPARE(rowsIn(replaced), 201);
            return;
        }
        QVERIFY(bytesOf(folder->dbPath()) == file);
        const QByteArray logAfter = bytesOf(log);
        QVERIFY2(logAfter.size() > logBytes.size() && logAfter.startsWith(logBytes),
                 qPrintable(QStringLiteral("%1 bytes of log before, %2 after").arg(logBytes.size()).arg(logAfter.size())));
    }

    // The shared connection reads the file as damaged, a killed program's log beside it, while a
    // report window's connection is open on it, or before one is opened: the window's handle is
    // marked too. The exit lets the shared connection go first; the window's close, the file's last,
    // leaves the file and the log byte for byte as they were.
    void reportWindowKeepsTheLogOfADamagedFile_data()
    {
        QTest::addColumn<bool>("openBefore");
        QTest::newRow("a window open when the damage is read") << true;
        QTest::newRow("a window opened after it") << false;
    }
    void reportWindowKeepsTheLogOfADamagedFile()
    {
        QFETCH(bool, openBefore);
        write(1, "before");
        sqlHelper::ExecuteNonQuery("create table t_spoiled (id INTEGER PRIMARY KEY, body TEXT)");
        sqlHelper::ExecuteNonQuery("insert into t_spoiled (id,body) values (1,'x')");
        sqlHelper::CloseConnectionAtExit();
        QCOMPARE(QProcess::execute(QCoreApplication::applicationFilePath(), {"--killed", folder->path()}), 0);
        QVERIFY(SpoilTable(folder->dbPath(), QStringLiteral("t_spoiled")));
        const QString log = folder->dbPath() + QStringLiteral("-wal");
        const QByteArray file = bytesOf(folder->dbPath());
        const QByteArray logBytes = bytesOf(log);
        QVERIFY(logBytes.size() > 0 && logBytes != "missing");

        MessageRecorder messages;
        {
            ReportConnection report;
            const auto search = [&report] {
                report.MakeCurrent();
                QCOMPARE(report.Execute("select count(*) from t_conn")->Fields(0).toInt(), 201);
            };
            if (openBefore)
                search();
            QVERIFY_THROWS_EXCEPTION(DbError, sqlHelper::ExecuteSql("select * from t_spoiled"));
            if (!openBefore)
                search();
            sqlHelper::CloseConnectionAtExit();
        }
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(handlesOn(folder->dbPath()), 0);
        QVERIFY(bytesOf(folder->dbPath()) == file);
        QVERIFY(bytesOf(log) == logBytes);
    }

    // A file read as damaged, then the program moved to another folder ("linkDB.ini" changed, a
    // save there) and the file mended meanwhile (a sound one under its name): back in the first
    // folder, the program's saves reach the file itself, and its close empties the log.
    void damagedMarkLeftWithTheFolder()
    {
        write(1, "before");
        sqlHelper::ExecuteNonQuery("create table t_spoiled (id INTEGER PRIMARY KEY, body TEXT)");
        sqlHelper::ExecuteNonQuery("insert into t_spoiled (id,body) values (1,'x')");
        sqlHelper::CloseConnectionAtExit();
        const QString sound = folder->path() + QStringLiteral("sound.db");
        const QString moved = folder->path() + QStringLiteral("moved/");
        QVERIFY(QFile::copy(folder->dbPath(), sound));
        QVERIFY(QDir().mkpath(moved));
        QVERIFY(QFile::copy(sound, moved + QStringLiteral("zdx.db")));
        QVERIFY(SpoilTable(folder->dbPath(), QStringLiteral("t_spoiled")));

        QVERIFY_THROWS_EXCEPTION(DbError, sqlHelper::ExecuteSql("select * from t_spoiled"));
        const QString ini = folder->path() + QStringLiteral("linkDB.ini");
        QVERIFY(Ini::WriteProfileString("DB_Link", "LinkType", "1", ini));
        QVERIFY(Ini::WriteProfileString("DB_Link", "DBPath", moved, ini));
        write(2, "moved");
        for (const char* beside : {"", "-wal", "-shm"})
            QFile::remove(folder->dbPath() + QLatin1String(beside));
        QVERIFY(QFile::copy(sound, folder->dbPath()));
        QVERIFY(Ini::WriteProfileString("DB_Link", "LinkType", "0", ini));
        for (int id = 3; id < 8; ++id)
            write(id, "back");
        sqlHelper::CloseConnectionAtExit();
        const QString log = folder->dbPath() + QStringLiteral("-wal");
        QVERIFY2(QFileInfo(log).size() == 0, qPrintable(QStringLiteral("%1 bytes of log").arg(QFileInfo(log).size())));
        const QString alone = folder->path() + QStringLiteral("alone/");
        QVERIFY(QDir().mkpath(alone));
        QVERIFY(QFile::copy(folder->dbPath(), alone + QStringLiteral("zdx.db")));
        QCOMPARE(rowsIn(alone + QStringLiteral("zdx.db"), "where who='back'"), 5);
    }

    // A program that moved to another folder ("linkDB.ini" changed, a save there) keeps the new
    // folder's file as its own, also while nothing holds it (备份数据): a backup renamed over the
    // old folder's file leaves it running, one renamed over the new folder's file ends it within
    // seconds.
    void programFileFollowsTheFolder()
    {
        write(1, "before");
        const QString backup = madeBackup();
        const QString moved = folder->path() + QStringLiteral("moved/");
        QVERIFY(QDir().mkpath(moved));
        QVERIFY(QFile::copy(folder->dbPath(), moved + QStringLiteral("zdx.db")));
        QProcess idle;
        QCOMPARE(startIdle(idle, folder->path(),
                           {QStringLiteral("moved"), QStringLiteral("backup"), QStringLiteral("looks")}),
                 QStringLiteral("ready"));
        QVERIFY(RestoreBackup(backup, folder->dbPath(), folder->path() + QStringLiteral("replaced.db")));
        idle.readAll();
        for (int looks = 0; looks < 2; ++looks)
            QCOMPARE(nextLineOf(idle), QStringLiteral("looked"));

        const QString movedFile = moved + QStringLiteral("zdx.db");
        QVERIFY(RestoreBackup(backup, movedFile, moved + QStringLiteral("replaced.db")));
        QElapsedTimer waited;
        waited.start();
        QVERIFY(idle.waitForFinished(20000));
        QVERIFY2(waited.elapsed() < 5000, qPrintable(QStringLiteral("ended after %1 ms").arg(waited.elapsed())));
        QCOMPARE(saidBesidesLooks(idle), kEndLines.mid(0, 2));
        QCOMPARE(FileContents(movedFile), FileContents(backup));
        QCOMPARE(rowsIn(moved + QStringLiteral("replaced.db"), "where who='moved'"), 1);
    }

    // A name with no file under it is not another file: a program idle since 备份数据 whose file is
    // moved away, nothing put in its place, goes on looking, and its next action ends it with
    // "数据库文件路径错误,系统即将退出!".
    void missingFileIsNoOtherFile()
    {
        QProcess idle;
        QCOMPARE(startIdle(idle, folder->path(), {QStringLiteral("backup"), QStringLiteral("looks")}),
                 QStringLiteral("ready"));
        QVERIFY(QFile::rename(folder->dbPath(), folder->dbPath() + QStringLiteral(".away")));
        idle.readAll();
        for (int looks = 0; looks < 2; ++looks)
            QCOMPARE(nextLineOf(idle), QStringLiteral("looked"));
        idle.write("save\n");
        QVERIFY(idle.waitForFinished(20000));
        QCOMPARE(saidBesidesLooks(idle),
                 QStringList({QStringLiteral("message 数据库文件路径错误,系统即将退出!"), QStringLiteral("ended")}));
    }

    // Two identities of one file: while nothing holds it (deviceMayDiffer) a disk put back under
    // another device number keeps the file's inode and birth time, and is the same file; without a
    // birth time on both sides, or with a held file, the device must match.
    void identitiesAcrossDevices_data()
    {
        QTest::addColumn<bool>("unheld");
        QTest::addColumn<bool>("bothBorn");
        QTest::addColumn<int>("otherInode");
        QTest::addColumn<int>("otherBirth");
        QTest::addColumn<bool>("same");
        QTest::newRow("nothing holds it, born the same") << true << true << 0 << 0 << true;
        QTest::newRow("held") << false << true << 0 << 0 << false;
        QTest::newRow("no birth time") << true << false << 0 << 0 << false;
        QTest::newRow("another inode") << true << true << 1 << 0 << false;
        QTest::newRow("another birth") << true << true << 0 << 1 << false;
    }
    void identitiesAcrossDevices()
    {
        QFETCH(bool, unheld);
        QFETCH(bool, bothBorn);
        QFETCH(int, otherInode);
        QFETCH(int, otherBirth);
        QFETCH(bool, same);
        sqlHelper::Engine::FileIdentity program;
        program.known = true;
        program.device = 0x801;
        program.inode = 4711;
        program.bornKnown = true;
        program.bornSeconds = 1765000000;
        program.bornNanoseconds = 5;
        program.deviceMayDiffer = unheld;
        sqlHelper::Engine::FileIdentity named = program;
        named.deviceMayDiffer = false;
        named.device = 0x701;
        named.inode += quint64(otherInode);
        named.bornNanoseconds += quint32(otherBirth);
        named.bornKnown = bothBorn;
        QCOMPARE(sqlHelper::Engine::SameFile(named, program), same);
        QCOMPARE(sqlHelper::Engine::OtherFile(named, program), !same);
        named.device = program.device;  // on its own device it is the file whatever else holds
        QCOMPARE(sqlHelper::Engine::SameFile(named, program), otherInode == 0 && (otherBirth == 0 || !bothBorn));
    }

    // The same through the program's own file (Engine::ProgramFileAt): the name's identity with its
    // device alone changed, as a disk put back under another device number reads, is another file
    // while the shared connection holds the file, and the program's file once CloseConnection let it
    // go (备份数据, 压缩数据 ...), where the file system keeps birth times.
    void programFileAcrossDevices_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("the shared connection holds it") << true;
        QTest::newRow("nothing holds it since CloseConnection") << false;
    }
    void programFileAcrossDevices()
    {
        QFETCH(bool, held);
        write(1, "a");
        const QString path = sqlHelper::DatabasePath();
        sqlHelper::Engine::FileIdentity named = sqlHelper::Engine::IdentityOf(path);
        if (!named.bornKnown)
            QSKIP("this file system keeps no birth times: without one the device must match");
        if (!held)
            sqlHelper::CloseConnection();
        named.device ^= 1;
        const sqlHelper::Engine::FileIdentity program = sqlHelper::Engine::ProgramFileAt(path);
        QCOMPARE(sqlHelper::Engine::SameFile(named, program), !held);
        QCOMPARE(sqlHelper::Engine::OtherFile(named, program), held);
    }

    // The file systems that make up their files' inode numbers, told by statfs's type.
    void madeUpInodeFileSystems_data()
    {
        QTest::addColumn<quint32>("type");
        QTest::addColumn<bool>("madeUp");
        QTest::newRow("FUSE") << 0x65735546u << true;
        QTest::newRow("FAT") << 0x4d44u << true;
        QTest::newRow("exFAT") << 0x2011BAB0u << true;
        QTest::newRow("VirtualBox shared folder") << 0x786f4256u << true;
        QTest::newRow("ext4") << 0xEF53u << false;
        QTest::newRow("XFS") << 0x58465342u << false;
        QTest::newRow("Btrfs") << 0x9123683Eu << false;
        QTest::newRow("tmpfs") << 0x01021994u << false;
        QTest::newRow("NFS, networked") << 0x6969u << false;
    }
    void madeUpInodeFileSystems()
    {
        QFETCH(quint32, type);
        QFETCH(bool, madeUp);
        QCOMPARE(sqlHelper::Engine::IsMadeUpInodeFileSystemType(type), madeUp);
    }

    // A missing file at the next statement after a write ends the program with the message.
    void missingFileAfterAWriteEndsWithTheMessage()
    {
        write(1, "a");
        QVERIFY(QFile::rename(folder->dbPath(), folder->dbPath() + ".away"));
        MessageRecorder messages;
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, write(2, "b"));
        QCOMPARE(messages.lastText(), QStringLiteral("数据库文件路径错误,系统即将退出!"));
    }

    // A second program sees every committed write at once, though this one keeps its engine
    // handle between writes.
    void secondProgramSeesEveryCommittedWrite()
    {
        for (int i = 1; i <= 3; ++i) {
            if (i == 2) {
                KeyValue batch;
                batch.AddItem(kInsert, {{"@id", i}, {"@who", "a"}});
                QVERIFY(sqlHelper::ExecuteSqlTran(batch).isResult);
            } else {
                write(i, "a");
            }
            QProcess reader;
            reader.start(QCoreApplication::applicationFilePath(), {"--reader", folder->path()});
            QVERIFY(reader.waitForFinished(30000));
            QCOMPARE(reader.readAllStandardOutput().trimmed(), QByteArray::number(i));
        }
    }

    // Backup and compaction close the connection for real and do their work while a second
    // program writes; nothing the second program wrote is lost.
    void backupAndCompactionBesideASecondWriter()
    {
        write(1000000, "mine");
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(), {"--writer", folder->path(), "400"});
        QVERIFY(writer.waitForStarted());
        for (int i = 0; i < 500 && rowsIn(folder->dbPath(), "where who='other'") < 20; ++i)
            QTest::qWait(10);
        MessageRecorder messages;
        const m_DBresult backup = sqlHelper::BackupDatabase(false);
        QVERIFY2(backup.isResult, qPrintable(backup.str_MsgBox));
        QVERIFY(!sqlHelper::IsConnectionOpen());
        const m_DBresult compact = sqlHelper::CompactDatabase();
        QVERIFY2(compact.isResult, qPrintable(compact.str_MsgBox));
        QVERIFY(writer.waitForFinished(120000));
        QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());
        QVERIFY2(rowsIn(folder->dbPath(), "where who='other'") == 400, "the second program's rows");
        QCOMPARE(rowsIn(folder->dbPath(), "where who='mine'"), 1);
        const QString backupFile = backup.drawn.value("backupFile").toString();
        QVERIFY(rowsIn(backupFile, "where who='mine'") == 1);
        sqlHelper::CloseConnection();
        QCOMPARE(handlesOn(folder->dbPath()), 0);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--writer")
        return runWriter(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    if (argc == 3 && QByteArray(argv[1]) == "--reader")
        return runReader(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && QByteArray(argv[1]) == "--holder")
        return runHolder(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc >= 3 && QByteArray(argv[1]) == "--idle")
        return runIdle(QString::fromLocal8Bit(argv[2]), app.arguments().mid(3));
    if (argc >= 3 && QByteArray(argv[1]) == "--killed")
        return runKilled(QString::fromLocal8Bit(argv[2]), argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
    if (argc == 3 && QByteArray(argv[1]) == "--read-damaged")
        return runReadDamaged(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && QByteArray(argv[1]) == "--start")
        return runStart(QString::fromLocal8Bit(argv[2]));
    if (argc >= 4 && QByteArray(argv[1]) == "--maintain")
        return runMaintain(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), app.arguments().mid(4));
    TstConnection t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_connection.moc"
