#include "sqlHelper.h"
#include "sqlHelper_engine.h"

#include "Cp936.h"
#include "Ini.h"
#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "TxContext.h"
#include "VbFormat.h"
#include "m_SysVar.h"
#include "sqlHelper_check.h"
#include "sqlHelper_journal.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringBuilder>
#include <sqlite3.h>
#include <sys/stat.h>
#include <charconv>
#include <cstring>
#include <future>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace sqlHelper {

namespace {
// The engine reads no file name as a URI ("file:...?nolock=1"): not the database's, not a
// backup's target, on no connection of this process. The setting takes only before the engine's
// first use, so it is made as the process starts, before main and before any other thread; every
// program and test that reaches the database links this file.
struct FileNamesOnly {
    FileNamesOnly() { sqlite3_config(SQLITE_CONFIG_URI, 0); }
} const g_fileNamesOnly;
}  // namespace

RecordsetPtr rs1;
RecordsetPtr rs2;

namespace {

sqlite3* g_db = nullptr;

QString engineText(sqlite3* db) { return ConnectionErrorText(db); }

// ---- SQL functions every connection offers ---------------------------------------------------

QVariant toVariant(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    case SQLITE_NULL: return QVariant();
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                          sqlite3_value_bytes(v)));
    }
}

// vbformat()'s pattern, read once per statement: a number pattern keeps its formatter; a date
// pattern none (dates take the general road).
struct SqlPattern {
    std::unique_ptr<VbFormat::NumberFormatter> number;
};

void freeSqlPattern(void* p) { delete static_cast<SqlPattern*>(p); }

void sqlVbFormat(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The fast road: a number under a number pattern, the pattern parsed once for all the rows of
    // the statement and the text written without a QString.
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        auto* pattern = static_cast<SqlPattern*>(sqlite3_get_auxdata(ctx, 1));
        if (!pattern) {
            pattern = new SqlPattern;
            const QString text = toVariant(argv[1]).toString();
            if (!VbFormat::IsDatePattern(text))
                pattern->number = std::make_unique<VbFormat::NumberFormatter>(text);
            sqlite3_set_auxdata(ctx, 1, pattern, freeSqlPattern);
            pattern = static_cast<SqlPattern*>(sqlite3_get_auxdata(ctx, 1));  // null when not kept
        }
        if (pattern && pattern->number) {
            thread_local std::string out;
            pattern->number->Write(sqlite3_value_double(argv[0]), &out);
            sqlite3_result_text(ctx, out.data(), int(out.size()), SQLITE_TRANSIENT);
            return;
        }
    }
    const QVariant value = toVariant(argv[0]);
    if (value.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray out = VbFormat::Format(value, toVariant(argv[1]).toString()).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void sqlVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const QVariant value = toVariant(argv[0]);
    if (value.isNull()) {
        sqlite3_result_double(ctx, 0.0);
        return;
    }
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double) {
        sqlite3_result_double(ctx, value.toDouble());
        return;
    }
    sqlite3_result_double(ctx, VbFormat::Val(value.toString()));
}

int gbkCollation(void*, int lenA, const void* a, int lenB, const void* b)
{
    return Cp936::Compare(QString::fromUtf8(static_cast<const char*>(a), lenA),
                          QString::fromUtf8(static_cast<const char*>(b), lenB));
}

void registerFunctions(sqlite3* db)
{
    sqlite3_create_function_v2(db, "vbformat", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlVbFormat,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "val", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlVal, nullptr,
                               nullptr, nullptr);
    sqlite3_create_collation_v2(db, "gbk", SQLITE_UTF8, nullptr, gbkCollation, nullptr);
}

// ---- statements ----------------------------------------------------------------------------

bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Whether text[at] begins the word (any case) as a word of its own.
bool isWordAt(const QString& text, qsizetype at, QLatin1String word)
{
    if (at < 0 || at + word.size() > text.size()
        || QStringView(text).mid(at, word.size()).compare(word, Qt::CaseInsensitive) != 0)
        return false;
    return (at == 0 || !isIdentChar(text.at(at - 1)))
           && (at + word.size() == text.size() || !isIdentChar(text.at(at + word.size())));
}

// Whether the name at [at, end) is the whole of an "in (...)": "in (", blanks allowed, before it and
// ")" after it.
bool isWholeInList(const QString& sql, qsizetype at, qsizetype end)
{
    qsizetype before = at - 1;
    while (before >= 0 && sql.at(before).isSpace())
        --before;
    if (before < 0 || sql.at(before) != QLatin1Char('('))
        return false;
    --before;
    while (before >= 0 && sql.at(before).isSpace())
        --before;
    qsizetype after = end;
    while (after < sql.size() && sql.at(after).isSpace())
        ++after;
    return after < sql.size() && sql.at(after) == QLatin1Char(')') && isWordAt(sql, before - 1, QLatin1String("in"));
}

// An id list is bound whole, as one text (its ids as a JSON array, see BindPlain), which its
// "in (...)" reads as a table: "in (@ids)" -> "in (select +value from json_each(@ids))". So one text,
// and one prepared statement, serve every length of list. The unary plus leaves the ids without
// affinity, so each is compared with the column as a written number in an "in (...)" is (in a text
// column 1 matches '1', never '01'). A name of a list anywhere but as the whole of an "in (...)" is
// refused.
void expandIdLists(QString* sql, const Params& params)
{
    static const QString kTable = QStringLiteral("select +value from json_each(%1)");
    for (const auto& [name, value] : params.Items()) {
        if (value.kind() != SqlValue::Kind::IdList)
            continue;
        const QString replacement = kTable.arg(name);
        QString out;
        qsizetype i = 0;
        while (i < sql->size()) {
            const qsizetype at = sql->indexOf(name, i);
            if (at < 0) {
                out += QStringView(*sql).mid(i);
                break;
            }
            const qsizetype end = at + name.size();
            out += QStringView(*sql).mid(i, at - i);
            if (end < sql->size() && isIdentChar(sql->at(end))) {
                out += name;  // a longer name that begins with this one
            } else if (isWholeInList(*sql, at, end)) {
                out += replacement;
            } else {
                throw DbError(QStringLiteral("id list outside an in-list (%1)").arg(name));
            }
            i = end;
        }
        *sql = out;
    }
}

// ---- the statement cache -------------------------------------------------------------------

// A prepared statement kept for its text, with what binding and reading need looked up once:
// the parameter name of each index and the column names.
struct PreparedStatement {
    sqlite3_stmt* stmt = nullptr;
    QStringList names;         // index 1 is names[0]
    QList<qsizetype> valueAt;  // where each index's value sat in the values of the last run, or -1
    bool inUse = false;
    quint64 lastUse = 0;
    ~PreparedStatement() { sqlite3_finalize(stmt); }

    // The column names; read again when the engine prepared the statement anew after a change of
    // the schema ("select *" of an altered table), which it does at the first step.
    const QStringList& currentColumns()
    {
        const int reprepared = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
        if (!m_columnsRead || reprepared != m_reprepared) {
            m_columns.clear();
            const int n = sqlite3_column_count(stmt);
            for (int i = 0; i < n; ++i)
                m_columns << QString::fromUtf8(sqlite3_column_name(stmt, i));
            m_reprepared = reprepared;
            m_columnsRead = true;
        }
        return m_columns;
    }

private:
    QStringList m_columns;
    int m_reprepared = 0;
    bool m_columnsRead = false;
};

// The statements of the shared connection, keyed by their SQL text, so that a batch of 200 rows
// with one statement text prepares it once. A statement in use is marked so; a statement of the
// same text run while it is in use (a drawn id read while a row is bound) gets one of its own.
class StatementCache {
public:
    static constexpr int kCapacity = 64;

    // The idle statement of the text, now marked in use, or null.
    PreparedStatement* take(const QString& text)
    {
        const auto it = m_statements.find(text);
        if (it == m_statements.end() || it->second->inUse)
            return nullptr;
        it->second->inUse = true;
        return it->second.get();
    }

    // Keeps a newly prepared statement, in use, unless one of its text is kept already.
    PreparedStatement* keep(const QString& text, std::unique_ptr<PreparedStatement>& st)
    {
        if (m_statements.count(text))
            return nullptr;
        evictIfFull();
        st->inUse = true;
        PreparedStatement* kept = st.get();
        m_statements.emplace(text, std::move(st));
        return kept;
    }

    void giveBack(PreparedStatement* st)
    {
        st->inUse = false;
        st->lastUse = ++m_clock;
    }

    void clear() { m_statements.clear(); }

private:
    void evictIfFull()
    {
        if (int(m_statements.size()) < kCapacity)
            return;
        auto oldest = m_statements.end();
        for (auto it = m_statements.begin(); it != m_statements.end(); ++it)
            if (!it->second->inUse && (oldest == m_statements.end() || it->second->lastUse < oldest->second->lastUse))
                oldest = it;
        if (oldest != m_statements.end())
            m_statements.erase(oldest);
    }

    struct TextHash {  // the standard library's hash: several times cheaper than qHash's on long texts
        size_t operator()(const QString& text) const
        {
            return std::hash<std::u16string_view>()(
                std::u16string_view(reinterpret_cast<const char16_t*>(text.constData()), size_t(text.size())));
        }
    };
    std::unordered_map<QString, std::unique_ptr<PreparedStatement>, TextHash> m_statements;
    quint64 m_clock = 0;
};

// The engine's handle of the shared connection and its statements. The handle outlives the
// visible close after a write (see OpenConnection): g_db stays set while IsConnectionOpen() is
// false, and is dropped only by CloseConnection or a change of the file.
StatementCache g_cache;

std::unique_ptr<PreparedStatement> prepare(sqlite3* db, const QString& sql)
{
    const QByteArray text = sql.toUtf8();
    auto st = std::make_unique<PreparedStatement>();
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &st->stmt, &tail)
        != SQLITE_OK)
        throw ConnectionError(db);
    if (!st->stmt)
        throw DbError(QStringLiteral("Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'."));
    if (tail && !QByteArray(tail).trimmed().isEmpty() && QByteArray(tail).trimmed() != ";")
        throw DbError(QStringLiteral("Characters found after end of SQL statement."));
    const int count = sqlite3_bind_parameter_count(st->stmt);
    for (int i = 1; i <= count; ++i) {
        const char* rawName = sqlite3_bind_parameter_name(st->stmt, i);
        st->names << (rawName ? QString::fromUtf8(rawName) : QString());
    }
    st->valueAt = QList<qsizetype>(count, -1);
    return st;
}

bool hasIdLists(const Params& params)
{
    for (const auto& item : params.Items())
        if (item.second.kind() == SqlValue::Kind::IdList)
            return true;
    return false;
}

// A statement for one run: the cached one of the shared connection when it is idle, else one
// prepared now (and kept in the cache when the text has none). When done, also when binding or
// running throws, it is reset and given back; one of its own is finalized.
class StatementLease {
public:
    StatementLease(sqlite3* db, const QString& text)
    {
        const bool shared = db == g_db;
        if (shared && (m_st = g_cache.take(text)))
            return;
        m_own = prepare(db, text);
        m_st = shared ? g_cache.keep(text, m_own) : nullptr;
        if (!m_st)
            m_st = m_own.get();
    }
    ~StatementLease()
    {
        // reset ends the statement's read; its values are all bound again at the next run
        sqlite3_reset(m_st->stmt);
        if (!m_own)
            g_cache.giveBack(m_st);
    }
    StatementLease(const StatementLease&) = delete;
    StatementLease& operator=(const StatementLease&) = delete;
    PreparedStatement* operator->() const { return m_st; }

private:
    PreparedStatement* m_st = nullptr;
    std::unique_ptr<PreparedStatement> m_own;  // not in the cache
};

class Statement {
public:
    Statement(sqlite3* db, const QString& sql, const Params& params, TxContext* tx)
        : m_db(db), m_lease(db, prepareText(sql, params))
    {
        m_stmt = m_lease->stmt;
        bind(params, tx);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    RecordsetPtr query()
    {
        int rc = sqlite3_step(m_stmt);
        const QStringList& columns = m_lease->currentColumns();
        const int n = int(columns.size());
        QList<QList<QVariant>> rows;
        for (;; rc = sqlite3_step(m_stmt)) {
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                throw ConnectionError(m_db);
            QList<QVariant> row;
            row.reserve(n);
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(m_stmt, i)) {
                case SQLITE_INTEGER: row << QVariant(qint64(sqlite3_column_int64(m_stmt, i))); break;
                case SQLITE_FLOAT: row << QVariant(sqlite3_column_double(m_stmt, i)); break;
                case SQLITE_NULL: row << QVariant(); break;
                default:
                    row << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i)),
                                                      sqlite3_column_bytes(m_stmt, i)));
                }
            }
            rows.append(std::move(row));
        }
        return std::make_shared<Recordset>(columns, std::move(rows));
    }

    // The digest of every value of every row, each with its kind and every text and blob with its
    // length, so that no two values run together and 1, 1.0 and '1' differ.
    QByteArray digest()
    {
        // the values are gathered, then hashed once
        QByteArray values;
        const auto addNumber = [&values](char kind, qint64 n) {
            values.append(kind);
            values.append(reinterpret_cast<const char*>(&n), sizeof n);
        };
        const int n = sqlite3_column_count(m_stmt);
        addNumber('c', n);
        qint64 rows = 0;
        for (int rc = sqlite3_step(m_stmt);; rc = sqlite3_step(m_stmt)) {
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                throw ConnectionError(m_db);
            ++rows;
            for (int i = 0; i < n; ++i) {
                // one call into the statement per value: the connection serves one thread at a
                // time, so the value's own accessors may read it without the connection's lock
                sqlite3_value* value = sqlite3_column_value(m_stmt, i);
                const int type = sqlite3_value_type(value);
                switch (type) {
                case SQLITE_INTEGER: addNumber('i', sqlite3_value_int64(value)); break;
                case SQLITE_FLOAT: {
                    const double real = sqlite3_value_double(value);
                    qint64 bits = 0;
                    std::memcpy(&bits, &real, sizeof bits);
                    addNumber('f', bits);
                    break;
                }
                case SQLITE_NULL: addNumber('n', 0); break;
                default: {
                    const void* data = type == SQLITE_BLOB ? sqlite3_value_blob(value) : sqlite3_value_text(value);
                    const int size = sqlite3_value_bytes(value);
                    addNumber(type == SQLITE_BLOB ? 'b' : 't', size);
                    values.append(static_cast<const char*>(data), size);
                }
                }
            }
        }
        addNumber('r', rows);
        return QCryptographicHash::hash(values, QCryptographicHash::Sha1);
    }

    void run()
    {
        for (;;) {
            const int rc = sqlite3_step(m_stmt);
            if (rc == SQLITE_DONE)
                return;
            if (rc != SQLITE_ROW)
                throw ConnectionError(m_db);
        }
    }

private:
    // The text the statement is prepared from (and cached under): with id lists, their "in (...)"
    // read as tables.
    const QString& prepareText(const QString& sql, const Params& params)
    {
        if (!hasIdLists(params))
            return sql;
        m_sql = sql;
        expandIdLists(&m_sql, params);
        return m_sql;
    }

    void bind(const Params& params, TxContext* tx)
    {
        const QStringList& names = m_lease->names;
        QList<qsizetype>& valueAt = m_lease->valueAt;
        const auto& items = params.Items();
        for (int i = 0; i < names.size(); ++i) {
            // the value sits where it sat at the statement's last run (the rows of a batch are
            // built alike); else it is looked up by its name
            qsizetype at = valueAt[i];
            if (at < 0 || at >= items.size() || items[at].first != names[i]) {
                at = params.IndexOf(names[i]);
                if (at < 0)
                    throw DbError(QStringLiteral("No value given for one or more required parameters. (%1)").arg(names[i]));
                valueAt[i] = at;
            }
            bindValue(i + 1, items[at].second, tx, names[i]);
        }
    }

    void bindValue(int index, const SqlValue& value, TxContext* tx, const QString& name)
    {
        if (value.kind() == SqlValue::Kind::Drawn && tx) {
            const QVariant drawn = value.drawFunction()(*tx);
            bindValue(index, SqlValue::FromVariant(drawn), tx, name);
            return;
        }
        const int rc = sqlHelper::Engine::BindPlain(m_stmt, index, value, name);
        if (rc != SQLITE_OK)
            throw ConnectionError(m_db);
    }

    sqlite3* m_db;
    QString m_sql;  // set before m_lease is made (declared before it)
    StatementLease m_lease;
    sqlite3_stmt* m_stmt = nullptr;
};

bool isPlainIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

class Transaction : public TxContext {
public:
    explicit Transaction(sqlite3* db) : m_db(db) {}

    qint64 NextId(const QString& table, const QString& column) override
    {
        if (!isPlainIdentifier(table) || !isPlainIdentifier(column))
            throw DbError(QStringLiteral("no such table or column: %1.%2").arg(table, column));
        const QVariant max = QueryValue(QStringLiteral("select max(%1) from %2").arg(column, table), Params());
        return qint64(max.isNull() ? 0 : max.toLongLong()) + 1;
    }

    QVariant DrawnValue(const QString& key) const override
    {
        if (!m_drawn.contains(key))
            throw DbError(QStringLiteral("nothing was drawn for %1 in this batch").arg(key));
        return m_drawn.value(key);
    }

    QVariant QueryValue(const QString& sql, const Params& params) override
    {
        const RecordsetPtr rs = QueryRows(sql, params);
        return rs->Eof() ? QVariant() : rs->Fields(0);
    }

    RecordsetPtr QueryRows(const QString& sql, const Params& params) override
    {
        Statement st(m_db, sql, params, this);
        return st.query();
    }

    QByteArray QueryDigest(const QString& sql, const Params& params) override
    {
        Statement st(m_db, sql, params, this);
        return st.digest();
    }

    void remember(const QString& key, const QVariant& value)
    {
        if (!key.isEmpty())
            m_drawn.insert(key, value);
    }
    const QMap<QString, QVariant>& drawn() const { return m_drawn; }

private:
    sqlite3* m_db;
    QMap<QString, QVariant> m_drawn;
};

// Drawn values are remembered under their key as they are bound; this wraps each drawn value of
// a statement's parameters so the transaction records it.
Params recordingDrawn(const Params& params, Transaction* tx)
{
    bool drawsAny = false;
    for (const auto& item : params.Items())
        drawsAny = drawsAny || (item.second.kind() == SqlValue::Kind::Drawn && !item.second.drawKey().isEmpty());
    if (!drawsAny)
        return params;  // nothing to record: the row's values as they are (a bill row has none)
    Params out;
    for (const auto& [name, value] : params.Items()) {
        if (value.kind() != SqlValue::Kind::Drawn || value.drawKey().isEmpty()) {
            out.Add(name, value);
            continue;
        }
        const QString key = value.drawKey();
        const SqlValue::DrawFunction draw = value.drawFunction();
        out.Add(name, SqlValue::Drawn(QString(), [key, draw, tx](TxContext& ctx) {
                    const QVariant v = draw(ctx);
                    tx->remember(key, v);
                    return v;
                }));
    }
    return out;
}

bool hasDrawnValues(const KeyValue& batch)
{
    for (const BatchItem& item : batch.Items())
        for (const auto& p : item.params.Items())
            if (p.second.kind() == SqlValue::Kind::Drawn)
                return true;
    return false;
}

void execSimple(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const bool damaged = WithholdCheckpointIfDamaged(db, sqlite3_errcode(db));
        const QString text = err ? EngineErrorText(sqlite3_extended_errcode(db), QString::fromUtf8(err)) : engineText(db);
        sqlite3_free(err);
        throw DbError(text, damaged ? DbError::DamagedFile : DbError::Failure);
    }
}

QString databaseName()
{
    return SysVar.Sys_dbName.isEmpty() ? QStringLiteral("zdx.db") : SysVar.Sys_dbName;
}

// Whether the path names a file (through links); its stat(2), which opens nothing, in `file`.
bool fileExists(const QString& path, struct stat* file)
{
    return !path.contains(QChar(0)) && ::stat(QFile::encodeName(path).constData(), file) == 0
           && S_ISREG(file->st_mode);
}

// The folder of the database file `path` (its text up to the file's name) as the system resolves
// it ("./", "..", symbolic links), or empty when it cannot be; `file` is the file's stat(2) through
// that text. Every open asks for it, so the last resolution is kept with its folder text, and is
// used for that text only while the kept folder with the file's name still finds the file that the
// text finds (one stat(2): the same device and inode). Otherwise the folder is resolved anew: a
// link pointed at another folder, and a folder moved or renamed with the link pointed after it,
// give another folder, whatever inode the file has there.
QString resolvedFolder(const QString& path, const struct stat& file)
{
    static struct {
        QString text;
        QString resolved;
    } last;
    const qsizetype name = path.lastIndexOf(QLatin1Char('/')) + 1;
    const QString folder = path.left(name);
    struct stat kept {};
    if (!last.resolved.isEmpty() && folder == last.text && fileExists(last.resolved + path.mid(name), &kept)
        && kept.st_dev == file.st_dev && kept.st_ino == file.st_ino)
        return last.resolved;
    QString resolved = QFileInfo(folder).canonicalFilePath();
    if (resolved.isEmpty())
        return resolved;
    if (!resolved.endsWith(QLatin1Char('/')))
        resolved += QLatin1Char('/');
    struct stat found {};
    // kept only when it resolves to the file looked at (no link changed in between)
    if (fileExists(resolved + path.mid(name), &found) && found.st_dev == file.st_dev && found.st_ino == file.st_ino)
        last = {folder, resolved};
    return resolved;
}

// GetDBFolder, with the stat(2) of the database file it found.
QString checkedFolder(struct stat* file)
{
    const QString ini = ProcessFuntion::AppFolder() + QStringLiteral("linkDB.ini");
    const QString linkType = ReadIniValue(QStringLiteral("DB_Link"), QStringLiteral("LinkType"), ini);
    const QString dbPath = ReadIniValue(QStringLiteral("DB_Link"), QStringLiteral("DBPath"), ini);
    QString folder;
    if (VbFormat::Val(linkType) == 0)
        folder = ProcessFuntion::AppFolder();
    else
        folder = dbPath;
    if (!fileExists(folder + databaseName(), file)) {
        MsgBox::Warn(QStringLiteral("数据库文件路径错误,系统即将退出!"));
        ProcessFuntion::EndProgram(1);
    }
    return folder;
}

const QStringList& knownOperators()
{
    static const QStringList ops = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral(">="),
                                    QStringLiteral("<="), QStringLiteral(">"),  QStringLiteral("<"),
                                    QStringLiteral("like"), QStringLiteral("in"), QStringLiteral("not in")};
    return ops;
}

}  // namespace

// ---- where the database is -------------------------------------------------------------------

QString ReadIniValue(const QString& section, const QString& key, const QString& file)
{
    int n = 0;
    // read whole, a folder of any length; the answers for one character or none keep their form
    const QString value = Ini::GetProfileString(section, key, QString(), file, std::numeric_limits<int>::max(), &n);
    if (n > 1)
        return value;
    QString buffer(128, QChar(0));
    if (n == 1)
        buffer[0] = value[0];
    return buffer;
}

QString GetDBFolder()
{
    struct stat file {};
    return checkedFolder(&file);
}

QString DatabasePath()
{
    // The file that was just checked, by its absolute name, which is what every connection is
    // handed: a folder text that reads as something else to the engine ("file:/x/", an SQLite
    // URI) still names the file that the check found. The folder is resolved as the system
    // resolves it ("./", "..", symbolic links), so that one folder has one spelling however
    // "linkDB.ini" writes it: every comparison of paths (the program's file, a connection's path)
    // sees a change of folder only where the folder is another one (a link pointed elsewhere is).
    // The file's own name is added as it is: a "zdx.db" that is a link stays one.
    struct stat file {};
    QString path = checkedFolder(&file) + databaseName();
    if (!path.startsWith(QLatin1Char('/')))
        path = QDir::currentPath() + QLatin1Char('/') + path;
    const QString folder = resolvedFolder(path, file);
    if (folder.isEmpty())
        return path;
    return folder + path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// ---- the shared connection -------------------------------------------------------------------

namespace {

// What the engine's handle was opened on: the path resolved from "linkDB.ini" and the file's
// identity, so that a moved location gets a connection of its own and a replaced file is told,
// and the data version its last look found (Engine::FileWatch).
bool g_isOpen = false;
Engine::FileWatch g_watch;
// Set once the handle's file was found under its name in this turn of the event loop (one action
// of the user: a screen's load, a button's work); the turn's other reads do not look again.
bool g_readsChecked = false;

std::function<void()> g_busyObserver;

// The usual wait, in SQLite's own steps, telling the observer of each call.
int observedBusyWait(void*, int count)
{
    static const int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const int steps = int(sizeof delays / sizeof delays[0]);
    if (g_busyObserver)
        g_busyObserver();
    int waited = 0;
    for (int i = 0; i < count; ++i)
        waited += delays[i < steps ? i : steps - 1];
    if (waited >= Engine::kBusyWaitMs)
        return 0;
    sqlite3_sleep(delays[count < steps ? count : steps - 1]);
    return 1;
}

void dropHandle()
{
    g_isOpen = false;
    if (!g_db)
        return;
    Engine::WatchShared(nullptr);
    Engine::Forget(g_watch);
    g_cache.clear();
    sqlite3_close_v2(g_db);
    g_db = nullptr;
    g_watch.db = nullptr;
    g_watch.path.clear();
    g_watch.identity = Engine::FileIdentity();
}

// Lets go of the handle when "linkDB.ini" names another folder, or to open its file anew after it
// read the file as damaged, as every normal close lets go of the program's file: the log written
// into the file and emptied (Engine::WriteLogInAtClose; not for a handle marked to keep the log out
// of a damaged file), so that no page of this program's saves stays beside the old name for
// another program's end or a backup renamed in there later. A file replaced under its name since
// the handle's last look is settled as at the exit (Engine::SettleReplaced), not ended on as
// CloseConnection ends on it: the program goes on with the other folder's file, and nothing of it
// runs on the file that has the old name now.
void letGoOfTheFileLeft()
{
    Engine::SettleAtClose(g_watch);
    dropHandle();
}

// Whether `path` names another file than the one the handle was opened on under that same path: a
// backup put in its place, say.
bool replacedUnderItsName(const QString& path) { return g_db && path == g_watch.path && Engine::Replaced(g_watch); }

// Marks the handle's file as found for the rest of this turn of the event loop. Without an
// application there are no turns, and every read looks.
void readsCheckedThisTurn()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (g_readsChecked || !app)
        return;
    g_readsChecked = true;
    QMetaObject::invokeMethod(app, [] { g_readsChecked = false; }, Qt::QueuedConnection);
}

// Before a read on the open connection: the first read of a turn looks whether the handle's file
// still has its name (stat(2), which opens nothing), so that no screen loads the data of a file
// that was replaced. "linkDB.ini" is not read again here: another folder is taken at the next
// open, after a write, as always.
void checkBeforeRead()
{
    if (g_readsChecked)
        return;
    if (replacedUnderItsName(g_watch.path))
        Engine::EndOnReplacedFile(&g_watch);
    readsCheckedThisTurn();
}

// A new engine's handle on the file, once the file has passed its checks, and what it is on noted
// in `watch` (the file the handle opened and its data version at that moment); null when the file
// under the name is not `programFile` (Engine::OpenNoted).
sqlite3* newHandle(const QString& path, Engine::FileWatch& watch, const Engine::FileIdentity& programFile)
{
    return Engine::OpenNoted(watch, path, programFile, [&path] {
        // Nothing is written to a file that is not a database of this system. The journal mode
        // belongs to the file (WAL when the build made it, the rollback journal in a networked
        // folder, which is changed with the file to itself): an ordinary open never sets it.
        // Elsewhere the connection that found the tables of a logged file serves as this one, so
        // the schema is read once at the start.
        sqlite3* db = nullptr;
        if (IsNetworkFolder(path)) {
            CheckDatabaseFile(path);
            PrepareJournal(path);
        } else {
            db = CheckDatabaseFileForUse(path);
        }
        const QByteArray file = path.toUtf8();
        if (!db && sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            const DbError error = db ? ConnectionError(db) : DbError(QStringLiteral("unable to open database file"));
            sqlite3_close(db);
            throw error;
        }
        sqlite3_extended_result_codes(db, 1);
        Engine::SetBusyWait(db);
        registerFunctions(db);
        sqlite3_exec(db, "PRAGMA foreign_keys=OFF", nullptr, nullptr, nullptr);
        return db;
    });
}

// Makes a handle the shared connection's, with what its open noted; its file is the program's.
void adoptHandle(sqlite3* db, const Engine::FileWatch& watch)
{
    g_db = db;
    g_watch = watch;
    g_watch.letGo = dropHandle;
    Engine::WatchShared(&g_watch);
    Engine::KeepProgramFile(g_watch);
}

// A new handle on the file: another file under the name than the program's ends the program.
void openHandle(const QString& path)
{
    Engine::FileWatch watch;
    sqlite3* db = newHandle(path, watch, Engine::ProgramFileAt(path));
    if (!db)
        Engine::EndOnReplacedFile(nullptr);
    adoptHandle(db, watch);
}

// An open begun ahead by BeginOpenConnection: the handle, the path it was opened on and what its
// open noted; or, with no handle, that the file under the name was not the program's file.
struct OpenedAhead {
    sqlite3* db = nullptr;
    QString path;
    Engine::FileWatch watch;
    bool replaced = false;
};
std::future<OpenedAhead> g_ahead;

// Lets go of a handle opened ahead that no statement took; on a file replaced under its name the
// log is settled first, as at the exit.
void letGoAhead(OpenedAhead& opened)
{
    if (Engine::Replaced(opened.watch))
        Engine::SettleReplaced(opened.watch);
    Engine::Forget(opened.watch);
    sqlite3_close_v2(opened.db);
}

// Makes the handle opened ahead, if one was begun, the shared connection's when it was opened on
// `path`, else lets it go (it was opened on another file); what the opening threw is thrown here,
// and so is what it found: another file than the program's under the name ends the program. The
// adopted handle is looked at at once: its file may have been replaced since its open, which then
// ends the program.
void adoptOpenedAhead(const QString& path)
{
    if (!g_ahead.valid())
        return;
    OpenedAhead opened = g_ahead.get();
    if (opened.path != path) {
        letGoAhead(opened);
        return;
    }
    if (opened.replaced)
        Engine::EndOnReplacedFile(nullptr);
    adoptHandle(opened.db, opened.watch);
    Engine::Look(g_watch);
}

void dropOpenedAhead()
{
    if (!g_ahead.valid())
        return;
    try {
        OpenedAhead opened = g_ahead.get();
        letGoAhead(opened);
    } catch (const DbError&) {
        // nothing was opened
    }
}

// The close after a single write or a committed batch. The connection reads as closed, and the
// next statement resolves "linkDB.ini" and checks the file again; the engine's handle itself is
// kept for that statement when nothing changed. Dropping it here would be the last close of the
// file, which checkpoints and removes the write-ahead log that the next write makes again, and
// every reopen reads the whole schema again.
void closeAfterWrite() { g_isOpen = false; }

// Before a write's first statement (a single statement or a batch), also on a connection left
// open by reads: "linkDB.ini" read again and its file found as every open finds it, so that no
// write goes to a file that no longer has the name.
void openForWrite()
{
    g_isOpen = false;
    OpenConnection();
}

// The start of a write's transaction: the write lock taken (BEGIN IMMEDIATE, which throws DbError
// when another program keeps it past the busy timeout), then a look at the file, which no other
// program can commit to now: a file replaced under its name ends the program before anything is
// written; else the data version is noted, so that an end on a later rename can tell whether
// anybody committed after this write (two writes that waited for each other: the later one notes
// the earlier one's commit). Not inside a try that takes every exception: the end is the program's.
void beginWrite()
{
    execSimple(g_db, "BEGIN IMMEDIATE");
    if (Engine::Replaced(g_watch))
        Engine::EndOnReplacedFile(&g_watch);
    Engine::NoteVersion(g_watch);
}

// One statement as a write of its own: in a transaction begun by beginWrite, committed, or rolled
// back when it fails.
void runAsWrite(const std::function<void()>& statement)
{
    beginWrite();
    try {
        statement();
        execSimple(g_db, "COMMIT");
    } catch (...) {
        if (!sqlite3_get_autocommit(g_db))
            sqlite3_exec(g_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace

void OpenConnection()
{
    if (g_isOpen) {
        checkBeforeRead();
        return;
    }
    const QString path = DatabasePath();
    adoptOpenedAhead(path);
    if (replacedUnderItsName(path))
        Engine::EndOnReplacedFile(&g_watch);
    // Another folder: its file is opened, the file left let go as every close lets go of it (its
    // log written in, or settled when it was replaced). A handle that read its file as damaged is
    // let go (without the close's checkpoint) and the file opened anew.
    if (g_db && !(g_watch.identity.known && path == g_watch.path && !g_watch.readDamaged))
        letGoOfTheFileLeft();
    if (!g_db)
        openHandle(path);
    g_isOpen = true;
    readsCheckedThisTurn();
}

void BeginOpenConnection(const QString& path)
{
    if (g_isOpen || g_db || g_ahead.valid())
        return;
    // compared with the program's file as the program knows it now: the thread reads nothing of
    // the program's state, and ends nothing (the statement that takes the handle does)
    const Engine::FileIdentity programFile = Engine::ProgramFileAt(path);
    g_ahead = std::async(std::launch::async, [path, programFile] {
        OpenedAhead opened;
        opened.db = newHandle(path, opened.watch, programFile);
        opened.path = path;
        opened.replaced = !opened.db;
        // the engine reads the whole schema before a connection's first statement: read now,
        // any failure is met again, and reported, by that statement
        if (opened.db)
            sqlite3_exec(opened.db, "SELECT 1 FROM sqlite_master LIMIT 0", nullptr, nullptr, nullptr);
        Engine::OpenReached("ahead");
        return opened;
    });
}

bool OpenBegun() { return g_ahead.valid(); }

void CloseConnection()
{
    dropOpenedAhead();
    // the action that lets the file go would go on with the file that has the name now
    if (replacedUnderItsName(g_watch.path))
        Engine::EndOnReplacedFile(&g_watch);
    Engine::WriteLogInAtClose(g_watch);
    dropHandle();
}

void CloseConnectionAtExit()
{
    dropOpenedAhead();
    if (replacedUnderItsName(g_watch.path))
        Engine::SettleReplaced(g_watch);  // not the log beside the name
    else
        Engine::WriteLogInAtTheEnd();
    dropHandle();
    Engine::ForgetProgramFile();
}

bool IsConnectionOpen() { return g_isOpen; }

void SetBusyObserver(std::function<void()> observer)
{
    g_busyObserver = std::move(observer);
    if (g_db)
        Engine::SetBusyWait(g_db);
}

void CloseRecordset() { rs1.reset(); }
void CloseRecordset2() { rs2.reset(); }

// ---- statements ------------------------------------------------------------------------------

namespace {
// Whether the text begins with the word (in capitals) once its characters are in upper case;
// compared in place, since every statement passes here.
bool beginsInCapitals(const QString& text, QLatin1String word)
{
    if (text.size() < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t c = text[i].unicode();
        const char16_t upper = c < 0x80 ? char16_t(c >= 'a' && c <= 'z' ? c - 32 : c) : text[i].toUpper().unicode();
        if (upper != char16_t(word[i].unicode()))
            return false;
    }
    return true;
}
}  // namespace

bool IsQueryText(const QString& sql)
{
    return beginsInCapitals(sql, QLatin1String("SELECT")) || beginsInCapitals(sql, QLatin1String("SP"));
}

RecordsetPtr ExecuteSql(const QString& sql, const Params& params)
{
    const bool query = IsQueryText(sql);
    if (query)
        OpenConnection();
    else
        openForWrite();
    if (query) {
        Statement st(g_db, sql, params, nullptr);
        return st.query();
    }
    // A setting of the connection (a PRAGMA) is not a write of data, and some settings cannot be
    // changed inside a transaction.
    if (beginsInCapitals(sql, QLatin1String("PRAGMA")))
        Statement(g_db, sql, params, nullptr).run();
    else
        runAsWrite([&] { Statement(g_db, sql, params, nullptr).run(); });
    return nullptr;
}

QByteArray QueryDigest(const QString& sql, const Params& params)
{
    OpenConnection();
    Statement st(g_db, sql, params, nullptr);
    return st.digest();
}

int ExecuteNonQuery(const QString& sql, const Params& params)
{
    openForWrite();
    int changed = 0;
    runAsWrite([&] {
        Statement st(g_db, sql, params, nullptr);
        st.run();
        changed = sqlite3_changes(g_db);
    });
    closeAfterWrite();
    return changed;
}

namespace {
// The refusal of a delete guard counted inside a batch, told apart from the batch's other failures.
class GuardRefusal : public DbError {
public:
    using DbError::DbError;
};
}  // namespace

m_DBresult ExecuteSqlTran(const KeyValue& batch)
{
    return ExecuteSqlTran(batch, nullptr);
}

m_DBresult ExecuteSqlTran(const KeyValue& batch, const std::function<void(TxContext& tx)>& readBack)
{
    m_DBresult result;
    const int attempts = hasDrawnValues(batch) ? 5 : 1;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        try {
            openForWrite();
            beginWrite();
        } catch (const DbError& e) {
            result.isResult = false;
            result.str_MsgBox = e.description();
            return result;
        }
        Transaction tx(g_db);
        int failedCode = SQLITE_OK;
        try {
            for (const BatchItem& item : batch.Items()) {
                Statement st(g_db, item.sql, recordingDrawn(item.params, &tx), &tx);
                st.run();
                if (item.leastChanged > 0 && sqlite3_changes(g_db) < item.leastChanged)
                    throw DbError(item.failText);
            }
            if (readBack)
                readBack(tx);
            execSimple(g_db, "COMMIT");
            closeAfterWrite();
            result.isResult = true;
            result.str_MsgBox.clear();
            result.drawn = tx.drawn();
            return result;
        } catch (const std::exception& e) {
            failedCode = sqlite3_extended_errcode(g_db);
            const DbError* dbe = dynamic_cast<const DbError*>(&e);
            result.str_MsgBox = dbe ? dbe->description() : QString::fromUtf8(e.what());
            result.isGuardRefusal = dynamic_cast<const GuardRefusal*>(&e) != nullptr;
            if (!sqlite3_get_autocommit(g_db))
                sqlite3_exec(g_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        result.isResult = false;
        // A drawn id or number taken by another program between our read and our insert is
        // refused by the unique key; draw again.
        const bool clash = failedCode == SQLITE_CONSTRAINT_UNIQUE || failedCode == SQLITE_CONSTRAINT_PRIMARYKEY;
        if (!clash)
            break;
    }
    return result;
}

void ReadTran(const std::function<void(TxContext& tx)>& read)
{
    OpenConnection();
    execSimple(g_db, "BEGIN DEFERRED");
    try {
        Transaction tx(g_db);
        read(tx);
        execSimple(g_db, "COMMIT");
    } catch (...) {
        if (!sqlite3_get_autocommit(g_db))
            sqlite3_exec(g_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

namespace {

// Runs each count query of the guards in order through `rows`; the first whose fkCount is above 0
// refuses with its message.
RefCheckResult firstGuardHeld(const KeyValue& guards, const std::function<RecordsetPtr(const BatchItem&)>& rows)
{
    RefCheckResult result;
    result.isResult = true;
    for (const BatchItem& item : guards.Items()) {
        const RecordsetPtr row = rows(item);
        const int count = row && !row->Eof() ? row->Fields(QStringLiteral("fkCount")).toInt() : 0;
        if (count > 0) {
            result.int_Count = count;
            result.str_MsgBox = row->Text(QStringLiteral("strMsg"));
            result.isResult = false;
            return result;
        }
    }
    return result;
}

}  // namespace

RefCheckResult CheckReference(const KeyValue& queries)
{
    return firstGuardHeld(queries, [](const BatchItem& item) { return ExecuteSql(item.sql, item.params); });
}

SqlValue Guarded(const SqlValue& value, const KeyValue& guards)
{
    return SqlValue::Drawn(QString(), [value, guards](TxContext& tx) -> QVariant {
        const QVariant bound = value.BoundIn(tx);
        const RefCheckResult check =
            firstGuardHeld(guards, [&tx](const BatchItem& item) { return tx.QueryRows(item.sql, item.params); });
        if (!check.isResult)
            throw GuardRefusal(check.str_MsgBox);
        return bound;
    });
}

void AddReferenceGuard(KeyValue& queries, const QString& message, const QString& fromWhere, const Params& params)
{
    queries.AddItem(QStringLiteral("select '") + EscapeQuote(message) + QStringLiteral("' as strMsg,Count(*) as fkCount ")
                        + fromWhere,
                    params);
}

QString EscapeQuote(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return t;
}

ConditionSql GetOneConditionSql(const m_condition& c, const QString& paramName)
{
    ConditionSql out;
    const QString op = c.uLinkType.trimmed().toLower();
    if (!knownOperators().contains(op))
        throw DbError(QStringLiteral("Syntax error in query expression: operator %1").arg(c.uLinkType));
    QString sqlPart, textPart;
    if (!c.uSelect.isEmpty()) {
        sqlPart = c.uLinkType + QStringLiteral(" (") + c.uSelect + QLatin1Char(')');
        textPart = sqlPart;
        out.params.Append(c.uSelectParams);
    } else if (op == QLatin1String("in") || op == QLatin1String("not in")) {
        sqlPart = c.uLinkType + QStringLiteral(" (") + paramName + QLatin1Char(')');
        textPart = c.uLinkType + QStringLiteral(" (") + c.uValue.displayText() + QLatin1Char(')');
        out.params.Add(paramName, c.uValue);
    } else if (op == QLatin1String("like")) {
        const QString raw = c.uValue.kind() == SqlValue::Kind::Text ? c.uValue.toText() : c.uValue.displayText();
        sqlPart = c.uLinkType + QLatin1Char(' ') + paramName;
        textPart = c.uLinkType + QStringLiteral(" '%") + EscapeQuote(raw) + QStringLiteral("%'");
        out.params.Add(paramName, SqlValue(QLatin1Char('%') + raw + QLatin1Char('%')));
    } else {
        sqlPart = c.uLinkType + QLatin1Char(' ') + paramName;
        textPart = c.uLinkType + QLatin1Char(' ') + c.uValue.displayText();
        out.params.Add(paramName, c.uValue);
    }
    out.sql = QStringLiteral(" and (") + c.uField + QLatin1Char(' ') + sqlPart + QLatin1Char(')');
    out.text = QStringLiteral(" and (") + c.uField + QLatin1Char(' ') + textPart + QLatin1Char(')');
    return out;
}

ConditionSql GetConditionSql(const ConditionList& list, const QString& prefix)
{
    ConditionSql out;
    int n = 0;
    for (const m_condition& c : list) {
        const ConditionSql one = GetOneConditionSql(c, prefix + QString::number(++n));
        out.sql += one.sql;
        out.text += one.text;
        out.params.Append(one.params);
    }
    return out;
}

// ---- single values ---------------------------------------------------------------------------

namespace {
// Closes the shared recordset when a reader leaves, by its end or by an exception.
struct SharedRecordsetCloser {
    SharedRecordsetCloser() = default;
    SharedRecordsetCloser(const SharedRecordsetCloser&) = delete;
    SharedRecordsetCloser& operator=(const SharedRecordsetCloser&) = delete;
    ~SharedRecordsetCloser() { CloseRecordset(); }
};

// Fills rs1 with the query and hands back its rows; a reader that `read` runs may close rs1
// meanwhile, so the rows are held here as well.
RecordsetPtr fillShared(const QString& sql, const Params& params)
{
    CloseRecordset();
    rs1 = ExecuteSql(sql, params);
    return rs1;
}
}  // namespace

bool ReadFirst(const QString& sql, const Params& params, const std::function<void(const Recordset& row)>& read)
{
    const SharedRecordsetCloser closer;
    const RecordsetPtr rs = fillShared(sql, params);
    if (!rs || rs->Eof())
        return false;
    rs->MoveFirst();
    read(*rs);
    return true;
}

int ReadRows(const QString& sql, const Params& params, const std::function<void(const Recordset& row)>& read)
{
    const SharedRecordsetCloser closer;
    const RecordsetPtr rs = fillShared(sql, params);
    int count = 0;
    if (!rs)
        return count;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        read(*rs);
        ++count;
    }
    return count;
}

QStringList ReadTexts(const QString& sql, const Params& params, const QString& field)
{
    QStringList texts;
    ReadRows(sql, params, [&](const Recordset& row) { texts << row.Text(field); });
    return texts;
}

QStringList ReadListTexts(const QString& sql, const Params& params, const QString& field)
{
    QStringList items;
    ReadRows(sql, params, [&items, &field](const Recordset& row) {
        const QVariant v = row.Fields(field);
        items.append(ProcessFuntion::IsBlank(v) ? QString() : VbFormat::ValueText(v));
    });
    return items;
}

namespace {
// The first field of the first row of a single-value query; a blank value reads as "".
QVariant firstValue(const QString& sql, const Params& params)
{
    QVariant v;
    ReadFirst(sql, params, [&v](const Recordset& row) { v = row.Fields(0); });
    return ProcessFuntion::IsBlank(v) ? QVariant(QString()) : v;
}
}  // namespace

QVariant GetFieldValue(const QString& field, const QString& table, const QString& condition, const Params& params)
{
    // built in one piece (QStringBuilder): a point read by key is about as cheap as this text
    return firstValue(QStringLiteral("select ") % field % QStringLiteral(" From ") % table
                          % QStringLiteral(" where 1=1 ") % condition,
                      params);
}

QVariant GetMaxValue(const QString& field, const QString& table, const QString& condition, const Params& params)
{
    return firstValue(QStringLiteral("select max(") + field + QStringLiteral(") as uQuorveluDMaxExpr From ") + table
                          + QStringLiteral(" where 1=1") + condition,
                      params);
}

double GetCount(const QString& field, const QString& table, const QString& condition, const Params& params)
{
    return VbFormat::Val(firstValue(QStringLiteral("select count(") + field + QStringLiteral(") as \"u") + field
                                        + QStringLiteral("\" From ") + table + QStringLiteral(" where 1=1") + condition,
                                    params)
                             .toString());
}

// ---- lists -----------------------------------------------------------------------------------

m_recordSet GetListForConditions(const QString& sql, const ConditionList& conditions, const QString& tail)
{
    const ConditionSql condition = GetConditionSql(conditions);
    m_recordSet result;
    result.str_condition = condition.text;
    result.recordSet = ExecuteSql(sql + condition.sql + tail, condition.params);
    result.recordCount = result.recordSet ? result.recordSet->RecordCount() : 0;
    return result;
}

m_recordSet GetRecordSet(const QString& sql, const QString& countSql, const Params& params)
{
    m_recordSet result;
    if (!IsQueryText(sql))
        return result;
    result.recordSet = ExecuteSql(sql, params);
    result.recordCount = (countSql == sql) ? result.recordSet->RecordCount() : GetRecordCount(countSql, params);
    return result;
}

int GetRecordCount(const QString& sql, const Params& params)
{
    if (!IsQueryText(sql))
        return 0;
    const RecordsetPtr rs = ExecuteSql(QStringLiteral("select count(*) from (") + sql + QStringLiteral(")"), params);
    return rs && !rs->Eof() ? rs->Fields(0).toInt() : 0;
}

QString GetPageSql(const QString& sql, int& pageIndex, int pageSize, const QString& orderField, bool isDesc,
                   const Params& params)
{
    if (pageSize <= 0)
        throw DbError(QStringLiteral("Division by zero"));
    const int total = GetRecordCount(sql, params);
    const int pages = total / pageSize + (total % pageSize ? 1 : 0);
    if (pageIndex <= 0)
        pageIndex = 1;
    int top0 = pageSize;
    if (pageIndex >= pages) {
        top0 = total % pageSize;
        if (top0 == 0)
            top0 = pageSize;
        pageIndex = pages;
    }
    const int offset = qMax(0, (pageIndex - 1) * pageSize);
    // The field's text in the system's one order of texts, ties by the row's id, both in the
    // asked direction. The field is compared as text, as the list always compared it.
    const auto orderBy = [&orderField](bool desc) {
        const QString dir = desc ? QStringLiteral(" desc") : QStringLiteral(" asc");
        const QString key = orderField.trimmed().isEmpty()
                                ? QString()
                                : QStringLiteral("ifnull(CAST(") + orderField + QStringLiteral(" AS TEXT),'') COLLATE gbk")
                                      + dir + QLatin1Char(',');
        return QStringLiteral(" order by ") + key + QStringLiteral("id") + dir;
    };
    // A page in the back half is read from the other end: the engine then keeps only the rows up to
    // that page instead of sorting everything before it, so the last page costs what the first does.
    // The order ends in the id, so both directions give the same rows, turned back into order here.
    const int fromEnd = total - offset - top0;
    if (fromEnd >= 0 && fromEnd < offset)
        return QStringLiteral("SELECT * FROM (SELECT * FROM (") + sql + QStringLiteral(") a") + orderBy(!isDesc)
               + QStringLiteral(" LIMIT ") + QString::number(top0) + QStringLiteral(" OFFSET ") + QString::number(fromEnd)
               + QStringLiteral(") a") + orderBy(isDesc);
    return QStringLiteral("SELECT * FROM (") + sql + QStringLiteral(") a") + orderBy(isDesc) + QStringLiteral(" LIMIT ")
           + QString::number(top0) + QStringLiteral(" OFFSET ") + QString::number(offset);
}

}  // namespace sqlHelper

// ---- what the report connection shares with the shared one ------------------------------------

namespace sqlHelper::Engine {
void RegisterFunctions(sqlite3* db) { registerFunctions(db); }

void ExpandIdLists(QString* sql, const Params& params) { expandIdLists(sql, params); }

int BindPlain(sqlite3_stmt* stmt, int index, const SqlValue& value, const QString& name)
{
    switch (value.kind()) {
    case SqlValue::Kind::Integer: return sqlite3_bind_int64(stmt, index, value.toInt());
    case SqlValue::Kind::Real: return sqlite3_bind_double(stmt, index, value.toReal());
    case SqlValue::Kind::Text: {
        const QByteArray t = value.toText().toUtf8();
        return sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    case SqlValue::Kind::Null: throw DbError(QStringLiteral("Invalid use of Null (%1)").arg(name));
    case SqlValue::Kind::IdList: {
        // [3,7,0], or [null] for an empty list, which then matches nothing, as "in (NULL)" does,
        // and leaves "not in" matching nothing as well
        std::string json(1, '[');
        json.reserve(size_t(value.ids().size()) * 8 + 8);
        char digits[24];
        for (const qint64 id : value.ids()) {
            if (json.size() > 1)
                json += ',';
            json.append(digits, std::to_chars(digits, digits + sizeof digits, id).ptr);
        }
        json += json.size() > 1 ? "]" : "null]";
        return sqlite3_bind_text(stmt, index, json.data(), int(json.size()), SQLITE_TRANSIENT);
    }
    case SqlValue::Kind::Drawn: throw DbError(QStringLiteral("a drawn value needs a write batch (%1)").arg(name));
    }
    return SQLITE_MISUSE;
}

void SetBusyWait(sqlite3* db)
{
    if (g_busyObserver)
        sqlite3_busy_handler(db, observedBusyWait, nullptr);
    else
        sqlite3_busy_timeout(db, kBusyWaitMs);
}

}  // namespace sqlHelper::Engine
