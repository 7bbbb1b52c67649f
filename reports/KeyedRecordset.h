#pragma once
// The result of a report search: the ordered keys (rowids) of the matching private scratch rows,
// never the rows themselves, so a window holds eight bytes a row however long the list. A page's
// fields are read by key when the page is chosen, with the paging interface the report frame uses
// (count, page size, page count, absolute page, fields by name).
//
// The keys belong to one opening of the report connection: when the connection is opened anew (the
// database moved or was replaced), its private rows are gone and the result reads as empty.
//
// The connection is named, not included: a report screen sees this header through the frame and
// runs no statement (ReportConnection.h refuses screen sources); the data classes include it.
#include "Recordset.h"
#include "m_condition.h"

#include <QString>
#include <QVector>
#include <memory>

class ReportConnection;

class KeyedRecordset {
public:
    // pageSql reads one row by "@key" (the report's select head + " from <table> where rowid=@key").
    KeyedRecordset(std::shared_ptr<ReportConnection> connection, QString pageSql, QVector<qint64> keys);

    int RecordCount() const;
    const QVector<qint64>& Keys() const;

    int PageSize() const { return m_pageSize; }
    void SetPageSize(int size) { m_pageSize = size > 0 ? size : 10; }
    int PageCount() const;
    // The current page, from 1; 0 before a page was read or when there is no row.
    int AbsolutePage() const { return m_page; }
    // Reads the page's rows (the page clamped to 1..PageCount) and puts the cursor on its first.
    void SetAbsolutePage(int page);

    // The cursor over the rows of the current page.
    bool Eof() const { return !m_rows || m_rows->Eof(); }
    void MoveFirst();
    void MoveNext();
    QVariant Fields(const QString& name) const;
    QVariant Fields(int column) const;
    QString Text(const QString& name) const;
    RecordsetPtr PageRows() const { return m_rows; }

private:
    bool dropped() const;

    std::shared_ptr<ReportConnection> m_connection;
    quint64 m_generation = 0;
    QString m_pageSql;
    QVector<qint64> m_keys;
    int m_pageSize = 10;
    int m_page = 0;
    RecordsetPtr m_rows;
};

// What a report search gives its window: the keyed rows, their count, the conditions as they were
// rendered (the text for the condition box, the SQL and its bound values for export and print)
// and the error text of a failed rebuild.
class m_rptRecordSet {
public:
    int recordCount = 0;
    std::shared_ptr<KeyedRecordset> recordSet;  // null when the rebuild failed
    QString str_condition;
    ConditionSql condition;
    QString str_MsgBox;
};
