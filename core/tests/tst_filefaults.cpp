// Faults of the file system reach the user in clear words: a read-only database file, folder,
// -wal or -shm is refused before the engine makes anything beside it, and nothing is left that
// keeps saves failing once it is writable again; a full disk and a damaged page put a sentence of
// ours before the engine's text wherever they are shown (the shared connection, a report's
// connection, the backup and the compaction).
#include "ProcessFuntion.h"
#include "ReportConnection.h"
#include "TestSupport.h"
#include "m_SysVar.h"
#include "mod_public.h"
#include "sqlHelper.h"
#include "sqlHelper_backup.h"
#include "sqlHelper_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <grp.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

// The program's start on the folder, then a save: prints "saved" and the number of rows saved so
// far, or the text the start shows after its own first line.
int runStartAndSave(const QString& folder)
{
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    try {
        sqlHelper::BeginOpenConnection(sqlHelper::DatabasePath());  // as the start begins it
        mod_public::InitSysVar();
        sqlHelper::ExecuteNonQuery(QStringLiteral("insert into tb_events (eventContent) values ('saved')"));
        const int saved = sqlHelper::ExecuteSql(QStringLiteral("select count(*) from tb_events where eventContent='saved'"))
                              ->Fields(0)
                              .toInt();
        printf("saved %d", saved);
        return 0;
    } catch (const DbError& e) {
        printf("%s", e.description().toUtf8().constData());
        return 2;
    }
}

// This test program run as a user whom the file modes bind. Root writes through read-only modes,
// so under root the program runs as "nobody", from a copy of itself in a folder that user may
// enter, on program folders handed over to that user.
class Unprivileged {
public:
    Unprivileged()
    {
        if (::geteuid() != 0)
            return;
        const passwd* user = ::getpwnam("nobody");
        QVERIFY2(user, "no user 'nobody' to run as");
        m_uid = user->pw_uid;
        m_gid = user->pw_gid;
        QVERIFY(m_bin.isValid());
        QVERIFY(QFile::setPermissions(m_bin.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                         | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup
                                                         | QFile::ExeGroup));
        m_program = m_bin.path() + QStringLiteral("/tst_filefaults");
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), m_program));
        QCOMPARE(::chmod(QFile::encodeName(m_program).constData(), 0755), 0);
        m_ready = true;
    }
    bool ready() const { return m_ready || ::geteuid() != 0; }

    // Gives the file or folder to the user who runs the program.
    void handOver(const QString& path) const
    {
        if (::geteuid() == 0)
            QCOMPARE(::chown(QFile::encodeName(path).constData(), m_uid, m_gid), 0);
    }

    ProcessRun run(const QStringList& arguments) const
    {
        QProcess process;
        if (::geteuid() == 0) {
            const uid_t uid = m_uid;
            const gid_t gid = m_gid;
            process.setChildProcessModifier([uid, gid] {
                if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0)
                    ::_exit(126);
            });
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("HOME"), m_bin.path());
            process.setProcessEnvironment(env);
        }
        process.start(::geteuid() == 0 ? m_program : QCoreApplication::applicationFilePath(), arguments);
        ProcessRun run;
        run.finished = process.waitForFinished(60000);
        run.exitCode = process.exitCode();
        run.errors = process.readAllStandardOutput() + process.readAllStandardError();
        return run;
    }

private:
    QTemporaryDir m_bin;
    QString m_program;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    bool m_ready = false;
};

void setMode(const QString& path, mode_t mode) { QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0); }

QStringList namesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

// Grows the calendar notes to many pages, then lets go of the file, so its pages settle in it.
void growNotes()
{
    KeyValue batch;
    for (int i = 0; i < 400; ++i)
        batch.AddItem(QStringLiteral("insert into tb_events (id,eventContent) values (%1, hex(randomblob(300)))").arg(50000 + i));
    QVERIFY(sqlHelper::ExecuteSqlTran(batch).isResult);
    sqlHelper::CloseRecordset();
    sqlHelper::CloseConnection();
}

// Overwrites the first page of the calendar notes' table with garbage; the file's schema stays sound.
void damageNotes(const QString& dbPath)
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    qint64 root = 0;
    qint64 pageSize = 0;
    if (sqlite3_prepare_v2(db, "select (select rootpage from sqlite_master where name='tb_events'), "
                               "(select page_size from pragma_page_size)", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW) {
        root = sqlite3_column_int64(st, 0);
        pageSize = sqlite3_column_int64(st, 1);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    QVERIFY(root > 1 && pageSize > 0);
    QFile file(dbPath);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek((root - 1) * pageSize));
    QCOMPARE(file.write(QByteArray(int(pageSize), char(0x5A))), pageSize);
}

}  // namespace

class TstFileFaults : public QObject {
    Q_OBJECT

private slots:
    // ---- read-only files and folders -------------------------------------------------------------

    void readOnlyFilesAreRefusedUntouched_data()
    {
        QTest::addColumn<bool>("fileReadOnly");
        QTest::addColumn<bool>("folderReadOnly");
        QTest::addColumn<QString>("companion");  // a read-only file beside the database ("-wal", "-shm")
        QTest::newRow("read-only file") << true << false << QString();
        QTest::newRow("read-only folder") << false << true << QString();
        QTest::newRow("read-only file in a read-only folder") << true << true << QString();
        QTest::newRow("read-only -shm") << false << false << QStringLiteral("-shm");
        QTest::newRow("read-only -wal") << false << false << QStringLiteral("-wal");
    }
    void readOnlyFilesAreRefusedUntouched()
    {
        QFETCH(bool, fileReadOnly);
        QFETCH(bool, folderReadOnly);
        QFETCH(QString, companion);
        const Unprivileged user;
        QVERIFY(user.ready());
        ProgramFolder program;
        const QString folder = program.path().chopped(1);
        const QString db = program.dbPath();
        setMode(folder, 0755);
        user.handOver(folder);
        user.handOver(db);
        QStringList expected;
        if (fileReadOnly) {
            setMode(db, 0444);
            expected << sqlHelper::kReadOnlyFileSentence << db;
        }
        if (folderReadOnly)
            expected << sqlHelper::kReadOnlyFolderSentence << folder;
        if (!companion.isEmpty()) {
            // what the engine once made beside a read-only file, with that file's mode
            QFile beside(db + companion);
            QVERIFY(beside.open(QIODevice::WriteOnly));
            beside.write(QByteArray(companion == QLatin1String("-shm") ? 32768 : 0, '\0'));
            beside.close();
            user.handOver(beside.fileName());
            setMode(beside.fileName(), 0444);
            expected << sqlHelper::kReadOnlyCompanionSentence << beside.fileName();
        }
        if (folderReadOnly)
            setMode(folder, 0555);
        const QStringList before = namesIn(folder);

        const ProcessRun refused = user.run({QStringLiteral("--start-and-save"), program.path()});
        QVERIFY(refused.finished);
        QCOMPARE(refused.exitCode, 2);
        QCOMPARE(QString::fromUtf8(refused.errors), expected.join(QLatin1Char('\n')));
        QCOMPARE(namesIn(folder), before);  // nothing made beside the file

        // Writable again, the next start saves at once: nothing was left behind that blocks it.
        setMode(folder, 0755);
        setMode(db, 0644);
        if (!companion.isEmpty())
            setMode(db + companion, 0644);
        const ProcessRun saved = user.run({QStringLiteral("--start-and-save"), program.path()});
        QVERIFY(saved.finished);
        QCOMPARE(QString::fromUtf8(saved.errors), QStringLiteral("saved 1"));
        QCOMPARE(saved.exitCode, 0);
    }

    // ---- a full disk and a damaged page ----------------------------------------------------------

    void faultsAreNamedWhereverShown_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("text");
        const QString full = sqlHelper::kDiskFullSentence + QStringLiteral("\ndatabase or disk is full");
        const QString damaged = sqlHelper::kDamagedSentence + QStringLiteral("\ndatabase disk image is malformed");
        for (const char* place : {"shared connection", "report connection", "backup", "compaction"}) {
            QTest::addRow("full disk, %s", place) << "full" << place << full;
            QTest::addRow("damaged page, %s", place) << "damaged" << place << damaged;
        }
    }
    void faultsAreNamedWhereverShown()
    {
        QFETCH(QString, fault);
        QFETCH(QString, place);
        QFETCH(QString, text);
        ProgramFolder folder;
        growNotes();
        if (fault == QLatin1String("damaged"))
            damageNotes(folder.dbPath());
        if (QTest::currentTestFailed())
            return;
        std::unique_ptr<DiskFull> full;
        if (fault == QLatin1String("full"))
            full = std::make_unique<DiskFull>();
        // a read of the notes where a page is damaged, a write of a note where the disk is full
        const QString statement = fault == QLatin1String("damaged")
                                      ? QStringLiteral("select max(length(eventContent)) from tb_events")
                                      : QStringLiteral("insert into tb_events (eventContent) values (hex(randomblob(20000)))");

        MessageRecorder messages;
        QString shown;
        if (place == QLatin1String("shared connection")) {
            try {
                if (fault == QLatin1String("damaged"))
                    sqlHelper::ExecuteSql(statement);
                else
                    sqlHelper::ExecuteNonQuery(statement);
            } catch (const DbError& e) {
                shown = e.description();
            }
        } else if (place == QLatin1String("report connection")) {
            ReportConnection report;
            try {
                report.MakeCurrent();
                report.Execute(statement);
            } catch (const DbError& e) {
                shown = e.description();
            }
        } else {
            const m_DBresult r = place == QLatin1String("backup") ? sqlHelper::BackupDatabase(false) : sqlHelper::CompactDatabase();
            QVERIFY(!r.isResult);
            QCOMPARE(messages.texts(), QStringList{r.str_MsgBox});
            QCOMPARE(messages.messages.first().title, QStringLiteral("System"));
            shown = r.str_MsgBox;
        }
        QCOMPARE(shown, text);
        // a failed backup leaves neither a backup nor its unfinished copy
        QCOMPARE(QDir(folder.path()).entryList({"CompactBackUp_*", sqlHelper::kUnfinishedBackupPrefix + "*"}), QStringList());
    }

    // The backup's own folder (the program folder, when the database lives elsewhere) read-only.
    void backupIntoAReadOnlyFolderSaysSo()
    {
        const Unprivileged user;
        QVERIFY(user.ready());
        ProgramFolder program;
        const QString folder = program.path().chopped(1);
        QVERIFY(QDir().mkpath(program.path() + "data"));
        QVERIFY(QFile::rename(program.dbPath(), program.path() + "data/zdx.db"));
        QFile ini(program.path() + "linkDB.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(("[DB_Link]\nLinkType=1\nDBPath=" + program.path() + "data/\n").toUtf8());
        ini.close();
        for (const QString& path : {folder, program.path() + "data", program.path() + "data/zdx.db", ini.fileName()})
            user.handOver(path);
        setMode(program.path() + "data", 0755);
        setMode(folder, 0555);
        const ProcessRun run = user.run({QStringLiteral("--backup"), program.path()});
        setMode(folder, 0755);
        QVERIFY(run.finished);
        QCOMPARE(QString::fromUtf8(run.errors), sqlHelper::kReadOnlyBackupFolderSentence + QLatin1Char('\n') + folder);
        QCOMPARE(run.exitCode, 1);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--start-and-save")
        return runStartAndSave(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && QByteArray(argv[1]) == "--backup") {
        ProcessFuntion::SetAppFolder(QString::fromLocal8Bit(argv[2]));
        SysVar.Sys_dbName = QStringLiteral("zdx.db");
        MsgBox::SetHandler([](const QString&, MsgBox::Icon, MsgBox::Buttons, const QString&) { return int(MsgBox::AnsOk); });
        const m_DBresult r = sqlHelper::BackupDatabase(false);
        printf("%s", r.str_MsgBox.toUtf8().constData());
        return r.isResult ? 0 : 1;
    }
    TstFileFaults t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_filefaults.moc"
