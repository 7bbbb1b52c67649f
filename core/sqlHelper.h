#pragma once
// The data layer of Mostrel: every statement of every screen reaches the database file here.
// One shared connection, opened by the first statement and closed after each single write and each
// committed batch; each open reads "linkDB.ini" again. Values are always bound (see SqlValue.h).
// Behind that close the engine's handle and its prepared statements are kept for the next open,
// as long as "linkDB.ini" names the same file; CloseConnection lets go of the file itself (backup,
// compaction; CloseConnectionAtExit at the exit), while the program keeps the file it works on:
// every later open of any connection compares the file under the name with it (a file's device,
// inode and birth time; in a networked folder, or one of made-up inode numbers, only while a connection of the
// program holds the file; see Engine::ProgramFileAt). Every write, before its first statement, also
// after reads, finds the file again as an open does, and looks again once it holds the write lock
// (a single statement is a transaction of its own); the first read of each turn of the event loop
// (a screen's load) looks whether the file still has its name, and so does Mostrel about once a
// second between actions (WatchBetweenActions), also while no connection holds the file (there as
// every later open compares it). A file replaced under its name (a backup renamed over it,
// another file made under it) ends the program with "数据库文件已被替换,系统即将退出!" before
// anything is run on the file that has the name now; the log this program shared with the
// replaced file is written back into that file and emptied on the way out, unless another program
// may have saved into it since (Engine::EndOnReplacedFile), so the file that has the name opens
// without a page of it.
//
// How a database error travels, in every room:
// - A read or a single write that fails throws DbError carrying the engine's text.
// - A batch (ExecuteSqlTran) throws nothing: it rolls back whole and returns an m_DBresult with
//   isResult false and the engine's text in str_MsgBox.
// - A data class (dal_*) passes on what it is given here: it lets DbError through, returns the
//   batch's m_DBresult as it came, and shows nothing itself. The backup and the compaction
//   (sqlHelper_backup.h, reached through dal_options::Backup and dal_options::Compact) are the
//   exception: they throw nothing and show their own messages, "数据压缩备份完毕!" (when asked) or
//   "数据压缩修复完毕!", and a failure's text (the engine's or the file system's) titled "System",
//   then return the m_DBresult; their screen shows nothing more.
// - Every screen handler that reaches the database, itself or through a data class, has one try
//   around its body that catches DbError and shows the engine's text titled "System"
//   (MsgBox::Warn's own title), unless the screen's own messages use another title; a failed
//   batch's str_MsgBox is shown the same way.
// - No database error ends the program; a database file missing at an open, or replaced under its
//   name (above), ends it with its message.
//
// Only the engine opens the database file. While a process holds a connection to the file (the
// shared connection, each report window's, a backup's or a compaction's own), nothing in it but the
// engine opens a descriptor on that file (the same device and inode, under whatever name), its
// -wal, -shm or -journal. Record locks belong to the process: closing any descriptor of the file
// drops every lock the engine holds on it, while the engine goes on as if it held them; the next
// program to close the file then takes itself for the last, writes the log back and deletes it
// while this one still writes into it, and bills this program was told are saved are lost. A look
// at the file's header goes through the engine's own file layer (ReadDatabaseHeader), which keeps
// such a descriptor open until the process holds no lock on the file; whether a file is there,
// and which file it is, is asked of stat(2), which opens nothing. The rule binds every process
// that links this layer: Mostrel, and the tests and benchmarks.
//
// Not for screens: a screen source (compiled with LINDARO_SCREEN_SOURCE, see lindaro_room) runs no
// statement; every statement it needs is a method of its room's data classes.
#ifdef LINDARO_SCREEN_SOURCE
#error "A screen runs no statement: it asks its room's data class (dal_*), which uses this header."
#endif

#include "KeyValue.h"
#include "Recordset.h"
#include "ResultRecords.h"
#include "TxContext.h"
#include "SqlValue.h"
#include "m_condition.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace sqlHelper {

// ---- where the database is -----------------------------------------------------------------

// One value of an INI file: a value of two or more characters comes back whole, as it is (a folder
// of any length); a value of one character comes back followed by 127 NULs, and a missing or empty
// one as 128 NULs (readers that take its number read the leading digit and stop at a NUL).
QString ReadIniValue(const QString& section, const QString& key, const QString& file);

// The database folder from "linkDB.ini" in the program folder (LinkType missing or 0, or no
// "linkDB.ini": the program folder; else DBPath as written, a missing or blank one read as the
// NULs ReadIniValue gives, which name no folder). When no database file is there, shows
// "数据库文件路径错误,系统即将退出!" and ends the program.
QString GetDBFolder();
// The absolute path of the database file (folder + SysVar.Sys_dbName), found and checked as
// GetDBFolder finds it; a relative folder is taken from the current folder. The folder is resolved
// ("./", "..", symbolic links), so that one folder has one spelling whatever "linkDB.ini" writes;
// the file's own name is added as it is. Every connection of the data layer opens exactly this
// name, never read as an SQLite URI.
QString DatabasePath();

// ---- the shared connection -----------------------------------------------------------------

// Opens the shared connection unless it is open: "linkDB.ini" read again (GetDBFolder) and the
// engine's handle kept for the file it names, or one opened on it. When the file under the
// handle's path is another file than the handle's, shows "数据库文件已被替换,系统即将退出!" (title
// "System") and ends the program (the log as Engine::EndOnReplacedFile leaves it). When it names
// another folder, the handle on the file left is let go as every close lets go of it: its log
// written into it and emptied, or, where that file was replaced under its name, settled as at the
// exit, the program going on with the new folder's file. On an open connection (a read after
// reads) it looks only at the file's identity, once per turn of the event loop: "linkDB.ini" is
// read again at the next write, or at the first read after a write.
void OpenConnection();
// From now on, about once a second between actions (a timer of the running event loop, also
// under a modal window or a message box, never inside a transaction or a statement), looks at the
// file under each connection that holds one (the shared connection's handle, kept after a write,
// the report windows', the backup's and the compaction's own), and at the program's file while no
// connection holds it (as a later open compares it, see Engine::ProgramFileAt), and ends the
// program as above when it was replaced: a program left open with nobody at it lets go of the
// replaced file within seconds. Mostrel asks for it at its start; needs the application object.
void WatchBetweenActions();
// Begins opening the shared connection to `path` (the file's checks, the engine's handle, its
// reading of the schema) on a thread of its own, so that the program can build its first window
// meanwhile. The next OpenConnection takes that handle when DatabasePath still names `path`, or
// throws the DbError that the opening met; CloseConnection waits for it and lets it go. Does
// nothing while a connection is open or kept. Until that OpenConnection nothing else of this
// layer may run.
void BeginOpenConnection(const QString& path);
// True from BeginOpenConnection until the next OpenConnection or CloseConnection takes its handle.
bool OpenBegun();
// Lets go of the file in order to go on with an action that needs it let go (a backup, the
// compaction): the handle, and an open begun ahead that no statement took. When the file under the
// handle was replaced under its name, the action would go on with the file that has the name now:
// the program ends instead, as at a write (the message, the log settled by
// Engine::EndOnReplacedFile), and the action does nothing more. Else the handle writes the log into
// the file and empties it before it is closed (Engine::WriteLogInAtClose), also while other
// programs hold the file. The program keeps its file: the next open of any of its connections on
// that path must find it under the name.
void CloseConnection();
// The same at the program's exit (and whenever nothing goes on after it): a file replaced under
// its name gets its log written back, as Engine::SettleReplaced decides, and the program is not
// ended here; else the log is written into the file and emptied through whichever connection of
// the program holds it (Engine::WriteLogInAtTheEnd). An open begun ahead that no statement took is
// let go without that. The program's file is forgotten (the next open is a first one).
void CloseConnectionAtExit();
bool IsConnectionOpen();

// For tests: called each time a statement finds the file locked by another program and waits for
// it (the busy handler), on the shared connection and on the connections beside it opened while
// the observer is set (a report window's, the backup's and the compaction's own); the wait itself
// is the usual one. Null: none.
void SetBusyObserver(std::function<void()> observer);

// For tests: called at moments of an open, on the thread that opens: "opening" before the engine
// opens a handle on the file (every connection kind's), once the file under the name was compared
// with the program's; "opened" once the handle was opened, before it is compared again; "first
// statement" once it passed that comparison, before its first statement; "ahead" once an open
// begun by BeginOpenConnection is done, before the program's first statement takes its handle.
// Null: none.
void SetOpenObserver(std::function<void(const char* moment)> observer);
// For tests: called after each look between actions (WatchBetweenActions) that found every file
// still under its name. Null: none.
void SetLookObserver(std::function<void()> observer);

// Shared recordsets of the readers that follow the close-fill-read-close habit.
extern RecordsetPtr rs1;
extern RecordsetPtr rs2;
void CloseRecordset();
void CloseRecordset2();

// ---- statements ----------------------------------------------------------------------------

// True when the text is a query: its first six characters are SELECT or its first two SP (any case).
bool IsQueryText(const QString& sql);

// Runs one text on the shared connection. A query returns its rows; any other text is executed
// as a write of its own (a setting, PRAGMA, as it is) and returns null. The connection stays open.
RecordsetPtr ExecuteSql(const QString& sql, const Params& params = Params());

// The digest of a query's rows: every value of every row in order, each with its kind, hashed as
// the engine reads it and never put into a recordset. Two reads give the same digest exactly when
// they read the same values of the same kinds, so a cheap way to tell that stored rows changed.
QByteArray QueryDigest(const QString& sql, const Params& params = Params());

// Runs one write and closes the shared connection. Returns the number of rows it changed, so
// that a save can tell a record that is gone from one that was written.
int ExecuteNonQuery(const QString& sql, const Params& params = Params());

// Runs the batch in one write transaction (BEGIN IMMEDIATE ... COMMIT). Success closes the
// connection and returns isResult true with what the batch drew; any error rolls back the whole
// batch and returns isResult false with the engine's text. A statement that changed fewer rows
// than its item's leastChanged fails the batch the same way, with the item's failText. A batch
// whose drawn number clashed with another program's is run again.
m_DBresult ExecuteSqlTran(const KeyValue& batch);
// The same, and after the batch's last statement, before the commit, `readBack` runs inside the
// same transaction (through tx.QueryRows): it reads what the batch left, as the batch left it. An
// exception from readBack (DbError, or any other) rolls the whole batch back like a failing
// statement and comes back in str_MsgBox. A batch that is run again runs readBack again.
m_DBresult ExecuteSqlTran(const KeyValue& batch, const std::function<void(TxContext& tx)>& readBack);

// Runs `read` inside one read transaction of the shared connection (BEGIN DEFERRED ... COMMIT):
// every query it runs through tx (QueryRows, QueryValue, QueryDigest; it writes nothing) sees the
// file as one moment left it, whatever other programs commit meanwhile. It never takes the write
// lock, so it does not wait for another program's write. A database error, or any exception from
// `read`, ends the transaction and is thrown on. The connection stays open, as after a read.
void ReadTran(const std::function<void(TxContext& tx)>& read);

// Delete guard: runs each count query (columns strMsg and fkCount) in order; the first whose
// fkCount is above 0 refuses with its message.
RefCheckResult CheckReference(const KeyValue& queries);
// The same guards counted inside a batch's transaction: `value` as the batch's first statement binds
// it, once each count query reads 0. A drawn `value` is drawn first, so that the record's own
// refusals (gone, changed: RecordGone) come before the guards; then the first guard whose count is
// above 0 fails the batch with its message, and the batch's m_DBresult has isGuardRefusal set. Bound
// into a delete's first statement, nothing is deleted while a reference exists, even one stored
// by another program after the screen asked its question.
SqlValue Guarded(const SqlValue& value, const KeyValue& guards);
// Adds one such count query: "select '<message>' as strMsg,Count(*) as fkCount " followed by
// `fromWhere` (" from <table> where <column>=@param"), its values bound from `params`. The
// message is the data class's own fixed text, written into the statement as an SQL string with
// its apostrophes doubled (EscapeQuote): the one text not bound.
void AddReferenceGuard(KeyValue& queries, const QString& message, const QString& fromWhere, const Params& params);

// The clauses of a condition list, each " and (field op value)"; values bound under
// @cond1, @cond2 ... (`prefix` changes the names when one statement renders two lists), the values
// of a condition's select (m_condition::InSelect) under the names it gives them.
ConditionSql GetConditionSql(const ConditionList& list, const QString& prefix = QStringLiteral("@cond"));
ConditionSql GetOneConditionSql(const m_condition& c, const QString& paramName);

// Doubles every apostrophe (for texts shown as SQL, and the delete guards' own messages written into
// their count queries; statements bind their values).
QString EscapeQuote(const QString& text);

// ---- reading rows --------------------------------------------------------------------------
// The readers' habit, written once: close rs1, fill it with the query, read, close it again (also
// when the reading throws). `read` sees the recordset at its current row; it may run other readers
// of its own, the rows it reads stay with it.

// Reads the first row of the query, if there is one; returns whether there was.
bool ReadFirst(const QString& sql, const Params& params, const std::function<void(const Recordset& row)>& read);
// Reads every row of the query in order; returns how many there were.
int ReadRows(const QString& sql, const Params& params, const std::function<void(const Recordset& row)>& read);
// The named field of every row of the query, in the rows' order (Null reads as "").
QStringList ReadTexts(const QString& sql, const Params& params, const QString& field);
// The same as a pick list holds them: a blank value (Null, empty or only spaces) reads as "".
QStringList ReadListTexts(const QString& sql, const Params& params, const QString& field);

// ---- single values -------------------------------------------------------------------------
// `condition` is appended after "where 1=1"; it is empty or begins with " and".

QVariant GetFieldValue(const QString& field, const QString& table, const QString& condition = QString(),
                       const Params& params = Params());
QVariant GetMaxValue(const QString& field, const QString& table, const QString& condition = QString(),
                     const Params& params = Params());
double GetCount(const QString& field, const QString& table, const QString& condition = QString(),
                const Params& params = Params());

// ---- lists ---------------------------------------------------------------------------------

// Runs a list query; recordCount is the number of rows that countSql returns.
m_recordSet GetRecordSet(const QString& sql, const QString& countSql, const Params& params = Params());
// The list of a search: `sql` (ending in a "where"), the conditions' SQL, then `tail` (an order);
// str_condition is the conditions' text and recordCount the number of rows.
m_recordSet GetListForConditions(const QString& sql, const ConditionList& conditions, const QString& tail = QString());
int GetRecordCount(const QString& sql, const Params& params = Params());

// The text that selects one page of the query, ordered by the field's text in the `gbk` order
// (Cp936::Compare), ties by the id, both in the asked direction.
// pageIndex is clamped to 1..pages and handed back; with no rows it comes back as 0.
// orderField must come from the screen's own column list.
QString GetPageSql(const QString& sql, int& pageIndex, int pageSize, const QString& orderField, bool isDesc,
                   const Params& params = Params());

}  // namespace sqlHelper
