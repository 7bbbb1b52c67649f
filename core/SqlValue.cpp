#include "SqlValue.h"

#include "TxContext.h"
#include "VbFormat.h"

#include <QStringList>

SqlValue SqlValue::IdList(const QString& commaList)
{
    SqlValue v;
    v.m_kind = Kind::IdList;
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
// Up to this many names a set is searched name by name; past it, through its index.
constexpr qsizetype kScannedNames = 32;
}  // namespace

Params& Params::Add(const QString& name, const SqlValue& value)
{
    const qsizetype at = IndexOf(name);
    if (at >= 0) {
        m_items[at].second = value;
        return *this;
    }
    m_items.append({name, value});
    if (!m_index.isEmpty()) {
        m_index.insert(name, m_items.size() - 1);
    } else if (m_items.size() > kScannedNames) {
        m_index.reserve(m_items.size() * 2);
        for (qsizetype i = 0; i < m_items.size(); ++i)
            m_index.insert(m_items[i].first, i);
    }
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
    if (!m_index.isEmpty())
        return m_index.value(name, -1);
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i].first == name)
            return i;
    return -1;
}

void Params::Append(const Params& other)
{
    if (m_items.isEmpty()) {
        *this = other;  // its names are distinct already
        return;
    }
    for (const auto& item : other.m_items)
        Add(item.first, item.second);
}
