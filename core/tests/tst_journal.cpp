// The journal of the database file: chosen when the file is made or converted, never at an
// ordinary open. A WAL file in a folder on a network file system is converted to the rollback
// journal; when another program keeps it from being converted, the open is refused with a clear
// message and the file is left untouched. A start beside a killed program's unfinished write
// plays it back, as the engine does for any writer.
#include "ProcessFuntion.h"
#include "TestSupport.h"
#include "m_SysVar.h"
#include "sqlHelper.h"
#include "sqlHelper_journal.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <sqlite3.h>

using namespace TestSupport;

namespace {
// The second program: opens the file through the data layer on a local disk, reads, says "ready"
// and keeps its connection until its input closes.
int runHolder(const QString& folder)
{
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    sqlHelper::ExecuteSql("select count(*) from tb_user");
    printf("ready\n");
    fflush(stdout);
    char line[16];
    while (fgets(line, sizeof line, stdin)) {
    }
    return 0;
}

// Saves a killed program leaves behind, on a plain connection: the file turned to the rollback
// journal, kSaves saves of kRowsPerSave rows each committed, then, with a page cache far smaller
// than its transaction, kUnfinishedRows rows written inside one transaction that stays open. Says
// "inside" then and waits on its input, to be killed there.
constexpr int kSaves = 5;
constexpr int kRowsPerSave = 3;
constexpr int kUnfinishedRows = 2000;

int runWriter(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    const auto run = [db](const QByteArray& sql) { return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK; };
    bool ok = run("PRAGMA journal_mode=DELETE") && run("create table t_saved (id INTEGER PRIMARY KEY, payload BLOB)");
    for (int save = 0; ok && save < kSaves; ++save) {
        ok = run("begin");
        for (int row = 0; ok && row < kRowsPerSave; ++row)
            ok = run("insert into t_saved (payload) values (randomblob(300))");
        ok = ok && run("commit");
    }
    ok = ok && run("PRAGMA cache_size=8") && run("begin")
        && run("with recursive n(i) as (select 1 union all select i + 1 from n where i < "
               + QByteArray::number(kUnfinishedRows) + ") insert into t_saved (payload) select randomblob(1000) from n");
    if (!ok) {
        fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    printf("inside\n");
    fflush(stdout);
    char line[16];
    while (fgets(line, sizeof line, stdin)) {
    }
    return 0;
}

// Bytes 18 and 19 of the file's header: 2 and 2 for WAL, 1 and 1 for the rollback journal.
QByteArray headerVersions(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(20).mid(18, 2) : QByteArray();
}

QByteArray digest(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// The journal mode a plain SQLite connection reads from the file.
QString journalMode(const QString& path)
{
    sqlite3* db = nullptr;
    QString mode;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return mode;
}

const QByteArray kWal("\x02\x02", 2);
const QByteArray kRollback("\x01\x01", 2);
}  // namespace

class TstJournal : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

    // Stands the test's program folder in for a folder on a network share: typed NFS.
    void flagFolderAsNetworked()
    {
        const QString prefix = folder->path();
        sqlHelper::SetFileSystemTypeProbe([prefix](const QString& path) -> std::optional<quint32> {
            if (path.startsWith(prefix))
                return 0x6969u;
            return std::nullopt;
        });
    }

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        QVERIFY(folder->isValid());
    }
    void cleanup()
    {
        folder.reset();
        sqlHelper::SetFileSystemTypeProbe(nullptr);
    }

    void networkFileSystemKinds_data()
    {
        QTest::addColumn<quint32>("type");
        QTest::addColumn<bool>("networked");
        QTest::newRow("ext4") << quint32(0xEF53) << false;
        QTest::newRow("xfs") << quint32(0x58465342) << false;
        QTest::newRow("btrfs") << quint32(0x9123683E) << false;
        QTest::newRow("tmpfs") << quint32(0x01021994) << false;
        QTest::newRow("overlayfs") << quint32(0x794C7630) << false;
        QTest::newRow("fuse") << quint32(0x65735546) << false;
        QTest::newRow("nfs") << quint32(0x6969) << true;
        QTest::newRow("smbfs") << quint32(0x517B) << true;
        QTest::newRow("cifs") << quint32(0xFF534D42) << true;
        QTest::newRow("smb2/3") << quint32(0xFE534D42) << true;
        QTest::newRow("ceph") << quint32(0x00C36400) << true;
        QTest::newRow("9p") << quint32(0x01021997) << true;
        QTest::newRow("afs") << quint32(0x5346414F) << true;
        QTest::newRow("coda") << quint32(0x73757245) << true;
        QTest::newRow("gfs2") << quint32(0x01161970) << true;
    }
    void networkFileSystemKinds()
    {
        QFETCH(quint32, type);
        QFETCH(bool, networked);
        QCOMPARE(sqlHelper::IsNetworkFileSystemType(type), networked);
    }

    // The build makes the shipped file in WAL, and an open on a local disk keeps it so.
    void shippedFileIsWalAndStaysSo()
    {
        QCOMPARE(headerVersions(ShippedDir() + "zdx.db"), kWal);
        sqlHelper::ExecuteNonQuery("create table t_j (id INTEGER)");
        sqlHelper::CloseConnection();
        QCOMPARE(headerVersions(folder->dbPath()), kWal);
    }

    // A WAL file in a networked folder is converted to the rollback journal at the first open,
    // with every row kept; the program then works on it without a log beside it.
    void walFileInANetworkedFolderIsConverted()
    {
        QVERIFY(sqlHelper::IsWalFile(folder->dbPath()));
        flagFolderAsNetworked();
        const int users = sqlHelper::ExecuteSql("select count(*) from tb_user")->Fields(0).toInt();
        QVERIFY(users > 0);
        QCOMPARE(headerVersions(folder->dbPath()), kRollback);
        QVERIFY(!sqlHelper::IsWalFile(folder->dbPath()));
        sqlHelper::ExecuteNonQuery("create table t_j (id INTEGER)");
        sqlHelper::ExecuteNonQuery("insert into t_j values (1)");
        QVERIFY(!QFile::exists(folder->dbPath() + "-wal"));
        sqlHelper::CloseConnection();
        QCOMPARE(journalMode(folder->dbPath()), QStringLiteral("delete"));
        QCOMPARE(sqlHelper::ExecuteSql("select count(*) from tb_user")->Fields(0).toInt(), users);
        QCOMPARE(sqlHelper::ExecuteSql("select count(*) from t_j")->Fields(0).toInt(), 1);
    }

    // An ordinary open on a local disk leaves a rollback-journal file as it is (a program on the
    // host that shares the folder must not switch it back to WAL).
    void localOpenLeavesARollbackJournalFile()
    {
        flagFolderAsNetworked();
        sqlHelper::ExecuteSql("select count(*) from tb_user");
        sqlHelper::CloseConnection();
        QCOMPARE(headerVersions(folder->dbPath()), kRollback);
        sqlHelper::SetFileSystemTypeProbe(nullptr);

        sqlHelper::ExecuteNonQuery("create table t_j (id INTEGER)");
        KeyValue batch;
        batch.AddItem("insert into t_j values (@id)", {{"@id", 1}});
        QVERIFY(sqlHelper::ExecuteSqlTran(batch).isResult);
        QCOMPARE(sqlHelper::ExecuteSql("select count(*) from t_j")->Fields(0).toInt(), 1);
        QCOMPARE(headerVersions(folder->dbPath()), kRollback);
        QVERIFY(!QFile::exists(folder->dbPath() + "-wal"));
        sqlHelper::CloseConnection();
        QCOMPARE(headerVersions(folder->dbPath()), kRollback);
        QCOMPARE(journalMode(folder->dbPath()), QStringLiteral("delete"));
    }

    // Another program has the WAL file open: the networked open cannot convert it, says so in
    // plain words with the engine's text, opens nothing and writes nothing.
    void networkedOpenThatCannotConvertWritesNothing()
    {
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {"--holder", folder->path()});
        QVERIFY(holder.waitForStarted());
        QVERIFY(holder.waitForReadyRead(30000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("ready"));
        const QByteArray before = digest(folder->dbPath());

        flagFolderAsNetworked();
        QString error;
        try {
            sqlHelper::ExecuteSql("select count(*) from tb_user");
        } catch (const DbError& e) {
            error = e.description();
        }
        QVERIFY2(error.startsWith(QStringLiteral("数据库文件位于网络共享文件夹中")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("database is locked")), qPrintable(error));
        QVERIFY(!sqlHelper::IsConnectionOpen());
        QCOMPARE(digest(folder->dbPath()), before);
        QCOMPARE(headerVersions(folder->dbPath()), kWal);
        QVERIFY(!QFile::exists(folder->dbPath() + "-journal"));

        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(30000));
        QCOMPARE(holder.exitCode(), 0);
        // with the other program gone, the next statement converts it
        QVERIFY(sqlHelper::ExecuteSql("select count(*) from tb_user")->Fields(0).toInt() > 0);
        QCOMPARE(headerVersions(folder->dbPath()), kRollback);
    }

    // A program killed inside its save on a file in the rollback journal leaves a hot journal: the
    // next start plays it back as the engine does, instead of refusing the file until some other
    // program writes it. Every whole save is there, none of the unfinished rows, the file sound and
    // still in the rollback journal, nothing left beside it. On a local disk and in a networked
    // folder, whose start takes another road to its check.
    void startRecoversAKilledWritersUnfinishedSave_data()
    {
        QTest::addColumn<bool>("networked");
        QTest::newRow("local folder") << false;
        QTest::newRow("networked folder") << true;
    }
    void startRecoversAKilledWritersUnfinishedSave()
    {
        QFETCH(bool, networked);
        const QString path = folder->dbPath();
        const qint64 sizeBefore = QFileInfo(path).size();
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(), {"--writer", path});
        QVERIFY(writer.waitForStarted());
        QVERIFY2(writer.waitForReadyRead(30000), writer.readAllStandardError().constData());
        QCOMPARE(writer.readLine().trimmed(), QByteArray("inside"));
        writer.kill();
        QVERIFY(writer.waitForFinished(30000));

        // the unfinished write's pages reached the file, and its journal is hot
        QVERIFY2(QFileInfo(path).size() > sizeBefore + kUnfinishedRows * 500,
                 qPrintable(QString::number(QFileInfo(path).size())));
        QFile journal(path + "-journal");
        QVERIFY(journal.open(QIODevice::ReadOnly));
        const QByteArray journalStart = journal.read(8);
        QVERIFY(journalStart.size() == 8 && journalStart[0] != '\0');
        journal.close();

        if (networked)
            flagFolderAsNetworked();
        try {
            QCOMPARE(sqlHelper::ExecuteSql("select count(*) from t_saved")->Fields(0).toInt(), kSaves * kRowsPerSave);
            QCOMPARE(sqlHelper::ExecuteSql("select * from pragma_integrity_check")->Fields(0).toString(), QStringLiteral("ok"));
            QVERIFY(sqlHelper::ExecuteSql("select count(*) from tb_user")->Fields(0).toInt() > 0);
        } catch (const DbError& e) {
            QFAIL(qPrintable(e.description()));
        }
        sqlHelper::CloseConnection();
        QCOMPARE(headerVersions(path), kRollback);
        QVERIFY(!QFile::exists(path + "-journal"));
        QVERIFY(!QFile::exists(path + "-wal"));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--holder")
        return runHolder(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && QByteArray(argv[1]) == "--writer")
        return runWriter(QString::fromLocal8Bit(argv[2]));
    TstJournal t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_journal.moc"
