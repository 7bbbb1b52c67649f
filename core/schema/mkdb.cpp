// Build tool: turns the schema script into the shipped database file.
// mkdb <script.sql> <out.db>: the file is made anew; any error fails the build.
//
// The file is made as <out>.tmp and renamed onto <out> only once it is whole: the script committed,
// the file in the write-ahead log, and its log written in and gone at the close. Two builds of one
// build folder may run mkdb at once on the same output, so one mkdb at a time works, holding the lock
// file <out>.mkdb.lock from its first remove to its rename: without it one run renames another's
// half-made file into place. A run killed meanwhile lets the lock go with its process; its leftovers
// are removed by the next run. On every failure the temporary file goes with its log and journal.
#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kSideFiles[] = {"-wal", "-shm", "-journal"};

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The temporary file and what the engine made beside it.
void RemoveTemporary(const std::string& tmp)
{
    std::remove(tmp.c_str());
    for (const char* side : kSideFiles)
        std::remove((tmp + side).c_str());
}

// The lock that one mkdb on `out` holds at a time; -1 when it cannot be had. Let go when the
// process ends.
int HoldLock(const std::string& out)
{
    const std::string lock = out + ".mkdb.lock";
    // Opened for writing where it may be (an exclusive flock on NFS needs that); a lock file made by
    // another account of a shared build folder, which this one may only read, is locked read-only.
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EACCES) {
        fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            errno = EACCES;
    }
    if (fd < 0) {
        std::fprintf(stderr, "mkdb: cannot open %s: %s\n", lock.c_str(), std::strerror(errno));
        return -1;
    }
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "mkdb: cannot lock %s: %s\n", lock.c_str(), std::strerror(errno));
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

// The script run into a new file at `tmp`, closed: empty when the file is whole, else what failed.
std::string MakeDatabase(const std::string& script, const std::string& tmp)
{
    sqlite3* db = nullptr;
    std::string failed;
    const auto engineSays = [&db](const char* err) { return std::string(err ? err : sqlite3_errmsg(db)); };
    if (sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        failed = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return failed;
    }
    char* err = nullptr;
    const std::string all = "BEGIN;\n" + script + "\nCOMMIT;";
    if (sqlite3_exec(db, all.c_str(), nullptr, nullptr, &err) != SQLITE_OK)
        failed = engineSays(err);
    else if (!sqlite3_get_autocommit(db))
        failed = "the script left a transaction open";
    sqlite3_free(err);
    err = nullptr;
    // the shipped file is in WAL mode already, so two programs on it never wait for a reader; the
    // journal mode is the file's own from here on (Mostrel sets it at no open, and only converts a
    // file that lies in a networked folder to the rollback journal)
    if (failed.empty()) {
        sqlite3_stmt* st = nullptr;
        std::string mode;
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW) {
            if (const unsigned char* text = sqlite3_column_text(st, 0))
                mode = reinterpret_cast<const char*>(text);
        } else {
            failed = sqlite3_errmsg(db);
        }
        sqlite3_finalize(st);
        if (failed.empty() && mode != "wal")
            failed = "the journal mode is " + mode + ", not wal";
    }
    if (failed.empty() && sqlite3_exec(db, "VACUUM", nullptr, nullptr, &err) != SQLITE_OK)
        failed = engineSays(err);
    sqlite3_free(err);
    if (sqlite3_close(db) != SQLITE_OK && failed.empty())
        failed = "the file could not be closed";
    // the close writes the log into the file and removes it; a log still there holds pages the file
    // lacks (sqlite3_close answers OK all the same)
    if (failed.empty() && Exists(tmp + "-wal"))
        failed = "the log was not written into the file at its close";
    return failed;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkdb script.sql out.db\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "mkdb: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string out = argv[2];
    const std::string tmp = out + ".tmp";
    const int lock = HoldLock(out);
    if (lock < 0)
        return 1;
    RemoveTemporary(tmp);
    const std::string failed = MakeDatabase(ss.str(), tmp);
    if (!failed.empty()) {
        std::fprintf(stderr, "mkdb: %s: %s\n", tmp.c_str(), failed.c_str());
        RemoveTemporary(tmp);
        return 1;
    }
    // a log or journal left beside the output by a program on the old file would be read with the
    // new one (a journal played into it)
    for (const char* side : kSideFiles)
        std::remove((out + side).c_str());
    if (std::rename(tmp.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "mkdb: cannot write %s: %s\n", out.c_str(), std::strerror(errno));
        RemoveTemporary(tmp);
        return 1;
    }
    ::close(lock);
    return 0;
}
