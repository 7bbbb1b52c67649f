#pragma once
// What a bill screen reads of its direction's bills, the same for stock-in and stock-out: the
// screen is written once over this, and each direction's store is dal_rk_* / dal_ck_* underneath.
#include "BillRecords.h"
#include "ResultRecords.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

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
    // The stored bill's fingerprint (see BillHeadAccess::Fingerprint). Throws DbError.
    virtual BillFingerprint Fingerprint(int int_Id) = 0;
    // The bill's rows as the screen's grid takes them (the check column's 0 first, then the
    // grid's columns in order), in the order they were saved. Throws DbError.
    virtual m_recordSet GetRows(int int_headId) = 0;

    // The pick lists (see BillHeadAccess). Throw DbError.
    virtual QStringList Load_AccountType(const QString& accountJoinId) = 0;
    virtual QStringList Load_BillType() = 0;
    virtual QStringList Load_Location(const QString& locationJoinId) = 0;

    // The price of the partner's newest bill row of exactly this code (the bill with the highest
    // id, then its row with the highest id; every account type and approval state counts): inPrice
    // on stock-in, salePrice on stock-out. Null when there is none. Throws DbError.
    virtual QVariant LastPrice(double partnerId, const QString& goodsCode) = 0;

    // The stock of a goods item in single pieces as the stock ledger computes it now over the
    // account types given ("3,7,0"): approved stock-in minus approved stock-out, each row
    // qty x packQty, each sum rounded to three decimals. None for goods without a default unit,
    // which the ledger does not list. Throws DbError.
    static std::optional<double> StockBalance(int goodsId, const QString& accountJoinId);
    // The statement StockBalance runs: values @goodsId, and the account lists @inIds and @outIds
    // (each an id list in brackets). The bill benchmark runs it bare.
    static const QString& StockBalanceSql();

    static std::unique_ptr<BillStore> StockIn();
    static std::unique_ptr<BillStore> StockOut();
};
