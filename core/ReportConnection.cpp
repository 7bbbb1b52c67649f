/*
 * Runs a report's statements on a SQLite connection of its own, which Impl holds with its file
 * watch, the TEMP copies made so far and a cache of prepared reads. Every call goes through Stmt,
 * which expands id lists, prepares, binds each named parameter and steps. Rows come back as a
 * Recordset, through a callback, or once per key. MakeCurrent must open the connection before
 * Execute, ForEach, RowsByKeys or RunBatch, because handle() throws otherwise; EnsurePrivateTable
 * opens it itself.
 */
#include "ReportConnection.h"

#include "sqlHelper.h"
#include "sqlHelper_check.h"
#include "sqlHelper_engine.h"

#include <QHash>
#include <QRegularExpression>
#include <sqlite3.h>

namespace {

// A function-local static, so it is one hook shared by every connection. It stays empty unless a
// test sets it.
std::function<void()>& beforeCommitHook()
{
    static std::function<void()> hook;
    return hook;
}

// Integers come back as qint64, floats as double and NULL as an invalid QVariant; anything else,
// text or blob, is read as UTF-8 bytes.
QVariant columnValue(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_NULL: return QVariant();
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    }
}

using StatementCache = QHash<QByteArray, sqlite3_stmt*>;

// One prepared statement with its values bound by name. Without a cache it is finalized however it
// is left; with one, it is prepared once per text and only reset when it is left.
class Stmt {
public:
    Stmt(sqlite3* db, QString sql, const Params& params, StatementCache* cache = nullptr) : m_db(db), m_cache(cache)
    {
        // The expansion happens before preparing, so the cache is keyed on the text as expanded.
        sqlHelper::Engine::ExpandIdLists(&sql, params);
        const QByteArray text = sql.toUtf8();
        if (cache)
            m_stmt = cache->value(text, nullptr);
        if (!m_stmt) {
            const char* tail = nullptr;
            if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, &tail) != SQLITE_OK)
                throw sqlHelper::ConnectionError(db);
            if (!m_stmt)
                throw DbError(QStringLiteral("Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'."));
            // Only whitespace or one ';' may follow the statement: "select 1;" passes, while
            // "select 1; select 2" throws.
            if (tail && !QByteArray(tail).trimmed().isEmpty() && QByteArray(tail).trimmed() != ";") {
                sqlite3_finalize(m_stmt);
                m_stmt = nullptr;
                throw DbError(QStringLiteral("Characters found after end of SQL statement."));
            }
            if (cache)
                cache->insert(text, m_stmt);
        }
        // Every parameter the statement names needs a value in params, or the constructor throws.
        // A name used twice in the text is one parameter and is bound once.
        const int count = sqlite3_bind_parameter_count(m_stmt);
        for (int i = 1; i <= count; ++i) {
            const char* rawName = sqlite3_bind_parameter_name(m_stmt, i);
            const QString name = rawName ? QString::fromUtf8(rawName) : QString();
            const SqlValue* value = params.Find(name);
            if (!value)
                throw DbError(QStringLiteral("No value given for one or more required parameters. (%1)").arg(name));
            bind(i, *value, name);
        }
    }
    ~Stmt()
    {
        // A cached statement is only reset and unbound, and stays in the cache until Impl::close
        // finalizes it. The next Stmt over the same text rebinds it from scratch.
        if (m_cache) {
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        } else {
            sqlite3_finalize(m_stmt);
        }
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    sqlite3_stmt* get() const { return m_stmt; }

    // true for a row, false at the end; an engine error throws
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw sqlHelper::ConnectionError(m_db);
    }

    void bind(int index, const SqlValue& value, const QString& name)
    {
        const int rc = sqlHelper::Engine::BindPlain(m_stmt, index, value, name);
        if (rc != SQLITE_OK)
            throw sqlHelper::ConnectionError(m_db);
    }

private:
    sqlite3* m_db;
    StatementCache* m_cache;
    sqlite3_stmt* m_stmt = nullptr;
};

QStringList columnNames(sqlite3_stmt* stmt)
{
    QStringList columns;
    const int n = sqlite3_column_count(stmt);
    for (int i = 0; i < n; ++i)
        columns << QString::fromUtf8(sqlite3_column_name(stmt, i));
    return columns;
}

QList<QVariant> rowValues(sqlite3_stmt* stmt)
{
    const int n = sqlite3_column_count(stmt);
    QList<QVariant> row;
    row.reserve(n);
    for (int i = 0; i < n; ++i)
        row << columnValue(stmt, i);
    return row;
}

bool isPlainIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

}  // namespace

// Reads the statement's current row directly, so what it returns changes with each step.
int ReportRow::Count() const { return sqlite3_column_count(static_cast<sqlite3_stmt*>(m_stmt)); }
qint64 ReportRow::Int(int column) const { return sqlite3_column_int64(static_cast<sqlite3_stmt*>(m_stmt), column); }
QVariant ReportRow::Value(int column) const { return columnValue(static_cast<sqlite3_stmt*>(m_stmt), column); }

struct ReportConnection::Impl {
    sqlite3* db = nullptr;
    // the file the connection is on, watched with the shared connection's (see sqlHelper_engine.h)
    sqlHelper::Engine::FileWatch watch;
    quint64 generation = 0;
    QStringList privateTables;
    StatementCache cache;  // the reads a window repeats (the one-item stock read)

    Impl()
    {
        // When the engine lets go of the file through the watch, the connection closes as close()
        // does and db becomes null.
        watch.letGo = [this] { close(); };
    }

    void close()
    {
        sqlHelper::Engine::Unwatch(&watch);
        sqlHelper::Engine::Forget(watch);
        // The cached statements are finalized first, because sqlite3_close_v2 otherwise keeps the
        // connection alive until they are finalized.
        for (sqlite3_stmt* st : std::as_const(cache))
            sqlite3_finalize(st);
        cache.clear();
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
        watch.db = nullptr;
        privateTables.clear();
    }

    // Lets go of the file as every normal close does, at the window's close and at its move to
    // another folder's file, where the program goes on: neither ends the program.
    void leave()
    {
        sqlHelper::Engine::SettleAtClose(watch);
        close();
    }

    sqlite3* handle()
    {
        if (!db)
            throw DbError(QStringLiteral("the report connection is not open"));
        return db;
    }
};

ReportConnection::ReportConnection() : d(std::make_unique<Impl>()) {}

ReportConnection::~ReportConnection() { d->leave(); }

void ReportConnection::MakeCurrent()
{
    const QString path = sqlHelper::DatabasePath();  // a missing file: the message and the end
    // The connection is kept only when it is open on the same path, the file's identity is known
    // and no read found it damaged. Look then checks that it is still the same file.
    if (d->db && path == d->watch.path && d->watch.identity.known && !d->watch.readDamaged) {
        // the same file, or one put in its place, which ends the program
        sqlHelper::Engine::Look(d->watch);
        return;
    }
    // Another folder: its file is opened, the file left let go as the window's close lets go of it.
    // So is the file again after the connection read it as damaged (let go without the close's
    // checkpoint), which must still be the program's file.
    d->leave();
    d->db = sqlHelper::Engine::OpenWatched(d->watch, path, [&path] {
        sqlite3* db = sqlHelper::OpenCheckedFile(path);
        sqlHelper::Engine::RegisterFunctions(db);
        return db;
    });
    sqlHelper::Engine::Watch(&d->watch);
    // Each opening moves the generation on. Callers holding rows from an earlier generation can
    // tell that its TEMP tables are gone.
    ++d->generation;
}

bool ReportConnection::IsOpen() const { return d->db != nullptr; }

quint64 ReportConnection::Generation() const { return d->generation; }

void ReportConnection::EnsurePrivateTable(const QString& table)
{
    if (!d->db)
        MakeCurrent();
    if (d->privateTables.contains(table))
        return;
    // A name that is not a plain identifier, such as "main.x", gets the same error as a table that
    // does not exist.
    if (!isPlainIdentifier(table))
        throw DbError(QStringLiteral("no such table: %1").arg(table));
    // The shipped definition itself: CREATE TABLE ... AS SELECT would lose the collations.
    QString definition;
    {
        Stmt st(d->db, QStringLiteral("select sql from main.sqlite_master where type='table' and name=@name"),
                {{QStringLiteral("@name"), table}});
        if (st.step())
            definition = columnValue(st.get(), 0).toString();
    }
    static const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(definition);
    if (!m.hasMatch())
        throw DbError(QStringLiteral("no such table: %1").arg(table));
    // Only the head is swapped. "CREATE TABLE t(a TEXT COLLATE NOCASE)" becomes "CREATE TEMP TABLE
    // t(a TEXT COLLATE NOCASE)", and SQLite then resolves the unqualified name to the TEMP table
    // first.
    const QString create = QStringLiteral("CREATE TEMP TABLE ") + definition.mid(m.capturedEnd());
    Stmt(d->db, create, Params()).step();
    d->privateTables << table;
}

RecordsetPtr ReportConnection::Execute(const QString& sql, const Params& params)
{
    // Execute alone uses the statement cache, so repeating the same text reuses the prepared
    // statement.
    Stmt st(d->handle(), sql, params, &d->cache);
    // A statement with no result columns is a command. It is stepped to its end and yields null.
    if (sqlite3_column_count(st.get()) == 0) {
        while (st.step()) {
        }
        return nullptr;
    }
    const QStringList columns = columnNames(st.get());
    QList<QList<QVariant>> rows;
    while (st.step())
        rows << rowValues(st.get());
    return std::make_shared<Recordset>(columns, rows);
}

int ReportConnection::ForEach(const QString& sql, const Params& params, const std::function<void(const ReportRow&)>& each)
{
    Stmt st(d->handle(), sql, params);
    int count = 0;
    const ReportRow row(st.get());
    while (st.step()) {
        each(row);
        ++count;
    }
    return count;
}

RecordsetPtr ReportConnection::RowsByKeys(const QString& sql, const QVector<qint64>& keys)
{
    // Prepared with a placeholder 0. The constructor needs a value for every parameter, so @key is
    // the only parameter and sits at index 1.
    Stmt st(d->handle(), sql, {{QStringLiteral("@key"), qint64(0)}});
    const QStringList columns = columnNames(st.get());
    QList<QList<QVariant>> rows;
    rows.reserve(keys.size());
    for (const qint64 key : keys) {
        // The reset runs the statement again for each key. Rows append in key order, none for a
        // missing key and all of them for a key that matches several.
        sqlite3_reset(st.get());
        st.bind(1, SqlValue(key), QStringLiteral("@key"));
        while (st.step())
            rows << rowValues(st.get());
    }
    return std::make_shared<Recordset>(columns, rows);
}

m_DBresult ReportConnection::RunBatch(const KeyValue& batch)
{
    m_DBresult result;
    // db stays null when the connection is not open. The catch then tries no rollback, and the
    // message is the one from handle().
    sqlite3* db = nullptr;
    try {
        db = d->handle();
        Stmt(db, QStringLiteral("BEGIN"), Params()).step();
        for (const BatchItem& item : batch.Items()) {
            // Each item runs to its end with its own params, and its rows are discarded.
            Stmt st(db, item.sql, item.params);
            while (st.step()) {
            }
        }
        // The hook runs inside the transaction, so a DbError it throws rolls the whole batch back,
        // as a failing statement does.
        if (beforeCommitHook())
            beforeCommitHook()();
        Stmt(db, QStringLiteral("COMMIT"), Params()).step();
        result.isResult = true;
    } catch (const DbError& e) {
        // Rolls back only while a transaction is open. If BEGIN itself failed, autocommit is still
        // on and there is nothing to undo.
        if (db && !sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        result.isResult = false;
        result.str_MsgBox = e.description();
    }
    return result;
}

void ReportConnection::SetBeforeCommitHook(std::function<void()> hook) { beforeCommitHook() = std::move(hook); }
