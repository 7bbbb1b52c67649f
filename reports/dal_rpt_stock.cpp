#include "dal_rpt_stock.h"

#include "ProcessFuntion.h"
#include "ReportConnection.h"
#include "sqlHelper.h"

#include <QHash>

const QString dal_rpt_stock::kFullColumns = QStringLiteral(
    "id,goodsTypeId,goodsTypeName,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,status,isDefault,unit,"
    "totalImportQty,totalImportDefaultQty,totalImportWeight,totalExportQty,totalExportDefaultQty,totalExportWeight,"
    "totalBlanceQty,totalBlanceDefaultQty,totalBlanceWeight");

const QString dal_rpt_stock::kExportColumns = dal_rpt_stock::Columns().ExportColumns();

namespace {

const QString kTable = QStringLiteral("temp_rpt_stock");

// The six totals of a ledger row, formatted. The default units are the item's pieces over the
// default unit's packQty (a packQty of 0 gives Null, read as 0 by the zero update). The stock-in
// sums are "i", the stock-out sums "o".
const QString kLedgerTotals = QStringLiteral(
    " vbformat(i.pieces, '#0.0##') AS totalImportQty,"
    " vbformat(i.pieces / a.packQty, '#0.0##') AS totalImportDefaultQty,"
    " vbformat(i.weight, '#0.0#') AS totalImportWeight,"
    " vbformat(o.pieces, '#0.0##') AS totalExportQty,"
    " vbformat(o.pieces / a.packQty, '#0.0##') AS totalExportDefaultQty,"
    " vbformat(o.weight, '#0.0#') AS totalExportWeight");
// %1 and %2 are the two directions' sums.
const QString kLedgerJoins = QStringLiteral(" LEFT JOIN (%1) AS i ON i.goodsId = b.id LEFT JOIN (%2) AS o ON o.goodsId = b.id");

const QString kDeleteAll = QStringLiteral("delete from temp_rpt_stock");

const QString kInsertHead = QStringLiteral(
    "insert into temp_rpt_stock( %1) "
    "SELECT id,goodsTypeId,goodsTypeName,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,status,isDefault,unit,"
    "totalImportQty,totalImportDefaultQty,totalImportWeight,totalExportQty,totalExportDefaultQty,totalExportWeight,"
    "'0' AS totalBlanceQty,'0' AS totalBlanceDefaultQty,'0' AS totalBlanceWeight"
    " FROM (%2)");

// A balance: the stock-in total less the stock-out total, both formatted to at most `decimals`
// decimals (three, weights two), so their difference is a decimal of as many. The binary
// difference is rounded back to it: 5230.7 - 5000.35 is 230.35, not 230.349999999999 (which the
// grid would show, and the export write as text, which a sheet's SUM skips). A whole balance
// stays a whole number, 24 and not 24.0, in the NUMERIC column as in the one-item read.
QString balance(const char* in, const char* out, int decimals)
{
    return QStringLiteral("round(val(%1) - val(%2), %3)").arg(QLatin1String(in), QLatin1String(out)).arg(decimals);
}
const QString kQtyBalance = balance("totalImportQty", "totalExportQty", 3);
const QString kDefaultQtyBalance = balance("totalImportDefaultQty", "totalExportDefaultQty", 3);
const QString kWeightBalance = balance("totalImportWeight", "totalExportWeight", 2);

const QString kBalanceUpdate = QStringLiteral(
    "UPDATE temp_rpt_stock"
    " SET   totalBlanceQty = %1,"
    "       totalBlanceDefaultQty = %2,"
    "       totalBlanceWeight = %3 ").arg(kQtyBalance, kDefaultQtyBalance, kWeightBalance);

// The one-item read: the same sums for one goods item, both directions in one pass over its rows.
// Every part of it runs as a co-routine (no temporary table, no automatic index), so a read costs
// about what the two bare sums cost. The account test looks the head's account up in the bound list
// ",3,7,0," (its ids checked to be integers): an IN list would build a temporary table at every read,
// and the rows are found by the goods id alone. A direction without rows sums to Null, as in the rebuild.
const QString kOneItemRows = ReportScratch::GoodsColumns() + QStringLiteral(
    " vbformat(s.inPieces, '#0.0##') AS totalImportQty,"
    " vbformat(s.inPieces / a.packQty, '#0.0##') AS totalImportDefaultQty,"
    " vbformat(s.inWeight, '#0.0#') AS totalImportWeight,"
    " vbformat(s.outPieces, '#0.0##') AS totalExportQty,"
    " vbformat(s.outPieces / a.packQty, '#0.0##') AS totalExportDefaultQty,"
    " vbformat(s.outWeight, '#0.0#') AS totalExportWeight"
    " FROM (SELECT SUM(iif(k = 0, p, NULL)) AS inPieces, SUM(iif(k = 0, w, NULL)) AS inWeight,"
    "       SUM(iif(k = 1, p, NULL)) AS outPieces, SUM(iif(k = 1, w, NULL)) AS outWeight"
    "       FROM (SELECT 0 AS k, d.qty * d.packQty AS p, d.qty * d.weight AS w"
    "             FROM tb_rk_detail AS d JOIN tb_rk_head AS h ON d.headId = h.id"
    "             WHERE h.ispass = 1 AND instr(@accountList, ',' || h.accountId || ',') > 0 AND d.goodsId = @goodsId"
    "             UNION ALL"
    "             SELECT 1, d.qty * d.packQty, d.qty * d.weight"
    "             FROM tb_ck_detail AS d JOIN tb_ck_head AS h ON d.headId = h.id"
    "             WHERE h.ispass = 1 AND instr(@accountList, ',' || h.accountId || ',') > 0 AND d.goodsId = @goodsId)) AS s"
    " CROSS JOIN tb_goods_detail AS a"
    " JOIN tb_goods_head AS b ON a.headId = b.id"
    " LEFT JOIN tb_dictionary AS t ON t.id = b.goodsTypeId"
    " WHERE a.isDefault = 1 AND b.id = @goodsId");

// It gives the values the rebuild stores: the zero update's totals as texts, the balances as the
// NUMERIC column keeps them (24, not 24.0).
const QString kOneItemZeroed = QStringLiteral(
    "SELECT id,goodsTypeId,goodsTypeName,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,status,isDefault,unit,"
    " CAST(iif(val(totalImportQty)=0,0,totalImportQty) AS TEXT) AS totalImportQty,"
    " CAST(iif(val(totalImportDefaultQty)=0,0,totalImportDefaultQty) AS TEXT) AS totalImportDefaultQty,"
    " CAST(iif(val(totalImportWeight)=0,0,totalImportWeight) AS TEXT) AS totalImportWeight,"
    " CAST(iif(val(totalExportQty)=0,0,totalExportQty) AS TEXT) AS totalExportQty,"
    " CAST(iif(val(totalExportDefaultQty)=0,0,totalExportDefaultQty) AS TEXT) AS totalExportDefaultQty,"
    " CAST(iif(val(totalExportWeight)=0,0,totalExportWeight) AS TEXT) AS totalExportWeight"
    " FROM (%1)");
// %1 is kOneItemZeroed over kOneItemRows, %2 to %4 the balances.
const QString kOneItem = QStringLiteral(
    "SELECT id,goodsTypeId,goodsTypeName,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,status,isDefault,unit,"
    "totalImportQty,totalImportDefaultQty,totalImportWeight,totalExportQty,totalExportDefaultQty,totalExportWeight,"
    " CAST(%2 AS NUMERIC) AS totalBlanceQty,"
    " CAST(%3 AS NUMERIC) AS totalBlanceDefaultQty,"
    " CAST(%4 AS NUMERIC) AS totalBlanceWeight"
    " FROM (%1)");


QString ledgerRows()
{
    return ReportScratch::DefaultUnitRows(
        kLedgerTotals,
        kLedgerJoins.arg(ReportScratch::DirectionSums(QStringLiteral("tb_rk_detail"), QStringLiteral("tb_rk_head"), QString()),
                         ReportScratch::DirectionSums(QStringLiteral("tb_ck_detail"), QStringLiteral("tb_ck_head"), QString())));
}

}  // namespace

ConditionList dal_rpt_stock::LedgerConditions(const QString& goodsTypeName, const QString& keyword, bool includeZero)
{
    return GoodsConditions(goodsTypeName, keyword, includeZero ? QString() : QStringLiteral("totalBlanceQty"));
}

// The ledger's columns: the grid's in their order (the item's own merged over both header rows,
// then pieces, weight and default units, each in, out and balance under its group caption; columns
// 4 to 19 grow by their share of the width above 16470 twips), the export's 17 with captions of
// their own, then the sort keys no column shows. Every column of the scratch table sorts.
const ReportColumns& dal_rpt_stock::Columns()
{
    using C = ReportColumn;
    using K = SortKind;
    const HeaderColour pieces{ReportRgb(255, 224, 192), ReportRgb(0, 0, 0)};
    const HeaderColour units{ReportRgb(0, 128, 128), ReportRgb(255, 255, 255)};
    static const QList<ReportColumn> rows{
        C::Grid("^序号 ", "", K::None).Merge(),
        C::Grid("^选中 ", "", K::None).Hide().Merge(),
        C::Grid("^ID   ", "id", K::Plain).Hide().Merge(),
        C::Grid("^状态    ", "status", K::Text).Pictures(ReportColumns::GoodsStatePictures()).Merge().Export(1),
        C::Grid("<货品类别     ", "goodsTypeName", K::Text).Width(1260, 0.05).Merge().Export(2),
        C::Grid("<货品编码     ", "goodsCode", K::Text).Width(1260, 0.05).Merge().Focus().Export(3),
        C::Grid("<货品名称       ", "goodsName", K::Text).Width(1440, 0.1).Merge().Export(4),
        C::Grid("<描述          ", "goodsDesc", K::Text).Width(1350, 0.1).Merge().Export(5),
        C::Grid(">上限   ", "upqty", K::Number).Width(720, 0.05).Merge().Export(6),
        C::Grid(">下限   ", "downqty", K::Number).Width(720, 0.05).Merge().Export(7),
        C::Grid("^单位 ", "unit", K::Text).Width(540, 0.05).Merge().Export(8),
        C::Grid(">入库    ", "totalImportQty", K::Number).Width(810, 0.05).Group("小件汇总", pieces)
            .Export(9, "小件入库"),
        C::Grid(">出库    ", "totalExportQty", K::Number).Width(810, 0.1).Group("小件汇总", pieces)
            .Export(10, "小件出库"),
        C::Grid(">库存    ", "totalBlanceQty", K::Number).Width(810, 0.1).Group("小件汇总", pieces)
            .Export(11, "小件库存"),
        C::Grid(">入库    ", "totalImportWeight", K::Number).Width(810, 0.05).Group("重量汇总")
            .Export(12, "入库重量"),
        C::Grid(">出库    ", "totalExportWeight", K::Number).Width(810, 0.05).Group("重量汇总")
            .Export(13, "出库重量"),
        C::Grid(">库存    ", "totalBlanceWeight", K::Number).Width(810, 0.05).Group("重量汇总")
            .Export(14, "库存重量"),
        C::Grid(">入库    ", "totalImportDefaultQty", K::Number).Width(810, 0.05).Group("默认件数", units)
            .Export(15, "默认件数入库"),
        C::Grid(">出库    ", "totalExportDefaultQty", K::Number).Width(810, 0.05).Group("默认件数", units)
            .Export(16, "默认件数出库"),
        C::Grid(">库存    ", "totalBlanceDefaultQty", K::Number).Width(810, 0.05).Group("默认件数", units)
            .Export(17, "默认件数库存"),
        C::Key("goodsTypeId", K::Plain),
        C::Key("pinyin", K::Text),
        C::Key("isDefault", K::Plain),
    };
    static const ReportColumns columns(rows, ColumnSide::Both, 16470);
    return columns;
}

const ReportTable& dal_rpt_stock::Table()
{
    static const ReportTable table = ReportTable::Of(kTable, kFullColumns, Columns());
    return table;
}

dal_rpt_stock::dal_rpt_stock() : ReportScratch(Table()) {}

QString dal_rpt_stock::OrderClause(const QString& field, bool isDesc)
{
    return ReportScratch::OrderClause(Table(), field, isDesc);
}

m_DBresult dal_rpt_stock::insert_temp_rpt_stock(const QString& str_JoinAccountTypeId)
{
    return Rebuild([&](KeyValue& batch) {
        const Params accounts{{QStringLiteral("@accountId"), SqlValue::IdList(str_JoinAccountTypeId)}};
        batch.AddItem(kDeleteAll);
        batch.AddItem(kInsertHead.arg(kFullColumns, ledgerRows()), accounts);
        batch.AddItem(ZeroUpdate(kTable, {QStringLiteral("totalImportQty"), QStringLiteral("totalImportDefaultQty"),
                                          QStringLiteral("totalImportWeight"), QStringLiteral("totalExportQty"),
                                          QStringLiteral("totalExportDefaultQty"), QStringLiteral("totalExportWeight")}));
        batch.AddItem(kBalanceUpdate);
    });
}

m_rptRecordSet dal_rpt_stock::GetListForCondition(const ConditionList& ilstPara, const QString& str_JoinAccountTypeId,
                                                  const m_PageInfor& objM_PageInfor, const QString& str_sql,
                                                  const QString& str_Criteria)
{
    return ListAfter(insert_temp_rpt_stock(str_JoinAccountTypeId), ilstPara, str_Criteria, objM_PageInfor, str_sql);
}

RecordsetPtr dal_rpt_stock::GetDataTable(const QString& /*str_JoinAccountTypeId*/, const ConditionSql& str_condition,
                                         const m_PageInfor* sort, bool isExportExcel)
{
    return Rows(str_condition, sort, isExportExcel);
}

DataRecordNode dal_rpt_stock::GetDetailRowNode(const QString& str_JoinAccountTypeId, const ConditionSql& str_condition,
                                               const m_PageInfor* objM_PageInfor, const QString& str_templeteName)
{
    (void)str_JoinAccountTypeId;
    return PrintRows(str_condition, objM_PageInfor, str_templeteName);
}

RecordsetPtr dal_rpt_stock::GetStockQtyForGoodCode(const QString& str_JoinAccountTypeId, int int_goodsId)
{
    Prepare(true);
    const SqlValue accounts = SqlValue::IdList(str_JoinAccountTypeId);
    QStringList ids;
    for (const qint64 id : accounts.ids())
        ids << QString::number(id);
    const QString accountList = QLatin1Char(',') + ids.join(QLatin1Char(',')) + QLatin1Char(',');
    static const QString statement =
        kOneItem.arg(kOneItemZeroed.arg(kOneItemRows), kQtyBalance, kDefaultQtyBalance, kWeightBalance);
    return Connection()->Execute(statement,
                                 {{QStringLiteral("@accountList"), accountList},
                                  {QStringLiteral("@goodsId"), int_goodsId}});
}
