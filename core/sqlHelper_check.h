#pragma once
// What the data layer makes sure of before it writes, and how it words an engine error. Nothing is
// written to a file that is not already a database of this system (an empty or foreign file must
// not be turned into an empty database), nor by an engine that may not write it, and a lock held
// by another program past the busy timeout, a full disk or a damaged page reach the user with a
// sentence of ours in front of the engine's words.
#include <QByteArray>
#include <QString>

class DbError;
struct sqlite3;

namespace sqlHelper {

// Refuses, with DbError, a database file that this program may not write, a folder in which it
// may not create files, and a -wal, -shm or -journal beside the file that it may not write: each
// named by its sentence below, a line break and its path (several of them one per line). Looks
// at the files without opening them, so nothing is made beside a refused file.
void CheckWritable(const QString& path);

// Checks the database file without writing to it or leaving anything beside it: it must begin
// with the SQLite header and hold the tables and views that the start and the login read. Throws
// DbError with the engine's words when it does not ("file is not a database", "database disk image
// is malformed", "no such table: tb_user" ...). Run before every open that may write; the tables
// of the file last found sound are not looked for again, its header is. CheckWritable comes first.
// One write it makes: a file in the rollback journal beside a killed program's unfinished write
// (a hot -journal, as the engine tells it) is looked at on a read-write connection, whose first
// read plays the journal back, as any writer's would: the file as of its last whole save, the
// journal gone. A lock held past the busy timeout then gives kLockedSentence.
void CheckDatabaseFile(const QString& path);

// CheckDatabaseFile for the open of a connection that will write: where the tables were looked
// for on a connection that may itself write (a file whose header names the log), that connection
// is handed back open, for the caller to keep, rather than closed: the engine reads the whole
// schema to list the tables, and a second connection would read it all again. nullptr when the
// tables were not looked for or were looked for read-only, or the file is in the rollback journal
// (also when its unfinished write was played back); the caller then opens its own.
sqlite3* CheckDatabaseFileForUse(const QString& path);

// CheckDatabaseFile, then a read-write handle of its own on the file (never one made anew), with
// the engine's extended result codes and the usual wait of 5 seconds (Engine::SetBusyWait); the
// journal mode is the file's own. Throws DbError with the engine's words. For the connections beside the shared one
// (a report window's, the backup's and the compaction's).
sqlite3* OpenCheckedFile(const QString& path);

// Reads the first `size` bytes of the file (fewer when it is shorter) into `header`; false when it
// cannot be opened. Read through the engine's own file layer, so that it may be read while this
// process holds a connection to the file (see the rule in sqlHelper.h).
bool ReadDatabaseHeader(const QString& path, int size, QByteArray* header);

// The text of a DbError for an engine error: a sentence of ours, a line break and the engine's
// text for a lock that outlasted the busy timeout (SQLITE_BUSY, SQLITE_LOCKED: kLockedSentence),
// a full disk (SQLITE_FULL: kDiskFullSentence) and a damaged file (SQLITE_CORRUPT:
// kDamagedSentence), each with its extended codes; for any other error the engine's text alone.
QString EngineErrorText(int code, const QString& engineText);

// For a connection whose call failed with `code`: when the engine read its file as damaged
// (SQLITE_CORRUPT, SQLITE_NOTADB, with their extended codes), marks the connection to write no log
// into its file, neither at its close nor at a commit, and returns true; so are every other
// connection of the program on that file and those kept on it later (Engine::NoteDamaged). Such a
// file may be read through a log that is not its own (another file's, left beside the name when a
// backup was put in its place under running programs): a checkpoint that wrote that log into it
// would damage it for good and lose the saves the log holds for the other file. The file and its
// log stay as they were.
bool WithholdCheckpointIfDamaged(sqlite3* db, int code);
// The connection's last error as EngineErrorText words it, once WithholdCheckpointIfDamaged looked.
QString ConnectionErrorText(sqlite3* db);
// The same as the DbError to throw: marked DbError::DamagedFile when WithholdCheckpointIfDamaged
// marked the connection.
DbError ConnectionError(sqlite3* db);

// What a user reads first when another program holds the database ...
extern const QString kLockedSentence;
// ... when the disk is full ...
extern const QString kDiskFullSentence;
// ... when a page of the database file is damaged.
extern const QString kDamagedSentence;
// The sentences of CheckWritable: the database file, its folder, a -wal, -shm or -journal beside it.
extern const QString kReadOnlyFileSentence;
extern const QString kReadOnlyFolderSentence;
extern const QString kReadOnlyCompanionSentence;

}  // namespace sqlHelper
