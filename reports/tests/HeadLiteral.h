#pragma once
// What the bill lists' tests compare with: the list as the plain statement computes it (per-bill
// sub-selects for the names, the row count, the quantity and the amount, then a separate zero
// update), into a private copy of the list's scratch table on a report connection of the test's own.
#include "KeyValue.h"
#include "ReportConnection.h"
#include "SqlValue.h"
#include "dal_rpt_billHead.h"
#include "m_condition.h"

#include <QString>

namespace HeadLiteral {

// Every column of the bills passing `heads` (head conditions on the bill-head columns; empty: every
// bill), ordered by id. `mine` gets a private copy of the direction's scratch table.
inline RecordsetPtr Rows(ReportConnection& mine, const BillListDirection& d, const ConditionSql& heads = ConditionSql())
{
    const QString table = d.report.table;
    const QString dir = QLatin1String(d.bills.kind);
    const QString literal =
        QStringLiteral(
            "insert into %1( %2) SELECT a.id, a.accountId,"
            " (SELECT uname FROM tb_dictionary WHERE id = a.accountId) AS accountName,"
            " a.billNo, a.ubillNo, a.utypeId, (SELECT uname FROM tb_dictionary WHERE id = a.utypeId) AS utype,"
            " a.%3, a.ispass, iif(a.ispass = 0, '未审核', '已审核') AS passName, a.%4, a.remark, a.creator,"
            " substr(a.createTime, 1, 10) AS createTime, a.updateLastUser, a.updateLastTime, a.userId,"
            " (SELECT '1单'||COUNT(*)||'项' FROM tb_%5_detail WHERE headid = a.id) AS totalItemRow,"
            " (SELECT COUNT(*) FROM tb_%5_detail WHERE headid = a.id) AS rowsCount,"
            " (SELECT SUM(qty) FROM tb_%5_detail WHERE headid = a.id) AS totalQty,"
            " vbformat((SELECT SUM(qty * %6) FROM tb_%5_detail WHERE headid = a.id), '#0.0#') AS totalAmount"
            " FROM tb_%5_head AS a where 1=1 ")
            .arg(table, d.report.fullColumns, QLatin1String(d.bills.partnerIdColumn),
                 QLatin1String(d.bills.partnerNameColumn), dir, d.priceColumn)
        + heads.sql;
    mine.MakeCurrent();
    mine.EnsurePrivateTable(table);
    KeyValue batch;
    batch.AddItem(QStringLiteral("delete from ") + table);
    batch.AddItem(literal, heads.params);
    batch.AddItem(
        QStringLiteral("UPDATE %1 SET totalAmount = CASE WHEN totalAmount IS NOT NULL AND val(totalAmount) = 0 THEN 0"
                       " ELSE totalAmount END")
            .arg(table));
    const m_DBresult done = mine.RunBatch(batch);
    if (!done.isResult)
        throw DbError(done.str_MsgBox);
    return mine.Execute(QStringLiteral("select %1 from %2 order by id").arg(d.report.fullColumns, table));
}

}  // namespace HeadLiteral
