#include "KeyValue.h"

void KeyValue::AddItem(const QString& sql, const Params& params) { AddItem(QString(), sql, params); }

void KeyValue::AddItem(const QString& tag, const QString& sql, const Params& params)
{
    for (const BatchItem& item : m_items)
        if (item.tag == tag && item.sql == sql)
            throw DuplicateKeyError();
    m_items.append({tag, sql, params});
}
