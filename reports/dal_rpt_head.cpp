#include "dal_rpt_head.h"

#include "ProcessFuntion.h"
#include "m_SysVar.h"
#include "sqlHelper.h"

namespace {

// "id,accountId,...": the columns of both scratch tables, the partner's two in places 8 and 11.
QString fullColumns(const BillDirection& bills)
{
    return QStringLiteral("id,accountId,accountName,billNo,ubillNo,utypeId,utype,%1,ispass,passName,%2,remark,creator,"
                          "createTime,updateLastUser,updateLastTime,userId,totalItemRow,rowsCount,totalQty,totalAmount")
        .arg(QLatin1String(bills.partnerIdColumn), QLatin1String(bills.partnerNameColumn));
}

// The 11 columns of the Excel export, in the order of its captions (account before state).
QString exportColumns(const BillDirection& bills)
{
    return QStringLiteral("accountName,passName,billNo,ubillNo,utype,%1,totalItemRow,totalAmount,remark,creator,createTime")
        .arg(QLatin1String(bills.partnerNameColumn));
}

ReportTable reportTable(const QString& table, const BillDirection& bills)
{
    const QString partnerId = QLatin1String(bills.partnerIdColumn);
    const QString partnerName = QLatin1String(bills.partnerNameColumn);
    ReportTable t{table, fullColumns(bills), exportColumns(bills),
                  ReportTable::SortMap({"accountName", "billNo", "ubillNo", "utype", partnerName, "passName", "remark",
                                        "creator", "updateLastUser", "totalItemRow"},
                                       {"id", "accountId", "utypeId", partnerId, "ispass", "createTime",
                                        "updateLastTime", "userId", "rowsCount"},
                                       {"totalQty", "totalAmount"})};
    // The list's first order names two fields with the first one's direction fixed: the asked
    // direction goes to the bill date only. The approval text follows the flag ("未审核" for 0 sorts
    // before "已审核" in the text order), so the flag gives the texts' order without comparing texts.
    t.sort.insert(dal_rpt_billHead::kDefaultSort.toLower(), QStringLiteral("iif(ispass = 0, 0, 1) asc, createTime"));
    return t;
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

// An amount worth zero reads 0; a bill without rows keeps its empty amount (val() reads it as 0).
const QString kZeroUpdate = QStringLiteral(
    "UPDATE %1 SET totalAmount = 0 WHERE totalAmount IS NOT NULL AND val(totalAmount) = 0");

}  // namespace

const QString dal_rpt_billHead::kDefaultSort = QStringLiteral("passName asc,createTime");

const BillListDirection& StockInBillList()
{
    static const BillListDirection d{kStockInBills, QStringLiteral("inPrice"),
                                     reportTable(QStringLiteral("temp_rpt_rkHead"), kStockInBills)};
    return d;
}

const BillListDirection& StockOutBillList()
{
    static const BillListDirection d{kStockOutBills, QStringLiteral("salePrice"),
                                     reportTable(QStringLiteral("temp_rpt_ckHead"), kStockOutBills)};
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

DataRecordNode dal_rpt_billHead::GetDetailRowNode(const ConditionSql& str_condition, const m_PageInfor* objM_PageInfor,
                                                  const QString& str_templeteName)
{
    return PrintRows(str_condition, objM_PageInfor, str_templeteName);
}
