#pragma once
// What the tests of every room share: a fresh program folder holding a copy of the shipped
// database, a message service that records and answers, and an ending that does not end the test.
#include "MsgBox.h"
#include "ShippedFolder.h"
#include "SqlValue.h"
#include "XmlTree.h"

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <stdexcept>

struct sqlite3;

namespace TestSupport {

// Thrown where the program would end (a missing database, a fatal message).
struct ProgramEnded : std::runtime_error {
    explicit ProgramEnded(int c) : std::runtime_error("program ended"), code(c) {}
    int code;
};

struct Message {
    QString text;
    MsgBox::Icon icon;
    MsgBox::Buttons buttons;
    QString title;
};

// Records every message; questions are answered from the queue (Yes when it is empty).
class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    QList<Message> messages;
    QList<int> answers;
    QStringList inputs;  // the texts typed into input boxes, in order (Cancel when empty)
    QString lastText() const { return messages.isEmpty() ? QString() : messages.last().text; }
    // The texts of the messages, in order.
    QStringList texts() const
    {
        QStringList out;
        for (const Message& m : messages)
            out << m.text;
        return out;
    }
    void clear() { messages.clear(); }
};

// A program folder of its own: the build's shipped database (ShippedDir()'s zdx.db) copied into a
// temporary folder, which becomes ProcessFuntion::AppFolder. The shared connection is closed
// before and after, so each test starts on its own file.
class ProgramFolder {
public:
    explicit ProgramFolder(bool withDatabase = true);
    ~ProgramFolder();
    QString path() const;             // with a trailing "/"
    QString dbPath() const;           // path() + "zdx.db"
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

// Puts a database file that the system cannot use in the place of `path`: "text" (a file that is
// no SQLite file), "empty" (no bytes), "torn" (the SQLite header, then nothing but garbage),
// "foreign" (a sound SQLite file of another program, without the system's tables, in the
// rollback-journal mode), "torn log" (as "torn", its header naming the write-ahead log), "damaged
// schema" (the file that was there, in the write-ahead log, its list of tables spoiled). Returns
// the bytes written, so a test can see that nothing changed them.
QByteArray SpoilDatabase(const QString& path, const QString& kind);

// Spoils the page of a table that holds its rows (a table of one page), or of an index of one page,
// in a file that no connection of this process holds: the list of tables stays sound, a read of the
// table's rows, or through the index, is refused as damaged ("database disk image is malformed").
// False when a step failed.
bool SpoilTable(const QString& path, const QString& table);

// Another program's hold on a database file: an exclusive lock, taken at once and kept until the
// object goes. The data layer's reads and writes on that file wait out their busy timeout and
// fail with the engine's "database is locked".
class DatabaseLock {
public:
    explicit DatabaseLock(const QString& path);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;
    bool isHeld() const { return m_held; }

private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
};

// A full disk, as the engine meets it: while the object lives, every write of the engine to a
// file for which `applies` holds (every file when it is empty; a temporary file without a name
// gets an empty path) fails with SQLITE_FULL, as a write to a full disk does. It stands in for
// the engine's file system from the first object on, for the connections opened after that, so a
// test closes the shared connection before it makes one; those connections keep working normally
// once the object is gone.
class DiskFull {
public:
    explicit DiskFull(std::function<bool(const QString& path)> applies = nullptr);
    ~DiskFull();
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;
};

// While the object lives, `observer` is told the path of the file before every write of the engine,
// through the same stand-in for the engine's file system as DiskFull (for the connections opened
// after the first of them); it may hold the write there, as a program stopped in its work is held.
class BeforeEachWrite {
public:
    explicit BeforeEachWrite(std::function<void(const QString& path)> observer);
    ~BeforeEachWrite();
    BeforeEachWrite(const BeforeEachWrite&) = delete;
    BeforeEachWrite& operator=(const BeforeEachWrite&) = delete;
};

// Whether another program could begin a write on the database file at this moment (a connection
// of its own that does not wait: BEGIN IMMEDIATE, then ROLLBACK).
bool OtherProgramCanWrite(const QString& path);

// Another program's write that lands just before this program's next write: from construction a
// connection of its own holds the file's write lock (BEGIN IMMEDIATE), so this program reads the
// file as it was; the first time a statement of the shared connection waits for that lock
// (sqlHelper::SetBusyObserver), the statements of `sql` (separated by ";", @id bound to `id`) run
// there and commit, and the waiting statement then goes on. A screen's reads after its question
// miss that write; its own write comes after it. The lock is let go when the object goes.
class WriteBeforeNextWrite {
public:
    WriteBeforeNextWrite(const QString& path, const QString& sql, int id);
    ~WriteBeforeNextWrite();
    WriteBeforeNextWrite(const WriteBeforeNextWrite&) = delete;
    WriteBeforeNextWrite& operator=(const WriteBeforeNextWrite&) = delete;
    bool isHeld() const { return m_held; }
    // The write was done, and committed: "" once it was; until then "not yet", or the engine's text.
    QString outcome() const { return m_outcome; }

private:
    void write();
    sqlite3* m_db = nullptr;
    bool m_held = false;
    QString m_sql;
    int m_id = 0;
    QString m_outcome = QStringLiteral("not yet");
};

// The build's program folder: what a workstation runs (Mostrel, frmBrowser.so, Ico/, qvPrint's
// program and its generateXml/ and generateXls/ folders). Its database and templates may be a
// shop's: tests take theirs from ShippedDir().
QString BuiltProgramDir();
// Copies the file at `relative` below `from` (BuiltProgramDir() or ShippedDir(), which are laid out
// as a program folder is) to the same place in the test's program folder (ProcessFuntion::AppFolder()),
// its folders made and a file already there replaced. False when the copy failed.
bool CopyBuilt(const QString& from, const QString& relative);

// An element of Mostrel's own tree (a DataRecord, say) copied into a QDom document as its root,
// texts as they are (white space included), for the tests that read a node before it is written.
QDomDocument DomOf(const XmlElement& element);
// The source tree.
QString SourceDir();

// Installs the ending that throws ProgramEnded instead of ending the test.
void CatchProgramEnd();

// The texts that must come back from the database exactly as written (quotes, parameter names,
// the condition builder's markers, wildcards, a character of two halves): a "text" column and a
// row for each, for a data function.
void AddAwkwardTextRows();

// The first column of every row of the query, as text, in the rows' order.
QStringList FirstColumn(const QString& sql, const Params& params = Params());

// Runs each statement of `statements` (separated by ";") on the shared connection, with `params`.
void ExecEach(const QString& statements, const Params& params);

// Puts a fresh user of the department in CurrentUser and loads the system variables with that
// department's rights, as a login does (department 1 holds every right in the shipped database).
void ActAsDepartment(int departmentId, int userId = 0);

// Grants (held) or takes away one right of a department in the file, as the rights editor stores
// it: kind "a" an account type, "l" a location.
void SetRight(const QString& kind, int departmentId, qint64 id, bool held);

// Puts a rights list of kind "a" (account types) or "l" (locations), "3,7,0", in the session as a
// login reads it, and makes the file grant exactly those ids to the session's department
// (CurrentUser.dictionaryId): a list offers what the session holds and the file still grants.
void SetSessionList(const QString& kind, const QString& list);

// One finished run of a program started by RunTogether.
struct ProcessRun {
    bool finished = false;  // it ended within the time allowed
    int exitCode = -1;
    QByteArray errors;      // what it wrote to standard error
};

// Starts the program once for each list of arguments, all at the same time, then waits for each
// run in turn (up to `waitMs` for each).
QList<ProcessRun> RunTogether(const QString& program, const QList<QStringList>& argumentLists, int waitMs = 120000);

// A copy of the database file as a program sees it now, made through the engine on a connection of
// the test's own: the log written back into the file first, then VACUUM INTO `copy` (which must not
// exist), in the file's journal mode. False when a step failed.
bool CopyDatabase(const QString& path, const QString& copy);

// A backup put in the place of the database file while programs hold it, as it is done on Linux:
// a copy written beside it (CopyDatabase), then renamed to the file's name. The file that had the
// name stays reachable as `keptAs`, a second name given to it first. False when a step failed.
bool PutBackupInPlace(const QString& path, const QString& keptAs);

// A backup put back while programs hold the database file, as an administrator does it: the
// backup copied beside the file, then renamed to its name. The file that had the name stays
// reachable as `keptAs`, a second name given to it first; the files beside the name (-wal, -shm)
// are left as the programs left them. False when a step failed.
bool RestoreBackup(const QString& backup, const QString& path, const QString& keptAs);

// What a program started now reads of a database file: every table with its rows in their order,
// each row's values as text, then the file's integrity check. Read on a connection of its own that
// may write, so that a log beside the file is taken as every program takes it; a step that fails
// gives the engine's words instead.
QStringList FileContents(const QString& path);

// The first column of the first row of the query, as text ("" for none), read from the file at
// `path` on a connection of the test's own (not the shared connection), which is closed again.
QString ValueInFile(const QString& path, const QString& sql);

}  // namespace TestSupport
