#pragma once
// What the summaries' tests compare with: the summary as one statement of three correlated sums per
// default-unit row, the account list and the sum conditions inside each sum, after the zero test,
// read on a report connection of the test's own.
#include "ReportConnection.h"
#include "SqlValue.h"
#include "dal_rpt_sum.h"
#include "m_condition.h"

#include <QString>

namespace SumLiteral {

// Every column of the summary (the scratch table's order) for the account list ("3,4,0") under the
// sum conditions `sums` (rendered with the prefix "@sum", naming the head table's columns), in the
// engine's order (callers sort).
inline RecordsetPtr Rows(ReportConnection& mine, const SumDirection& d, const QString& accounts, const ConditionSql& sums)
{
    const QString D = QLatin1String(d.bills.detailTable);
    const QString H = QLatin1String(d.bills.headTable);
    const QString from = QStringLiteral(" FROM %1 LEFT JOIN %2 ON %1.headid = %2.id").arg(D, H);
    const QString tail = QStringLiteral(" AND %1.ispass = 1 AND %1.accountId IN (@accountId)%2)").arg(H, sums.sql);
    const QString sql =
        QStringLiteral("SELECT b.id, b.goodsTypeId, (SELECT uname FROM tb_dictionary WHERE id = b.goodsTypeId) AS goodsTypeName,"
                       " b.goodsCode, b.goodsName, b.goodsDesc, b.pinyin, b.upqty, b.downqty, b.status, a.isDefault, a.unit,")
        + QStringLiteral(" vbformat((SELECT SUM(( %1.qty * %1.packQty ))").arg(D) + from
        + QStringLiteral(" WHERE %1.goodsId = b.id").arg(D) + tail + QStringLiteral(", '#0.0##') AS q,")
        + QStringLiteral(" vbformat((SELECT SUM(( %1.qty * %1.packQty ) / a.packQty)").arg(D) + from
        + QStringLiteral(" WHERE goodsId = b.id") + tail + QStringLiteral(", '#0.0##') AS dq,")
        + QStringLiteral(" vbformat((SELECT SUM(( %1.qty * %1.weight ))").arg(D) + from
        + QStringLiteral(" WHERE goodsId = b.id") + tail + QStringLiteral(", '#0.0#') AS w")
        + QStringLiteral(" FROM tb_goods_detail AS a LEFT JOIN tb_goods_head AS b ON a.headId = b.id WHERE a.isDefault = 1");
    Params params = sums.params;
    params.Add(QStringLiteral("@accountId"), SqlValue::IdList(accounts));
    mine.MakeCurrent();
    return mine.Execute(QStringLiteral("select id,goodsTypeId,goodsTypeName,goodsCode,goodsName,goodsDesc,pinyin,upqty,"
                                       "downqty,status,isDefault,unit,iif(val(q)=0,0,q),iif(val(dq)=0,0,dq),"
                                       "iif(val(w)=0,0,w) from (")
                            + sql + QLatin1Char(')'),
                        params);
}

}  // namespace SumLiteral
