#include "BillStore.h"

#include "BillHeadAccess.h"

namespace {

template <class Direction>
class StoreOf : public BillStore {
public:
    BillStoreHead GetModel(int int_Id) override
    {
        const typename Direction::Head h = m_head.GetModel(int_Id);
        BillStoreHead out;
        static_cast<BillHeadFields&>(out) = h;
        out.partnerId = h.*Direction::headPartnerId;
        out.partnerName = h.*Direction::headPartnerName;
        return out;
    }

    m_recordSet GetRows(int int_headId) override
    {
        ConditionList conditions;
        conditions << m_condition(QStringLiteral("headId"), QStringLiteral("="), int_headId);
        return m_rows.GetListForCondition(conditions, QString::fromLatin1(Direction::direction().screenRowSelect),
                                          QString());
    }

    QStringList Load_AccountType(const QString& accountJoinId) override { return m_head.Load_AccountType(accountJoinId); }
    QStringList Load_BillType() override { return m_head.Load_BillType(); }
    QStringList Load_Location(const QString& locationJoinId) override { return m_head.Load_Location(locationJoinId); }

private:
    BillHeadAccess<Direction> m_head;
    BillRowAccess<Direction> m_rows;
};

}  // namespace

std::unique_ptr<BillStore> BillStore::StockIn() { return std::make_unique<StoreOf<::StockIn>>(); }
std::unique_ptr<BillStore> BillStore::StockOut() { return std::make_unique<StoreOf<::StockOut>>(); }
