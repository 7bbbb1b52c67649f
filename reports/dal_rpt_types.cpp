/*
 * Reads the account types and the bill types for the report screens' trees, passing each row to
 * the caller's reader and returning how many rows were read.
 */
#include "dal_rpt_types.h"

#include "mod_public.h"
#include "sqlHelper.h"

namespace {
// The offered ones (mod_public::OfferedCondition) follow the where, then the order.
const QString kLoadAccountType =
    QStringLiteral("select id,uname from tb_dictionary where (utype='accountType') and (isstart=1)");
const QString kAccountTypeOrder = QStringLiteral(" order by id,orderby");
}  // namespace

int dal_rpt_types::ReadAccountTypes(const QString& accountJoinId, const RowReader& read)
{
    const ConditionSql offered = sqlHelper::GetConditionSql(
        {mod_public::OfferedCondition(QStringLiteral("id"), QStringLiteral("a"), accountJoinId)});
    // The offered condition's text sits between the fixed where and the order by, and its
    // parameters are bound from offered.params.
    return sqlHelper::ReadRows(kLoadAccountType + offered.sql + kAccountTypeOrder, offered.params, read);
}

int dal_rpt_types::ReadBillTypes(const BillDirection& bills, const RowReader& read)
{
    // The direction supplies the whole query, with no parameters.
    return sqlHelper::ReadRows(QLatin1String(bills.loadBillType), Params(), read);
}
