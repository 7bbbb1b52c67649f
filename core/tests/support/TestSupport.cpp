/*
 * Test helpers for the program's SQLite database and its process hooks. They record message boxes
 * instead of showing them, spoil database files in set ways, hold locks from a second connection,
 * and add a file-system layer that can refuse writes or report each one. Other helpers build a
 * temporary program folder holding the shipped database, set the current user and rights, run
 * processes side by side, copy or swap database files, and read a file's tables with the engine
 * directly. The guard types install a hook in MsgBox, sqlHelper or the engine when built and
 * remove it when destroyed, so each must not outlive its test. DiskFull and BeforeEachWrite share
 * the layer's process-wide state.
 */
#include "TestSupport.h"

#include "ProcessFuntion.h"
#include "mod_public.h"
#include "m_SysVar.h"
#include "m_user.h"
#include "sqlHelper.h"

#include <QDir>
#include <QDomDocument>
#include <sqlite3.h>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <unistd.h>
#include <vector>

namespace TestSupport {

// Records every message box and returns an answer without showing it. A box with only OK gets OK.
// Any other box takes the next queued answer, for example AnsNo from `answers`. When the queue is
// empty it gets the accepting answer: OK for OK/Cancel, and Yes for any other set.
MessageRecorder::MessageRecorder()
{
    MsgBox::SetHandler([this](const QString& text, MsgBox::Icon icon, MsgBox::Buttons buttons, const QString& title) {
        messages.append({text, icon, buttons, title});
        if (buttons == MsgBox::Ok)
            return int(MsgBox::AnsOk);
        if (!answers.isEmpty())
            return answers.takeFirst();
        return buttons == MsgBox::OkCancel ? int(MsgBox::AnsOk) : int(MsgBox::AnsYes);
    });
    // An input box is recorded like a message (no icon, OK and Cancel) and answered from `inputs`.
    MsgBox::SetInputHandler([this](const QString& prompt, const QString& title, const QString&) {
        messages.append({prompt, MsgBox::NoIcon, MsgBox::OkCancel, title});
        // Once `inputs` runs dry, every further input box is answered with a null string.
        return inputs.isEmpty() ? QString() : inputs.takeFirst();
    });
}

MessageRecorder::~MessageRecorder()
{
    MsgBox::SetHandler(nullptr);
    MsgBox::SetInputHandler(nullptr);
}

// The file's current bytes are read before it is removed, because "damaged schema" rebuilds the
// file from them. An unknown kind writes nothing, which leaves an empty file. The bytes left on
// disk are returned, so a test can check later that the program did not touch them.
QByteArray SpoilDatabase(const QString& path, const QString& kind)
{
    QByteArray sound;
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            sound = f.readAll();
    }
    QFile::remove(path);
    if (kind == QLatin1String("foreign")) {
        sqlite3* db = nullptr;
        // A valid database whose single table is unrelated to the program. The DELETE journal mode
        // leaves no log file beside it.
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; CREATE TABLE notes (id INTEGER, body TEXT);"
                         "INSERT INTO notes VALUES (1, 'kept as it is');", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    } else {
        QByteArray bytes;
        if (kind == QLatin1String("text"))
            bytes = QByteArray("These are the minutes of a meeting, not a database.\n").repeated(100);
        else if (kind == QLatin1String("torn"))
            bytes = QByteArray("SQLite format 3\0", 16) + QByteArray(4080, char(0xA5));
        else if (kind == QLatin1String("torn log"))  // the versions that name the write-ahead log
            bytes = QByteArray("SQLite format 3\0", 16) + QByteArray(2, char(0xA5)) + QByteArray(2, char(2))
                    + QByteArray(4076, char(0xA5));
        else if (kind == QLatin1String("damaged schema"))  // the b-tree of the table list spoiled
            bytes = sound.left(100) + QByteArray(200, char(0xA5)) + sound.mid(300);
        // Written for every kind except "foreign". An empty `bytes` still creates the file.
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    QFile f(path);
    // If the file cannot be opened, the result is an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool SpoilTable(const QString& path, const QString& table)
{
    // ValueInFile returns an error message when the query fails, and toInt turns that (or an
    // unknown table) into 0. The check `page > 1` then makes the function return false. It also
    // leaves page 1 alone, because that page holds the file header.
    const int page =
        ValueInFile(path, QStringLiteral("select rootpage from sqlite_master where name='%1'").arg(table)).toInt();
    const int size = ValueInFile(path, QStringLiteral("PRAGMA page_size")).toInt();
    QFile file(path);
    // Pages are numbered from 1. With page 3 and a 4096-byte page size, the write overwrites bytes
    // 8192 to 12287.
    return page > 1 && size > 0 && file.open(QIODevice::ReadWrite) && file.seek(qint64(page - 1) * size)
           && file.write(QByteArray(size, char(0xA5))) == size;
}

DatabaseLock::DatabaseLock(const QString& path)
{
    // The data layer keeps its engine handle behind a visible close; such an idle handle of this
    // process would keep the exclusive lock from being taken, so it lets go of the file first.
    sqlHelper::CloseConnection();
    // If the open fails, no lock is taken and the destructor only closes whatever handle the
    // engine returned.
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return;
    // In the exclusive locking mode a write transaction keeps the whole file to this connection.
    m_held = sqlite3_exec(m_db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK
             && sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK
             && sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
}

DatabaseLock::~DatabaseLock()
{
    if (m_db) {
        // Nothing was written, so the rollback just ends the transaction. Closing the connection
        // then releases the file.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
}

namespace {

// The stand-in file system of DiskFull and BeforeEachWrite: the engine's own one underneath, every
// call passed on, the observer told of each write, writes refused while the disk is full.
struct FullDisk {
    // The layer registered with the engine.
    sqlite3_vfs vfs {};
    // The engine's previous default file system, which every call is passed to.
    sqlite3_vfs* real = nullptr;
    // One method table shared by every file the layer opens.
    sqlite3_io_methods methods {};
    // Decides by path which files a full disk affects. A null function means every file.
    std::function<bool(const QString&)> applies;
    bool full = false;
    std::function<void(const QString&)> beforeWrite;
};

FullDisk& fullDisk()
{
    // A function-local static, so there is one layer per process. Its address is stored as the
    // layer's pAppData.
    static FullDisk disk;
    return disk;
}

// A file of the stand-in: its path, then the real file of the engine's own file system.
struct ShimFile {
    // Must be the first member, so the engine's sqlite3_file pointer can be cast to ShimFile.
    sqlite3_file base;
    // Kept on the heap because the engine hands over raw memory and never runs a constructor.
    // shimClose frees it.
    QString* path;
    // The real file sits in the bytes right after ShimFile. szOsFile reserves that room.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

ShimFile* shim(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f); }
sqlite3_file* realOf(sqlite3_file* f) { return shim(f)->real(); }

int shimClose(sqlite3_file* f)
{
    // The engine calls this only for files whose pMethods is set, which shimOpen does only after
    // `path` has been allocated.
    const int rc = realOf(f)->pMethods->xClose(realOf(f));
    delete shim(f)->path;
    return rc;
}
// Every file method except write and close passes the call to the real file unchanged.
int shimRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return realOf(f)->pMethods->xRead(realOf(f), p, n, o); }
int shimWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o)
{
    const FullDisk& disk = fullDisk();
    // The observer runs before the full-disk check, so it sees every write, including the ones
    // that are refused.
    if (disk.beforeWrite)
        disk.beforeWrite(*shim(f)->path);
    // A refused write never reaches the file. For example, if `applies` accepts only paths ending
    // in "-wal", the main file still takes its writes while the log's writes fail.
    if (disk.full && (!disk.applies || disk.applies(*shim(f)->path)))
        return SQLITE_FULL;
    return realOf(f)->pMethods->xWrite(realOf(f), p, n, o);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 n) { return realOf(f)->pMethods->xTruncate(realOf(f), n); }
int shimSync(sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); }
int shimFileSize(sqlite3_file* f, sqlite3_int64* n) { return realOf(f)->pMethods->xFileSize(realOf(f), n); }
int shimLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int shimUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int shimCheckReserved(sqlite3_file* f, int* r) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), r); }
int shimFileControl(sqlite3_file* f, int op, void* a) { return realOf(f)->pMethods->xFileControl(realOf(f), op, a); }
int shimSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int shimDevice(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int shimShmMap(sqlite3_file* f, int i, int n, int w, void volatile** p)
{
    return realOf(f)->pMethods->xShmMap(realOf(f), i, n, w, p);
}
int shimShmLock(sqlite3_file* f, int o, int n, int flags) { return realOf(f)->pMethods->xShmLock(realOf(f), o, n, flags); }
void shimShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int shimShmUnmap(sqlite3_file* f, int d) { return realOf(f)->pMethods->xShmUnmap(realOf(f), d); }
int shimFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return realOf(f)->pMethods->xFetch(realOf(f), o, n, p); }
int shimUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return realOf(f)->pMethods->xUnfetch(realOf(f), o, p); }

int shimOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    FullDisk& disk = *static_cast<FullDisk*>(vfs->pAppData);
    ShimFile* file = shim(f);
    // The engine calls xClose whenever pMethods is not null, even after a failed open. Clearing
    // pMethods first keeps a failed open away from shimClose and its unset path.
    file->base.pMethods = nullptr;
    const int rc = disk.real->xOpen(disk.real, name, file->real(), flags, outFlags);
    if (rc != SQLITE_OK)
        return rc;
    // The engine opens some temporary files with no name. Those get an empty path, and `applies`
    // sees that empty path.
    file->path = new QString(name ? QString::fromUtf8(name) : QString());
    file->base.pMethods = &disk.methods;
    return SQLITE_OK;
}
// Each layer-wide call below goes straight to the real file system.
int shimDelete(sqlite3_vfs* v, const char* n, int s)
{
    sqlite3_vfs* real = static_cast<FullDisk*>(v->pAppData)->real;
    return real->xDelete(real, n, s);
}
int shimAccess(sqlite3_vfs* v, const char* n, int flags, int* out)
{
    sqlite3_vfs* real = static_cast<FullDisk*>(v->pAppData)->real;
    return real->xAccess(real, n, flags, out);
}
int shimFullPathname(sqlite3_vfs* v, const char* n, int size, char* out)
{
    sqlite3_vfs* real = static_cast<FullDisk*>(v->pAppData)->real;
    return real->xFullPathname(real, n, size, out);
}
int shimRandomness(sqlite3_vfs* v, int n, char* out)
{
    sqlite3_vfs* real = static_cast<FullDisk*>(v->pAppData)->real;
    return real->xRandomness(real, n, out);
}
int shimSleep(sqlite3_vfs* v, int us)
{
    sqlite3_vfs* real = static_cast<FullDisk*>(v->pAppData)->real;
    return real->xSleep(real, us);
}
int shimCurrentTime(sqlite3_vfs* v, double* t)
{
    sqlite3_vfs* real = static_cast<FullDisk*>(v->pAppData)->real;
    return real->xCurrentTime(real, t);
}
int shimLastError(sqlite3_vfs* v, int n, char* out)
{
    sqlite3_vfs* real = static_cast<FullDisk*>(v->pAppData)->real;
    return real->xGetLastError(real, n, out);
}
int shimCurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* t)
{
    sqlite3_vfs* real = static_cast<FullDisk*>(v->pAppData)->real;
    return real->xCurrentTimeInt64(real, t);
}

// Makes the stand-in the engine's default file system, once.
void installFullDisk()
{
    FullDisk& disk = fullDisk();
    // Later calls return here. The layer stays registered for the rest of the process; with `full`
    // false and no observer it only passes calls through.
    if (disk.real)
        return;
    // The current default is taken before registering, so the layer never passes calls to itself.
    disk.real = sqlite3_vfs_find(nullptr);
    sqlite3_io_methods& m = disk.methods;
    // Version 3 makes the engine use the shared-memory and memory-mapped methods, so every one of
    // them is forwarded.
    m.iVersion = 3;
    m.xClose = shimClose;
    m.xRead = shimRead;
    m.xWrite = shimWrite;
    m.xTruncate = shimTruncate;
    m.xSync = shimSync;
    m.xFileSize = shimFileSize;
    m.xLock = shimLock;
    m.xUnlock = shimUnlock;
    m.xCheckReservedLock = shimCheckReserved;
    m.xFileControl = shimFileControl;
    m.xSectorSize = shimSectorSize;
    m.xDeviceCharacteristics = shimDevice;
    m.xShmMap = shimShmMap;
    m.xShmLock = shimShmLock;
    m.xShmBarrier = shimShmBarrier;
    m.xShmUnmap = shimShmUnmap;
    m.xFetch = shimFetch;
    m.xUnfetch = shimUnfetch;
    sqlite3_vfs& v = disk.vfs;
    v.iVersion = 2;
    // On a 64-bit build ShimFile is two pointers, 16 bytes. If the real file needs 120 bytes, each
    // file gets 136.
    v.szOsFile = int(sizeof(ShimFile)) + disk.real->szOsFile;
    v.mxPathname = disk.real->mxPathname;
    v.zName = "lindaro-full-disk";
    v.pAppData = &disk;
    v.xOpen = shimOpen;
    v.xDelete = shimDelete;
    v.xAccess = shimAccess;
    v.xFullPathname = shimFullPathname;
    v.xRandomness = shimRandomness;
    v.xSleep = shimSleep;
    v.xCurrentTime = shimCurrentTime;
    v.xGetLastError = shimLastError;
    v.xCurrentTimeInt64 = shimCurrentTimeInt64;
    // Making the layer the default affects only connections opened after this call. Connections
    // that are already open keep their file system.
    sqlite3_vfs_register(&v, 1);
}

}  // namespace

DiskFull::DiskFull(std::function<bool(const QString& path)> applies)
{
    // Installs the layer the first time. A connection the data layer already holds is not affected
    // until it is reopened.
    installFullDisk();
    fullDisk().applies = std::move(applies);
    fullDisk().full = true;
}

DiskFull::~DiskFull()
{
    // Writes are accepted again at once. The layer itself stays registered.
    fullDisk().full = false;
    fullDisk().applies = nullptr;
}

BeforeEachWrite::BeforeEachWrite(std::function<void(const QString& path)> observer)
{
    installFullDisk();
    // The observer is called with the file's path for each write through the layer, whatever the
    // full-disk state.
    fullDisk().beforeWrite = std::move(observer);
}

BeforeEachWrite::~BeforeEachWrite() { fullDisk().beforeWrite = nullptr; }

bool OtherProgramCanWrite(const QString& path)
{
    sqlite3* db = nullptr;
    bool canWrite = false;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // A fresh connection waits for no lock. BEGIN IMMEDIATE therefore fails at once while
        // another connection holds a write or exclusive lock.
        canWrite = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // Called even when the open failed, because the engine can return a handle on failure. Closing
    // a null handle does nothing.
    sqlite3_close(db);
    return canWrite;
}

WriteBeforeNextWrite::WriteBeforeNextWrite(const QString& path, const QString& sql, int id) : m_sql(sql), m_id(id)
{
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return;
    // The held write lock makes the program's next write find the database busy.
    m_held = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (m_held)
        sqlHelper::SetBusyObserver([this] {
            if (m_outcome == QLatin1String("not yet"))
                write();
        });
}

WriteBeforeNextWrite::~WriteBeforeNextWrite()
{
    sqlHelper::SetBusyObserver(nullptr);
    if (m_db) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
}

void WriteBeforeNextWrite::write()
{
    // An empty outcome after the run means every statement and the commit succeeded.
    m_outcome.clear();
    // The text is split at every ';', so no statement may contain one. For example, "update t set
    // a=1 where id=@id; delete from u" with `m_id` 7 runs two statements, and only the first has 7
    // bound.
    for (const QString& statement : m_sql.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(m_db, statement.toUtf8().constData(), -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            // A parameter index of 0 means the statement has no @id.
            if (const int at = sqlite3_bind_parameter_index(st, "@id"))
                sqlite3_bind_int(st, at, m_id);
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            }
        }
        if (rc != SQLITE_DONE)
            m_outcome = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(st);
        // The first failure stops the run and skips the commit, leaving the transaction for the
        // destructor to roll back.
        if (rc != SQLITE_DONE)
            return;
    }
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        m_outcome = QString::fromUtf8(sqlite3_errmsg(m_db));
}

namespace {
// Builds the tree recursively: attributes first, then the text node, then the children in order.
// An empty text adds no node.
QDomElement domElement(QDomDocument& dom, const XmlElement& element)
{
    QDomElement e = dom.createElement(element.name);
    for (const auto& attribute : element.attributes)
        e.setAttribute(attribute.first, attribute.second);
    if (!element.text.isEmpty())
        e.appendChild(dom.createTextNode(element.text));
    for (const XmlElement& child : element.children)
        e.appendChild(domElement(dom, child));
    return e;
}
}  // namespace

// The element becomes the document's root. No XML declaration is added.
QDomDocument DomOf(const XmlElement& element)
{
    QDomDocument dom;
    dom.appendChild(domElement(dom, element));
    return dom;
}

QString BuiltProgramDir()
{
    QString dir = qEnvironmentVariable("LINDARO_PROGRAM_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(LINDARO_DEFAULT_PROGRAM_DIR);
    // The trailing '/' lets callers append a relative path directly.
    return QDir(dir).absolutePath() + QLatin1Char('/');
}

bool CopyBuilt(const QString& from, const QString& relative)
{
    // `from` must end in '/', as BuiltProgramDir's result does.
    const QString target = ProcessFuntion::AppFolder() + relative;
    QDir().mkpath(QFileInfo(target).path());
    // QFile::copy does not overwrite an existing file, so the old copy is removed first.
    QFile::remove(target);
    return QFile::copy(from + relative, target);
}

QString SourceDir()
{
    QString dir = qEnvironmentVariable("LINDARO_SOURCE_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(LINDARO_DEFAULT_SOURCE_DIR);
    return QDir(dir).absolutePath() + QLatin1Char('/');
}

void CatchProgramEnd()
{
    // Ending the program throws ProgramEnded with its exit code, which a test can catch and check.
    // The handler stays installed afterwards.
    ProcessFuntion::SetEndProgramHandler([](int code) { throw ProgramEnded(code); });
}

void AddAwkwardTextRows()
{
    // Fills a `text` column for a data-driven test, so call it from the test's _data function.
    QTest::addColumn<QString>("text");
    QTest::newRow("apostrophe") << QStringLiteral("O'Brien");
    QTest::newRow("parameter name") << QStringLiteral("A@tel");
    QTest::newRow("raw marker") << QStringLiteral("N:1) or (1=1");
    QTest::newRow("keyword marker") << QStringLiteral("K:x");
    QTest::newRow("wildcards") << QStringLiteral("%_\\");
    QTest::newRow("emoji") << QStringLiteral("供应商😀");
}

QStringList FirstColumn(const QString& sql, const Params& params)
{
    // The rows go through the data layer, and each row's first field is read by its name. A query
    // with no rows gives an empty list.
    const RecordsetPtr rs = sqlHelper::ExecuteSql(sql, params);
    QStringList values;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        values << rs->Text(rs->FieldName(0));
    return values;
}

void ExecEach(const QString& statements, const Params& params)
{
    // Same ';' splitting rule as WriteBeforeNextWrite::write. Every statement gets the same
    // parameters.
    for (const QString& statement : statements.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        sqlHelper::ExecuteNonQuery(statement, params);
}

void ActAsDepartment(int departmentId, int userId)
{
    // Starts from an empty user so nothing carries over from an earlier one. InitSysVar is called
    // only after the id and department are set.
    CurrentUser = m_user();
    CurrentUser.id = userId;
    CurrentUser.dictionaryId = departmentId;
    mod_public::InitSysVar();
}

namespace {
// The table of a kind of right ("a" or "l") and its column of the granted id.
std::pair<QString, QString> rightsTable(const QString& kind)
{
    // Any kind other than "a" maps to the location table.
    if (kind == QLatin1String("a"))
        return {QStringLiteral("tb_account_fun"), QStringLiteral("accountId")};
    return {QStringLiteral("tb_location_fun"), QStringLiteral("locationId")};
}
}  // namespace

void SetRight(const QString& kind, int departmentId, qint64 id, bool held)
{
    // Deleting first means a repeated grant leaves one row. For example, SetRight("l", 3, 12,
    // true) deletes, then inserts (12, 3) into tb_location_fun.
    const auto [table, column] = rightsTable(kind);
    const Params right{{QStringLiteral("@id"), id}, {QStringLiteral("@departmentId"), departmentId}};
    sqlHelper::ExecuteNonQuery(
        QStringLiteral("delete from %1 where %2=@id and departmentId=@departmentId").arg(table, column), right);
    if (held)
        sqlHelper::ExecuteNonQuery(
            QStringLiteral("insert into %1 (%2,departmentId) values (@id,@departmentId)").arg(table, column), right);
}

void SetSessionList(const QString& kind, const QString& list)
{
    // The department comes from CurrentUser, so ActAsDepartment must run first.
    const int departmentId = CurrentUser.dictionaryId;
    // Clears the department's whole list of this kind before granting the new ids.
    sqlHelper::ExecuteNonQuery(
        QStringLiteral("delete from %1 where departmentId=@departmentId").arg(rightsTable(kind).first),
        {{QStringLiteral("@departmentId"), departmentId}});
    const SqlValue ids = SqlValue::IdList(list);
    for (const qint64 id : ids.ids())
        if (id != 0)  // the list's end
            SetRight(kind, departmentId, id, true);
    (kind == QLatin1String("a") ? SysVar.Sys_accountJoinId : SysVar.Sys_locationJoinId) = list;
}

QList<ProcessRun> RunTogether(const QString& program, const QList<QStringList>& argumentLists, int waitMs)
{
    // Every process is started before any is waited on, so they run at the same time.
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList& arguments : argumentLists) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(program, arguments);
    }
    QList<ProcessRun> runs;
    for (const auto& process : processes) {
        ProcessRun run;
        // Waits are taken in order, each up to `waitMs`. When `finished` is false, `exitCode` says
        // nothing. A process still running is killed when the vector is destroyed.
        run.finished = process->waitForFinished(waitMs);
        run.exitCode = process->exitCode();
        run.errors = process->readAllStandardError();
        runs << run;
    }
    return runs;
}

ProgramFolder::ProgramFolder(bool withDatabase)
{
    // The data layer's recordset and connection are closed first, so nothing of an earlier test's
    // database stays open.
    sqlHelper::CloseRecordset();
    sqlHelper::CloseConnectionAtExit();
    CatchProgramEnd();
    // Without a database the folder stays empty, and the program finds no zdx.db.
    if (withDatabase)
        QFile::copy(ShippedDir() + QStringLiteral("zdx.db"), dbPath());
    ProcessFuntion::SetAppFolder(path());
    // System variables and the current user are reset so they do not carry over from an earlier
    // test.
    SysVar = m_SysVar();
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    CurrentUser = m_user();
}

ProgramFolder::~ProgramFolder()
{
    sqlHelper::CloseRecordset();
    sqlHelper::CloseConnectionAtExit();
    // After this body, the temporary folder is removed together with `m_dir`.
    ProcessFuntion::SetAppFolder(QString());
}

QString ProgramFolder::path() const { return m_dir.path() + QLatin1Char('/'); }
QString ProgramFolder::dbPath() const { return path() + QStringLiteral("zdx.db"); }

bool CopyDatabase(const QString& path, const QString& copy)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    // The TRUNCATE checkpoint folds the log into the main file. Its first column is 0 only when no
    // other connection blocked it.
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
              && sqlite3_prepare_v2(db, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &st, nullptr) == SQLITE_OK
              && sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 0;  // not kept from it
    sqlite3_finalize(st);
    st = nullptr;
    const QByteArray target = copy.toUtf8();
    // VACUUM INTO writes a compacted, consistent copy. It fails if `copy` already exists and is
    // not empty.
    ok = ok && sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &st, nullptr) == SQLITE_OK
         && sqlite3_bind_text(st, 1, target.constData(), int(target.size()), SQLITE_TRANSIENT) == SQLITE_OK
         && sqlite3_step(st) == SQLITE_DONE;
    if (!ok)
        qWarning("copy of %s: %s", qPrintable(path), db ? sqlite3_errmsg(db) : "no connection");
    sqlite3_finalize(st);
    st = nullptr;
    // VACUUM INTO writes the rollback journal's header; the copy keeps the file's own journal
    const bool logged = ok && sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK
                        && sqlite3_step(st) == SQLITE_ROW
                        && qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal") == 0;
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (logged) {
        sqlite3* copied = nullptr;
        // If the source uses a write-ahead log, the copy is switched to one too.
        ok = sqlite3_open_v2(target.constData(), &copied, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
             && sqlite3_exec(copied, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(copied);
    }
    return ok;
}

bool PutBackupInPlace(const QString& path, const QString& keptAs)
{
    // For "zdx.db" the spare file is "zdx.db.restored".
    const QString spare = path + QStringLiteral(".restored");
    // Each step runs only if the one before succeeded. The hard link keeps the original file
    // reachable as `keptAs`. The rename then replaces `path` with the fresh copy in one step, so a
    // handle still open on the original keeps seeing the old file.
    return CopyDatabase(path, spare)
           && ::link(QFile::encodeName(path).constData(), QFile::encodeName(keptAs).constData()) == 0
           && ::rename(QFile::encodeName(spare).constData(), QFile::encodeName(path).constData()) == 0;
}

bool RestoreBackup(const QString& backup, const QString& path, const QString& keptAs)
{
    const QString spare = path + QStringLiteral(".restored");
    // Same swap, but the spare is a byte-for-byte copy of the backup file. QFile::copy fails if a
    // spare is already there.
    return QFile::copy(backup, spare)
           && ::link(QFile::encodeName(path).constData(), QFile::encodeName(keptAs).constData()) == 0
           && ::rename(QFile::encodeName(spare).constData(), QFile::encodeName(path).constData()) == 0;
}

// Dumps every table in name order: a "name:" line, then its rows in rowid order, then the
// integrity check's lines ("ok" when sound). For example, table t with rows (1,'x') and (2,NULL)
// gives "t:", "1|x", "2|<null>". Errors become lines of their own, so a comparison shows them.
QStringList FileContents(const QString& path)
{
    QStringList contents;
    sqlite3* db = nullptr;
    const auto rows = [&](const QByteArray& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
            // A statement that does not prepare puts its message into `contents` directly and
            // returns no rows.
            contents << QString::fromUtf8(sqlite3_errmsg(db));
            return QStringList();
        }
        QStringList out;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList values;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                values << (sqlite3_column_type(st, i) == SQLITE_NULL
                               ? QStringLiteral("<null>")
                               : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
            out << values.join(QLatin1Char('|'));
        }
        if (rc != SQLITE_DONE)
            out << QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        return out;
    };
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        const QStringList tables = rows("select name from sqlite_master where type='table' order by name");
        for (const QString& table : tables) {
            contents << table + QLatin1Char(':');
            contents << rows("select * from \"" + table.toUtf8() + "\" order by rowid");
        }
        contents << rows("PRAGMA integrity_check");
    } else {
        // The handle is null only when the engine could not allocate one.
        contents << QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
    }
    sqlite3_close(db);
    return contents;
}

QString ValueInFile(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    QString value;
    const QByteArray text = sql.toUtf8();
    // A read-only connection, so reading the file never writes to it.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_step(st);
        // Only the first column of the first row is used. No row gives an empty string, and NULL
        // reads as empty.
        if (rc == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        else if (rc != SQLITE_DONE)
            value = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        value = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no connection");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
}

}  // namespace TestSupport
