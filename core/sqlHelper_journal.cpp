#include "sqlHelper_journal.h"

#include "SqlValue.h"
#include "sqlHelper_check.h"
#include "sqlHelper_engine.h"

#include <QFile>
#include <sqlite3.h>
#include <sys/vfs.h>

namespace sqlHelper {

namespace {

// The file systems that several hosts reach over the network or share as one disk: none of them
// gives the programs of two hosts one shared memory, so WAL cannot work there. (A FUSE file
// system is not listed: most are local, and statfs cannot tell sshfs from the others.)
constexpr quint32 kNetworkFileSystems[] = {
    0x6969,      // NFS
    0x517B,      // SMB (smbfs)
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2/SMB3
    0x564C,      // NCP (NetWare)
    0x73757245,  // Coda
    0x5346414F,  // AFS (OpenAFS)
    0x6B414653,  // AFS (kAFS)
    0x00C36400,  // Ceph
    0x01021997,  // 9p
    0x7461636F,  // OCFS2
    0x01161970,  // GFS2
    0x0BD00BD0,  // Lustre
    0x47504653,  // GPFS
};

std::function<std::optional<quint32>(const QString&)>& typeProbe()
{
    static std::function<std::optional<quint32>(const QString&)> p;
    return p;
}

QString engineText(sqlite3* db)
{
    return db ? EngineErrorText(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)))
              : QStringLiteral("out of memory");
}

// Converts a WAL file to the rollback journal on a connection of its own that holds the file in
// exclusive locking mode, so that it never uses the shared memory beside the file. Another
// program that has the file open keeps the lock from being taken: the conversion then fails
// before anything is written. Returns the engine's text of a failure, or an empty text.
QString convertToRollbackJournal(const QString& path)
{
    sqlite3* db = nullptr;
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString text = engineText(db);
        sqlite3_close(db);
        return text;
    }
    sqlite3_busy_timeout(db, Engine::kBusyWaitMs);
    QString error;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, "PRAGMA journal_mode=DELETE", -1, &st, nullptr) != SQLITE_OK) {
        error = engineText(db);
    } else {
        const int rc = sqlite3_step(st);
        const QString mode = rc == SQLITE_ROW
                                 ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                                 : QString();
        if (rc != SQLITE_ROW)
            error = engineText(db);
        else if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
            error = QStringLiteral("journal mode stays %1").arg(mode);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return error;
}

}  // namespace

bool IsNetworkFileSystemType(quint32 type)
{
    for (const quint32 kind : kNetworkFileSystems)
        if (kind == type)
            return true;
    return false;
}

quint32 FileSystemType(const QString& path)
{
    if (typeProbe())
        if (const std::optional<quint32> type = typeProbe()(path))
            return *type;
    struct statfs fs {};
    if (statfs(QFile::encodeName(path).constData(), &fs) != 0)
        return 0;
    return quint32(fs.f_type);
}

void SetFileSystemTypeProbe(std::function<std::optional<quint32>(const QString& path)> probe)
{
    typeProbe() = std::move(probe);
}

bool IsNetworkFolder(const QString& path) { return IsNetworkFileSystemType(FileSystemType(path)); }

bool IsWalFile(const QString& path)
{
    QByteArray header;
    if (!ReadDatabaseHeader(path, 20, &header))
        return false;
    // bytes 18 and 19 of the header: the write and read versions, 2 for WAL, 1 for the rollback journal
    return header.size() == 20 && header.startsWith(QByteArray("SQLite format 3", 16)) && header[18] == 2
           && header[19] == 2;
}

void PrepareJournal(const QString& path)
{
    if (!IsNetworkFolder(path) || !IsWalFile(path))
        return;
    const QString error = convertToRollbackJournal(path);
    if (error.isEmpty())
        return;
    throw DbError(QStringLiteral("数据库文件位于网络共享文件夹中,必须先转为回滚日志方式才能在网络上共用,"
                                 "但现在无法转换(可能其他电脑上的程序正在使用它)。"
                                 "请关闭其他使用此数据库的程序后再试;数据库文件没有被改动。\n")
                  + error);
}

}  // namespace sqlHelper
