#include "sqlHelper_check.h"

#include "SqlValue.h"
#include "sqlHelper_engine.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace sqlHelper {

const QString kLockedSentence = QStringLiteral("其他程序正在写入数据库,请稍后再试!");
const QString kDiskFullSentence = QStringLiteral("磁盘空间不足!");
const QString kDamagedSentence = QStringLiteral("数据库文件已损坏!");
const QString kReadOnlyFileSentence = QStringLiteral("数据库文件是只读的,请改为可写后再试:");
const QString kReadOnlyFolderSentence = QStringLiteral("数据库文件所在的文件夹是只读的,请改为可写后再试:");
const QString kReadOnlyCompanionSentence = QStringLiteral("数据库文件旁的工作文件是只读的,请改为可写后再试:");

namespace {

// The tables and views that the start (rights lists) and the login read before anything else.
const char* const kSystemObjects[] = {"tb_user",        "tb_dictionary",   "tb_user_group_fun",
                                      "tb_account_fun", "tb_location_fun", "v_user"};

// The first 16 bytes of every SQLite database file.
const QByteArray kHeader("SQLite format 3\0", 16);
// As much of the header as the checks read, and where the version that readers of the file need
// stands (2: it uses the write-ahead log).
constexpr int kHeaderSize = 20;
constexpr int kLogReadVersion = 19;

// The last file whose tables were found. Reading its schema costs as much as the open itself, and
// the connection is opened again after every write: the tables of a file are looked for once, its
// header at every open.
QString& verifiedFile()
{
    static QString path;
    return path;
}

// Whether this program may write the file or folder, as the engine would: false only when the
// system refuses it (its mode, its owner, a read-only mount). Looked at without opening it, so
// nothing is created and no descriptor of the database file is ever closed behind the engine.
bool mayWrite(const QString& path, int mode)
{
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0)
        return true;
    return errno != EACCES && errno != EPERM && errno != EROFS;  // a missing file is not refused here
}

}  // namespace

QString EngineErrorText(int code, const QString& engineText)
{
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return kLockedSentence + QLatin1Char('\n') + engineText;
    case SQLITE_FULL: return kDiskFullSentence + QLatin1Char('\n') + engineText;
    case SQLITE_CORRUPT: return kDamagedSentence + QLatin1Char('\n') + engineText;
    default: return engineText;
    }
}

bool WithholdCheckpointIfDamaged(sqlite3* db, int code)
{
    if (!db || ((code & 0xFF) != SQLITE_CORRUPT && (code & 0xFF) != SQLITE_NOTADB))
        return false;
    Engine::NoteDamaged(db);
    return true;
}

QString ConnectionErrorText(sqlite3* db) { return ConnectionError(db).description(); }

DbError ConnectionError(sqlite3* db)
{
    const bool damaged = WithholdCheckpointIfDamaged(db, sqlite3_errcode(db));
    return DbError(EngineErrorText(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db))),
                   damaged ? DbError::DamagedFile : DbError::Failure);
}

void CheckWritable(const QString& path)
{
    // The engine opens a file it may not write read-only and then makes its -wal and -shm with
    // the file's own read-only mode: once the file is writable again, those keep every save
    // failing. Such a file, or a folder in which the engine cannot make them, is refused before
    // the engine sees it.
    QStringList refusals;
    if (!mayWrite(path, W_OK))
        refusals << kReadOnlyFileSentence + QLatin1Char('\n') + path;
    const QString folder = QFileInfo(path).absolutePath();
    if (!mayWrite(folder, W_OK | X_OK))
        refusals << kReadOnlyFolderSentence + QLatin1Char('\n') + folder;
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        const QString file = path + QLatin1String(companion);
        if (!mayWrite(file, W_OK))
            refusals << kReadOnlyCompanionSentence + QLatin1Char('\n') + file;
    }
    if (!refusals.isEmpty())
        throw DbError(refusals.join(QLatin1Char('\n')));
}

bool ReadDatabaseHeader(const QString& path, int size, QByteArray* header)
{
    header->clear();
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    const QByteArray name = path.toUtf8();
    sqlite3_filename engineName = vfs ? sqlite3_create_filename(name.constData(), "", "", 0, nullptr) : nullptr;
    auto* file = engineName ? static_cast<sqlite3_file*>(sqlite3_malloc(vfs->szOsFile)) : nullptr;
    if (!file) {
        sqlite3_free_filename(engineName);
        return false;
    }
    memset(file, 0, size_t(vfs->szOsFile));
    // Opened as the engine opens a database file: its close is put off while this process holds
    // a lock on the file, and the descriptor kept for the engine's next open of it.
    int flags = 0;
    const bool opened = vfs->xOpen(vfs, engineName, file, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags) == SQLITE_OK;
    sqlite3_int64 length = 0;
    if (opened && file->pMethods->xFileSize(file, &length) == SQLITE_OK && length > 0) {
        header->resize(int(qMin<sqlite3_int64>(size, length)));
        if (file->pMethods->xRead(file, header->data(), int(header->size()), 0) != SQLITE_OK)
            header->clear();
    }
    if (file->pMethods)  // set by xOpen even when it fails, when there is anything to close
        file->pMethods->xClose(file);
    sqlite3_free(file);
    sqlite3_free_filename(engineName);
    return opened;
}

namespace {

// Opens `file` with `flags` (never creating it) into `*db` and lists its tables and views into
// `names`, waiting out another program's lock for the usual busy timeout: SQLITE_DONE when the
// list was read, else the code of the open or of the statement that failed (the engine's words
// on `*db`, when it is not null).
int lookAtTables(const QByteArray& file, int flags, sqlite3** db, QSet<QString>* names)
{
    int rc = sqlite3_open_v2(file.constData(), db, flags, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    sqlite3_busy_timeout(*db, Engine::kBusyWaitMs);
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(*db, "select name from sqlite_master where type in ('table','view')", -1, &st, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            names->insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toLower());
    }
    sqlite3_finalize(st);
    return rc;
}

// The checks of CheckDatabaseFile. With `keep`, a connection on which the tables were found, the
// read-write one of a file whose header names the log, is handed back open instead of closed.
sqlite3* checkFile(const QString& path, bool keep)
{
    CheckWritable(path);
    // An empty file is a valid empty database to the engine, which would write its own header and
    // journal files into it: the header is read first, through the engine (this process may hold
    // a connection to the file), at every open, so a file emptied or replaced meanwhile is refused.
    QByteArray header;
    if (!ReadDatabaseHeader(path, kHeaderSize, &header))
        throw DbError(QStringLiteral("unable to open database file"));
    if (!header.startsWith(kHeader))
        throw DbError(QStringLiteral("file is not a database"));
    if (path == verifiedFile())
        return nullptr;
    // Through the engine's own locks: a file that another program is writing, or whose last writer
    // was killed in the middle of a checkpoint, is read whole with its log, never as a half-copied
    // mixture. A file in the rollback journal is read read-only, which creates nothing beside it.
    // For a file whose header names the log the engine makes the -wal and -shm even to read it,
    // and a read-only connection never takes them away: such a file is read on a read-write
    // connection, whose close takes them away again when no other program has the file open, so a
    // refused file leaves nothing behind; but a file read as damaged is left with its log as it
    // found them (WithholdCheckpointIfDamaged).
    const bool logged = header.size() > kLogReadVersion && header[kLogReadVersion] == 2;
    const QByteArray file = path.toUtf8();
    sqlite3* db = nullptr;
    QSet<QString> names;
    int rc = lookAtTables(file, logged ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, &db, &names);
    // A program killed while its save committed (a crash, a power cut, a workstation dropped from
    // the network) leaves a hot journal beside a file in the rollback journal: the pages its
    // unfinished write was replacing. A read-only connection cannot play it back, and every start
    // would be refused until some program wrote the file. The look is then run once more on a
    // read-write connection, whose first statement plays the journal back as the engine does for
    // any writer: the file as of its last whole save, the journal gone. Only the engine's own code
    // tells a hot journal; this program never opens, removes or renames a -journal itself. That
    // connection is closed as the read-only one is, never handed back.
    if (!logged && rc != SQLITE_DONE && db && sqlite3_extended_errcode(db) == SQLITE_READONLY_ROLLBACK) {
        sqlite3_close(db);
        db = nullptr;
        names.clear();
        rc = lookAtTables(file, SQLITE_OPEN_READWRITE, &db, &names);
    }
    QString failure;
    if (rc != SQLITE_DONE)
        failure = db ? EngineErrorText(rc, QString::fromUtf8(sqlite3_errmsg(db))) : QStringLiteral("unable to open database file");
    // A file read as damaged keeps the log beside it as it is: it may be another file's (see
    // WithholdCheckpointIfDamaged), which this connection's close would otherwise write into it.
    const bool damaged = !failure.isEmpty() && WithholdCheckpointIfDamaged(db, rc);
    if (failure.isEmpty())
        for (const char* object : kSystemObjects)
            if (!names.contains(QLatin1String(object))) {
                failure = QStringLiteral("no such table: ") + QLatin1String(object);
                break;
            }
    if (failure.isEmpty() && keep && logged) {
        verifiedFile() = path;
        return db;
    }
    // A sound file of this system keeps its log as any reader leaves it: this connection's close
    // neither takes the file for itself nor writes the log back, so another program starting at
    // this moment never waits for the look at the file.
    if (failure.isEmpty() && db)
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    if (!failure.isEmpty())
        throw DbError(failure, damaged ? DbError::DamagedFile : DbError::Failure);
    verifiedFile() = path;
    return nullptr;
}

}  // namespace

void CheckDatabaseFile(const QString& path) { checkFile(path, false); }

sqlite3* OpenCheckedFile(const QString& path)
{
    CheckDatabaseFile(path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const DbError error = db ? ConnectionError(db) : DbError(QStringLiteral("unable to open database file"));
        sqlite3_close(db);
        throw error;
    }
    sqlite3_extended_result_codes(db, 1);
    Engine::SetBusyWait(db);
    return db;
}

sqlite3* CheckDatabaseFileForUse(const QString& path) { return checkFile(path, true); }

}  // namespace sqlHelper
