/*
 * Keeps a search's row keys and reads one page of rows through the connection. The keys count as
 * gone once the connection's generation no longer matches the one taken at construction. The
 * cursor calls go to the current page's rows.
 */
#include "KeyedRecordset.h"

#include "ReportConnection.h"
#include "VbFormat.h"

KeyedRecordset::KeyedRecordset(std::shared_ptr<ReportConnection> connection, QString pageSql, QVector<qint64> keys)
    : m_connection(std::move(connection)), m_pageSql(std::move(pageSql)), m_keys(std::move(keys))
{
    // A null connection records generation 0, but dropped() already treats a null connection as
    // dropped.
    m_generation = m_connection ? m_connection->Generation() : 0;
}

bool KeyedRecordset::dropped() const { return !m_connection || m_connection->Generation() != m_generation; }

int KeyedRecordset::RecordCount() const { return dropped() ? 0 : int(m_keys.size()); }

const QVector<qint64>& KeyedRecordset::Keys() const
{
    static const QVector<qint64> none;
    // The static empty vector keeps the returned reference valid when the result has been dropped.
    return dropped() ? none : m_keys;
}

int KeyedRecordset::PageCount() const
{
    const int n = RecordCount();
    // Rounds the division up: 23 keys with a page size of 10 give 2 + 1 = 3 pages.
    return n / m_pageSize + (n % m_pageSize ? 1 : 0);
}

void KeyedRecordset::SetAbsolutePage(int page)
{
    const int pages = PageCount();
    // With no keys, or with a reopened or null connection, the page is 0 and the row set is empty,
    // and the connection is never queried.
    if (pages == 0) {
        m_page = 0;
        m_rows = std::make_shared<Recordset>();
        return;
    }
    // Out-of-range pages are clamped: with 3 pages, page 5 reads page 3, starting at key 20. mid
    // stops at the end of the list, so only 3 keys are fetched.
    m_page = qBound(1, page, pages);
    const qsizetype from = qsizetype(m_page - 1) * m_pageSize;
    m_rows = m_connection->RowsByKeys(m_pageSql, m_keys.mid(from, m_pageSize));
    m_rows->MoveFirst();
}

void KeyedRecordset::MoveFirst()
{
    if (m_rows)
        m_rows->MoveFirst();
}

void KeyedRecordset::MoveNext()
{
    if (m_rows)
        m_rows->MoveNext();
}

QVariant KeyedRecordset::Fields(const QString& name) const { return m_rows ? m_rows->Fields(name) : QVariant(); }
QVariant KeyedRecordset::Fields(int column) const { return m_rows ? m_rows->Fields(column) : QVariant(); }
QString KeyedRecordset::Text(const QString& name) const { return VbFormat::ValueText(Fields(name)); }
