/*
 * Builds the stock-in and stock-out summaries' direction descriptions from one shared column list,
 * and rebuilds each instance's scratch table from that direction's bills. makeDirection derives
 * the three total column names from a prefix and ties the bill tables, the side's columns and the
 * scratch table together. StockIn and StockOut each build theirs once, on first use. insert_temp
 * queues a delete, an insert-select and a zero update as one batch for Rebuild.
 * GetListForCondition rebuilds before it reads keys, while GetDataTable and GetDetailRowNode read
 * whatever the last rebuild left.
 */
#include "dal_rpt_sum.h"

#include "ProcessFuntion.h"
#include "sqlHelper.h"

namespace {

// The summaries' columns, both directions: the grid's in their order (every header merged over both
// rows, the three totals under the report's caption; columns 5 to 13 grow by their share of the width
// above 13620 twips), the export's 11 by their places, then the sort keys no column shows. Every
// column of the scratch tables sorts.
const QList<ReportColumn>& sumColumns()
{
    using C = ReportColumn;
    using K = SortKind;
    // The back and fore colours given to the group captions of all six total columns.
    const HeaderColour total{ReportRgb(255, 224, 192), ReportRgb(0, 0, 0)};
    // Built once, on the first call. The downqty pair and each total pair are written once per
    // side with In()/Out() and share an export place; makeDirection passes its side to
    // ReportColumns along with this whole list.
    static const QList<ReportColumn> rows{
        C::Grid("^序号 ", "", K::None).Merge(),
        C::Grid("^选中 ", "", K::None).Hide().Merge(),
        C::Grid("^ID   ", "", K::None).Hide().Merge(),
        C::Grid("^状态    ", "status", K::Text).Pictures(ReportColumns::GoodsStatePictures()).Width(810, 0).Merge()
            .Export(1),
        C::Grid("<货品类别    ", "goodsTypeName", K::Text).Width(1170, 0).Merge().Export(2),
        C::Grid("<货品编码       ", "goodsCode", K::Text).Width(1440, 0.1).Merge().Focus().Export(3),
        C::Grid("<货品名称          ", "goodsName", K::Text).Width(1710, 0.3).Merge().Export(4),
        C::Grid("<描述              ", "goodsDesc", K::Text).Width(1710, 0.2).Merge().Export(5, "规格"),
        C::Grid(">上限    ", "upqty", K::Number).Width(810, 0.05).Merge().Export(6),
        C::Grid(">下限    ", "downqty", K::Number).Width(810, 0.05).Merge().Export(7).In(),
        C::Grid(">下限    ", "downqty", K::Number).Width(810, 0.05).Merge().Export(7, "下库").Out(),
        C::Grid("^单位 ", "unit", K::Text).Width(540, 0).Merge().Export(8),
        C::Grid(">小件汇总    ", "totalImportQty", K::Number).Width(1170, 0.1).Merge().Group("入库汇总", total)
            .Export(9).In(),
        C::Grid(">小件汇总    ", "totalExportQty", K::Number).Width(1170, 0.1).Merge().Group("出库汇总", total)
            .Export(9).Out(),
        C::Grid(">重量汇总    ", "totalImportWeight", K::Number).Width(1170, 0.1).Merge().Group("入库汇总", total, {})
            .Export(10).In(),
        C::Grid(">重量汇总    ", "totalExportWeight", K::Number).Width(1170, 0.1).Merge().Group("出库汇总", total, {})
            .Export(10).Out(),
        C::Grid(">默认件数    ", "totalImportDefaultQty", K::Number).Width(1170, 0.1).Merge().Group("入库汇总", total)
            .Export(11).In(),
        C::Grid(">默认件数    ", "totalExportDefaultQty", K::Number).Width(1170, 0.1).Merge().Group("出库汇总", total)
            .Export(11).Out(),
        C::Key("id", K::Plain),
        C::Key("goodsTypeId", K::Plain),
        C::Key("pinyin", K::Text),
        C::Key("isDefault", K::Plain),
    };
    // A reference to the function-local static, which lives for the rest of the program.
    return rows;
}

// The prefix "totalImport" gives totalImportQty, totalImportDefaultQty and totalImportWeight,
// which are the fields of the stock-in total columns in sumColumns.
SumDirection makeDirection(const BillDirection& bills, const QString& table, const QString& prefix, ColumnSide side)
{
    const QString qty = prefix + QStringLiteral("Qty");
    const QString defaultQty = prefix + QStringLiteral("DefaultQty");
    const QString weight = prefix + QStringLiteral("Weight");
    // The trailing comma lets the three totals be appended directly. The insert names the columns
    // in this order, so the select must give its values in the same order.
    const QString goods = QStringLiteral("id,goodsTypeId,goodsTypeName,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,"
                                         "status,isDefault,unit,");
    // The totals come last, as qty, defaultQty, weight, which is the order of the %1, %2 and %3
    // aliases in kTotals.
    const QString full = goods + qty + QLatin1Char(',') + defaultQty + QLatin1Char(',') + weight;
    // 13620 is the width in twips above which the growing columns take their shares.
    const ReportColumns columns(sumColumns(), side, 13620);
    // The scratch table's name, its full column list and the side's columns travel together for
    // the insert and for later reads and sorts.
    return SumDirection{bills, columns, ReportTable::Of(table, full, columns), qty, defaultQty, weight};
}

// The three totals of a summary row, formatted, from the direction's sums per goods item ("s"):
// the default units are the item's pieces over the default unit's packQty (a packQty of 0 or Null
// gives Null, read as 0 by the zero update). Each default-unit row of an item gets the item's sums.
const QString kTotals = QStringLiteral(
    " vbformat(s.pieces, '#0.0##') AS %1,"
    " vbformat(s.pieces / a.packQty, '#0.0##') AS %2,"
    " vbformat(s.weight, '#0.0#') AS %3");
// LEFT JOIN, so an item with no counted bill rows keeps its row with Null sums, which the zero
// update later turns into 0.
const QString kSumsJoin = QStringLiteral(" LEFT JOIN (%1) AS s ON s.goodsId = b.id");

// The sum conditions' parameters are rendered under this prefix, then appended to the same Params
// that already hold "@accountId".
const QString kSumPrefix = QStringLiteral("@sum");

// The rebuild's select: the account list bound as "@accountId", the rendered sum conditions inside
// the sums.
QString rebuildSelect(const SumDirection& d, const ConditionSql& sums)
{
    // The sum conditions' SQL goes inside DirectionSums, so it filters bill rows before they are
    // summed, not the summary rows afterwards.
    return ReportScratch::DefaultUnitRows(
        kTotals.arg(d.qty, d.defaultQty, d.weight),
        kSumsJoin.arg(ReportScratch::DirectionSums(QLatin1String(d.bills.detailTable), QLatin1String(d.bills.headTable),
                                                   sums.sql)));
}

}  // namespace

// Built once, on the first call, from the stock-in bill tables, temp_rpt_rkSum and the prefix
// "totalImport".
const SumDirection& dal_rpt_sum::StockIn()
{
    static const SumDirection d = makeDirection(kStockInBills, QStringLiteral("temp_rpt_rkSum"),
                                                QStringLiteral("totalImport"), ColumnSide::StockIn);
    return d;
}

// Built once, on the first call, from the stock-out bill tables, temp_rpt_ckSum and the prefix
// "totalExport".
const SumDirection& dal_rpt_sum::StockOut()
{
    static const SumDirection d = makeDirection(kStockOutBills, QStringLiteral("temp_rpt_ckSum"),
                                                QStringLiteral("totalExport"), ColumnSide::StockOut);
    return d;
}

// Only a reference is kept, so the direction must outlive the instance; the statics from StockIn
// and StockOut do.
dal_rpt_sum::dal_rpt_sum(const SumDirection& direction) : ReportScratch(direction.table), m_direction(direction) {}

ConditionList dal_rpt_sum::GoodsConditions(const SumDirection& d, const QString& goodsTypeName, const QString& keyword,
                                           bool includeZero)
{
    // An empty field means no zero test. Otherwise the pieces column is the one tested, for
    // example totalImportQty.
    return ReportScratch::GoodsConditions(goodsTypeName, keyword, includeZero ? QString() : d.qty);
}

ConditionList dal_rpt_sum::SumConditions(const SumDirection& d, const QString& partnerText, const QString& typeTag,
                                         const QDate& from, const QDate& to)
{
    // For example "tb_rk_head.", prefixed to every field name below.
    const QString head = QLatin1String(d.bills.headTable) + QLatin1Char('.');
    ConditionList list;
    // A whitespace-only text adds no condition. When it does count, the untrimmed text is what
    // goes to "like".
    if (!partnerText.trimmed().isEmpty())
        list << m_condition(head + QLatin1String(d.bills.partnerNameColumn), QStringLiteral("like"), SqlValue(partnerText));
    if (!typeTag.trimmed().isEmpty()) {
        bool isId = false;
        // A tag that reads as a whole number is compared as an integer ("12" → 12); any other tag
        // is compared as its trimmed text (" A1 " → "A1").
        const qint64 id = typeTag.trimmed().toLongLong(&isId);
        list << m_condition(head + QStringLiteral("utypeId"), QStringLiteral("="),
                            isId ? SqlValue(id) : SqlValue(typeTag.trimmed()));
    }
    // Bill dates are stored as "yyyy-MM-dd" texts: whole days compare as texts, both ends included.
    if (from.isValid())
        list << m_condition(head + QStringLiteral("createTime"), QStringLiteral(">="),
                            SqlValue(from.toString(Qt::ISODate)));
    // Uses "<=" on the day text, so bills dated on the last day are counted.
    if (to.isValid())
        list << m_condition(head + QStringLiteral("createTime"), QStringLiteral("<="), SqlValue(to.toString(Qt::ISODate)));
    return list;
}

m_DBresult dal_rpt_sum::insert_temp(const QString& str_JoinAccountTypeId, const ConditionList& ilstParaSum)
{
    const SumDirection& d = m_direction;
    // The lambda only fills the batch; Rebuild runs it.
    return Rebuild([&](KeyValue& batch) {
        const ConditionSql sums = sqlHelper::GetConditionSql(ilstParaSum, kSumPrefix);
        // The account list as typed, for example "3,7,0", is bound as a list of ids.
        Params params{{QStringLiteral("@accountId"), SqlValue::IdList(str_JoinAccountTypeId)}};
        params.Append(sums.params);
        // Deleting first means no rows from the previous rebuild remain beside the new ones.
        batch.AddItem(QStringLiteral("delete from ") + d.table.table);
        batch.AddItem(QStringLiteral("insert into ") + d.table.table + QStringLiteral("( ") + d.table.fullColumns
                          + QStringLiteral(") ") + rebuildSelect(d, sums),
                      params);
        // Runs after the insert, so Null totals from the left join or a zero packQty end up as 0.
        batch.AddItem(ZeroUpdate(d.table.table, {d.qty, d.defaultQty, d.weight}));
    });
}

m_rptRecordSet dal_rpt_sum::GetListForCondition(const ConditionList& ilstPara, const ConditionList& ilstParaSum,
                                                const QString& str_JoinAccountTypeId, const m_PageInfor& objM_PageInfor,
                                                const QString& str_sql, const QString& str_Criteria)
{
    m_rptRecordSet result;
    const m_DBresult rebuilt = insert_temp(str_JoinAccountTypeId, ilstParaSum);
    // A failed rebuild returns only its message: no recordset, a count of 0 and an empty
    // condition.
    if (!rebuilt.isResult) {
        result.str_MsgBox = rebuilt.str_MsgBox;
        return result;
    }
    // Only the goods conditions filter the rows read; the sum conditions have already been applied
    // inside the totals.
    return KeyedResult(sqlHelper::GetConditionSql(ilstPara), str_Criteria, objM_PageInfor, str_sql);
}

RecordsetPtr dal_rpt_sum::GetDataTable(const QString& /*str_JoinAccountTypeId*/, const ConditionList& /*ilstParaSum*/,
                                       const ConditionSql& str_condition, const m_PageInfor* sort, bool isExportExcel)
{
    // The account list and the sum conditions are ignored; the rows are those of the last rebuild.
    return Rows(str_condition, sort, isExportExcel);
}

DataRecordNode dal_rpt_sum::GetDetailRowNode(const QString& /*str_JoinAccountTypeId*/,
                                             const ConditionList& /*ilstParaSum*/, const ConditionSql& str_condition,
                                             const m_PageInfor* objM_PageInfor, const QString& str_templeteName)
{
    // Reads the same rows as GetDataTable, shaped by the named print template.
    return PrintRows(str_condition, objM_PageInfor, str_templeteName);
}
