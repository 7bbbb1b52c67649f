/*
 * Collects the batch's statements in order and rejects a repeated tag and text; short batches are
 * checked by scanning the list, longer ones through a set of keys built once the list reaches its
 * limit.
 */
#include "KeyValue.h"

void KeyValue::AddItem(const QString& sql, const Params& params) { AddItem(QString(), sql, params); }

namespace {
// Up to this many statements a batch is searched statement by statement; past it, through its keys.
constexpr qsizetype kScannedItems = 32;
}  // namespace

void KeyValue::AddItem(const QString& tag, const QString& sql, const Params& params)
{
    if (!m_keys.isEmpty()) {
        if (m_keys.contains({tag, sql}))
            throw DuplicateKeyError();
        m_keys.insert({tag, sql});
    } else {
        for (const BatchItem& item : m_items)
            if (item.tag == tag && item.sql == sql)
                throw DuplicateKeyError();
        // On the 33rd add, the 32 stored keys and the new one go into the set, so every later add
        // takes the set branch.
        if (m_items.size() == kScannedItems) {
            m_keys.reserve(kScannedItems * 4);
            for (const BatchItem& item : m_items)
                m_keys.insert({item.tag, item.sql});
            m_keys.insert({tag, sql});
        }
    }
    m_items.append({tag, sql, params, 0, QString()});
}

void KeyValue::RequireChanged(int rows, const QString& text)
{
    if (m_items.isEmpty())
        throw std::logic_error("RequireChanged needs a statement added before it");
    m_items.last().leastChanged = rows;
    m_items.last().failText = text;
}
