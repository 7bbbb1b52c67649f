/*
 * Backs the BillStore interface for both directions with one private template, StoreOf<Direction>,
 * which holds a head access and a row access of that direction. It maps the direction's partner
 * members onto BillStoreHead's partnerId and partnerName. The StockIn and StockOut factories
 * return those instances behind the abstract type. The static stock balance runs one fixed
 * statement over both directions' tables and rounds each total through ledgerTotal.
 */
#include "BillStore.h"

#include "BillBinding.h"
#include "BillHeadAccess.h"
#include "VbFormat.h"
#include "sqlHelper.h"

namespace {

// Each scalar subquery sums qty*packQty over approved rows (ispass<>0) of this goods within the
// bound account lists. The outer from over tb_goods_detail with isDefault<>0 and limit 1 yields
// one record only when the goods has a default detail.
const QString kStockBalance = QStringLiteral(
    "select "
    " (select sum(d.qty*d.packQty) from tb_rk_detail d inner join tb_rk_head h on h.id=d.headId"
    "   where d.goodsId=@goodsId and h.ispass<>0 and h.accountId in (@inIds)) as totalImportQty,"
    " (select sum(d.qty*d.packQty) from tb_ck_detail d inner join tb_ck_head h on h.id=d.headId"
    "   where d.goodsId=@goodsId and h.ispass<>0 and h.accountId in (@outIds)) as totalExportQty"
    " from tb_goods_detail"
    " where headId=@goodsId and isDefault<>0"
    " limit 1");

// A ledger total: rounded to three decimals as the ledger writes it.
double ledgerTotal(double value) { return VbFormat::Val(VbFormat::FormatNumber(value, QStringLiteral("#0.0##"))); }

template <class Direction>
class StoreOf : public BillStore {
public:
    BillStoreHead GetModel(int int_Id) override
    {
        const typename Direction::Head h = m_head.GetModel(int_Id);
        BillStoreHead out;
        // The slicing assignment copies only the shared head fields. The partner id and name
        // follow through member pointers, because each direction names them differently.
        static_cast<BillHeadFields&>(out) = h;
        out.partnerId = h.*Direction::headPartnerId;
        out.partnerName = h.*Direction::headPartnerName;
        return out;
    }

    BillFingerprint Fingerprint(int int_Id) override { return m_head.Fingerprint(int_Id); }

    m_recordSet GetRows(int int_headId) override
    {
        ConditionList conditions;
        conditions << m_condition(QStringLiteral("headId"), QStringLiteral("="), int_headId);
        // Rows are filtered on headId and selected with screenRowSelect. The empty criteria keeps
        // the default order by id.
        return m_rows.GetListForCondition(conditions, QString::fromLatin1(Direction::direction().screenRowSelect),
                                          QString());
    }

    QVariant LastPrice(double partnerId, const QString& goodsCode) override
    {
        const BillDirection& d = Direction::direction();
        // The price column follows from whether the direction has a salePrice member.
        const QString price = Direction::salePrice != nullptr ? QStringLiteral("salePrice") : QStringLiteral("inPrice");
        ConditionList conditions;
        conditions << m_condition(QString::fromLatin1(d.partnerIdColumn), QStringLiteral("="), partnerId);
        conditions << m_condition(QStringLiteral("goodsCode"), QStringLiteral("="), goodsCode);
        const m_recordSet found = m_rows.GetListForCondition(conditions, QStringLiteral("select ") + price + QLatin1Char(' '),
                                                             QStringLiteral(" order by headId Desc,id Desc limit 1"));
        // With no recordset or no matching row, the result is a null QVariant.
        if (!found.recordSet || found.recordSet->Eof())
            return QVariant();
        // Field 0 is the single price column that the select above names.
        found.recordSet->MoveFirst();
        return found.recordSet->Fields(0);
    }

    QStringList Load_AccountType(const QString& accountJoinId) override { return m_head.Load_AccountType(accountJoinId); }
    QStringList Load_BillType() override { return m_head.Load_BillType(); }
    QStringList Load_Location(const QString& locationJoinId) override { return m_head.Load_Location(locationJoinId); }

private:
    BillHeadAccess<Direction> m_head;
    BillRowAccess<Direction> m_rows;
};

}  // namespace

std::optional<double> BillStore::StockBalance(int goodsId, const QString& accountJoinId)
{
    std::optional<double> balance;
    // The same accountJoinId list is bound for both the stock-in and the stock-out subquery.
    const Params params{{QStringLiteral("@goodsId"), goodsId},
                        {QStringLiteral("@inIds"), SqlValue::IdList(accountJoinId)},
                        {QStringLiteral("@outIds"), SqlValue::IdList(accountJoinId)}};
    // balance stays empty unless a record is read, that is, unless the goods has a default detail.
    sqlHelper::ReadFirst(kStockBalance, params, [&balance](const Recordset& row) {
        const double in = ledgerTotal(BillBinding::ReadNumber(row, QStringLiteral("totalImportQty")));
        const double out = ledgerTotal(BillBinding::ReadNumber(row, QStringLiteral("totalExportQty")));
        // The difference is rounded again. E.g. in 12.3456 rounds to 12.346 and out 2.0004 rounds
        // to 2.0, so the balance is 10.346.
        balance = ledgerTotal(in - out);
    });
    return balance;
}

const QString& BillStore::StockBalanceSql() { return kStockBalance; }

// ::StockIn names the global direction type, because inside BillStore the static member StockIn
// hides it.
std::unique_ptr<BillStore> BillStore::StockIn() { return std::make_unique<StoreOf<::StockIn>>(); }
std::unique_ptr<BillStore> BillStore::StockOut() { return std::make_unique<StoreOf<::StockOut>>(); }
