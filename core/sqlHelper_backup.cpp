#include "sqlHelper_backup.h"

#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "VbFormat.h"
#include "sqlHelper.h"
#include "sqlHelper_check.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace sqlHelper {

namespace {

// A connection of its own on the database in use, closed when it goes out of scope.
class OwnConnection {
public:
    OwnConnection()
    {
        const QString file = DatabasePath();
        CheckDatabaseFile(file);  // a backup or a compaction writes; never into a foreign file
        const QByteArray path = file.toUtf8();
        if (sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            const QString text = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("unable to open database file");
            sqlite3_close(m_db);
            m_db = nullptr;
            throw DbError(text);
        }
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~OwnConnection() { sqlite3_close_v2(m_db); }
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;

    // Runs one statement, the text bound to its one parameter when given; returns the engine's
    // result code and leaves its text in `error`.
    int run(const char* sql, const QString& text, QString& error)
    {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK && !text.isNull()) {
            const QByteArray t = text.toUtf8();
            rc = sqlite3_bind_text(st, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        if (rc == SQLITE_OK) {
            do
                rc = sqlite3_step(st);
            while (rc == SQLITE_ROW);
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK)
            error = EngineErrorText(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_finalize(st);
        return rc;
    }

private:
    sqlite3* m_db = nullptr;
};

m_DBresult failed(const QString& description)
{
    MsgBox::Warn(description);
    m_DBresult result;
    result.isResult = false;
    result.int_Count = 0;
    result.str_MsgBox = description;
    return result;
}

m_DBresult succeeded()
{
    m_DBresult result;
    result.isResult = true;
    result.int_Count = 1;
    return result;
}

}  // namespace

m_DBresult BackupDatabase(bool showMsg)
{
    try {
        // This process must not hold the file open while the copy is read.
        CloseRecordset();
        CloseConnection();
        OwnConnection db;
        const QString stamp = VbFormat::FormatDate(QDateTime::currentDateTime(), QStringLiteral("yyyymmddhhmmss"));
        const QString base = ProcessFuntion::AppFolder() + QStringLiteral("CompactBackUp_") + stamp;
        // A name already taken, by an earlier backup of the same second or by another program
        // writing its backup at this moment, is never overwritten: the next free number is taken.
        for (int n = 1; n <= 1000; ++n) {
            const QString target = base + (n > 1 ? QStringLiteral("_%1").arg(n) : QString()) + QStringLiteral(".db");
            if (QFileInfo::exists(target))
                continue;
            QString error;
            const int rc = db.run("VACUUM INTO ?1", target, error);
            if (rc == SQLITE_OK) {
                if (showMsg)
                    MsgBox::Info(QStringLiteral("数据压缩备份完毕!"));
                m_DBresult result = succeeded();
                result.drawn.insert(QStringLiteral("backupFile"), target);
                return result;
            }
            // Someone else took the name between our look and our write: try the next one.
            if (error.contains(QLatin1String("output file already exists")))
                continue;
            // The name was free before this attempt, so what lies there now is our unfinished copy.
            QFile::remove(target);
            QFile::remove(target + QStringLiteral("-journal"));
            return failed(error);
        }
        return failed(QStringLiteral("output file already exists"));
    } catch (const DbError& e) {
        return failed(e.description());
    }
}

m_DBresult CompactDatabase()
{
    try {
        // Our own shared connection would keep the compaction from taking the file.
        CloseRecordset();
        CloseConnection();
        OwnConnection db;
        QString error;
        if (db.run("VACUUM", QString(), error) != SQLITE_OK)
            return failed(error);
        MsgBox::Info(QStringLiteral("数据压缩修复完毕!"));
        return succeeded();
    } catch (const DbError& e) {
        return failed(e.description());
    }
}

}  // namespace sqlHelper
