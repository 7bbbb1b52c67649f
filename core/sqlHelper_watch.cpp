// The file under each connection of the data layer, and the end of the program when a backup was
// renamed over it (see FileWatch in sqlHelper_engine.h).
#include "sqlHelper.h"
#include "sqlHelper_engine.h"

#include "MsgBox.h"
#include "ProcessFuntion.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <sqlite3.h>
#include <sys/stat.h>
#include <algorithm>
#include <vector>

namespace sqlHelper::Engine {

namespace {

// The report connections, and the shared connection's watch while it holds a handle.
std::vector<FileWatch*> g_watched;
FileWatch* g_shared = nullptr;
bool g_ending = false;

bool identityOf(const QString& path, quint64* device, quint64* inode)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *device = quint64(st.st_dev);
    *inode = quint64(st.st_ino);
    return true;
}

// The engine's data version of the connection's file, read in a read transaction of its own (which
// is where the engine sees another connection's commits); false when it cannot be read.
bool readVersion(FileWatch& watch, qint64* version)
{
    if (!watch.db)
        return false;
    if (!watch.versionQuery
        && sqlite3_prepare_v3(watch.db, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &watch.versionQuery,
                              nullptr)
               != SQLITE_OK) {
        watch.versionQuery = nullptr;
        return false;
    }
    const bool read = sqlite3_step(watch.versionQuery) == SQLITE_ROW;
    if (read)
        *version = sqlite3_column_int64(watch.versionQuery, 0);
    sqlite3_reset(watch.versionQuery);
    return read;
}

bool sameFile(const FileWatch& a, const FileWatch& b)
{
    return a.db && b.db && a.identityKnown && b.identityKnown && a.device == b.device && a.inode == b.inode;
}

// Lets go of a connection on the replaced file without the close's checkpoint, which would write
// the log into this file when it is the file's last connection and then remove the log by its name.
void letGoWithoutCheckpoint(FileWatch* watch)
{
    if (!watch->db)
        return;
    if (!sqlite3_get_autocommit(watch->db))
        sqlite3_exec(watch->db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_db_config(watch->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Forget(*watch);
    if (watch->letGo)
        watch->letGo();
}

// Whether the connection is between statements: no transaction open and no statement under way.
bool quiet(sqlite3* db)
{
    if (!db || !sqlite3_get_autocommit(db))
        return false;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
        if (sqlite3_stmt_busy(st))
            return false;
    return true;
}

// The look between actions: every connection of the program that holds its file and is between
// statements.
void lookBetweenActions()
{
    if (g_ending)
        return;
    if (g_shared && quiet(g_shared->db))
        Look(*g_shared);
    const std::vector<FileWatch*> watched = g_watched;  // an end lets connections go
    for (FileWatch* watch : watched)
        if (!g_ending && std::find(g_watched.begin(), g_watched.end(), watch) != g_watched.end() && quiet(watch->db))
            Look(*watch);
}

}  // namespace

bool JournalIsLog(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    bool logged = false;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        logged = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal") == 0;
    sqlite3_finalize(st);
    return logged;
}

void NoteOpened(FileWatch& watch, sqlite3* db, const QString& path)
{
    Forget(watch);
    watch.db = db;
    watch.path = path;
    watch.logged = JournalIsLog(db);
    // the version before the identity: a version read after a rename could hold a save into the
    // file that has the name now
    watch.versionKnown = watch.logged && readVersion(watch, &watch.version);
    watch.identityKnown = identityOf(path, &watch.device, &watch.inode);
}

void Forget(FileWatch& watch)
{
    sqlite3_finalize(watch.versionQuery);
    watch.versionQuery = nullptr;
    watch.versionKnown = false;
}

bool Replaced(const FileWatch& watch)
{
    quint64 device = 0;
    quint64 inode = 0;
    return watch.db && watch.identityKnown && identityOf(watch.path, &device, &inode)
           && (device != watch.device || inode != watch.inode);
}

void Look(FileWatch& watch)
{
    qint64 version = 0;
    const bool versionRead = watch.logged && readVersion(watch, &version);
    if (Replaced(watch))
        EndOnReplacedFile(&watch);
    watch.versionKnown = versionRead;
    watch.version = version;
}

void NoteVersion(FileWatch& watch) { watch.versionKnown = watch.logged && readVersion(watch, &watch.version); }

void SettleReplaced(FileWatch& watch)
{
    if (!watch.db)
        return;
    if (!sqlite3_get_autocommit(watch.db))
        sqlite3_exec(watch.db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Nobody committed since the connection's last look found the file under its name: every page
    // in the log is the replaced file's (a save into the file that has the name now would have
    // moved the version), so the log is written back into it and emptied, and the file that has
    // the name opens without a page of it. A reader still inside its read keeps the checkpoint
    // from finishing within the busy timeout: the log is then left to that program's own end.
    qint64 version = 0;
    if (watch.logged && watch.versionKnown && readVersion(watch, &version) && version == watch.version)
        sqlite3_exec(watch.db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_db_config(watch.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void Watch(FileWatch* watch)
{
    if (std::find(g_watched.begin(), g_watched.end(), watch) == g_watched.end())
        g_watched.push_back(watch);
}

void Unwatch(FileWatch* watch) { g_watched.erase(std::remove(g_watched.begin(), g_watched.end(), watch), g_watched.end()); }

void WatchShared(FileWatch* watch) { g_shared = watch; }

void EndOnReplacedFile(FileWatch* finder)
{
    g_ending = true;
    FileWatch* holder = g_shared && sameFile(*g_shared, *finder) ? g_shared : finder;
    const std::vector<FileWatch*> watched = g_watched;
    for (FileWatch* watch : watched)
        if (watch != holder && sameFile(*watch, *finder))
            letGoWithoutCheckpoint(watch);
    SettleReplaced(*holder);
    letGoWithoutCheckpoint(holder);
    MsgBox::Warn(QStringLiteral("数据库文件已被替换,系统即将退出!"));
    g_ending = false;  // a test's ending goes on; the program's ends here
    ProcessFuntion::EndProgram(1);
}

}  // namespace sqlHelper::Engine

namespace sqlHelper {

void WatchBetweenActions()
{
    static QTimer* timer = nullptr;
    QCoreApplication* app = QCoreApplication::instance();
    if (timer || !app)
        return;
    timer = new QTimer(app);
    timer->setInterval(1000);
    QObject::connect(timer, &QTimer::timeout, app, &Engine::lookBetweenActions);
    timer->start();
}

}  // namespace sqlHelper
