// The database file that the program checks is the file it opens: a folder in "linkDB.ini" that
// reads as an SQLite URI ("file:/x/", with parameters) names, to the engine too, the file that the
// check found, and no connection of the program reads a file name as a URI.
#include "ReportConnection.h"
#include "TestSupport.h"
#include "sqlHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace TestSupport;

namespace {

// The current folder, for the life of the object.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& folder) : m_old(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~CurrentFolder() { QDir::setCurrent(m_old); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    QString m_old;
};

// Runs statements on a connection of the test's own to an absolute path; false when any fails.
bool run(const QString& path, const QStringList& statements, int flags = SQLITE_OPEN_READWRITE)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) == SQLITE_OK;
    for (const QString& sql : statements)
        ok = ok && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The rows of t_which in a file, read on a connection of the test's own.
int rowsIn(const QString& path, const char* where)
{
    sqlite3* db = nullptr;
    int n = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QByteArray("select count(*) from t_which ") + where;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

// A copy of the shipped database at `path` that says which one it is.
void copyMarked(const QString& from, const QString& path, const QString& which)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY(QFile::copy(from, path));
    QVERIFY(run(path, {QStringLiteral("create table t_which (name TEXT)"),
                       QStringLiteral("insert into t_which values ('%1')").arg(which)}));
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TstDbFileName : public QObject {
    Q_OBJECT

private slots:
    // In this process (which links the data layer, as every program does) the engine takes a
    // name beginning "file:" as a file name, for a connection and for a VACUUM INTO's target.
    void engineReadsNoUri()
    {
        QTemporaryDir current;
        QTemporaryDir elsewhere;
        QVERIFY(current.isValid() && elsewhere.isValid());
        const CurrentFolder in(current.path());
        const QString uri = QStringLiteral("file:") + elsewhere.path() + QLatin1Char('/');
        const QString asFileName = current.path() + QLatin1Char('/') + uri;
        QVERIFY(QDir().mkpath(asFileName));

        QVERIFY(run(uri + QStringLiteral("u.db?mode=ro"),
                    {QStringLiteral("create table t (x)"), QStringLiteral("VACUUM INTO '%1v.db?mode=ro'").arg(uri)},
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
        QCOMPARE(QDir(asFileName).entryList(QDir::Files), QStringList({"u.db?mode=ro", "v.db?mode=ro"}));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList());
    }

    void uriFolderOpensTheCheckedFile_data()
    {
        QTest::addColumn<QString>("dbPath");  // %1: a folder of its own, absolute, no trailing "/"
        QTest::addColumn<bool>("checkedFileThere");
        QTest::newRow("only the URI's file") << QStringLiteral("file:%1/") << false;
        QTest::newRow("both files") << QStringLiteral("file:%1/") << true;
        QTest::newRow("parameters ride along") << QStringLiteral("file:%1/zdx.db?nolock=1&name=") << true;
    }
    void uriFolderOpensTheCheckedFile()
    {
        QFETCH(QString, dbPath);
        QFETCH(bool, checkedFileThere);
        ProgramFolder folder;
        QTemporaryDir current;
        QTemporaryDir elsewhere;
        QVERIFY(current.isValid() && elsewhere.isValid());
        const CurrentFolder in(current.path());
        const QString folderText = dbPath.arg(elsewhere.path());
        // what the engine would open if it read the text as a URI, and the file the text names
        const QString uriFile = elsewhere.path() + QStringLiteral("/zdx.db");
        const QString checkedFile = current.path() + QLatin1Char('/') + folderText + QStringLiteral("zdx.db");
        copyMarked(folder.dbPath(), uriFile, QStringLiteral("uri"));
        if (checkedFileThere)
            copyMarked(folder.dbPath(), checkedFile, QStringLiteral("checked"));
        const QByteArray uriBytes = bytesOf(uriFile);
        {
            QFile ini(folder.path() + QStringLiteral("linkDB.ini"));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(("[DB_Link]\r\nLinkType=1\r\nDBPath=" + folderText + "\r\n").toUtf8());
        }

        MessageRecorder msgs;
        if (!checkedFileThere) {
            QVERIFY_THROWS_EXCEPTION(ProgramEnded, sqlHelper::ExecuteSql(QStringLiteral("select name from t_which")));
            QCOMPARE(msgs.texts(), QStringList({QStringLiteral("数据库文件路径错误,系统即将退出!")}));
            QCOMPARE(msgs.messages[0].title, QStringLiteral("System"));
        } else {
            QCOMPARE(sqlHelper::ExecuteSql(QStringLiteral("select name from t_which"))->Fields(0).toString(),
                     QStringLiteral("checked"));
            QCOMPARE(sqlHelper::DatabasePath(), QFileInfo(checkedFile).canonicalFilePath());
            sqlHelper::ExecuteNonQuery(QStringLiteral("insert into t_which values ('written')"));
            ReportConnection report;
            report.MakeCurrent();
            QCOMPARE(report.Execute(QStringLiteral("select count(*) from t_which where name='written'"))->Fields(0).toInt(), 1);
            sqlHelper::CloseConnection();
            QCOMPARE(rowsIn(checkedFile, "where name='written'"), 1);
            QVERIFY(msgs.messages.isEmpty());
        }
        // the URI's file was never opened: not a byte changed, no log or lock file beside it
        sqlHelper::CloseConnection();
        QCOMPARE(bytesOf(uriFile), uriBytes);
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files), QStringList({"zdx.db"}));
    }
};

QTEST_MAIN(TstDbFileName)
#include "tst_dbfilename.moc"
