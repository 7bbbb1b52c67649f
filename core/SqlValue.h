#pragma once
// Values that reach SQL. A value is always bound to its statement, never written into the text.
// Its kind says how: a text stays text (also when it begins with "N:"), a number is bound as a
// number, an id list is checked to hold integers only and is bound whole, as one value that its
// "in (...)" reads as a table of the ids, and a drawn value (a new id, a new bill number) is
// computed inside the write transaction.
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

class TxContext;

// The error of a statement, a parameter or the connection: what reaches the screen's handler.
// The data layer marks the error of a connection that read its file as damaged (the engine's
// SQLITE_CORRUPT and SQLITE_NOTADB; sqlHelper::WithholdCheckpointIfDamaged): a screen that passes
// over a failed lookup asks damagedFile(), never the text, and shows that one.
class DbError : public std::runtime_error {
public:
    enum Kind { Failure, DamagedFile };
    explicit DbError(const QString& description, Kind kind = Failure)
        : std::runtime_error(description.toStdString()), m_description(description), m_kind(kind) {}
    const QString& description() const { return m_description; }
    bool damagedFile() const { return m_kind == DamagedFile; }

private:
    QString m_description;
    Kind m_kind;
};

class SqlValue {
public:
    enum class Kind { Null, Integer, Real, Text, IdList, Drawn };

    SqlValue() = default;  // a null value: binding it is an error, as in the substitution it replaces
    SqlValue(int v) : m_kind(Kind::Integer), m_int(v) {}
    SqlValue(qint64 v) : m_kind(Kind::Integer), m_int(v) {}
    SqlValue(long v) : m_kind(Kind::Integer), m_int(v) {}
    SqlValue(double v) : m_kind(Kind::Real), m_real(v) {}
    SqlValue(bool v) : m_kind(Kind::Integer), m_int(v ? 1 : 0) {}  // Boolean columns store 1 and 0
    SqlValue(const QString& v) : m_kind(Kind::Text), m_text(v) {}
    SqlValue(const char* v) : m_kind(Kind::Text), m_text(QString::fromUtf8(v)) {}

    // A comma list of ids such as "3,7,0" (the rights lists); throws DbError when a piece is no integer.
    static SqlValue IdList(const QString& commaList);
    static SqlValue Ids(const QList<qint64>& ids);
    // A value read from the database or a screen, bound as what it holds.
    static SqlValue FromVariant(const QVariant& v);

    // Drawn inside the write transaction when its statement runs, and remembered under `key`
    // so that later statements of the batch (DrawnId) and the caller (m_DBresult::drawn) see it.
    using DrawFunction = std::function<QVariant(TxContext&)>;
    static SqlValue Drawn(const QString& key, DrawFunction draw);
    // max(column)+1 of the table, remembered under the table's name.
    static SqlValue NewId(const QString& table, const QString& column = QStringLiteral("id"));
    // The value drawn earlier in the same batch under `key` (a table name for new ids).
    static SqlValue DrawnId(const QString& key);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    qint64 toInt() const { return m_int; }
    double toReal() const { return m_real; }
    const QString& toText() const { return m_text; }
    const QList<qint64>& ids() const { return m_ids; }
    const QString& drawKey() const { return m_text; }
    const DrawFunction& drawFunction() const { return *m_draw; }
    QVariant toVariant() const;
    // The value as a statement of a write binds it: a drawn value is drawn now, on `tx`.
    QVariant BoundIn(TxContext& tx) const;
    // The value as the original SQL text showed it ('it''s', 7, (3,7,0)): for display only.
    QString displayText() const;

private:
    Kind m_kind = Kind::Null;
    qint64 m_int = 0;
    double m_real = 0;
    QString m_text;
    QList<qint64> m_ids;
    std::shared_ptr<DrawFunction> m_draw;
};

// A parameter set: names such as "@billNo" to values, in the order they were added.
// Every occurrence of a name in the statement gets the value.
class Params {
public:
    Params() = default;
    Params(std::initializer_list<std::pair<QString, SqlValue>> items);

    Params& Add(const QString& name, const SqlValue& value);  // a name given again replaces its value
    bool Contains(const QString& name) const;
    const SqlValue* Find(const QString& name) const;
    // Where the name sits in Items(), or -1.
    qsizetype IndexOf(const QString& name) const;
    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.isEmpty(); }
    const QList<std::pair<QString, SqlValue>>& Items() const { return m_items; }
    void Append(const Params& other);

private:
    // The slot of the name in m_slots, or the free slot where it would go.
    qsizetype slotOf(const QString& name, quint32 hash) const;
    // Makes m_slots anew for the names there are, with room for as many again.
    void makeSlots();

    QList<std::pair<QString, SqlValue>> m_items;
    // Where each name sits, once the set is longer than a scan of its names is cheap: an open table
    // of slots, each the name's hash (the high half) and its place in m_items plus one (the low
    // half; 0 for a free slot), at most half full. Empty, and costing nothing, for the few names of
    // most statements.
    QList<quint64> m_slots;
};
