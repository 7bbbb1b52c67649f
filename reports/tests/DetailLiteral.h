#pragma once
// What the detail lists' tests compare with: the list as the plain statement computes it (every
// lookup a correlated sub-select, the formats in the insert, the zeros in an update of their own),
// into a private table of the same columns on a report connection of the test's own.
#include "BillDirection.h"
#include "KeyValue.h"
#include "ReportConnection.h"
#include "SqlValue.h"
#include "dal_rpt_detail.h"
#include "m_condition.h"

#include <QString>

namespace DetailLiteral {

// Every column (the scratch table's order) of the bill rows whose head passes `heads` (the head
// conditions as dal_rpt_detail::HeadConditions renders them), ordered by id.
inline RecordsetPtr Rows(ReportConnection& mine, const DetailDirection& d, const ConditionSql& heads)
{
    const QString dir = QLatin1String(d.bills.kind);
    const bool out = d.hasSalePrice;
    mine.MakeCurrent();
    mine.EnsurePrivateTable(d.table.table);
    mine.Execute(QStringLiteral("create temp table if not exists plain_%1 as select * from %2 where 0").arg(dir, d.table.table));
    KeyValue batch;
    batch.AddItem(QStringLiteral("delete from plain_") + dir);
    batch.AddItem(QStringLiteral(
                      "insert into plain_%7( %1) SELECT a.id, a.headId, b.accountId,"
                      " (SELECT uname FROM tb_dictionary WHERE id = b.accountId), b.ispass,"
                      " Iif(b.ispass = 0, '未审核', '已审核'), b.billNo, b.ubillNo, b.utypeId,"
                      " (SELECT uname FROM tb_dictionary WHERE id = b.utypeId), b.%2, b.%3, b.[userId], a.rowNo,"
                      " a.goodsTypeId, a.goodsTypeName, a.goodsId, a.goodsCode, a.goodsDetailCode, a.goodsName,"
                      " (select pinyin from tb_goods_head where id=a.goodsId), a.goodsDesc, a.unit,"
                      " vbformat(a.inPrice, '#0.0##'), %4 a.packQty, a.weight, a.qty, ( a.packQty * a.qty ),"
                      " vbformat(( a.packQty * a.qty ) / (SELECT packQty FROM tb_goods_detail WHERE isDefault = 1"
                      " AND headId = a.goodsId), '#0.0##'), ( a.weight * a.qty ), vbformat(( a.%5 * a.qty ), '#0.0##'),"
                      " a.[locationId], (SELECT locationCode FROM tb_location WHERE id = a.locationId), a.lotNo,"
                      " a.remark, b.creator, vbformat(b.createTime,'yyyy-MM-dd')"
                      " FROM tb_%6_detail AS a LEFT JOIN tb_%6_head AS b ON a.headId = b.id where 1=1 ")
                          .arg(d.table.fullColumns, QLatin1String(d.bills.partnerIdColumn),
                               QLatin1String(d.bills.partnerNameColumn),
                               out ? QStringLiteral("vbformat(a.salePrice, '#0.0##'),") : QString(),
                               out ? QStringLiteral("salePrice") : QStringLiteral("inPrice"), dir, dir)
                      + heads.sql,
                  heads.params);
    batch.AddItem(QStringLiteral("UPDATE plain_%1 SET totalQty =iif(val(totalQty)=0,0,totalQty),"
                                 " totalDefaultQty =iif(val(totalDefaultQty)=0,0,totalDefaultQty),"
                                 " totalWeight =iif(val(totalWeight)=0,0,totalWeight),"
                                 " totalAmount =iif(val(totalAmount)=0,0,totalAmount)")
                      .arg(dir));
    const m_DBresult done = mine.RunBatch(batch);
    if (!done.isResult)
        throw DbError(done.str_MsgBox);
    return mine.Execute(QStringLiteral("select * from plain_%1 order by id").arg(dir));
}

}  // namespace DetailLiteral
