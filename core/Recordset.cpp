/*
 * Implements the field lookup and page arithmetic of the in-memory rows. Every read checks the
 * cursor first, so a position off either end yields Null.
 */
#include "Recordset.h"

#include "VbFormat.h"

Recordset::Recordset(QStringList columns, QList<QList<QVariant>> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
}

int Recordset::FieldIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Recordset::Fields(const QString& name) const { return Fields(FieldIndex(name)); }

QVariant Recordset::Fields(int column) const
{
    if (column < 0 || Eof() || Bof())
        return QVariant();
    return m_rows[m_pos].value(column);
}

QString Recordset::Text(const QString& name) const
{
    const QVariant v = Fields(name);
    return VbFormat::ValueText(v);
}

QVariant Recordset::Value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return QVariant();
    return m_rows[row].value(column);
}

int Recordset::PageCount() const
{
    const int n = RecordCount();
    // Rounds up: 23 rows in pages of 10 give 2 + 1 = 3 pages, and no rows give 0.
    return n / m_pageSize + (n % m_pageSize ? 1 : 0);
}

int Recordset::AbsolutePage() const
{
    if (Eof() || Bof())
        return -1;
    // Position 23 with pages of 10 is on page 22 / 10 + 1 = 3.
    return m_pos / m_pageSize + 1;
}

void Recordset::SetAbsolutePage(int page)
{
    m_pos = (page - 1) * m_pageSize;
}
