#include "mod_public.h"

#include "m_SysVar.h"
#include "m_user.h"
#include "sqlHelper.h"
#include "VbFormat.h"

#include <QDateTime>

m_SysVar SysVar;
m_user CurrentUser;

namespace {
// Where a kind of right is stored: the table and its column of the granted value; for the kinds
// whose values are ids, the name under which a list that offers them binds the session's list.
struct RightsKind {
    const char* kind;
    const char* table;
    const char* column;
    const char* offeredIds;
};
const RightsKind kRightsKinds[] = {
    {"f", "tb_user_group_fun", "funCode", nullptr},
    {"a", "tb_account_fun", "accountId", "@offeredAccounts"},
    {"l", "tb_location_fun", "locationId", "@offeredLocations"},
};

const RightsKind* rightsKind(const QString& kind)
{
    const QString k = kind.toLower();
    for (const RightsKind& r : kRightsKinds)
        if (k == QLatin1String(r.kind))
            return &r;
    return nullptr;
}
}  // namespace

namespace mod_public {

void InitSysVar()
{
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    // Kept with its value for whoever reads the variables; paged lists no longer glue the id to
    // the sort text (that put "A10" before "A1"), they order by the field and then by the id.
    SysVar.acc_OrderBy = QStringLiteral("||'~'||CAST(id AS TEXT)||'^'");
    SysVar.Sys_AmountFormat = QStringLiteral("#0.0##");
    SysVar.Sys_PriceFormat = QStringLiteral("#0.0##");
    SysVar.Sys_NotNullColor = 12640511;
    SysVar.Sys_DateFormat = QStringLiteral("yyyy-MM-dd");
    SysVar.Sys_TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    SysVar.Sys_importBill = QStringLiteral("obrPrint:TypeId=1003&BillCode=qv_import_bill&FileName=");
    SysVar.Sys_exportBill = QStringLiteral("obrPrint:TypeId=1003&BillCode=qv_export_bill&FileName=");
    SysVar.Sys_stockBill = QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_stock_bill&FileName=");
    SysVar.Sys_importListBill = QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_rpt_rkList&FileName=");
    SysVar.Sys_importDetailBill = QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_rpt_rkDetail&FileName=");
    SysVar.Sys_importSumBill = QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_rpt_rkSum&FileName=");
    SysVar.Sys_exportListBill = QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_rpt_ckList&FileName=");
    SysVar.Sys_exportDetailBill = QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_rpt_ckDetail&FileName=");
    SysVar.Sys_exportSumBill = QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_rpt_ckSum&FileName=");

    // All three lists or none: a refresh that fails halfway keeps the rights that were in force.
    const QString functions = GetJoinIds(CurrentUser.dictionaryId, QStringLiteral("f"));
    const QString accounts = GetJoinIds(CurrentUser.dictionaryId, QStringLiteral("a"));
    const QString locations = GetJoinIds(CurrentUser.dictionaryId, QStringLiteral("l"));
    SysVar.Sys_funJoinCode = functions;
    SysVar.Sys_accountJoinId = accounts;
    SysVar.Sys_locationJoinId = locations;
}

QString GetJoinIds(int departmentId, const QString& kind)
{
    const RightsKind* r = rightsKind(kind);
    if (!r)
        return QStringLiteral("0");
    QString list;
    sqlHelper::ReadRows(QStringLiteral("select %1 from %2 where departmentId=@departmentId")
                            .arg(QLatin1String(r->column), QLatin1String(r->table)),
                        Params{{QStringLiteral("@departmentId"), departmentId}}, [&list](const Recordset& row) {
                            const QVariant v = row.Fields(0);
                            list += VbFormat::ValueText(v);
                            list += QLatin1Char(',');
                        });
    return list + QLatin1Char('0');
}

m_condition OfferedCondition(const QString& column, const QString& kind, const QString& joinIds)
{
    const RightsKind* r = rightsKind(kind);
    if (!r || !r->offeredIds)
        throw DbError(QStringLiteral("no list offers the rights of kind %1").arg(kind));
    const QString granted = QLatin1String(r->column);
    const QString ids = QLatin1String(r->offeredIds);
    return m_condition::InSelect(
        column,
        QStringLiteral("select %1 from %2 where departmentId=@offeredTo and %1 in (%3)")
            .arg(granted, QLatin1String(r->table), ids),
        Params{{QStringLiteral("@offeredTo"), CurrentUser.dictionaryId}, {ids, SqlValue::IdList(joinIds)}});
}

QString NowText(const QString& format)
{
    return VbFormat::FormatDate(QDateTime::currentDateTime(), format);
}

bool IsBrand(int which)
{
    const QString word = which == 1 ? QStringLiteral("Lindaro") : QStringLiteral("Varnek");
    return ProductTitle().contains(word, Qt::CaseSensitive);
}

}  // namespace mod_public
