#include "KeyValue.h"

void KeyValue::AddItem(const QString& sql, const Params& params) { AddItem(QString(), sql, params); }

void KeyValue::AddItem(const QString& tag, const QString& sql, const Params& params)
{
    for (const BatchItem& item : m_items)
        if (item.tag == tag && item.sql == sql)
            throw DuplicateKeyError();
    m_items.append({tag, sql, params, 0, QString()});
}

void KeyValue::RequireChanged(int rows, const QString& text)
{
    if (m_items.isEmpty())
        throw std::logic_error("RequireChanged needs a statement added before it");
    m_items.last().leastChanged = rows;
    m_items.last().failText = text;
}
