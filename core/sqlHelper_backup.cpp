#include "sqlHelper_backup.h"

#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "VbFormat.h"
#include "sqlHelper.h"
#include "sqlHelper_check.h"
#include "sqlHelper_engine.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sqlHelper {

const QString kUnfinishedBackupPrefix = QStringLiteral("unfinished_backup_");
const QString kUnfinishedBackupSuffix = QStringLiteral(".tmp");
const QString kReadOnlyBackupFolderSentence = QStringLiteral("程序文件夹是只读的,无法写入备份,请改为可写后再试:");

namespace {

// An empty unfinished copy that nobody holds and that has no journal beside it is one that a
// backup made and lost before its copy began; for that moment its writer may not hold it yet
// either, so it is left alone a while.
constexpr qint64 kEmptyCopyGraceSeconds = 60;

// A connection of its own on the database in use, closed when it goes out of scope. It is opened
// on the program's file only: another file under the name ends the program before anything is
// read (Engine::OpenWatched). While it holds the file it is watched with the program's other
// connections, so that an end of the program on a replaced file, by whatever road, settles the log
// through it when it is the one holding the file, and lets it go (which closes it here). A file
// replaced under its name while the connection worked gets its log written back at the close, as
// at the exit; the program's next action, or its next look between actions, ends it. Else its
// close writes the log into the file and empties it (Engine::WriteLogInAtClose). No message is
// shown while it is open: a box turns the event loop, and the program may end under it.
class OwnConnection {
public:
    OwnConnection()
    {
        const QString file = DatabasePath();
        m_watch.letGo = [this] { close(); };
        // checked first: a backup or a compaction writes, never into a foreign file
        m_db = Engine::OpenWatched(m_watch, file, [&file] { return OpenCheckedFile(file); });
        Engine::Watch(&m_watch);
    }
    ~OwnConnection()
    {
        Engine::SettleAtClose(m_watch);  // a compaction's log is the whole file
        close();
    }
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;

    // Whether the file uses the write-ahead log.
    bool logged() const { return m_watch.logged; }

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
            error = ConnectionErrorText(m_db);
        sqlite3_finalize(st);
        return rc;
    }

private:
    void close()
    {
        Engine::Unwatch(&m_watch);
        Engine::Forget(m_watch);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_watch.db = nullptr;
    }

    Engine::FileWatch m_watch;
    sqlite3* m_db = nullptr;
};

// The words for a failed call on a file of the backup: a folder the program may not write, a
// full disk, or the system's own text with the file's path.
QString fileErrorText(int error, const QString& path)
{
    if (error == EACCES || error == EPERM || error == EROFS)
        return kReadOnlyBackupFolderSentence + QLatin1Char('\n') + QFileInfo(path).absolutePath();
    const QString system = QString::fromLocal8Bit(std::strerror(error));
    if (error == ENOSPC || error == EDQUOT)
        return kDiskFullSentence + QLatin1Char('\n') + system;
    return system + QStringLiteral(": ") + path;
}

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// An advisory lock on the first byte, held by this open file description (an OFD lock): it
// stays while the engine opens and closes descriptors of its own on the file (a classic POSIX
// lock of this process would go with the engine's first close), and the engine locks only bytes
// from 1 GiB on, so the two never meet.
bool lockFirstByte(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Puts what was written to the file or folder on the disk. A file system that offers no such
// sync (EINVAL) is taken as it is.
bool durable(int fd) { return ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP; }

bool syncFolder(const QString& folder)
{
    const int fd = ::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;  // a folder that cannot be opened for reading cannot be synced either
    const bool synced = durable(fd);
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

// The files the engine keeps beside a copy while it writes it or switches its journal.
const char* const kCompanions[] = {"-journal", "-wal", "-shm"};

// Removes the unfinished copies that no backup writes any more (their writer was killed, crashed
// or lost its power), with the engine's journal, log and log index of such a copy. A copy that its
// writer still holds is left, and so is every other file: only names of exactly the unfinished
// pattern are looked at.
void removeAbandonedCopies(const QString& folder)
{
    static const QRegularExpression pattern(QStringLiteral("^%1[0-9a-z]{8}%2(-journal|-wal|-shm)?$")
                                                .arg(QRegularExpression::escape(kUnfinishedBackupPrefix),
                                                     QRegularExpression::escape(kUnfinishedBackupSuffix)));
    const QStringList names = QDir(folder).entryList({kUnfinishedBackupPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const QString copy = folder + name.chopped(match.capturedLength(1));
        const QByteArray path = encoded(copy);
        const QByteArray journal = encoded(copy + QStringLiteral("-journal"));
        if (match.capturedLength(1) > 0) {
            // the engine's files beside a copy live only while it is written under this name:
            // without the copy they are left over
            struct stat st {};
            if (::lstat(path.constData(), &st) != 0 && errno == ENOENT)
                ::unlink(encoded(folder + name).constData());
            continue;
        }
        const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat named {};
        struct stat journalled {};
        // Taken only when no backup holds it; the name must still be this very file. Its writer
        // held it before the engine made its journal or wrote a byte of it.
        if (lockFirstByte(fd) && ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0
            && held.st_dev == named.st_dev && held.st_ino == named.st_ino && S_ISREG(held.st_mode)
            && (held.st_size > 0 || ::lstat(journal.constData(), &journalled) == 0
                || std::time(nullptr) - held.st_mtime > kEmptyCopyGraceSeconds)) {
            for (const char* companion : kCompanions)
                ::unlink(encoded(copy + QLatin1String(companion)).constData());
            ::unlink(path.constData());
        }
        ::close(fd);
    }
}

// The copy of one backup while it is written: an empty file of the unfinished pattern, made
// with a name of its own and held (lockFirstByte) until it is whole under a backup's name or
// removed. Its descriptor is closed only after the engine is done with the file.
class UnfinishedCopy {
public:
    explicit UnfinishedCopy(const QString& folder) : m_folder(folder)
    {
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            QString name = kUnfinishedBackupPrefix;
            for (int i = 0; i < 8; ++i)
                name += QLatin1Char("0123456789abcdefghijklmnopqrstuvwxyz"[QRandomGenerator::system()->bounded(36)]);
            m_path = folder + name + kUnfinishedBackupSuffix;
            // the mode of a database file that the engine makes itself
            m_fd = ::open(encoded(m_path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (m_fd < 0 && errno != EEXIST)
                throw DbError(fileErrorText(errno, m_path));
        }
        if (m_fd < 0)
            throw DbError(fileErrorText(EEXIST, m_path));
        if (!lockFirstByte(m_fd)) {
            const int error = errno;
            const QString path = m_path;
            discard();
            throw DbError(fileErrorText(error, path));
        }
    }
    ~UnfinishedCopy() { discard(); }
    UnfinishedCopy(const UnfinishedCopy&) = delete;
    UnfinishedCopy& operator=(const UnfinishedCopy&) = delete;

    QString path() const { return m_path; }

    // Makes the whole copy durable and gives it the first free name of base + ".db", base +
    // "_2.db" ...: never in the place of an existing file. Returns the name, or throws DbError
    // (the copy is then removed).
    QString keepAs(const QString& base)
    {
        if (!durable(m_fd))
            throw DbError(fileErrorText(errno, m_path));
        const QByteArray from = encoded(m_path);
        for (int n = 1; n <= 1000; ++n) {
            const QString target = base + (n > 1 ? QStringLiteral("_%1").arg(n) : QString()) + QStringLiteral(".db");
            const QByteArray to = encoded(target);
            int moved = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
            if (moved != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
                // a file system without renames that refuse to replace (NFS): a second name, then
                // the first one let go; a death between the two leaves the copy whole under both
                moved = ::link(from.constData(), to.constData());
                if (moved == 0)
                    ::unlink(from.constData());
            }
            if (moved == 0) {
                m_path.clear();
                if (!syncFolder(m_folder))
                    throw DbError(fileErrorText(errno, target));
                return target;
            }
            if (errno != EEXIST)
                throw DbError(fileErrorText(errno, target));
        }
        throw DbError(QStringLiteral("output file already exists"));
    }

private:
    // Removes the copy (and the files the engine may have left beside it) while still holding it,
    // unless it became a backup, and lets it go.
    void discard()
    {
        if (!m_path.isEmpty()) {
            for (const char* companion : kCompanions)
                ::unlink(encoded(m_path + QLatin1String(companion)).constData());
            ::unlink(encoded(m_path).constData());
        }
        m_path.clear();
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    QString m_folder;
    QString m_path;
    int m_fd = -1;
};

// Switches the unfinished copy to the write-ahead log, on a connection of its own that is closed
// before the copy gets its name: the close, the copy's last, removes the log and its index again.
void keepLogJournal(const QString& copy)
{
    sqlite3* db = nullptr;
    const QByteArray path = copy.toUtf8();
    int rc = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    char* text = nullptr;
    QByteArray mode;  // the journal the engine answers it has now
    const auto answer = [](void* out, int, char** values, char**) {
        *static_cast<QByteArray*>(out) = values[0];
        return 0;
    };
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", answer, &mode, &text);
    QString error;
    if (rc == SQLITE_OK && mode != "wal")
        error = QStringLiteral("cannot change into wal mode");
    else if (rc != SQLITE_OK)
        error = db ? EngineErrorText(sqlite3_extended_errcode(db), QString::fromUtf8(text ? text : sqlite3_errmsg(db)))
                   : QStringLiteral("unable to open database file");
    sqlite3_free(text);
    if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK)
        error = EngineErrorText(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
    if (!error.isEmpty())
        throw DbError(error);
}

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
    QString target;
    try {
        // This process must not hold the file open while the copy is read.
        CloseRecordset();
        CloseConnection();
        OwnConnection db;
        const QString folder = ProcessFuntion::AppFolder();
        const QString stamp = VbFormat::FormatDate(QDateTime::currentDateTime(), QStringLiteral("yyyymmddhhmmss"));
        removeAbandonedCopies(folder);
        // A backup is whole or absent: the copy is written under a name that never reads as a
        // backup and becomes one only when the engine has finished it and it is on the disk.
        UnfinishedCopy copy(folder);
        QString error;
        if (db.run("VACUUM INTO ?1", copy.path(), error) != SQLITE_OK)
            throw DbError(error);
        // The copy is written with the rollback journal's header; a backup keeps the journal of
        // the file it copies, so that a file put back from it goes on in the same one.
        if (db.logged())
            keepLogJournal(copy.path());
        target = copy.keepAs(folder + QStringLiteral("CompactBackUp_") + stamp);
    } catch (const DbError& e) {
        return failed(e.description());  // the connection is closed by now
    }
    if (showMsg)
        MsgBox::Info(QStringLiteral("数据压缩备份完毕!"));
    m_DBresult result = succeeded();
    result.drawn.insert(QStringLiteral("backupFile"), target);
    return result;
}

m_DBresult CompactDatabase()
{
    QString error;
    try {
        // Our own shared connection would keep the compaction from taking the file.
        CloseRecordset();
        CloseConnection();
        OwnConnection db;
        db.run("VACUUM", QString(), error);
    } catch (const DbError& e) {
        error = e.description();
    }
    // the connection is closed by now
    if (!error.isEmpty())
        return failed(error);
    MsgBox::Info(QStringLiteral("数据压缩修复完毕!"));
    return succeeded();
}

}  // namespace sqlHelper
