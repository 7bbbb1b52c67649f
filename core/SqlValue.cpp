/*
 * Builds bound values and named parameter sets. Each SqlValue factory fixes a kind that toVariant,
 * BoundIn and displayText switch on, and a drawn value keeps its function behind a shared pointer
 * that its copies share. Params keeps names in the order they were added and finds them by
 * scanning, until it holds more than 32 names. From then on it finds them through an open slot
 * table that Add keeps in step with m_items.
 */
#include "SqlValue.h"

#include "TxContext.h"
#include "VbFormat.h"

#include <QHashFunctions>
#include <QStringList>
#include <utility>

SqlValue SqlValue::IdList(const QString& commaList)
{
    SqlValue v;
    v.m_kind = Kind::IdList;
    // Blank pieces are skipped: "3, 7,,0" gives 3, 7 and 0, and an empty text gives an empty list.
    // "3,x" throws.
    const QStringList parts = commaList.split(QLatin1Char(','));
    for (const QString& part : parts) {
        const QString p = part.trimmed();
        if (p.isEmpty())
            continue;
        bool ok = false;
        const qint64 id = p.toLongLong(&ok);
        if (!ok)
            throw DbError(QStringLiteral("id list holds a value that is no integer: %1").arg(p));
        v.m_ids << id;
    }
    return v;
}

SqlValue SqlValue::Ids(const QList<qint64>& ids)
{
    SqlValue v;
    v.m_kind = Kind::IdList;
    v.m_ids = ids;
    return v;
}

SqlValue SqlValue::FromVariant(const QVariant& v)
{
    // Null or invalid gives the Null kind. Integer types widen to qint64, Bool becomes 1 or 0, and
    // any type not listed is bound as its text.
    if (!v.isValid() || v.isNull())
        return SqlValue();
    switch (v.typeId()) {
    case QMetaType::Bool: return SqlValue(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return SqlValue(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return SqlValue(v.toDouble());
    default: return SqlValue(v.toString());
    }
}

SqlValue SqlValue::Drawn(const QString& key, DrawFunction draw)
{
    SqlValue v;
    v.m_kind = Kind::Drawn;
    v.m_text = key;
    v.m_draw = std::make_shared<DrawFunction>(std::move(draw));
    return v;
}

SqlValue SqlValue::NewId(const QString& table, const QString& column)
{
    return Drawn(table, [table, column](TxContext& tx) -> QVariant { return tx.NextId(table, column); });
}

SqlValue SqlValue::DrawnId(const QString& key)
{
    // Passes no key of its own. When bound, it returns tx.DrawnValue(key).
    return Drawn(QString(), [key](TxContext& tx) -> QVariant { return tx.DrawnValue(key); });
}

QVariant SqlValue::BoundIn(TxContext& tx) const
{
    return m_kind == Kind::Drawn ? (*m_draw)(tx) : toVariant();
}

QVariant SqlValue::toVariant() const
{
    switch (m_kind) {
    case Kind::Integer: return QVariant(m_int);
    case Kind::Real: return QVariant(m_real);
    case Kind::Text: return QVariant(m_text);
    // Null, IdList and Drawn all give an invalid QVariant here. A drawn value is produced only
    // through BoundIn.
    default: return QVariant();
    }
}

QString SqlValue::displayText() const
{
    switch (m_kind) {
    case Kind::Null: return QStringLiteral("Null");
    case Kind::Integer: return QString::number(m_int);
    case Kind::Real: return VbFormat::NumberText(m_real);
    case Kind::Text: {
        QString t = m_text;
        // Quotes are doubled inside the quotes, so it's shows as 'it''s'. An id list shows as
        // 3,7,0.
        t.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + t + QLatin1Char('\'');
    }
    case Kind::IdList: {
        QStringList parts;
        for (qint64 id : m_ids)
            parts << QString::number(id);
        return parts.join(QLatin1Char(','));
    }
    case Kind::Drawn: return QStringLiteral("?");
    }
    return QString();
}

Params::Params(std::initializer_list<std::pair<QString, SqlValue>> items)
{
    for (const auto& item : items)
        Add(item.first, item.second);
}

namespace {
// Up to this many names a set is searched name by name; past it, through its slots.
constexpr qsizetype kScannedNames = 32;

quint32 nameHash(const QString& name) { return quint32(qHash(name)); }
quint32 placeIn(quint64 slot) { return quint32(slot); }
quint32 hashIn(quint64 slot) { return quint32(slot >> 32); }
}  // namespace

qsizetype Params::slotOf(const QString& name, quint32 hash) const
{
    const qsizetype mask = m_slots.size() - 1;
    // Linear probing over a power-of-two table, with the mask wrapping the index. The table is at
    // most half full, so a free slot always ends the search. The hash is compared before the name.
    for (qsizetype s = hash & mask;; s = (s + 1) & mask) {
        const quint64 slot = m_slots[s];
        if (placeIn(slot) == 0 || (hashIn(slot) == hash && m_items[placeIn(slot) - 1].first == name))
            return s;
    }
}

void Params::makeSlots()
{
    // Starts at 64 slots and doubles until there are four per name. With 33 names that goes 64,
    // 128, 256, so 256 slots hold 33 names.
    qsizetype size = 64;
    while (size < 4 * m_items.size())
        size *= 2;
    const QList<quint64> old = std::exchange(m_slots, QList<quint64>(size, 0));
    const qsizetype mask = size - 1;
    const auto put = [this, mask](quint64 slot) {
        qsizetype s = hashIn(slot) & mask;
        while (placeIn(m_slots[s]) != 0)
            s = (s + 1) & mask;
        m_slots[s] = slot;
    };
    // The first build hashes every name. A regrowth reinserts the old slots as they are, keeping
    // each stored hash and place.
    if (old.isEmpty()) {
        for (qsizetype i = 0; i < m_items.size(); ++i)
            put(quint64(nameHash(m_items[i].first)) << 32 | quint64(i + 1));
    } else {
        for (const quint64 slot : old)
            if (placeIn(slot) != 0)
                put(slot);
    }
}

Params& Params::Add(const QString& name, const SqlValue& value)
{
    if (m_slots.isEmpty()) {
        const qsizetype at = IndexOf(name);
        if (at >= 0) {
            m_items[at].second = value;
            return *this;
        }
        m_items.append({name, value});
        // The 33rd name builds the table over all names at once, itself included.
        if (m_items.size() > kScannedNames)
            makeSlots();
        return *this;
    }
    const quint32 hash = nameHash(name);
    qsizetype s = slotOf(name, hash);
    if (placeIn(m_slots[s]) != 0) {
        m_items[placeIn(m_slots[s]) - 1].second = value;
        return *this;
    }
    m_items.append({name, value});
    // Past half full, the table regrows before the new name is placed. With 256 slots, the 129th
    // name makes 1024 slots, and slotOf then finds it a free slot there.
    if (2 * m_items.size() > m_slots.size()) {
        makeSlots();
        s = slotOf(name, hash);
    }
    m_slots[s] = quint64(hash) << 32 | quint64(m_items.size());
    return *this;
}

bool Params::Contains(const QString& name) const { return IndexOf(name) >= 0; }

const SqlValue* Params::Find(const QString& name) const
{
    const qsizetype at = IndexOf(name);
    return at >= 0 ? &m_items[at].second : nullptr;
}

qsizetype Params::IndexOf(const QString& name) const
{
    if (!m_slots.isEmpty())
        return qsizetype(placeIn(m_slots[slotOf(name, nameHash(name))])) - 1;
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i].first == name)
            return i;
    return -1;
}

void Params::Append(const Params& other)
{
    // An empty set takes the other set whole, slots included. Otherwise each name goes through
    // Add, so a name that both sets hold takes the other set's value.
    if (m_items.isEmpty()) {
        *this = other;  // its names are distinct already
        return;
    }
    m_items.reserve(m_items.size() + other.m_items.size());
    for (const auto& item : other.m_items)
        Add(item.first, item.second);
}
