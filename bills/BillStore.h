#pragma once
// What a bill screen reads of its direction's bills, the same for stock-in and stock-out: the
// screen is written once over this, and each direction's store is dal_rk_* / dal_ck_* underneath.
#include "BillRecords.h"
#include "ResultRecords.h"

#include <QString>
#include <QStringList>
#include <memory>

// A bill head with its partner under one name (supplier or customer).
class BillStoreHead : public BillHeadFields {
public:
    qint32 partnerId = 0;
    QString partnerName;
};

class BillStore {
public:
    virtual ~BillStore() = default;

    // The bill with that id (the empty head, id 0, when there is none). Throws DbError.
    virtual BillStoreHead GetModel(int int_Id) = 0;
    // The bill's rows as the screen's grid takes them (the check column's 0 first, then the
    // grid's columns in order), in the order they were saved. Throws DbError.
    virtual m_recordSet GetRows(int int_headId) = 0;

    // The pick lists (see BillHeadAccess). Throw DbError.
    virtual QStringList Load_AccountType(const QString& accountJoinId) = 0;
    virtual QStringList Load_BillType() = 0;
    virtual QStringList Load_Location(const QString& locationJoinId) = 0;

    static std::unique_ptr<BillStore> StockIn();
    static std::unique_ptr<BillStore> StockOut();
};
