#include "sqlHelper_check.h"

#include "SqlValue.h"

#include <QFile>
#include <QSet>
#include <sqlite3.h>

namespace sqlHelper {

const QString kLockedSentence = QStringLiteral("其他程序正在写入数据库,请稍后再试!");

namespace {

// The tables and views that the start (rights lists) and the login read before anything else.
const char* const kSystemObjects[] = {"tb_user",        "tb_dictionary",   "tb_user_group_fun",
                                      "tb_account_fun", "tb_location_fun", "v_user"};

// The first 16 bytes of every SQLite database file.
const QByteArray kHeader("SQLite format 3\0", 16);

// The last file whose tables were found. Reading its schema costs as much as the open itself, and
// the connection is opened again after every write: the tables of a file are looked for once, its
// header at every open.
QString& verifiedFile()
{
    static QString path;
    return path;
}

}  // namespace

QString EngineErrorText(int code, const QString& engineText)
{
    const int primary = code & 0xFF;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return kLockedSentence + QLatin1Char('\n') + engineText;
    return engineText;
}

void CheckDatabaseFile(const QString& path)
{
    // An empty file is a valid empty database to the engine, which would write its own header and
    // journal files into it: the header is read here, by hand, first.
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("unable to open database file"));
        if (file.read(kHeader.size()) != kHeader)
            throw DbError(QStringLiteral("file is not a database"));
    }
    if (path == verifiedFile())
        return;
    // Read-only, through the engine's own locks: a file that another program is writing, or whose
    // last writer was killed in the middle of a checkpoint, is read whole with its log, never as a
    // half-copied mixture. A read-only open of a file in the rollback journal creates nothing
    // beside it.
    const QByteArray file = path.toUtf8();
    sqlite3* db = nullptr;
    QSet<QString> names;
    QString failure;
    int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db, "select name from sqlite_master where type in ('table','view')", -1, &st, nullptr);
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW)
                names.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower());
        }
        if (rc != SQLITE_DONE)
            failure = EngineErrorText(rc, QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_finalize(st);
    } else {
        failure = db ? EngineErrorText(rc, QString::fromUtf8(sqlite3_errmsg(db))) : QStringLiteral("unable to open database file");
    }
    sqlite3_close(db);
    if (!failure.isEmpty())
        throw DbError(failure);
    for (const char* object : kSystemObjects)
        if (!names.contains(QLatin1String(object)))
            throw DbError(QStringLiteral("no such table: ") + QLatin1String(object));
    verifiedFile() = path;
}

}  // namespace sqlHelper
