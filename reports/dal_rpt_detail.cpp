#include "dal_rpt_detail.h"

#include "BillDirection.h"
#include "ProcessFuntion.h"
#include "ReportConnection.h"
#include "m_SysVar.h"
#include "sqlHelper.h"

namespace {

// The columns of a detail table in the insert's order; %1 is the partner's id column, %2 its name
// column, %3 ",salePrice" on the stock-out side.
const QString kColumns = QStringLiteral(
    "id,headId,accountId,accountName,ispass,passName,billNo,ubillNo,utypeId,utype,%1,%2,userId,rowNo,goodsTypeId,"
    "goodsTypeName,goodsId,goodsCode,goodsDetailCode,goodsName,pinyin,goodsDesc,unit,inPrice%3,packQty,weight,qty,"
    "totalQty,totalDefaultQty,totalWeight,totalAmount,locationId,locationCode,lotNo,remark,creator,createTime");

// The detail lists' columns, both directions: the grid's in their order (the frame's three, then
// the state with its picture, the hidden bill id, the bill's and the line's fields), the export's
// 24 by their places (account before state; stock-out's purchase price neither shown nor exported),
// then the sort keys no column shows. Every column of the scratch tables sorts.
const QList<ReportColumn>& detailColumns()
{
    using C = ReportColumn;
    using K = SortKind;
    static const QList<ReportColumn> rows{
        C::Grid("^序号 ", "rowNo", K::Plain),
        C::Grid("^选中 ", "", K::None).Hide(),
        C::Grid("^ID   ", "id", K::Plain).Hide(),
        C::Grid("^状态     ", "passName", K::Text).Pictures(ReportColumns::BillStatePictures()).Export(2),
        C::Grid("<headId     ", "headId", K::Plain).Hide(),
        C::Grid("<账目标识      ", "accountName", K::Text).Focus().Export(1),
        C::Grid("<单据号码      ", "billNo", K::Text).Merge().Export(3),
        C::Grid("<自定义单号  ", "ubillNo", K::Text).Export(4),
        C::Grid("<入库类别 ", "utype", K::Text).Export(5).In(),
        C::Grid("<出库类别 ", "utype", K::Text).Export(5).Out(),
        C::Grid("<供应商名称     ", "supplierName", K::Text).Export(6).In(),
        C::Grid("<客户名称     ", "customerName", K::Text).Export(6).Out(),
        C::Grid("^货品类别 ", "goodsTypeName", K::Text).Export(7),
        C::Grid("<货品编码        ", "goodsCode", K::Text).Export(8),
        C::Grid("<goodsDetailCode", "goodsDetailCode", K::Text).Hide(),
        C::Grid("<货品名称       ", "goodsName", K::Text).Export(9),
        C::Grid("<描述      ", "goodsDesc", K::Text).Export(10),
        C::Grid("^单位 ", "unit", K::Text).Export(11),
        C::Grid(">内装数", "packQty", K::Plain).Export(12),
        C::Grid(">重量  ", "weight", K::Plain).Export(13),
        C::Grid(">价格    ", "inPrice", K::Number).Export(14).In(),
        C::Grid(">进价    ", "inPrice", K::Number).Hide().Out(),
        C::Grid(">售价    ", "salePrice", K::Number).Export(14).Out(),
        C::Grid(">数量    ", "qty", K::Plain).Export(15),
        C::Grid(">金额    ", "totalAmount", K::Number).Export(16),
        C::Grid(">小件数量", "totalQty", K::Plain).Hide().Export(17),
        C::Grid(">默认件数", "totalDefaultQty", K::Number).Hide().Export(18),
        C::Grid(">重量小计", "totalWeight", K::Plain).Export(19),
        C::Grid(">存放库位 ", "locationCode", K::Text).Export(20),
        C::Grid(">批次号    ", "lotNo", K::Text).Export(21),
        C::Grid("<备注     ", "remark", K::Text).Export(22),
        C::Grid("<建单人  ", "creator", K::Text).Export(23),
        C::Grid("<建单日期    ", "createTime", K::Plain).Export(24),
        C::Key("accountId", K::Plain),
        C::Key("ispass", K::Plain),
        C::Key("utypeId", K::Plain),
        C::Key("supplierId", K::Plain).In(),
        C::Key("customerId", K::Plain).Out(),
        C::Key("userId", K::Plain),
        C::Key("goodsTypeId", K::Plain),
        C::Key("goodsId", K::Plain),
        C::Key("pinyin", K::Text),
        C::Key("locationId", K::Plain),
    };
    return rows;
}

// The keyword's ten fields joined, a Null part read as empty (a missing pinyin, location or batch
// number hides no line); %1 the partner's name.
const QString kKeywordField = QStringLiteral(
    "ifnull(billNo,'')||ifnull(ubillNo,'')||ifnull(%1,'')||ifnull(goodsCode,'')||ifnull(goodsName,'')||"
    "ifnull(pinyin,'')||ifnull(goodsDesc,'')||ifnull(goodsTypeName,'')||ifnull(locationCode,'')||ifnull(lotNo,'')");

// One line per bill row with its head (a row whose head is gone keeps its own fields, and any head
// condition drops it), the names looked up by primary key, and the raw totals. The default unit's
// pieces stay a scalar sub-select, so that an item with two default units never doubles a line and
// one without gives Null. %1 the detail table, %2 the head table, %3 the partner's id column, %4 its
// name column, %5 ", vbformat(a.salePrice, '#0.0##') AS salePrice" on the stock-out side, %6 the
// price of the amount, %7 the bill date as text.
const QString kLines = QStringLiteral(
    "SELECT a.id AS id,"
    " a.headId AS headId,"
    " b.accountId AS accountId,"
    " da.uname AS accountName,"
    " b.ispass AS ispass,"
    " iif(b.ispass = 0, '未审核', '已审核') AS passName,"
    " b.billNo AS billNo,"
    " b.ubillNo AS ubillNo,"
    " b.utypeId AS utypeId,"
    " du.uname AS utype,"
    " b.%3 AS %3,"
    " b.%4 AS %4,"
    " b.[userId] AS userId,"
    " a.rowNo AS rowNo,"
    " a.goodsTypeId AS goodsTypeId,"
    " a.goodsTypeName AS goodsTypeName,"
    " a.goodsId AS goodsId,"
    " a.goodsCode AS goodsCode,"
    " a.goodsDetailCode AS goodsDetailCode,"
    " a.goodsName AS goodsName,"
    " g.pinyin AS pinyin,"
    " a.goodsDesc AS goodsDesc,"
    " a.unit AS unit,"
    " vbformat(a.inPrice, '#0.0##') AS inPrice%5,"
    " a.packQty AS packQty,"
    " a.weight AS weight,"
    " a.qty AS qty,"
    " a.packQty * a.qty AS totalQty,"
    " vbformat(a.packQty * a.qty / (SELECT packQty FROM tb_goods_detail WHERE isDefault = 1 AND headId = a.goodsId),"
    "          '#0.0##') AS totalDefaultQty,"
    " a.weight * a.qty AS totalWeight,"
    " vbformat(a.%6 * a.qty, '#0.0##') AS totalAmount,"
    " a.[locationId] AS locationId,"
    " l.locationCode AS locationCode,"
    " a.lotNo AS lotNo,"
    " a.remark AS remark,"
    " b.creator AS creator,"
    " %7 AS createTime"
    " FROM %1 AS a"
    " LEFT JOIN %2 AS b ON a.headId = b.id"
    " LEFT JOIN tb_dictionary AS da ON da.id = b.accountId"
    " LEFT JOIN tb_dictionary AS du ON du.id = b.utypeId"
    " LEFT JOIN tb_goods_head AS g ON g.id = a.goodsId"
    " LEFT JOIN tb_location AS l ON l.id = a.locationId"
    " where 1=1 ");

// The insert reads the lines once (OFFSET 0 keeps them a single pass of their own, so no formatted
// value is made twice) and writes each total whose value is 0 as the plain 0: a number by its value
// (Null reads 0), a formatted text when it holds no digit other than 0 ("0.0", "-0.0", Null).
const QString kInsert = QStringLiteral(
    "insert into %1( %2) SELECT %3 FROM (%4 LIMIT -1 OFFSET 0)");

// A bill's private rows, the values its deletion compares, under the names of BillListedRow::Fields
// (%1 scratch table, %2/%3 partner id and name columns, %4 ",salePrice" on the stock-out side).
const QString kListed = QStringLiteral(
    "select id,rowNo,goodsId,goodsTypeName,goodsCode,goodsDetailCode,goodsName,goodsDesc,unit,packQty,weight,qty,"
    "inPrice%4,locationId,lotNo,remark,ispass,billNo,ubillNo,accountId,utypeId,%2 as partnerId,%3 as partnerName,"
    "userId,creator"
    " from %1 where headId=@id order by id");

const QString kBareTotals[] = {QStringLiteral("totalQty"), QStringLiteral("totalWeight")};
const QString kFormattedTotals[] = {QStringLiteral("totalDefaultQty"), QStringLiteral("totalAmount")};

QString zeroedSelect(const QString& columns)
{
    QStringList out;
    for (const QString& c : columns.split(QLatin1Char(','))) {
        if (c == kBareTotals[0] || c == kBareTotals[1])
            out << QStringLiteral("iif(ifnull(%1,0)=0,0,%1)").arg(c);
        else if (c == kFormattedTotals[0] || c == kFormattedTotals[1])
            out << QStringLiteral("iif(%1 GLOB '*[1-9]*',%1,0)").arg(c);
        else
            out << c;
    }
    return out.join(QLatin1Char(','));
}

DetailDirection makeDirection(const BillDirection& bills, const QString& table, bool hasSalePrice)
{
    const QString partnerName = QString::fromLatin1(bills.partnerNameColumn);
    const QString columns = kColumns.arg(QString::fromLatin1(bills.partnerIdColumn), partnerName,
                                         hasSalePrice ? QStringLiteral(",salePrice") : QString());
    const ReportColumns shown(detailColumns(), hasSalePrice ? ColumnSide::StockOut : ColumnSide::StockIn);
    return DetailDirection{bills, shown, ReportTable::Of(table, columns, shown), hasSalePrice,
                           kKeywordField.arg(partnerName)};
}

}  // namespace

dal_rpt_detail::dal_rpt_detail(const DetailDirection& direction)
    : ReportScratch(direction.table), m_direction(direction)
{
}

ConditionList dal_rpt_detail::HeadConditions(const QDate& dateFrom, const QDate& dateTo, const QString& accountTag,
                                             bool passed, bool notPassed)
{
    // The bill date is stored as "yyyy-MM-dd" text, so the bounds compare as text (the index serves).
    ConditionList list;
    if (dateFrom.isValid())
        list << m_condition(QStringLiteral("b.createTime"), QStringLiteral(">="),
                            SqlValue(dateFrom.toString(QStringLiteral("yyyy-MM-dd"))));
    if (dateTo.isValid())
        list << m_condition(QStringLiteral("b.createTime"), QStringLiteral("<="),
                            SqlValue(dateTo.toString(QStringLiteral("yyyy-MM-dd"))));
    if (!accountTag.trimmed().isEmpty())
        list << m_condition(QStringLiteral("b.accountId"), QStringLiteral("in"), SqlValue::IdList(accountTag + QLatin1Char('0')));
    list << m_condition(QStringLiteral("b.ispass"), QStringLiteral("in"),
                        SqlValue::IdList((passed ? QStringLiteral("1,") : QString())
                                         + (notPassed ? QStringLiteral("0,") : QString()) + QLatin1Char('3')));
    return list;
}

ConditionList dal_rpt_detail::ListConditions(const QString& goodsTypeName, const QString& billType,
                                             const QString& partnerName, const QString& goodsCode,
                                             const QString& keyword) const
{
    ConditionList list;
    if (!goodsTypeName.trimmed().isEmpty())
        list << m_condition(QStringLiteral("goodsTypeName"), QStringLiteral("="), SqlValue(goodsTypeName));
    if (!billType.trimmed().isEmpty())
        list << m_condition(QStringLiteral("utype"), QStringLiteral("="), SqlValue(billType));
    if (!partnerName.trimmed().isEmpty())
        list << m_condition(QString::fromLatin1(m_direction.bills.partnerNameColumn), QStringLiteral("like"),
                            SqlValue(partnerName));
    if (!goodsCode.trimmed().isEmpty())
        list << m_condition(QStringLiteral("goodsCode"), QStringLiteral("like"), SqlValue(goodsCode));
    if (!ProcessFuntion::IsBlank(keyword))
        list << m_condition(m_direction.keywordField, QStringLiteral("like"), SqlValue(keyword));
    return list;
}

m_DBresult dal_rpt_detail::RebuildRows(const ConditionList& ilstPara)
{
    return Rebuild([&](KeyValue& batch) {
        const QString format = SysVar.Sys_DateFormat;
        Params params;
        // The stored date is already "yyyy-MM-dd" text: its first ten characters are the format's text.
        QString date = QStringLiteral("substr(b.createTime, 1, 10)");
        if (format != QLatin1String("yyyy-MM-dd")) {
            date = QStringLiteral("vbformat(b.createTime, @dateFormat)");
            params.Add(QStringLiteral("@dateFormat"), SqlValue(format));
        }
        const ConditionSql conditions = sqlHelper::GetConditionSql(ilstPara);
        params.Append(conditions.params);
        const QString lines =
            kLines
                .arg(QString::fromLatin1(Direction().bills.detailTable), QString::fromLatin1(Direction().bills.headTable),
                     QString::fromLatin1(Direction().bills.partnerIdColumn),
                     QString::fromLatin1(Direction().bills.partnerNameColumn),
                     Direction().hasSalePrice ? QStringLiteral(", vbformat(a.salePrice, '#0.0##') AS salePrice") : QString(),
                     Direction().hasSalePrice ? QStringLiteral("salePrice") : QStringLiteral("inPrice"), date)
            + conditions.sql;
        batch.AddItem(QStringLiteral("delete from ") + Table().table);
        batch.AddItem(kInsert.arg(Table().table, Table().fullColumns, zeroedSelect(Table().fullColumns), lines), params);
    });
}

m_rptRecordSet dal_rpt_detail::GetListForCondition(const ConditionList& ilstInsertPara, const ConditionList& ilstPara,
                                                   const m_PageInfor& objM_PageInfor, const QString& str_sql,
                                                   const QString& str_Criteria)
{
    return ListAfter(RebuildRows(ilstInsertPara), ilstPara, str_Criteria, objM_PageInfor, str_sql);
}

RecordsetPtr dal_rpt_detail::GetDataTable(const ConditionSql& str_condition, const m_PageInfor* sort, bool isExportExcel)
{
    return Rows(str_condition, sort, isExportExcel);
}

DataRecordNode dal_rpt_detail::GetDetailRowNode(const ConditionSql& str_condition, const m_PageInfor* objM_PageInfor,
                                                const QString& str_templeteName)
{
    return PrintRows(str_condition, objM_PageInfor, str_templeteName);
}

BillListedRows dal_rpt_detail::Listed(int id)
{
    Prepare(false);
    const RecordsetPtr rs =
        Connection()->Execute(kListed.arg(Table().table, QLatin1String(m_direction.bills.partnerIdColumn),
                                          QLatin1String(m_direction.bills.partnerNameColumn),
                                          m_direction.hasSalePrice ? QStringLiteral(",salePrice") : QString()),
                              {{QStringLiteral("@id"), id}});
    BillListedRows lines;
    if (!rs)
        return lines;
    const std::vector<BillListedRow::Field>& fields = BillListedRow::Fields();
    for (int r = 0; r < rs->RecordCount(); ++r) {
        BillListedRow line;
        for (const BillListedRow::Field& f : fields)
            line.*f.value = rs->Value(r, rs->FieldIndex(QLatin1String(f.column)));
        lines << line;
    }
    return lines;
}

const DetailDirection& dal_rpt_rkDetail::Detail()
{
    static const DetailDirection d = makeDirection(kStockInBills, QStringLiteral("temp_rpt_rkDetail"), false);
    return d;
}

dal_rpt_rkDetail::dal_rpt_rkDetail() : dal_rpt_detail(Detail()) {}

const DetailDirection& dal_rpt_ckDetail::Detail()
{
    static const DetailDirection d = makeDirection(kStockOutBills, QStringLiteral("temp_rpt_ckDetail"), true);
    return d;
}

dal_rpt_ckDetail::dal_rpt_ckDetail() : dal_rpt_detail(Detail()) {}
