// The file under each connection of the data layer, and the end of the program when a backup was
// renamed over it (see FileWatch in sqlHelper_engine.h).
#include "sqlHelper.h"
#include "sqlHelper_engine.h"

#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "sqlHelper_journal.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <algorithm>
#include <thread>
#include <vector>

namespace sqlHelper::Engine {

namespace {

// The report connections, and the shared connection's watch while it holds a handle. The list is
// never destroyed: a connection may be let go after the program's statics are (a window or a
// report held by a static of its own).
std::vector<FileWatch*>& watchedList()
{
    static auto* list = new std::vector<FileWatch*>;
    return *list;
}
FileWatch* g_shared = nullptr;
bool g_ending = false;

// The program's file (see ProgramFileAt): its path, its identity, and whether it is compared only
// while a connection holds it (a networked folder, or one whose inode numbers are made up).
struct {
    QString path;
    FileIdentity identity;
    bool heldOnly = false;
} g_program;
// The path of the file a connection of the program read as damaged (NoteDamaged), or empty.
QString g_damagedPath;
// The thread the program runs on: the one that loads this file, before main.
const std::thread::id g_programThread = std::this_thread::get_id();

// The file systems that make up the inode numbers of their files.
constexpr quint32 kMadeUpInodeFileSystems[] = {
    0x65735546,  // FUSE (a daemon without its own inode numbers numbers them as it meets them)
    0x4d44,      // FAT (msdos, vfat): numbers made from where the entry lies
    0x2011BAB0,  // exFAT
    0x786f4256,  // VirtualBox shared folder (vboxsf): numbered by the guest as it meets a file
};

std::function<void(const char*)> g_openObserver;
std::function<void()> g_lookObserver;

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

// Whether the file the handle opened has lost its name (renamed away, removed, or another file put
// in its place), as the engine tells it from the file it holds; false when it cannot tell.
bool lostItsName(sqlite3* db)
{
    int moved = 0;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

// Whether the connection holds a handle on the file.
bool holds(const FileWatch* watch, const FileIdentity& file)
{
    return watch && watch->db && SameFile(watch->identity, file);
}

// Whether a connection of the program holds a handle opened on the path.
bool heldByAConnection(const QString& path)
{
    if (g_shared && g_shared->db && g_shared->path == path)
        return true;
    for (const FileWatch* watch : watchedList())
        if (watch->db && watch->path == path)
            return true;
    return false;
}

// The watch of the connection that holds the handle, or null.
FileWatch* watchOf(sqlite3* db)
{
    if (g_shared && g_shared->db == db)
        return g_shared;
    for (FileWatch* watch : watchedList())
        if (watch->db == db)
            return watch;
    return nullptr;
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
    const std::vector<FileWatch*> watched = watchedList();  // an end lets connections go
    const std::vector<FileWatch*>& now = watchedList();
    for (FileWatch* watch : watched)
        if (!g_ending && std::find(now.begin(), now.end(), watch) != now.end() && quiet(watch->db))
            Look(*watch);
    // the program's file while no connection holds it (备份数据 let it go, say)
    if (!g_ending && !heldByAConnection(g_program.path)) {
        const FileIdentity file = ProgramFileAt(g_program.path);
        if (OtherFile(IdentityOf(g_program.path), file))
            EndOnReplacedFile(nullptr);
    }
    if (g_lookObserver && !g_ending)
        g_lookObserver();
}

}  // namespace

FileIdentity IdentityOf(const QString& path)
{
    FileIdentity id;
    struct statx st {};
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0
        || !(st.stx_mask & STATX_INO))
        return id;
    id.known = true;
    id.device = quint64(makedev(st.stx_dev_major, st.stx_dev_minor));
    id.inode = quint64(st.stx_ino);
    id.bornKnown = (st.stx_mask & STATX_BTIME) != 0;
    if (id.bornKnown) {
        id.bornSeconds = qint64(st.stx_btime.tv_sec);
        id.bornNanoseconds = quint32(st.stx_btime.tv_nsec);
    }
    return id;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b)
{
    if (!a.known || !b.known || a.inode != b.inode)
        return false;
    const bool bothBorn = a.bornKnown && b.bornKnown;
    if (bothBorn && (a.bornSeconds != b.bornSeconds || a.bornNanoseconds != b.bornNanoseconds))
        return false;
    return a.device == b.device || (bothBorn && (a.deviceMayDiffer || b.deviceMayDiffer));
}

bool OtherFile(const FileIdentity& a, const FileIdentity& b) { return a.known && b.known && !SameFile(a, b); }

FileIdentity ProgramFileAt(const QString& path)
{
    if (path.isEmpty() || path != g_program.path)
        return FileIdentity();
    if (heldByAConnection(path))
        return g_program.identity;
    if (g_program.heldOnly)
        return FileIdentity();
    FileIdentity file = g_program.identity;
    file.deviceMayDiffer = true;
    return file;
}

void KeepProgramFile(FileWatch& watch)
{
    watch.programFile = true;
    if (!g_damagedPath.isEmpty() && watch.path == g_damagedPath)
        WithholdCheckpoints(watch.db);
    if (watch.path == g_program.path && SameFile(watch.identity, g_program.identity))
        return;
    if (watch.path != g_program.path && watch.path != g_damagedPath)
        g_damagedPath.clear();
    g_program.path = watch.path;
    g_program.identity = watch.identity;
    g_program.heldOnly = IsNetworkFolder(watch.path) || HasMadeUpInodes(watch.path);
}

void ForgetProgramFile()
{
    g_program.path.clear();
    g_program.identity = FileIdentity();
    g_program.heldOnly = false;
    g_damagedPath.clear();
    if (g_shared)
        g_shared->programFile = false;
    for (FileWatch* watch : watchedList())
        watch->programFile = false;
}

bool IsMadeUpInodeFileSystemType(quint32 type)
{
    return std::find(std::begin(kMadeUpInodeFileSystems), std::end(kMadeUpInodeFileSystems), type)
           != std::end(kMadeUpInodeFileSystems);
}

bool HasMadeUpInodes(const QString& path) { return IsMadeUpInodeFileSystemType(FileSystemType(path)); }

void WithholdCheckpoints(sqlite3* db)
{
    if (!db)
        return;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_wal_autocheckpoint(db, 0);
}

void NoteDamaged(sqlite3* db)
{
    WithholdCheckpoints(db);
    if (!db || std::this_thread::get_id() != g_programThread)
        return;
    FileWatch* reader = watchOf(db);
    if (reader)
        reader->readDamaged = true;
    // a connection of no watch (the check's own look at the tables) by the engine's name of its file
    const QString path = reader ? reader->path : QString::fromUtf8(sqlite3_db_filename(db, "main"));
    if (path.isEmpty())
        return;
    g_damagedPath = path;
    if (g_shared && g_shared->path == path)
        WithholdCheckpoints(g_shared->db);
    for (FileWatch* watch : watchedList())
        if (watch->path == path)
            WithholdCheckpoints(watch->db);
}

bool JournalIsLog(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    bool logged = false;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        logged = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal") == 0;
    sqlite3_finalize(st);
    return logged;
}

bool NoteOpened(FileWatch& watch, sqlite3* db, const QString& path)
{
    Forget(watch);
    watch.db = db;
    watch.path = path;
    watch.logged = JournalIsLog(db);
    // the version before the identity: a version read after a rename could hold a save into the
    // file that has the name now; and the identity before the engine's look at the file it holds,
    // so that an identity read after a rename is never taken for the handle's
    watch.versionKnown = watch.logged && readVersion(watch, &watch.version);
    watch.identity = IdentityOf(path);
    watch.readDamaged = false;
    watch.programFile = false;
    return !lostItsName(db);
}

void LetGoUnnoted(FileWatch& watch)
{
    Forget(watch);
    if (watch.db) {
        sqlite3_db_config(watch.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(watch.db);
    }
    watch.db = nullptr;
    watch.identity = FileIdentity();
}

sqlite3* OpenNoted(FileWatch& watch, const QString& path, const FileIdentity& programFile,
                   const std::function<sqlite3*()>& open)
{
    const bool compared = programFile.known;
    const auto otherThanTheProgramFile = [&] { return compared && OtherFile(IdentityOf(path), programFile); };
    // A backup is renamed into place once: a second open finds the file that has the name now.
    // The bound only keeps a file renamed over and over from holding the program here.
    constexpr int kAttempts = 100;
    for (int attempt = 1;; ++attempt) {
        if (otherThanTheProgramFile())
            return nullptr;
        OpenReached("opening");
        sqlite3* db = open();
        OpenReached("opened");
        // Nothing is read through a handle on another file: with the rollback journal, a fresh
        // connection's first read plays a journal beside the name back into the file it holds.
        if (compared && (lostItsName(db) || otherThanTheProgramFile())) {
            watch.db = db;
            LetGoUnnoted(watch);
            return nullptr;
        }
        OpenReached("first statement");
        if (NoteOpened(watch, db, path))
            return db;
        LetGoUnnoted(watch);
        if (compared)
            return nullptr;
        if (attempt == kAttempts)
            throw DbError(QStringLiteral("unable to open database file"));
    }
}

sqlite3* OpenWatched(FileWatch& watch, const QString& path, const std::function<sqlite3*()>& open)
{
    sqlite3* db = OpenNoted(watch, path, ProgramFileAt(path), open);
    if (!db)
        EndOnReplacedFile(nullptr);
    KeepProgramFile(watch);
    return db;
}

void OpenReached(const char* moment)
{
    if (g_openObserver)
        g_openObserver(moment);
}

void Forget(FileWatch& watch)
{
    sqlite3_finalize(watch.versionQuery);
    watch.versionQuery = nullptr;
    watch.versionKnown = false;
}

bool Replaced(const FileWatch& watch) { return watch.db && OtherFile(IdentityOf(watch.path), watch.identity); }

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

void WriteLogInAtClose(FileWatch& watch)
{
    int withheld = 0;
    if (!watch.db || !watch.logged || !sqlite3_get_autocommit(watch.db)
        || sqlite3_db_config(watch.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, -1, &withheld) != SQLITE_OK || withheld)
        return;
    // The program's file, under its name: the log beside the name is this file's. On the program's
    // path, the file the program has there; on another, the file the handle was kept on, which the
    // program left for another folder's: a change of folder in "linkDB.ini" makes the new file the
    // program's at the first open there, and the program's other connections still on the old one
    // let it go after that, each at its own next use.
    const bool programFile =
        watch.path == g_program.path ? SameFile(watch.identity, g_program.identity) : watch.programFile;
    if (!programFile || lostItsName(watch.db) || !SameFile(IdentityOf(watch.path), watch.identity))
        return;
    // Waits for another program's write, then for the readers inside the log, 100 ms each; a
    // reader still there keeps the log (the checkpoint answers busy, the pages it wrote written).
    constexpr int kCloseWaitMs = 100;
    sqlite3_busy_timeout(watch.db, kCloseWaitMs);
    sqlite3_wal_checkpoint_v2(watch.db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    SetBusyWait(watch.db);
}

void SettleAtClose(FileWatch& watch)
{
    if (Replaced(watch))
        SettleReplaced(watch);
    else
        WriteLogInAtClose(watch);
}

void WriteLogInAtTheEnd()
{
    const auto onTheFile = [](const FileWatch* watch) {
        return watch && watch->path == g_program.path && holds(watch, g_program.identity);
    };
    if (onTheFile(g_shared)) {
        WriteLogInAtClose(*g_shared);
        return;
    }
    // the shared connection still on the file the program left for another folder's, a report
    // window having moved there first: its close at the end writes that file's log in
    if (g_shared)
        WriteLogInAtClose(*g_shared);
    const std::vector<FileWatch*>& list = watchedList();
    const auto other = std::find_if(list.begin(), list.end(), onTheFile);
    if (other != list.end())
        WriteLogInAtClose(**other);
}

void Watch(FileWatch* watch)
{
    std::vector<FileWatch*>& list = watchedList();
    if (std::find(list.begin(), list.end(), watch) == list.end())
        list.push_back(watch);
}

void Unwatch(FileWatch* watch)
{
    std::vector<FileWatch*>& list = watchedList();
    list.erase(std::remove(list.begin(), list.end(), watch), list.end());
}

void WatchShared(FileWatch* watch) { g_shared = watch; }

void EndOnReplacedFile(FileWatch* finder)
{
    g_ending = true;
    const FileIdentity file = finder ? finder->identity : g_program.identity;
    const std::vector<FileWatch*> watched = watchedList();
    // every connection that holds a handle is in the list or is the shared one: the backup's and
    // the compaction's own too, so that the end settles the log through whichever holds the file
    FileWatch* holder = holds(g_shared, file) ? g_shared : finder;
    for (FileWatch* watch : watched)
        if (!holder && holds(watch, file))
            holder = watch;
    for (FileWatch* watch : watched)
        if (watch != holder && holds(watch, file))
            letGoWithoutCheckpoint(watch);
    if (holder) {
        SettleReplaced(*holder);
        letGoWithoutCheckpoint(holder);
    }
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

void SetOpenObserver(std::function<void(const char*)> observer) { Engine::g_openObserver = std::move(observer); }

void SetLookObserver(std::function<void()> observer) { Engine::g_lookObserver = std::move(observer); }

}  // namespace sqlHelper
