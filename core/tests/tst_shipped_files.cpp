// The build makes the shipped database and qvPrint's templates and settings file in a folder of
// their own and puts each into the program folder only where the folder has none of that name: a
// shop's database, with the log of a program still on it, and its edited templates stay byte for
// byte through every build, rebuild, reconfigure and clean. Only the files on the build's list are
// placed, whole, on a disk that takes no links too, and an interrupted step leaves nothing behind.
#include "TestSupport.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

// Every file under `folder`, hidden ones too, by its path below it: its bytes, or for a link
// "link -> " and where it points.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString relative = QDir(folder).relativeFilePath(path);
        if (info.isSymLink()) {
            files[relative] = "link -> " + info.symLinkTarget().toUtf8();
            continue;
        }
        QFile f(path);
        files[relative] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

struct Run {
    int code = -1;
    QString output;
};

// The end of a cmake run started with its channels merged: its code and what it said.
Run awaitRun(QProcess& p)
{
    Run run;
    if (!p.waitForFinished(240000)) {
        p.kill();
        p.waitForFinished();
        run.output = QStringLiteral("no end within 240 s: ") + QString::fromLocal8Bit(p.readAll());
        return run;
    }
    run.output = QString::fromLocal8Bit(p.readAll());
    run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return run;
}

Run cmake(const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(LINDARO_CMAKE_COMMAND), arguments);
    return awaitRun(p);
}

// The build's list of the files it makes in the shipped folder.
QStringList shippedList()
{
    QFile f(QStringLiteral(LINDARO_SHIPPED_LIST));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The lock file of a placing step into `to`: beside it, as the build's lies beside its bin/.
QString placingLock(const QString& to)
{
    return QDir::cleanPath(to + QStringLiteral("/../place_shipped.lock"));
}

// The placing step's arguments as the build gives them, from `from` into `to`, with the build's
// list unless `list` names another. `temporaries`: the folder of the first temporary copy, if not
// beside the file.
QStringList placeArguments(const QString& from, const QString& to, const QString& temporaries = QString(),
                           const QString& list = QString())
{
    QStringList arguments{QStringLiteral("-DLIST=") + (list.isEmpty() ? QStringLiteral(LINDARO_SHIPPED_LIST) : list),
                          QStringLiteral("-DFROM=") + from, QStringLiteral("-DTO=") + to,
                          QStringLiteral("-DLOCK=") + placingLock(to)};
    if (!temporaries.isEmpty())
        arguments << QStringLiteral("-DTEST_TEMPORARY_FOLDER=") + temporaries;
    return arguments + QStringList{QStringLiteral("-P"), SourceDir() + QStringLiteral("cmake/place_shipped.cmake")};
}

Run place(const QString& from, const QString& to, const QString& temporaries = QString(),
          const QString& list = QString())
{
    return cmake(placeArguments(from, to, temporaries, list));
}

// A copy of the build's shipped files in `folder`, the files on its list alone (a test never writes
// into the build's shipped folder, which other tests read meanwhile).
void copyShipped(const QString& folder)
{
    const QStringList listed = shippedList();
    QVERIFY(!listed.isEmpty());
    for (const QString& rel : listed) {
        QVERIFY(QDir().mkpath(QFileInfo(folder + rel).path()));
        QVERIFY2(QFile::copy(ShippedDir() + rel, folder + rel), qPrintable(rel));
    }
}

// A folder on another disk than `path`'s, where a link from `path`'s disk fails (EXDEV); empty
// when the machine has none that may be written.
QString otherDisk(const QString& path)
{
    struct stat here {};
    if (::stat(QFile::encodeName(path).constData(), &here) != 0)
        return {};
    for (const char* candidate : {"/dev/shm", "/run/shm", "/run", "/var/tmp", "/tmp"}) {
        struct stat there {};
        if (::stat(candidate, &there) == 0 && there.st_dev != here.st_dev
            && QFileInfo(QString::fromLatin1(candidate)).isWritable())
            return QString::fromLatin1(candidate);
    }
    return {};
}

qint64 links(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_nlink) : -1;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void append(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::Append), qPrintable(path));
    f.write(bytes);
}

// A program running on the shop's database, in a process of its own (only the engine may open the
// file in a process that holds it): a bill saved into the file, and one more kept in the log beside
// it for as long as the program runs (no checkpoint), as a running Mostrel's may be. It answers
// "count" with the bills it reads through its own connection.
int runShop(const QString& path)
{
    sqlite3* db = nullptr;
    const auto exec = [&db](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || !exec("PRAGMA wal_autocheckpoint=0") || !exec("CREATE TABLE shop_bills (no TEXT)")
        || !exec("INSERT INTO shop_bills VALUES ('RK20261216001')") || !exec("PRAGMA wal_checkpoint(TRUNCATE)")
        || !exec("INSERT INTO shop_bills VALUES ('RK20261216002')")) {
        std::printf("failed: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof line, stdin) && std::strncmp(line, "count", 5) == 0) {
        sqlite3_stmt* st = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM shop_bills", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
    sqlite3_close(db);
    return 0;
}

// A program trying the shipped database, in a process of its own: rows written into its log (no
// checkpoint), the last of them in a write not yet committed when `midWrite`; it stays until its
// input closes, or is killed.
int runWriter(const QString& path, bool midWrite)
{
    sqlite3* db = nullptr;
    const auto exec = [&db](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || !exec("PRAGMA wal_autocheckpoint=0") || !exec("CREATE TABLE tried (n INTEGER, note TEXT)")
        || !exec("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 3000) "
                 "INSERT INTO tried SELECT n, printf('%0200d', n) FROM c")
        || (midWrite && (!exec("BEGIN") || !exec("UPDATE tried SET note = 'half written'")))) {
        std::printf("failed: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
    }
    sqlite3_close(db);
    return 0;
}

// The shop's own rows, written into its database by a program that then ended normally: nothing
// lies beside the file.
constexpr int kShopRows = 3000;

void writeShopRows(const QString& path)
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const int rc = sqlite3_exec(db,
                                "CREATE TABLE shop_rows (n INTEGER, note TEXT);"
                                "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 3000) "
                                "INSERT INTO shop_rows SELECT n, printf('shop %0100d', n) FROM c",
                                nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
}

// The first column of every row `sql` gives as text; the engine's message alone when it fails.
QStringList firstColumn(sqlite3* db, const char* sql)
{
    QStringList texts;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return {QString::fromUtf8(sqlite3_errmsg(db))};
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        texts << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return {QString::fromUtf8(sqlite3_errstr(rc))};
    return texts;
}

// The shop's rows as a fresh open reads them: the integrity check's answer, and the count.
QPair<QString, int> readShopRows(const QString& path)
{
    sqlite3* db = nullptr;
    QPair<QString, int> read{QStringLiteral("no open"), -1};
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        read.first = firstColumn(db, "PRAGMA integrity_check").join(QLatin1Char('\n'));
        bool counted = false;
        const int n = firstColumn(db, "SELECT count(*) FROM shop_rows").value(0).toInt(&counted);
        read.second = counted ? n : -1;
    }
    sqlite3_close(db);
    return read;
}

// What a fresh open reads of a database mkdb made: the integrity check's answer, the journal mode
// and every entry of its schema. The open writes nothing, and its close leaves no log beside it.
struct ShippedDatabase {
    QString integrity;
    QString journalMode;
    QStringList tables;
};

ShippedDatabase readShippedDatabase(const QString& path)
{
    ShippedDatabase read{QStringLiteral("no open"), QString(), {}};
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        read.integrity = firstColumn(db, "PRAGMA integrity_check").join(QLatin1Char('\n'));
        read.journalMode = firstColumn(db, "PRAGMA journal_mode").join(QLatin1Char('\n'));
        read.tables = firstColumn(db, "SELECT type || ' ' || name || ': ' || coalesce(sql, '') FROM sqlite_master ORDER BY name");
    }
    sqlite3_close(db);
    return read;
}

// mkdb started on `script` and `out`, its output and errors in one channel.
std::unique_ptr<QProcess> startMkdb(const QString& script, const QString& out)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QStringLiteral(LINDARO_MKDB), {script, out});
    return p;
}

// A hot journal beside a copy of a database in the rollback journal: `to` and `to`-journal are
// copied while a transaction larger than the page cache is open on `from`, which is then rolled
// back. The copy's pages hold the unfinished rows, its journal what they replaced. Copied by
// another process: a descriptor of `from` closed in this one would drop the connection's locks.
bool copyWithHotJournal(const QString& from, const QString& to)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(from.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    const auto run = [db](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    ok = ok && run("PRAGMA journal_mode=DELETE") && run("CREATE TABLE old_rows (note BLOB)")
        && run("INSERT INTO old_rows VALUES (randomblob(1000))") && run("PRAGMA cache_size=8") && run("BEGIN")
        && run("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 1000) "
               "INSERT INTO old_rows SELECT randomblob(1000) FROM c");
    ok = ok && QProcess::execute(QStringLiteral("cp"), {from + QStringLiteral("-journal"), to + QStringLiteral("-journal")}) == 0
        && QProcess::execute(QStringLiteral("cp"), {from, to}) == 0;
    run("ROLLBACK");
    sqlite3_close(db);
    return ok;
}

class ShopProgram {
public:
    explicit ShopProgram(const QString& path, const QString& role = QStringLiteral("--shop"))
    {
        m_process.start(QCoreApplication::applicationFilePath(), {role, path});
        m_ok = nextLine() == QLatin1String("ready");
    }
    ~ShopProgram()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }
    ShopProgram(const ShopProgram&) = delete;
    ShopProgram& operator=(const ShopProgram&) = delete;
    bool ok() const { return m_ok; }
    // Ends it as a crash would: what it wrote stays in the log beside the file.
    void kill()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished();
    }
    int bills()
    {
        m_process.write("count\n");
        return nextLine().toInt();
    }

private:
    QString nextLine()
    {
        while (!m_process.canReadLine() && m_process.waitForReadyRead(30000)) {
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
    QProcess m_process;
    bool m_ok = false;
};

// Another placing step into the same program folder, as far as the lock goes: a CMake script of
// the test's own holding the lock file with file(LOCK) as the step does (a lock of flock(1) does
// not exclude CMake's), until it is let go.
class LockHolder {
public:
    LockHolder(const QString& lock, const QString& scratch)
        : m_held(scratch + QStringLiteral("/lock-held")), m_release(scratch + QStringLiteral("/lock-release"))
    {
        const QString script = scratch + QStringLiteral("/hold-lock.cmake");
        writeFile(script,
                  "file(LOCK \"${LOCK}\" GUARD PROCESS TIMEOUT 60 RESULT_VARIABLE locked)\n"
                  "if(NOT locked STREQUAL \"0\")\n  message(FATAL_ERROR \"${locked}\")\nendif()\n"
                  "file(TOUCH \"${HELD}\")\n"
                  "while(NOT EXISTS \"${RELEASE}\")\n"
                  "  execute_process(COMMAND \"${CMAKE_COMMAND}\" -E sleep 0.05)\n"
                  "endwhile()\n");
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(LINDARO_CMAKE_COMMAND),
                        {QStringLiteral("-DLOCK=") + lock, QStringLiteral("-DHELD=") + m_held,
                         QStringLiteral("-DRELEASE=") + m_release, QStringLiteral("-P"), script});
        for (int waited = 0; waited < 600 && !QFileInfo::exists(m_held) && m_process.state() != QProcess::NotRunning; ++waited)
            QTest::qWait(50);
    }
    ~LockHolder()
    {
        letGo();
        if (m_process.state() != QProcess::NotRunning)
            m_process.kill();
        m_process.waitForFinished();
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool holds() const { return QFileInfo::exists(m_held) && m_process.state() == QProcess::Running; }
    // Lets the lock go: true once the holder has ended well.
    bool letGo()
    {
        if (!QFileInfo::exists(m_release)) {
            QFile release(m_release);
            if (!release.open(QIODevice::WriteOnly))
                return false;
        }
        return m_process.waitForFinished(30000) && m_process.exitStatus() == QProcess::NormalExit
               && m_process.exitCode() == 0;
    }

private:
    QString m_held;
    QString m_release;
    QProcess m_process;
};

// The program folder of a shop: every shipped file (from `shipped`), then one template of each kind
// and the settings file edited.
void makeShopFolder(const QString& shipped, const QString& folder)
{
    QVERIFY(place(shipped, folder).code == 0);
    for (const char* edited : {"qvPrint/templeteXls/qv_stock_bill.xlsx", "qvPrint/templeteXml/qv_stock_bill.xml",
                               "qvPrint/File_Url.xml"})
        append(folder + QLatin1String(edited), "<!-- the shop's own -->");
}

}  // namespace

class TstShippedFiles : public QObject {
    Q_OBJECT

private slots:
    // What the shipped folder holds besides the build's files, what the program folder holds before
    // the step, whether its disk takes the step's links, and a line the step says; the step puts in
    // only what the folder lacks, and of the shipped folder only what the build makes.
    void placingStep_data()
    {
        QTest::addColumn<QString>("shipped");
        QTest::addColumn<QString>("holds");
        QTest::addColumn<bool>("linkRefused");
        QTest::addColumn<QString>("says");
        QTest::newRow("an empty folder") << QString() << QString() << false << QString();
        QTest::newRow("a shop's folder: a database with a bill and its log, edited templates")
            << QString() << "shop" << false << QString();
        QTest::newRow("a log without its database: -wal")
            << QString() << "-wal" << false << "No database put into|zdx.db-wal lies there";
        QTest::newRow("a log without its database: -shm")
            << QString() << "-shm" << false << "No database put into|zdx.db-shm lies there";
        QTest::newRow("a journal without its database")
            << QString() << "-journal" << false << "No database put into|zdx.db-journal lies there";
        QTest::newRow("a log without its database: -wal and -shm")
            << QString() << "-wal -shm" << false << "No database put into|zdx.db-wal, zdx.db-shm lie there";
        QTest::newRow("a link named zdx.db, pointing nowhere") << QString() << "link" << false << "is a link to nothing";
        QTest::newRow("a writer on the shipped database; the shop's database closed")
            << "writer" << "closed shop" << false << QString();
        QTest::newRow("a writer on the shipped database killed mid-write; the shop's database closed")
            << "writer killed" << "closed shop" << false << QString();
        QTest::newRow("a writer on the shipped database; no database in the folder")
            << "writer" << QString() << false
            << "No database put into|zdx.db-wal lies beside the shipped|Where no program is on it";
        QTest::newRow("a writer on the shipped database killed mid-write; no database in the folder")
            << "writer killed" << QString() << false
            << "No database put into|zdx.db-wal lies beside the shipped|Where no program is on it";
        QTest::newRow("a stray file and a template no longer built in the shipped folder")
            << "stray" << QString() << false
            << "templeteXls/qv_gone.xlsx: no longer built|templeteXml/qv_gone.xml: no longer built";
        QTest::newRow("a template named in Chinese, on a list of its own")
            << "chinese" << QString() << false << QString();
        QTest::newRow("leftovers of an interrupted step: beside the shop's database, of a template")
            << QString() << "leftovers" << false << QString();
        QTest::newRow("a disk that takes no links: the shop's folder lacks two templates")
            << QString() << "shop lacking two" << true << QString();
        QTest::newRow("an empty folder while another step holds the build folder's lock")
            << QString() << "locked" << false << QString();
    }
    void placingStep()
    {
        QFETCH(QString, shipped);
        QFETCH(QString, holds);
        QFETCH(bool, linkRefused);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString from = dir.path() + QStringLiteral("/shipped/");
        const QString folder = dir.path() + QStringLiteral("/bin/");
        QVERIFY(QDir().mkpath(folder));
        const QStringList listed = shippedList();
        for (const char* built : {"zdx.db", "qvPrint/File_Url.xml", "qvPrint/templeteXls/qv_stock_bill.xlsx",
                                  "qvPrint/templeteXml/qv_stock_bill.xml"})
            QVERIFY2(listed.contains(QLatin1String(built)), built);
        copyShipped(from);
        if (QTest::currentTestFailed())
            return;
        const QMap<QString, QByteArray> built = snapshot(from);
        QCOMPARE(QStringList(built.keys()), QStringList(listed));

        // the program folder
        std::unique_ptr<ShopProgram> shop;
        QMap<QString, QByteArray> expected = built;
        if (holds.startsWith(QLatin1String("shop")) || holds == QLatin1String("closed shop")
            || holds == QLatin1String("leftovers")) {
            makeShopFolder(from, folder);
            if (holds.startsWith(QLatin1String("shop"))) {
                shop = std::make_unique<ShopProgram>(folder + QStringLiteral("zdx.db"));
                QVERIFY(shop->ok());
                QVERIFY(QFileInfo(folder + QStringLiteral("zdx.db-wal")).size() > 0);
            } else {
                writeShopRows(folder + QStringLiteral("zdx.db"));
            }
            const QStringList lacking{QStringLiteral("qvPrint/templeteXls/qv_import_bill.xlsx"),
                                      QStringLiteral("qvPrint/templeteXml/qv_import_bill.xml")};
            if (holds == QLatin1String("shop lacking two") || holds == QLatin1String("leftovers"))
                for (const QString& rel : lacking)
                    QVERIFY(QFile::remove(folder + rel));
            expected = snapshot(folder);
            if (holds == QLatin1String("shop lacking two") || holds == QLatin1String("leftovers"))
                for (const QString& rel : lacking)
                    expected.insert(rel, built.value(rel));
            if (holds == QLatin1String("leftovers")) {
                // killed between the link and the removal: a second name of the shop's live file;
                // interrupted in the copy: a truncated one
                QVERIFY(::link(QFile::encodeName(folder + QStringLiteral("zdx.db")).constData(),
                               QFile::encodeName(folder + QStringLiteral(".zdx.db.placing-x")).constData())
                        == 0);
                writeFile(folder + QStringLiteral("qvPrint/templeteXls/.qv_import_bill.xlsx.placing-x"),
                          built.value(lacking[0]).left(100));
                writeFile(folder + QStringLiteral("qvPrint/templeteXml/.qv_stock_bill.xml.placing-x"), "<Da");
                QCOMPARE(links(folder + QStringLiteral("zdx.db")), qint64(2));
            }
        } else if (holds.startsWith(QLatin1Char('-'))) {
            expected.remove(QStringLiteral("zdx.db"));
            for (const QString& suffix : holds.split(QLatin1Char(' '))) {
                writeFile(folder + QStringLiteral("zdx.db") + suffix, "the log of a database moved away");
                expected.insert(QStringLiteral("zdx.db") + suffix, "the log of a database moved away");
            }
        } else if (holds == QLatin1String("link")) {
            QVERIFY(QFile::link(folder + QStringLiteral("elsewhere/zdx.db"), folder + QStringLiteral("zdx.db")));
            expected[QStringLiteral("zdx.db")] = "link -> " + (folder + QStringLiteral("elsewhere/zdx.db")).toUtf8();
        }
        // the shipped folder
        std::unique_ptr<ShopProgram> writer;
        QMap<QString, QByteArray> shippedAfter;
        QString ownList;
        if (shipped.startsWith(QLatin1String("writer"))) {
            const bool killed = shipped.endsWith(QLatin1String("killed"));
            writer = std::make_unique<ShopProgram>(from + QStringLiteral("zdx.db"),
                                                   killed ? QStringLiteral("--writer-mid") : QStringLiteral("--writer"));
            QVERIFY(writer->ok());
            if (killed)
                writer->kill();
            QVERIFY(QFileInfo(from + QStringLiteral("zdx.db-wal")).size() > 0);
            QVERIFY(QFileInfo::exists(from + QStringLiteral("zdx.db-shm")));
        } else if (shipped == QLatin1String("stray")) {
            writeFile(from + QStringLiteral("notes.txt"), "a file put there by hand");
            writeFile(from + QStringLiteral("qvPrint/templeteXls/qv_gone.xlsx"), "a workbook whose template was removed");
            writeFile(from + QStringLiteral("qvPrint/templeteXml/qv_gone.xml"), "<removed/>");
            shippedAfter = built;
            shippedAfter.insert(QStringLiteral("notes.txt"), "a file put there by hand");
        } else if (shipped == QLatin1String("chinese")) {
            // placed, and kept among the shipped files, as any template on the list
            const QString rel = QStringLiteral("qvPrint/templeteXml/销售单.xml");
            writeFile(from + rel, "<DataXml>销售单</DataXml>");
            ownList = dir.path() + QStringLiteral("/shipped_files.txt");
            writeFile(ownList, (listed + QStringList{rel}).join(QLatin1Char('\n')).toUtf8() + '\n');
            expected.insert(rel, "<DataXml>销售单</DataXml>");
        }

        if (writer && holds.isEmpty())
            expected.remove(QStringLiteral("zdx.db"));
        if (shippedAfter.isEmpty())
            shippedAfter = snapshot(from);

        // the link refused for real: the first temporary copy on another disk
        std::unique_ptr<QTemporaryDir> elsewhere;
        if (linkRefused) {
            const QString disk = otherDisk(folder);
            if (disk.isEmpty())
                QSKIP("no writable folder on another disk than the temporary folder's: a link cannot be made to fail");
            elsewhere = std::make_unique<QTemporaryDir>(disk + QStringLiteral("/placing-XXXXXX"));
            QVERIFY(elsewhere->isValid());
            // an old time, so that the temporary copies made there show
            const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
            QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(elsewhere->path()).constData(), old, 0) == 0);
        }

        const QString temporaries = elsewhere ? elsewhere->path() : QString();
        Run run;
        if (holds == QLatin1String("locked")) {
            // another placing step into the folder holds the lock: this one waits for it, placing
            // nothing meanwhile, and goes on once it is let go
            LockHolder holder(placingLock(folder), dir.path());
            QVERIFY(holder.holds());
            QProcess step;
            step.setProcessChannelMode(QProcess::MergedChannels);
            step.start(QStringLiteral(LINDARO_CMAKE_COMMAND), placeArguments(from, folder, temporaries, ownList));
            QVERIFY(step.waitForStarted());
            QVERIFY2(!step.waitForFinished(3000), qPrintable(QString::fromLocal8Bit(step.readAll())));
            QCOMPARE(snapshot(folder).keys(), QStringList());
            QVERIFY(holder.letGo());
            run = awaitRun(step);
        } else {
            run = place(from, folder, temporaries, ownList);
        }
        QVERIFY2(run.code == 0, qPrintable(run.output));
        const QMap<QString, QByteArray> after = snapshot(folder);
        QCOMPARE(after.keys(), expected.keys());
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(" differs")));
        QCOMPARE(snapshot(from).keys(), shippedAfter.keys());
        if (says.isEmpty())
            QVERIFY2(!run.output.contains(QStringLiteral("No database")) && !run.output.contains(QStringLiteral("link to nothing"))
                         && !run.output.contains(QStringLiteral("Removed")),
                     qPrintable(run.output));
        for (const QString& line : says.split(QLatin1Char('|'), Qt::SkipEmptyParts))
            QVERIFY2(run.output.contains(line), qPrintable(line + QStringLiteral(" not said: ") + run.output));
        if (elsewhere)
            QVERIFY2(QFileInfo(elsewhere->path()).lastModified().toSecsSinceEpoch() > 1000000000,
                     "no temporary copy made on the other disk");
        if (holds == QLatin1String("closed shop") || holds == QLatin1String("leftovers")) {
            QCOMPARE(links(folder + QStringLiteral("zdx.db")), qint64(1));
            QCOMPARE(readShopRows(folder + QStringLiteral("zdx.db")), qMakePair(QStringLiteral("ok"), kShopRows));
        }
        if (shop)
            QCOMPARE(shop->bills(), 2);
    }

    // Two builds of one build folder at once each run mkdb on the same output: every run succeeds,
    // and the shipped database it leaves is whole, in the write-ahead log, with the tables of a
    // run alone, and nothing of a run's own making lies beside it but mkdb's lock file.
    void mkdbRunsAtOnce()
    {
        const QString script = SourceDir() + QStringLiteral("core/schema/zdx.sql");
        QTemporaryDir dir;
        const auto mkdb = [&script](const QString& out) { return startMkdb(script, out); };
        const QString alone = dir.path() + QStringLiteral("/alone/zdx.db");
        QVERIFY(QDir().mkpath(QFileInfo(alone).path()));
        auto one = mkdb(alone);
        QVERIFY(one->waitForFinished(60000));
        QCOMPARE(one->exitCode(), 0);
        const ShippedDatabase wanted = readShippedDatabase(alone);
        QCOMPARE(wanted.integrity, QStringLiteral("ok"));
        QCOMPARE(wanted.journalMode, QStringLiteral("wal"));
        QVERIFY(wanted.tables.size() > 20);

        const QString folder = dir.path() + QStringLiteral("/shipped/");
        QVERIFY(QDir().mkpath(folder));
        for (int round = 0; round < 4; ++round) {
            std::vector<std::unique_ptr<QProcess>> runs;
            for (int i = 0; i < 6; ++i)
                runs.push_back(mkdb(folder + QStringLiteral("zdx.db")));
            for (const auto& run : runs)
                run->waitForFinished(60000);
            for (const auto& run : runs) {
                QVERIFY2(run->exitStatus() == QProcess::NormalExit && run->exitCode() == 0,
                         qPrintable(QStringLiteral("round %1: ").arg(round) + QString::fromLocal8Bit(run->readAll())));
            }
            QCOMPARE(QStringList(snapshot(folder).keys()),
                     (QStringList{QStringLiteral("zdx.db"), QStringLiteral("zdx.db.mkdb.lock")}));
            const ShippedDatabase made = readShippedDatabase(folder + QStringLiteral("zdx.db"));
            QCOMPARE(made.integrity, QStringLiteral("ok"));
            QCOMPARE(made.journalMode, QStringLiteral("wal"));
            QCOMPARE(made.tables, wanted.tables);
        }
    }

    // mkdb leaves the shipped database whole or as it was, and nothing of its own making beside it:
    // a script that fails keeps the old file, an old file's journal goes with it (else the engine
    // plays it into the new file), and a rename that fails takes the temporary file with it.
    void mkdbLeavesAWholeFileOrTheOldOne_data()
    {
        QTest::addColumn<QString>("before");  // what lies at the output: a whole file, one with a hot journal, a folder
        QTest::addColumn<bool>("badScript");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");  // "<out>" the output's path
        QTest::newRow("a script with an error, beside a whole zdx.db")
            << "whole" << true << 1 << "no such table: t_missing";
        QTest::newRow("an old zdx.db with a zdx.db-journal beside it") << "journal" << false << 0 << "";
        QTest::newRow("a rename that fails (zdx.db a folder)")
            << "folder" << false << 1 << "mkdb: cannot write <out>: Is a directory";
    }
    void mkdbLeavesAWholeFileOrTheOldOne()
    {
        QFETCH(QString, before);
        QFETCH(bool, badScript);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        QTemporaryDir dir;
        QString script = SourceDir() + QStringLiteral("core/schema/zdx.sql");
        if (badScript) {
            script = dir.filePath(QStringLiteral("broken.sql"));
            QFile f(script);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("CREATE TABLE t_made (a INTEGER);\nINSERT INTO t_missing VALUES (1);\n");
        }
        const QString folder = dir.path() + QStringLiteral("/shipped/");
        const QString out = folder + QStringLiteral("zdx.db");
        QVERIFY(QDir().mkpath(folder));
        if (before == QLatin1String("whole")) {
            auto first = startMkdb(SourceDir() + QStringLiteral("core/schema/zdx.sql"), out);
            QVERIFY(first->waitForFinished(60000));
            QCOMPARE(first->exitCode(), 0);
        } else if (before == QLatin1String("journal")) {
            QVERIFY(copyWithHotJournal(dir.filePath(QStringLiteral("old.db")), out));
            QVERIFY(QFileInfo(out + QStringLiteral("-journal")).size() > 0);
        } else {
            QVERIFY(QDir().mkpath(out));
        }
        const QMap<QString, QByteArray> old = snapshot(folder);

        auto run = startMkdb(script, out);
        QVERIFY(run->waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(run->readAll());
        QVERIFY2(run->exitStatus() == QProcess::NormalExit && run->exitCode() == exitCode, qPrintable(output));
        QVERIFY2(output.contains(QString(says).replace(QStringLiteral("<out>"), out)), qPrintable(output));
        // listed before any connection opens the new file
        const QMap<QString, QByteArray> now = snapshot(folder);
        if (before == QLatin1String("folder")) {
            QVERIFY(QFileInfo(out).isDir());
            QCOMPARE(QStringList(now.keys()), QStringList{QStringLiteral("zdx.db.mkdb.lock")});
            return;
        }
        QCOMPARE(QStringList(now.keys()), (QStringList{QStringLiteral("zdx.db"), QStringLiteral("zdx.db.mkdb.lock")}));
        if (exitCode != 0) {
            QVERIFY(now.value(QStringLiteral("zdx.db")) == old.value(QStringLiteral("zdx.db")));
            return;
        }
        const ShippedDatabase made = readShippedDatabase(out);
        QCOMPARE(made.integrity, QStringLiteral("ok"));
        QCOMPARE(made.journalMode, QStringLiteral("wal"));
        QVERIFY(!made.tables.join(QLatin1Char('\n')).contains(QStringLiteral("old_rows")));
    }

    // A small project around the shipped database's own CMake code and the placing step, built in
    // a folder of its own: its program folder's database, holding a shop's bill and the log of the
    // program still on it, stays byte for byte when the build makes a new shipped database (mkdb
    // newer), is configured again with other flags, is cleaned and is built after the clean.
    void buildNeverTouchesTheShopsDatabase()
    {
        QTemporaryDir dir;
        const QString build = dir.path() + QStringLiteral("/build");
        const QString bin = build + QStringLiteral("/bin/");
        const QStringList configure{QStringLiteral("-S"), SourceDir() + QStringLiteral("cmake/shippedcheck"),
                                    QStringLiteral("-B"), build, QStringLiteral("-G"), QStringLiteral(LINDARO_CMAKE_GENERATOR),
                                    QStringLiteral("-DCMAKE_MAKE_PROGRAM=" LINDARO_CMAKE_MAKE_PROGRAM),
                                    QStringLiteral("-DCMAKE_C_COMPILER=" LINDARO_C_COMPILER),
                                    QStringLiteral("-DCMAKE_CXX_COMPILER=" LINDARO_CXX_COMPILER),
                                    QStringLiteral("-DCMAKE_BUILD_TYPE=Release")};
        const QStringList make{QStringLiteral("--build"), build};
        Run run = cmake(configure);
        QVERIFY2(run.code == 0, qPrintable(run.output));
        run = cmake(make);
        QVERIFY2(run.code == 0, qPrintable(run.output));
        QCOMPARE(snapshot(bin).value(QStringLiteral("zdx.db")), snapshot(build + QStringLiteral("/shipped")).value(QStringLiteral("zdx.db")));

        ShopProgram shop(bin + QStringLiteral("zdx.db"));
        QVERIFY(shop.ok());
        QVERIFY(QFileInfo(bin + QStringLiteral("zdx.db-wal")).size() > 0);
        const QMap<QString, QByteArray> kept = snapshot(bin);

        struct Step {
            const char* what;
            QStringList arguments;
            bool newerMkdb;
            const char* says;
        };
        const QList<Step> steps{
            {"a newer mkdb, built", make, true, "The program folder keeps its own database"},
            {"configured again with other flags", configure + QStringList{QStringLiteral("-DLINDARO_WERROR=ON")}, false, ""},
            {"built with them (mkdb built anew)", make, false, "The program folder keeps its own database"},
            {"cleaned", make + QStringList{QStringLiteral("--target"), QStringLiteral("clean")}, false, ""},
            {"built after the clean", make, false, "The program folder keeps its own database"},
        };
        for (const Step& step : steps) {
            if (step.newerMkdb) {
                // newer than the shipped database it made, as a changed mkdb.cpp or compiler leaves it
                const QDateTime made = QFileInfo(build + QStringLiteral("/shipped/zdx.db")).lastModified();
                QFile mkdb(build + QStringLiteral("/tools/mkdb"));
                QVERIFY(mkdb.open(QIODevice::ReadWrite));
                QVERIFY(mkdb.setFileTime(made.addSecs(2), QFileDevice::FileModificationTime));
            }
            run = cmake(step.arguments);
            const QString said = QLatin1String(step.what) + QStringLiteral(": ") + run.output;
            QVERIFY2(run.code == 0, qPrintable(said));
            const QMap<QString, QByteArray> now = snapshot(bin);
            QVERIFY2(now.value(QStringLiteral("zdx.db")) == kept.value(QStringLiteral("zdx.db")), qPrintable(said));
            QVERIFY2(now.value(QStringLiteral("zdx.db-wal")) == kept.value(QStringLiteral("zdx.db-wal")), qPrintable(said));
            QVERIFY2(now.contains(QStringLiteral("zdx.db-shm")), qPrintable(said));
            QVERIFY2(run.output.contains(QLatin1String(step.says)), qPrintable(said));
        }
        QCOMPARE(shop.bills(), 2);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--shop"))
        return runShop(args[2]);
    if (args.size() == 3 && args[1].startsWith(QLatin1String("--writer")))
        return runWriter(args[2], args[1] == QLatin1String("--writer-mid"));
    TstShippedFiles t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_shipped_files.moc"
