#pragma once
// What the ledger's tests compare with: the ledger as the original statement computes it
// (correlated sub-selects per total, then the separate zero and balance updates, the balances
// rounded to the totals' decimals), on a report connection of the test's own, and every cell of a
// recordset as text.
#include "KeyValue.h"
#include "Recordset.h"
#include "ReportConnection.h"
#include "ReportFixture.h"
#include "VbFormat.h"
#include "dal_rpt_stock.h"

#include <QString>
#include <QStringList>

namespace LedgerLiteral {

// Every cell of every row as text, row by row, cells joined by '|'.
inline QStringList AllCells(const Recordset& rs) { return ReportFixture::allCells(rs); }

// The ledger rows of the account list by the original statement, every column, ordered by id
// and then as the units were stored. `mine` gets a private temp_rpt_stock of its own.
inline RecordsetPtr Rows(ReportConnection& mine, const QString& accounts)
{
    const auto total = [](const QString& dir, const QString& measure, const QString& pattern) {
        return QStringLiteral("vbformat((SELECT SUM(%2) FROM tb_%1_detail LEFT JOIN tb_%1_head ON tb_%1_detail.headid = tb_%1_head.id"
                              " WHERE tb_%1_detail.goodsId = b.id AND tb_%1_head.ispass = 1 AND tb_%1_head.accountId IN (@accountId)), '%3')")
            .arg(dir, measure, pattern);
    };
    const QString literal =
        QStringLiteral("insert into temp_rpt_stock(%1) SELECT b.id, b.goodsTypeId, (SELECT uname FROM tb_dictionary WHERE id = b.goodsTypeId),"
                       " b.goodsCode, b.goodsName, b.goodsDesc, b.pinyin, b.upqty, b.downqty, b.status, a.isDefault, a.unit, ")
            .arg(dal_rpt_stock::kFullColumns)
        + total(QStringLiteral("rk"), QStringLiteral("tb_rk_detail.qty * tb_rk_detail.packQty"), QStringLiteral("#0.0##")) + QLatin1Char(',')
        + total(QStringLiteral("rk"), QStringLiteral("(tb_rk_detail.qty * tb_rk_detail.packQty) / a.packQty"), QStringLiteral("#0.0##")) + QLatin1Char(',')
        + total(QStringLiteral("rk"), QStringLiteral("tb_rk_detail.qty * tb_rk_detail.weight"), QStringLiteral("#0.0#")) + QLatin1Char(',')
        + total(QStringLiteral("ck"), QStringLiteral("tb_ck_detail.qty * tb_ck_detail.packQty"), QStringLiteral("#0.0##")) + QLatin1Char(',')
        + total(QStringLiteral("ck"), QStringLiteral("(tb_ck_detail.qty * tb_ck_detail.packQty) / a.packQty"), QStringLiteral("#0.0##")) + QLatin1Char(',')
        + total(QStringLiteral("ck"), QStringLiteral("tb_ck_detail.qty * tb_ck_detail.weight"), QStringLiteral("#0.0#"))
        + QStringLiteral(", '0', '0', '0' FROM tb_goods_detail AS a LEFT JOIN tb_goods_head AS b ON a.headId = b.id WHERE a.isDefault = 1");
    mine.MakeCurrent();
    mine.EnsurePrivateTable(QStringLiteral("temp_rpt_stock"));
    KeyValue batch;
    batch.AddItem(QStringLiteral("delete from temp_rpt_stock"));
    batch.AddItem(literal, {{QStringLiteral("@accountId"), SqlValue::IdList(accounts)}});
    batch.AddItem(QStringLiteral("UPDATE temp_rpt_stock SET totalImportQty =iif(val(totalImportQty)=0,0,totalImportQty),"
                                 " totalImportDefaultQty =iif(val(totalImportDefaultQty)=0,0,totalImportDefaultQty),"
                                 " totalImportWeight =iif(val(totalImportWeight)=0,0,totalImportWeight),"
                                 " totalExportQty =iif(val(totalExportQty)=0,0,totalExportQty),"
                                 " totalExportDefaultQty =iif(val(totalExportDefaultQty)=0,0,totalExportDefaultQty),"
                                 " totalExportWeight =iif(val(totalExportWeight)=0,0,totalExportWeight)"));
    // the balances as the decimals they are: the totals' differences at the totals' decimals
    batch.AddItem(QStringLiteral(
        "UPDATE temp_rpt_stock SET totalBlanceQty = round(val(totalImportQty) - val(totalExportQty), 3),"
        " totalBlanceDefaultQty = round(val(totalImportDefaultQty) - val(totalExportDefaultQty), 3),"
        " totalBlanceWeight = round(val(totalImportWeight) - val(totalExportWeight), 2)"));
    const m_DBresult done = mine.RunBatch(batch);
    if (!done.isResult)
        throw DbError(done.str_MsgBox);
    return mine.Execute(QStringLiteral("select ") + dal_rpt_stock::kFullColumns
                        + QStringLiteral(" from temp_rpt_stock order by id, rowid"));
}

}  // namespace LedgerLiteral
