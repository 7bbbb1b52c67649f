#pragma once
// The rows of a query, read in full (a client-side cursor): a cursor over them, fields by name
// (any case) or position, an exact record count and the page arithmetic of the report screens.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList columns, QList<QList<QVariant>> rows);

    // cursor
    bool Eof() const { return m_pos >= m_rows.size() || m_rows.isEmpty(); }
    bool Bof() const { return m_pos < 0 || m_rows.isEmpty(); }
    void MoveFirst() { m_pos = 0; }
    void MoveLast() { m_pos = m_rows.isEmpty() ? 0 : int(m_rows.size()) - 1; }
    void MoveNext() { if (m_pos < m_rows.size()) ++m_pos; }
    void MovePrevious() { if (m_pos >= 0) --m_pos; }
    int AbsolutePosition() const { return m_pos + 1; }
    void SetAbsolutePosition(int position) { m_pos = position - 1; }

    // the current row's field; Null (an invalid QVariant) for a missing column or no current row
    QVariant Fields(const QString& name) const;
    QVariant Fields(int column) const;
    QString Text(const QString& name) const;  // Null reads as ""

    int RecordCount() const { return int(m_rows.size()); }
    int FieldCount() const { return int(m_columns.size()); }
    QString FieldName(int column) const { return m_columns.value(column); }
    int FieldIndex(const QString& name) const;
    const QStringList& Columns() const { return m_columns; }
    QVariant Value(int row, int column) const;  // row from 0
    const QList<QList<QVariant>>& Rows() const { return m_rows; }

    // pages of PageSize rows; AbsolutePage from 1 moves the cursor to the page's first row
    int PageSize() const { return m_pageSize; }
    void SetPageSize(int size) { m_pageSize = size > 0 ? size : 10; }
    int PageCount() const;
    int AbsolutePage() const;
    void SetAbsolutePage(int page);

private:
    QStringList m_columns;
    QList<QList<QVariant>> m_rows;
    int m_pos = 0;
    int m_pageSize = 10;
};

using RecordsetPtr = std::shared_ptr<Recordset>;
