#include "mod_public.h"

#include "m_SysVar.h"
#include "m_user.h"
#include "sqlHelper.h"
#include "VbFormat.h"

#include <QDateTime>

m_SysVar SysVar;
m_user CurrentUser;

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
    QString column, table;
    const QString k = kind.toLower();
    if (k == QLatin1String("f")) {
        column = QStringLiteral("funCode");
        table = QStringLiteral("tb_user_group_fun");
    } else if (k == QLatin1String("a")) {
        column = QStringLiteral("accountId");
        table = QStringLiteral("tb_account_fun");
    } else if (k == QLatin1String("l")) {
        column = QStringLiteral("locationId");
        table = QStringLiteral("tb_location_fun");
    } else {
        return QStringLiteral("0");
    }
    QString list;
    sqlHelper::ReadRows(
        QStringLiteral("select ") + column + QStringLiteral(" from ") + table + QStringLiteral(" where departmentId=@departmentId"),
        Params{{QStringLiteral("@departmentId"), departmentId}}, [&list](const Recordset& row) {
            const QVariant v = row.Fields(0);
            list += VbFormat::ValueText(v);
            list += QLatin1Char(',');
        });
    return list + QLatin1Char('0');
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
