#pragma once
// What a drawn value may do inside the write transaction that binds it.
#include <QByteArray>
#include <QString>
#include <QVariant>

#include "Recordset.h"
#include "SqlValue.h"

class TxContext {
public:
    virtual ~TxContext() = default;
    // max(column)+1 of the table, read inside the transaction (1 for an empty table).
    virtual qint64 NextId(const QString& table, const QString& column) = 0;
    // A value drawn earlier in this batch; throws DbError when none was drawn under the key.
    virtual QVariant DrawnValue(const QString& key) const = 0;
    // The first column of the first row of a query run inside the transaction (Null for no row).
    virtual QVariant QueryValue(const QString& sql, const Params& params = Params()) = 0;
    // Every row of a query run inside the transaction: it sees what the batch has written so far,
    // and no other program can write between that and the read.
    virtual RecordsetPtr QueryRows(const QString& sql, const Params& params = Params()) = 0;
    // The digest of a query's rows run inside the transaction (see sqlHelper::QueryDigest).
    virtual QByteArray QueryDigest(const QString& sql, const Params& params = Params()) = 0;
};
