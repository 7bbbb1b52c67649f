#include "dal_rpt_billHead.h"

#include "ProcessFuntion.h"
#include "ReportConnection.h"
#include "m_SysVar.h"
#include "sqlHelper.h"

namespace {

// "id,accountId,...": the columns of both scratch tables in their order, as the insert below fills
// them (the partner's two in places 8 and 11).
QString fullColumns(const BillDirection& bills)
{
    return QStringLiteral("id,accountId,accountName,billNo,ubillNo,utypeId,utype,%1,ispass,passName,%2,remark,creator,"
                          "createTime,updateLastUser,updateLastTime,userId,totalItemRow,rowsCount,totalQty,totalAmount")
        .arg(QLatin1String(bills.partnerIdColumn), QLatin1String(bills.partnerNameColumn));
}

// The bill lists' columns, both directions: the grid's in their order (columns 4 to 13 grow by their
// share of the width above 13650 twips), the export's by their places (account before state), then
// the sort keys no column shows. Every column of the scratch tables sorts.
const QList<ReportColumn>& billListColumns()
{
    using C = ReportColumn;
    using K = SortKind;
    static const QList<ReportColumn> rows{
        C::Grid("^序号  ", "", K::None),
        C::Grid("^选中  ", "", K::None).Hide(),
        C::Grid("^ID   ", "id", K::Plain).Hide(),
        C::Grid("^状态     ", "passName", K::Text).Pictures(ReportColumns::BillStatePictures()).Export(2),
        C::Grid("<账目标识    ", "accountName", K::Text).Width(1170, 0.1).Focus().Export(1),
        C::Grid("<单据号码      ", "billNo", K::Text).Width(1350, 0.1).Merge().Export(3),
        C::Grid("<自定义单号    ", "ubillNo", K::Text).Width(1350, 0.1).Export(4),
        C::Grid("<入库类别  ", "utype", K::Text).Width(990, 0.05).Export(5).In(),
        C::Grid("<出库类别  ", "utype", K::Text).Width(990, 0.05).Export(5).Out(),
        C::Grid("<供应商名称         ", "supplierName", K::Text).Width(1800, 0.3).Export(6).In(),
        C::Grid("<客户名称         ", "customerName", K::Text).Width(1800, 0.3).Export(6).Out(),
        C::Grid("^单据项目 ", "totalItemRow", K::Text).Width(900, 0.05).Export(7),
        C::Grid(">单据金额  ", "totalAmount", K::Number).Width(990, 0.1).Export(8),
        C::Grid("<备注        ", "remark", K::Text).Width(1170, 0.1).Export(9),
        C::Grid("<建单人  ", "creator", K::Text).Width(810, 0.05).Export(10),
        C::Grid("<建单日期   ", "createTime", K::Plain).Width(1080, 0.05).Export(11),
        C::Key("accountId", K::Plain),
        C::Key("utypeId", K::Plain),
        C::Key("supplierId", K::Plain).In(),
        C::Key("customerId", K::Plain).Out(),
        C::Key("ispass", K::Plain),
        C::Key("updateLastUser", K::Text),
        C::Key("updateLastTime", K::Plain),
        C::Key("userId", K::Plain),
        C::Key("rowsCount", K::Plain),
        C::Key("totalQty", K::Number),
        // The list's first order names two fields with the first one's direction fixed: the asked
        // direction goes to the bill date only. The approval text follows the flag ("未审核" for 0
        // sorts before "已审核" in the text order), so the flag gives the texts' order without
        // comparing texts.
        C::Key(dal_rpt_billHead::kDefaultSort, "iif(ispass = 0, 0, 1) asc, createTime"),
    };
    return rows;
}

BillListDirection billList(const BillDirection& bills, const QString& price, const QString& table, ColumnSide side)
{
    const ReportColumns columns(billListColumns(), side, 13650);
    return BillListDirection{bills, price, columns, ReportTable::Of(table, fullColumns(bills), columns)};
}

// One row per head passing the conditions (%6, naming head columns without a prefix), joined to
// its rows' count and sums from one pass over the row table grouped by the head (one sequential
// read; looking each head's rows up by headId reads the rows' pages at random and takes three
// times as long over two years of bills); a head without rows keeps its row with the count 0 and
// empty totals. Rows go in by bill id, so that equal sort values keep the bills' order.
// %1 scratch table, %2 its columns, %3 head table, %4 row table, %5 price column, %7/%8 partner id
// and name columns.
const QString kInsert = QStringLiteral(
    "insert into %1( %2) "
    "SELECT a.id,"
    " a.accountId,"
    " ac.uname AS accountName,"
    " a.billNo,"
    " a.ubillNo,"
    " a.utypeId,"
    " ut.uname AS utype,"
    " a.%7,"
    " a.ispass,"
    " iif(a.ispass = 0, '未审核', '已审核') AS passName,"
    " a.%8,"
    " a.remark,"
    " a.creator,"
    " substr(a.createTime, 1, 10) AS createTime,"
    " a.updateLastUser,"
    " a.updateLastTime,"
    " a.userId,"
    " '1单' || ifnull(g.n, 0) || '项' AS totalItemRow,"
    " ifnull(g.n, 0) AS rowsCount,"
    " g.qty AS totalQty,"
    " vbformat(g.amount, '#0.0#') AS totalAmount"
    " FROM (SELECT * FROM %3 WHERE 1=1 %6) AS a"
    " LEFT JOIN tb_dictionary AS ac ON ac.id = a.accountId"
    " LEFT JOIN tb_dictionary AS ut ON ut.id = a.utypeId"
    " LEFT JOIN (SELECT headId, count(*) AS n, SUM(qty) AS qty, SUM(qty * %5) AS amount FROM %4 GROUP BY headId) AS g"
    " ON g.headId = a.id"
    " ORDER BY a.id");

// A bill's private row, its values a write of the bill compares, under the names of
// BillListedHead::Fields (%1 scratch table, %2/%3 partner id and name columns).
const QString kListed = QStringLiteral(
    "select ispass,billNo,ubillNo,accountId,utypeId,%2 as partnerId,%3 as partnerName,remark,updateLastTime,"
    "rowsCount,totalQty,totalAmount"
    " from %1 where id=@id");

// The list's own approval or withdrawal, written into the bill's private row (the text as the
// rebuild writes it).
const QString kPassed = QStringLiteral(
    "update %1 set ispass=@ispass,"
    " passName=iif(@ispass = 0, '未审核', '已审核'),"
    " updateLastUser=@updateLastUser,"
    " updateLastTime=@updateLastTime"
    " where id=@id");

// An amount worth zero reads 0; a bill without rows keeps its empty amount (val() reads it as 0).
const QString kZeroUpdate = QStringLiteral(
    "UPDATE %1 SET totalAmount = 0 WHERE totalAmount IS NOT NULL AND val(totalAmount) = 0");

}  // namespace

const QString dal_rpt_billHead::kDefaultSort = QStringLiteral("passName asc,createTime");

const BillListDirection& StockInBillList()
{
    static const BillListDirection d =
        billList(kStockInBills, QStringLiteral("inPrice"), QStringLiteral("temp_rpt_rkHead"), ColumnSide::StockIn);
    return d;
}

const BillListDirection& StockOutBillList()
{
    static const BillListDirection d =
        billList(kStockOutBills, QStringLiteral("salePrice"), QStringLiteral("temp_rpt_ckHead"), ColumnSide::StockOut);
    return d;
}

dal_rpt_billHead::dal_rpt_billHead(const BillListDirection& direction)
    : ReportScratch(direction.report), m_direction(direction)
{
}

ConditionList dal_rpt_billHead::HeadConditions(const QDate& from, const QDate& to, const QString& accountTag, bool pass,
                                               bool noPass)
{
    ConditionList list;
    const QString createTime = QStringLiteral("createTime");
    if (from.isValid())
        list << m_condition(createTime, QStringLiteral(">="), SqlValue(from.toString(SysVar.Sys_DateFormat)));
    if (to.isValid())
        list << m_condition(createTime, QStringLiteral("<="), SqlValue(to.toString(SysVar.Sys_DateFormat)));
    if (!accountTag.trimmed().isEmpty())
        list << m_condition(QStringLiteral("accountId"), QStringLiteral("in"),
                            SqlValue::IdList(accountTag.trimmed() + QLatin1Char('0')));
    const QString states = QLatin1String(pass ? "1," : "") + QLatin1String(noPass ? "0," : "") + QLatin1Char('3');
    list << m_condition(QStringLiteral("ispass"), QStringLiteral("in"), SqlValue::IdList(states));
    return list;
}

QString dal_rpt_billHead::KeywordField(const BillListDirection& direction)
{
    return QStringLiteral("ifnull(billNo,'')||ifnull(ubillNo,'')||ifnull(%1,'')").arg(direction.partnerName());
}

ConditionList dal_rpt_billHead::ListConditions(const BillListDirection& direction, const QString& typeName,
                                               const QString& partnerName, const QString& keyword)
{
    ConditionList list;
    if (!typeName.trimmed().isEmpty())
        list << m_condition(QStringLiteral("utype"), QStringLiteral("="), SqlValue(typeName));
    if (!partnerName.trimmed().isEmpty())
        list << m_condition(direction.partnerName(), QStringLiteral("like"), SqlValue(partnerName));
    if (!ProcessFuntion::IsBlank(keyword))
        list << m_condition(KeywordField(direction), QStringLiteral("like"), SqlValue(keyword));
    return list;
}

m_DBresult dal_rpt_billHead::insert_temp(const ConditionList& ilstPara)
{
    return Rebuild([&](KeyValue& batch) {
        const BillListDirection& d = m_direction;
        const ConditionSql heads = sqlHelper::GetConditionSql(ilstPara);
        batch.AddItem(QStringLiteral("delete from ") + d.report.table);
        batch.AddItem(kInsert.arg(d.report.table, d.report.fullColumns, QLatin1String(d.bills.headTable),
                                  QLatin1String(d.bills.detailTable), d.priceColumn, heads.sql,
                                  QLatin1String(d.bills.partnerIdColumn), d.partnerName()),
                      heads.params);
        batch.AddItem(kZeroUpdate.arg(d.report.table));
    });
}

m_rptRecordSet dal_rpt_billHead::GetListForCondition(const ConditionList& ilstInsertPara, const ConditionList& ilstPara,
                                                     const m_PageInfor& objM_PageInfor, const QString& str_sql,
                                                     const QString& str_Criteria)
{
    m_rptRecordSet result;
    const m_DBresult rebuilt = insert_temp(ilstInsertPara);
    if (!rebuilt.isResult) {
        result.str_MsgBox = rebuilt.str_MsgBox;
        return result;
    }
    return KeyedResult(sqlHelper::GetConditionSql(ilstPara), str_Criteria, objM_PageInfor, str_sql);
}

RecordsetPtr dal_rpt_billHead::GetDataTable(const ConditionSql& str_condition, const m_PageInfor* sort,
                                            bool isExportExcel)
{
    return Rows(str_condition, sort, isExportExcel);
}

std::optional<BillListedHead> dal_rpt_billHead::Listed(int id)
{
    Prepare(false);
    const BillListDirection& d = m_direction;
    const RecordsetPtr rs = Connection()->Execute(
        kListed.arg(d.report.table, QLatin1String(d.bills.partnerIdColumn), d.partnerName()),
        {{QStringLiteral("@id"), id}});
    if (!rs || rs->Eof())
        return std::nullopt;
    BillListedHead listed;
    for (const BillListedHead::Field& f : BillListedHead::Fields())
        listed.*f.value = rs->Fields(QLatin1String(f.column));
    return listed;
}

void dal_rpt_billHead::Passed(int id, int ispass, const QString& user, const QString& time)
{
    Prepare(false);
    Connection()->Execute(kPassed.arg(m_direction.report.table),
                          {{QStringLiteral("@id"), id},
                           {QStringLiteral("@ispass"), ispass},
                           {QStringLiteral("@updateLastUser"), user},
                           {QStringLiteral("@updateLastTime"), time}});
}

DataRecordNode dal_rpt_billHead::GetDetailRowNode(const ConditionSql& str_condition, const m_PageInfor* objM_PageInfor,
                                                  const QString& str_templeteName)
{
    return PrintRows(str_condition, objM_PageInfor, str_templeteName);
}
