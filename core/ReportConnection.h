#pragma once
// A report's connection of its own. Each report window rebuilds and reads its scratch rows here, in
// private TEMP copies of the shipped scratch tables, so that one user's search never shows another
// user's rows and no rebuild ever takes the file's write lock: a rebuild reads the bills as one
// snapshot and writes only its own TEMP table. Every other statement goes through sqlHelper's
// shared connection.
//
// Opened on first use and kept while its report window lives (it is never closed after a write);
// the window's close writes the log into the program's file and empties it, as every normal close
// of a connection does (sqlHelper::Engine::WriteLogInAtClose).
// Before each rebuild and each one-item stock read the owner calls MakeCurrent(): when "linkDB.ini"
// names another file, the file left is let go as at the window's close (a file replaced under its
// name there settled as at the exit, the program going on), the connection is opened anew, its TEMP
// tables are gone and Generation() moves on, so results keyed on the old rows are dropped. A file
// replaced under its name (a backup renamed over it) while it is the one "linkDB.ini" names ends the
// program, as on the shared connection; the connection is watched with it between actions
// (sqlHelper::WatchBetweenActions).
// Errors follow sqlHelper's rule: reads and single statements throw DbError; RunBatch returns an
// m_DBresult.
//
// Not for screens: a screen source (compiled with LINDARO_SCREEN_SOURCE, see lindaro_room) runs no
// statement; a report screen asks its data class (dal_rpt_*), which holds the connection. The
// report headers a screen sees (ReportScratch.h, KeyedRecordset.h) only name the class.
#ifdef LINDARO_SCREEN_SOURCE
#error "A screen runs no statement: it asks its room's data class (dal_*), which uses this header."
#endif

#include "KeyValue.h"
#include "Recordset.h"
#include "ResultRecords.h"
#include "SqlValue.h"

#include <QString>
#include <QVector>
#include <functional>
#include <memory>

// One row of a streamed read, valid inside the callback only.
class ReportRow {
public:
    int Count() const;
    qint64 Int(int column) const;
    QVariant Value(int column) const;

private:
    friend class ReportConnection;
    explicit ReportRow(void* stmt) : m_stmt(stmt) {}
    void* m_stmt;
};

class ReportConnection {
public:
    ReportConnection();
    ~ReportConnection();
    ReportConnection(const ReportConnection&) = delete;
    ReportConnection& operator=(const ReportConnection&) = delete;

    // Finds the database as every open does ("linkDB.ini"; a missing file gets the message and the
    // end of the program) and opens, or opens anew when the location changed; the same path naming
    // another file ends the program ("数据库文件已被替换,系统即将退出!").
    void MakeCurrent();
    bool IsOpen() const;
    // Moves on with every opening; 0 before the first.
    quint64 Generation() const;

    // The private TEMP copy of a shipped table, made once per opening from the table's own
    // definition (so its column types and collations are the shipped ones). An unqualified name
    // then means the private copy.
    void EnsurePrivateTable(const QString& table);

    // One statement: a query returns its rows, anything else runs and returns null.
    RecordsetPtr Execute(const QString& sql, const Params& params = Params());
    // Streams the rows of a query to `each`; returns how many there were.
    int ForEach(const QString& sql, const Params& params, const std::function<void(const ReportRow&)>& each);
    // The rows of a query that reads one row by "@key", run once per key, in the keys' order
    // (a key whose row is gone gives no row).
    RecordsetPtr RowsByKeys(const QString& sql, const QVector<qint64>& keys);

    // The statements in order in one deferred transaction (BEGIN, not IMMEDIATE): a batch that only
    // writes TEMP tables never locks the file against other programs. Any error rolls back whole.
    m_DBresult RunBatch(const KeyValue& batch);

    // For tests: called inside each batch's transaction, after its statements, before COMMIT.
    static void SetBeforeCommitHook(std::function<void()> hook);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
