#pragma once
// What every connection of the data layer shares, for the connection kinds beside the shared one
// (the report connection): the SQL functions and collation registered on each, and the id lists
// bound whole, each read by its "in (...)" as a table. Only core's data layer includes this.
//
// Not for screens: a screen source (compiled with LINDARO_SCREEN_SOURCE, see lindaro_room) runs no
// statement.
#ifdef LINDARO_SCREEN_SOURCE
#error "A screen runs no statement: it asks its room's data class (dal_*), which uses this header."
#endif

#include "SqlValue.h"

#include <QString>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace sqlHelper::Engine {

// vbformat(), val() and the gbk collation, as on the shared connection.
void RegisterFunctions(sqlite3* db);
// "in (@ids)" -> "in (select +value from json_each(@ids))" for each id list among the values, the
// statement's text the same for every length of list; its ids match as the same numbers written
// into the "in (...)" would, an empty list nothing. A list's name anywhere else throws DbError.
void ExpandIdLists(QString* sql, const Params& params);
// Binds an integer, a real or a text at the index and returns the engine's code; an id list as the
// one text its "in (...)" reads (once ExpandIdLists has rewritten the statement). A Null or a drawn
// value (drawn inside its write batch) throws DbError naming the parameter.
int BindPlain(sqlite3_stmt* stmt, int index, const SqlValue& value, const QString& name);

// The usual wait for another program's lock: 5 seconds, after which a statement gives up with
// "database is locked".
constexpr int kBusyWaitMs = 5000;
// Gives a connection of the program (the shared one, a report window's, the backup's and the
// compaction's own) the usual wait, kBusyWaitMs; where a test set an observer of the waits
// (sqlHelper::SetBusyObserver), the same wait in the engine's own steps, telling the observer of
// each.
void SetBusyWait(sqlite3* db);

// A file as the system tells it from any other: its device, its inode and, where the file system
// keeps one, its birth time. An inode number is given to a new file again once nobody holds the old
// one (a file removed and another made under its name may get it); the birth time tells the two
// apart. Read with statx(2), which opens nothing.
struct FileIdentity {
    bool known = false;  // false when no file has the name, or it could not be read
    quint64 device = 0;
    quint64 inode = 0;
    bool bornKnown = false;
    qint64 bornSeconds = 0;
    quint32 bornNanoseconds = 0;
    // Set on the program's file while no connection holds it (ProgramFileAt): a disk taken out and
    // put back may come under another device number, its files keeping their inodes and birth times.
    bool deviceMayDiffer = false;
};
// The identity of the file that `path` names now.
FileIdentity IdentityOf(const QString& path);
// Whether both are known and are one file: the same inode, the same birth time where both have
// one, and the same device; where either may come under another device (deviceMayDiffer), the
// same inode and birth time, both known, are enough.
bool SameFile(const FileIdentity& a, const FileIdentity& b);
// Whether both are known and are two files.
bool OtherFile(const FileIdentity& a, const FileIdentity& b);

// The file under a connection, as the connection last found it under its name. A backup renamed
// over the database file leaves every connection on the file it had (the replaced one), while the
// log and its index beside the file go by the name and so are shared with the file that has it
// now. Such a file ends the program (EndOnReplacedFile), and before it ends the program empties
// the log into the replaced file, unless the log may already hold another program's save: that
// is told by the engine's data version, which moves with every commit of another connection.
struct FileWatch {
    sqlite3* db = nullptr;
    QString path;                 // the path the connection was opened by
    FileIdentity identity;        // the file's, read at the open
    bool logged = false;          // the file uses the write-ahead log
    bool versionKnown = false;    // the data version read at the last look that found the file
    qint64 version = 0;
    sqlite3_stmt* versionQuery = nullptr;
    bool readDamaged = false;     // the handle read its file as damaged (NoteDamaged)
    // The handle was kept on the program's file (KeepProgramFile). It stays that file's after the
    // program went on to another folder's file ("linkDB.ini" changed, another connection of the
    // program there first), until the handle is let go; not after the program's end
    // (ForgetProgramFile).
    bool programFile = false;
    // Lets go of the connection, its statements first, and clears its handle (set by the
    // connection kind).
    std::function<void()> letGo;
};

// Whether the connection's file uses the write-ahead log.
bool JournalIsLog(sqlite3* db);
// Notes what a handle just opened on `path` is on: its journal and data version (its first read,
// which takes the log and its index beside the name), then the file's identity, read once the
// version was; and whether the file the handle itself opened still has the name (the engine's own
// record of it). False when the name was given to another file during the open or that read: the
// identity and the version would then be another file's, and the caller lets the handle go
// (LetGoUnnoted) and opens again. Forget finalizes what the watch prepared; call it before the
// handle is closed.
bool NoteOpened(FileWatch& watch, sqlite3* db, const QString& path);
void Forget(FileWatch& watch);
// Lets go of a handle that NoteOpened refused, without the close's checkpoint: it may be the last
// connection of a file that lost its name, whose close would write the log beside the name (the
// file that has the name now may own it) into that file and remove it.
void LetGoUnnoted(FileWatch& watch);
// The program's file: the path "linkDB.ini" names and the file that the first handle the program
// kept on that path was opened on (KeepProgramFile). It lasts to the program's end, also while no
// connection holds the file (备份数据, 压缩, 清空 and 初始化 let the shared handle go): a backup
// renamed over it, or another file made under its name, is never taken for it. A handle kept on
// another path (a folder changed in "linkDB.ini") makes that path's file the program's file.
//
// What a new handle on `path` is compared with: the program's file when `path` is its path. Unknown
// (nothing to compare: the first open, another folder) else, and while no connection of the
// program holds the file in a folder whose inode numbers are not the disk's own: in a networked
// folder (IsNetworkFolder) an inode number may be made by the client and change once nothing
// holds the file, and a folder's attributes are cached for up to a minute; a FUSE, FAT, exFAT or
// VirtualBox shared folder (HasMadeUpInodes) numbers a file anew once the kernel lets go of it.
// There only a held file is compared, by the connection that holds it. While nothing holds the
// file the identity returned may match the file under another device number
// (FileIdentity::deviceMayDiffer).
FileIdentity ProgramFileAt(const QString& path);
// The file a handle was kept on (its watch as NoteOpened noted it) becomes the program's file, the
// watch notes it (FileWatch::programFile), and the handle is marked as the program's damaged file
// asks (NoteDamaged).
void KeepProgramFile(FileWatch& watch);
// The program's end (CloseConnectionAtExit): no program's file any more, and no damaged one; no
// handle still open is on the program's file.
void ForgetProgramFile();

// Whether a file system of this kind (the f_type that statfs reports) makes up the inode numbers
// of its files (FUSE, FAT, exFAT, VirtualBox shared folders): a file may get another number once
// nothing holds it.
bool IsMadeUpInodeFileSystemType(quint32 type);
// Whether the file or folder lies on such a file system (sqlHelper::FileSystemType).
bool HasMadeUpInodes(const QString& path);

// A connection of the program read its file as damaged (sqlHelper::WithholdCheckpointIfDamaged,
// which marks that handle itself): the log beside the name may be another file's. From now on, and
// until the program's file is forgotten or moves to another folder, no connection of the program
// writes the log into that file: every handle of the program then open on the file, and every
// handle kept on it later, is marked as WithholdCheckpoints marks it. The connection that read it
// has readDamaged set in its watch (the next open lets that handle go and opens the file anew).
// Only on the program's thread; on another (the open begun ahead) the handle's own mark is all.
void NoteDamaged(sqlite3* db);
// Marks a handle never to write the log into its file: no checkpoint at its close, none at a commit.
void WithholdCheckpoints(sqlite3* db);

// Opens a handle with `open` and notes it in `watch` (NoteOpened). With `programFile` unknown (a
// first open; so is every open while nothing holds the file in a folder that ProgramFileAt does not
// compare then) it opens again while the file under `path` changes during the open. Else the file
// under the name must be the program's file: before the open (stat), and after it, before the
// handle's first statement (the engine's word that the file it holds still has the name, then the
// path's identity) and once NoteOpened has read through it. Another file gives null, the handle let
// go as LetGoUnnoted lets go. The handle is returned; what `open` throws is thrown on. Safe on a
// thread of its own (the open begun ahead): it reads nothing of the program's state.
sqlite3* OpenNoted(FileWatch& watch, const QString& path, const FileIdentity& programFile,
                   const std::function<sqlite3*()>& open);
// OpenNoted on the program's own thread, compared with ProgramFileAt(path): another file ends the
// program (EndOnReplacedFile) before anything is read through the new handle; the handle returned
// is the program's file's (KeepProgramFile).
sqlite3* OpenWatched(FileWatch& watch, const QString& path, const std::function<sqlite3*()>& open);
// Whether `path` now names another file than the one the connection was opened on (false when
// either identity cannot be read).
bool Replaced(const FileWatch& watch);
// A look at the connection's file between statements: the data version read, then the identity;
// a file replaced under its name ends the program (EndOnReplacedFile), else the version is kept.
void Look(FileWatch& watch);
// Reads and keeps the data version (inside a write, once the file was found under its name).
void NoteVersion(FileWatch& watch);
// For a connection whose file was replaced under its name, before it is closed: its transaction
// rolled back, the log written back into that file and emptied when the connection's data version
// is the one its last look noted (nobody committed since, so the log holds no save into the file
// that has the name now), and the handle marked to close without the close's own checkpoint.
void SettleReplaced(FileWatch& watch);
// A normal close of a connection on the program's file (the exit, 备份数据's and 压缩数据's let-go
// of the shared handle, the backup's and the compaction's own connection, a report window's, and
// the shared connection's and a report window's move to another folder's file), just before the
// handle is closed: the log is written into the file and emptied (a checkpoint that truncates it),
// also while other programs hold the file, so that no page of this program's saves stays beside
// the name for a file renamed in later. Only where the handle uses the write-ahead log, holds the
// program's file (the one of the moment, or the one it was kept on, which the program left for
// another folder's: FileWatch::programFile), which still has its name, between transactions, and
// is not marked to keep the log out of the file (NoteDamaged, WithholdCheckpoints). Other
// programs' readers and writer are waited for 100 ms at each step, not the connection's usual 5 s
// (the close waits about 0.2 s at most): a reader still inside the log keeps it as it is, with
// what the checkpoint could write written. The handle has its own wait again afterwards
// (SetBusyWait).
void WriteLogInAtClose(FileWatch& watch);
// A close after which the program goes on (a report window's, the backup's and the compaction's own
// connection's, a move to another folder's file), just before the handle is closed: a file replaced
// under its name settled (SettleReplaced: not the log beside the name, which is the file's that has
// the name now), else WriteLogInAtClose.
void SettleAtClose(FileWatch& watch);
// The program's end (CloseConnectionAtExit): WriteLogInAtClose through whichever connection of the
// program then holds its file, the shared connection first, else a report window's, the backup's
// or the compaction's own; and through the shared connection when it still holds a file the
// program left for another folder's (a report window moved there first).
void WriteLogInAtTheEnd();
// Tells the tests' observer of opens (sqlHelper::SetOpenObserver) that an open reached `moment`.
void OpenReached(const char* moment);
// The connections beside the shared one (a report window's, the backup's and the compaction's own)
// are watched with it while they hold a handle (once a second between actions, see
// sqlHelper::WatchBetweenActions), and let go with it when the program ends on a replaced file:
// each leaves the list when it lets its handle go, and in its destructor.
void Watch(FileWatch* watch);
void Unwatch(FileWatch* watch);
// The shared connection's watch while it holds a handle (null when it holds none).
void WatchShared(FileWatch* watch);
// The end of the program when the file under `finder` (null: the program's file) was replaced
// under its name: the program's other connections on that file are let go first, then the one that
// holds it (the shared connection when it is on the file, else `finder`, else any other connection
// of the program that holds it: a report window's, the backup's or the compaction's own)
// writes the log back into that file and empties it, when its data version is the one noted at its
// last look (nobody committed since, so the log holds no save into the file that has the name now);
// each is let go without the close's own checkpoint. Then "数据库文件已被替换,系统即将退出!" and
// the end.
[[noreturn]] void EndOnReplacedFile(FileWatch* finder);

}  // namespace sqlHelper::Engine
