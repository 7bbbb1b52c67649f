#include "dal_rpt_types.h"

#include "sqlHelper.h"

namespace {
const QString kLoadAccountType = QStringLiteral(
    "select id,uname from tb_dictionary where (utype='accountType') and (isstart=1) and (id in (@ids))"
    " order by id,orderby");
}  // namespace

int dal_rpt_types::ReadAccountTypes(const QString& accountJoinId, const RowReader& read)
{
    return sqlHelper::ReadRows(kLoadAccountType, {{QStringLiteral("@ids"), SqlValue::IdList(accountJoinId)}}, read);
}

int dal_rpt_types::ReadBillTypes(const BillDirection& bills, const RowReader& read)
{
    return sqlHelper::ReadRows(QLatin1String(bills.loadBillType), Params(), read);
}
