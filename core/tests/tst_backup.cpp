// A backup is whole or absent. A backup program killed at any moment of its copy leaves no file
// under a backup's name that is not a whole copy; the copy it left unfinished is removed by the
// next backup, unless a program still writes it; nothing named as a backup is ever removed.
#include "ProcessFuntion.h"
#include "TestSupport.h"
#include "m_SysVar.h"
#include "sqlHelper.h"
#include "sqlHelper_backup.h"
#include "sqlHelper_check.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QThread>
#include <csignal>
#include <sqlite3.h>
#include <sys/time.h>

using namespace TestSupport;

namespace {

// The backup program: one backup of the database in the folder, messages off.
int runBackup(const QString& folder)
{
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    const m_DBresult r = sqlHelper::BackupDatabase(false);
    if (!r.isResult) {
        fprintf(stderr, "backup: %s\n", qPrintable(r.str_MsgBox));
        return 1;
    }
    return 0;
}

// The row count of every table of a database file, read through a read-only connection of its
// own after the engine has read every page of it; a file that does not open or read whole gets
// the engine's words in `error`.
QMap<QString, qint64> tableCounts(const QString& path, QString* error)
{
    QMap<QString, qint64> counts;
    sqlite3* db = nullptr;
    const auto fail = [&] {
        *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return QMap<QString, qint64>();
    };
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return fail();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "pragma quick_check", -1, &st, nullptr) != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW) {
        sqlite3_finalize(st);
        return fail();
    }
    const QString check = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (check != QLatin1String("ok")) {
        sqlite3_close(db);
        *error = check;
        return counts;
    }
    QStringList tables;
    if (sqlite3_prepare_v2(db, "select name from sqlite_master where type='table' order by name", -1, &st, nullptr) != SQLITE_OK)
        return fail();
    while (sqlite3_step(st) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const QString& table : tables) {
        const QByteArray sql = "select count(*) from \"" + table.toUtf8() + "\"";
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW) {
            sqlite3_finalize(st);
            return fail();
        }
        counts.insert(table, sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return counts;
}

// Grows the database with some 24 MB of calendar notes (incompressible text, one transaction)
// and gives the row counts of its tables.
void grow(const QString& path, QMap<QString, qint64>* source)
{
    const int notes = 24 * 256;
    sqlite3* db = nullptr;
    const QByteArray sql = QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "
                                          "insert into tb_events (id,eventContent) "
                                          "select 100000+i, hex(randomblob(2000)) from n")
                               .arg(notes)
                               .toUtf8();
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    const QByteArray failure = sqlite3_errmsg(db);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, failure.constData());
    QString error;
    *source = tableCounts(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(source->value("tb_events") >= notes);
}

QStringList backupNames(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("CompactBackUp_*.db")}, QDir::Files, QDir::Name);
}

// The unfinished copies in the folder (with `journals`, their journals too).
QStringList unfinishedNames(const QString& folder, bool journals = true)
{
    const QString glob = sqlHelper::kUnfinishedBackupPrefix + QLatin1Char('*')
                         + (journals ? QString() : sqlHelper::kUnfinishedBackupSuffix);
    return QDir(folder).entryList({glob}, QDir::Files, QDir::Name);
}

// Waits until a file that was not in `before` (nor the database's own) holds bytes: the copy of
// the backup has begun. False when the program ended first or nothing came within 30 seconds.
bool copyBegun(const QString& folder, const QSet<QString>& before, QProcess& program)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
        for (const QFileInfo& file : files)
            if (!before.contains(file.fileName()) && !file.fileName().startsWith(QLatin1String("zdx.db"))
                && file.size() > 0)
                return true;
        if (program.state() == QProcess::NotRunning)
            return false;
        QThread::usleep(500);
    }
    return false;
}

// Waits until the backup program's unfinished copy holds at least `bytes`, then stops the program
// (SIGSTOP) where it is: inside its backup, its copy still unfinished. False when the program ended
// first (its copy was whole before the copy was seen that large) or nothing came within 60 seconds.
bool stopOnceTheCopyHolds(const QString& folder, qint64 bytes, QProcess& program)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000 && program.state() != QProcess::NotRunning) {
        for (const QString& name : unfinishedNames(folder, false)) {
            if (QFileInfo(folder + name).size() >= bytes) {
                ::kill(pid_t(program.processId()), SIGSTOP);
                return true;
            }
        }
        QThread::usleep(200);
    }
    return false;
}

QSet<QString> namesIn(const QString& folder)
{
    const QStringList names = QDir(folder).entryList(QDir::Files);
    return QSet<QString>(names.begin(), names.end());
}

}  // namespace

class TstBackup : public QObject {
    Q_OBJECT

    // Every file under a backup's name is a whole copy of the source.
    static void checkBackupsWhole(const QString& folder, const QMap<QString, qint64>& source)
    {
        for (const QString& name : backupNames(folder)) {
            QString error;
            const QMap<QString, qint64> counts = tableCounts(folder + name, &error);
            QVERIFY2(error.isEmpty(), qPrintable(name + QStringLiteral(": ") + error));
            QVERIFY2(counts == source, qPrintable(name + QStringLiteral(": not every table and row of the source")));
        }
    }

private slots:
    void killedBackupLeavesNoHalfBackup()
    {
        ProgramFolder folder;
        QMap<QString, qint64> source;
        grow(folder.dbPath(), &source);
        if (QTest::currentTestFailed())
            return;
        const QString program = QCoreApplication::applicationFilePath();
        const QStringList arguments = {QStringLiteral("--backup"), folder.path()};

        // A whole backup first: the kills fall anywhere in a copy of its size, from its first
        // bytes to its last (when the copy is whole and is being given its journal, made durable
        // and named), each once the program was stopped there, however fast the machine runs it.
        {
            QProcess backup;
            backup.start(program, arguments);
            QVERIFY(backup.waitForFinished(60000));
            QVERIFY2(backup.exitCode() == 0, backup.readAllStandardError().constData());
        }
        QCOMPARE(backupNames(folder.path()).size(), 1);
        const qint64 whole = QFileInfo(folder.path() + backupNames(folder.path()).first()).size();

        const quint32 seed = QRandomGenerator::system()->generate();
        qInfo("whole copy %lld bytes, seed %u", whole, seed);
        QRandomGenerator random(seed);
        int stopped = 0;
        for (int round = 0; round < 20; ++round) {
            QProcess backup;
            backup.start(program, arguments);
            QVERIFY(backup.waitForStarted());
            stopped += stopOnceTheCopyHolds(folder.path(), 1 + qint64(random.bounded(quint32(whole))), backup);
            backup.kill();
            QVERIFY(backup.waitForFinished(60000));
            checkBackupsWhole(folder.path(), source);
            QVERIFY2(!QTest::currentTestFailed(), qPrintable(QStringLiteral("after kill %1").arg(round + 1)));
        }
        qInfo("%d of 20 backups killed inside their copy", stopped);

        // The next backup removes every copy that a killed backup left, and is whole itself.
        QCOMPARE(runBackup(folder.path()), 0);
        QCOMPARE(unfinishedNames(folder.path()), QStringList());
        checkBackupsWhole(folder.path(), source);
        for (const QString& name : namesIn(folder.path()))
            QVERIFY2(name.startsWith(QLatin1String("zdx.db")) || name.startsWith(QLatin1String("CompactBackUp_")),
                     qPrintable(name));
    }

    // A backup keeps the journal of the file it copies (header bytes 18 and 19: 2 for the
    // write-ahead log, 1 for the rollback journal), and leaves nothing beside itself.
    void backupKeepsTheJournal_data()
    {
        QTest::addColumn<QString>("journal");
        QTest::addColumn<int>("mark");
        QTest::newRow("write-ahead log") << "wal" << 2;
        QTest::newRow("rollback journal") << "delete" << 1;
    }
    void backupKeepsTheJournal()
    {
        QFETCH(QString, journal);
        QFETCH(int, mark);
        ProgramFolder folder;
        QCOMPARE(ValueInFile(folder.dbPath(), QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
        if (journal != QLatin1String("wal")) {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open_v2(folder.dbPath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        MessageRecorder messages;
        const m_DBresult r = sqlHelper::BackupDatabase(false);
        QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
        const QString backup = r.drawn.value("backupFile").toString();
        QByteArray header;
        QVERIFY(sqlHelper::ReadDatabaseHeader(backup, 20, &header));
        QCOMPARE(QByteArray::number(header.at(18)) + ',' + QByteArray::number(header.at(19)),
                 QByteArray::number(mark) + ',' + QByteArray::number(mark));
        for (const QString& name : namesIn(folder.path()))
            QVERIFY2(!name.startsWith(QLatin1String("CompactBackUp_")) || name.endsWith(QLatin1String(".db")),
                     qPrintable(name));
        QCOMPARE(unfinishedNames(folder.path()), QStringList());
        QCOMPARE(FileContents(backup).last(), QStringLiteral("ok"));
    }

    // A backup put back in a local folder (nothing open on the file: a program started anew on
    // it) goes on in the write-ahead log: a save goes through while a report's read is held open
    // on another connection.
    void restoredBackupSavesBesideAReport()
    {
        ProgramFolder made;
        MessageRecorder messages;
        const m_DBresult r = sqlHelper::BackupDatabase(false);
        QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
        ProgramFolder folder;
        QVERIFY(QFile::remove(folder.dbPath()));
        QVERIFY(QFile::copy(r.drawn.value("backupFile").toString(), folder.dbPath()));

        sqlite3* report = nullptr;
        QCOMPARE(sqlite3_open_v2(folder.dbPath().toUtf8().constData(), &report, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(report, "BEGIN; select count(*) from tb_rk_head", nullptr, nullptr, nullptr), SQLITE_OK);
        int waits = 0;
        sqlHelper::SetBusyObserver([&waits] { ++waits; });
        QString outcome;
        try {
            sqlHelper::ExecuteNonQuery(QStringLiteral("insert into tb_events (id,eventContent) values (900001,'x')"));
        } catch (const DbError& e) {
            outcome = e.description();
        }
        sqlHelper::SetBusyObserver(nullptr);
        sqlite3_exec(report, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(report);
        QCOMPARE(outcome, QString());
        QCOMPARE(waits, 0);
        QCOMPARE(ValueInFile(folder.dbPath(), QStringLiteral("select count(*) from tb_events where id=900001")),
                 QStringLiteral("1"));
    }

    // A copy that another program is still writing stays, and that program's backup ends whole.
    void copyStillWrittenIsLeftAlone()
    {
        ProgramFolder folder;
        QMap<QString, qint64> source;
        grow(folder.dbPath(), &source);
        if (QTest::currentTestFailed())
            return;

        QProcess other;
        const QSet<QString> before = namesIn(folder.path());
        other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--backup"), folder.path()});
        QVERIFY(copyBegun(folder.path(), before, other));
        ::kill(pid_t(other.processId()), SIGSTOP);  // in the middle of its copy
        const QStringList writing = unfinishedNames(folder.path(), false);
        QCOMPARE(writing.size(), 1);

        MessageRecorder messages;
        const m_DBresult mine = sqlHelper::BackupDatabase(false);
        QVERIFY2(mine.isResult, qPrintable(mine.str_MsgBox));
        QCOMPARE(unfinishedNames(folder.path(), false), writing);

        ::kill(pid_t(other.processId()), SIGCONT);
        QVERIFY(other.waitForFinished(60000));
        QVERIFY2(other.exitCode() == 0, other.readAllStandardError().constData());
        QCOMPARE(unfinishedNames(folder.path()), QStringList());
        QCOMPARE(backupNames(folder.path()).size(), 2);
        checkBackupsWhole(folder.path(), source);
    }

    // What a backup removes of the files it finds: only unfinished copies that nobody holds, and
    // the engine's journals of such copies. Each row makes a file (and a second one beside it)
    // that no program holds, runs a backup, and sees whether they are gone.
    void leftoversRemovedByTheNextBackup_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<QString>("beside");  // a second file of 512 bytes, made at the same time
        QTest::addColumn<bool>("removed");
        const QString none;
        QTest::newRow("copy of a killed backup") << "unfinished_backup_k3x9q0za.tmp" << 65536 << 0 << none << true;
        QTest::newRow("with its journal") << "unfinished_backup_k3x9q0za.tmp" << 65536 << 0
                                          << "unfinished_backup_k3x9q0za.tmp-journal" << true;
        QTest::newRow("empty, with its journal") << "unfinished_backup_k3x9q0za.tmp" << 0 << 0
                                                 << "unfinished_backup_k3x9q0za.tmp-journal" << true;
        QTest::newRow("journal without its copy") << "unfinished_backup_k3x9q0za.tmp-journal" << 512 << 0 << none << true;
        QTest::newRow("with its log") << "unfinished_backup_k3x9q0za.tmp" << 65536 << 0
                                      << "unfinished_backup_k3x9q0za.tmp-wal" << true;
        QTest::newRow("log index without its copy") << "unfinished_backup_k3x9q0za.tmp-shm" << 512 << 0 << none << true;
        QTest::newRow("empty copy just made") << "unfinished_backup_k3x9q0za.tmp" << 0 << 0 << none << false;
        QTest::newRow("empty copy of long ago") << "unfinished_backup_k3x9q0za.tmp" << 0 << 120 << none << true;
        QTest::newRow("half backup under a backup's name")
            << "CompactBackUp_20240305140709.db" << 65536 << 600 << "CompactBackUp_20240305140709.db-journal" << false;
        QTest::newRow("second backup of a second") << "CompactBackUp_20240305140709_2.db" << 0 << 600 << none << false;
        QTest::newRow("capitals") << "unfinished_backup_K3X9Q0ZA.tmp" << 65536 << 600 << none << false;
        QTest::newRow("longer name") << "unfinished_backup_k3x9q0za1.tmp" << 65536 << 600 << none << false;
        QTest::newRow("another extension") << "unfinished_backup_k3x9q0za.tmp.keep" << 65536 << 600 << none << false;
        QTest::newRow("a user's file") << "my_unfinished_backup_k3x9q0za.tmp" << 65536 << 600 << none << false;
    }
    void leftoversRemovedByTheNextBackup()
    {
        QFETCH(QString, name);
        QFETCH(int, bytes);
        QFETCH(int, ageSeconds);
        QFETCH(QString, beside);
        QFETCH(bool, removed);
        ProgramFolder folder;
        QStringList made = {folder.path() + name};
        if (!beside.isEmpty())
            made << folder.path() + beside;
        const qint64 then = QDateTime::currentSecsSinceEpoch() - ageSeconds;
        for (const QString& path : made) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(path == made.first() ? bytes : 512, 'x'));
            file.close();
            const struct timeval times[2] = {{time_t(then), 0}, {time_t(then), 0}};
            QCOMPARE(::utimes(QFile::encodeName(path).constData(), times), 0);
        }

        MessageRecorder messages;
        const m_DBresult r = sqlHelper::BackupDatabase(false);
        QVERIFY2(r.isResult, qPrintable(r.str_MsgBox));
        for (const QString& path : made)
            QVERIFY2(QFile::exists(path) != removed, qPrintable(path));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--backup")
        return runBackup(QString::fromLocal8Bit(argv[2]));
    TstBackup t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_backup.moc"
