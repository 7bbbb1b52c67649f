/*
 * Holds what every report data class shares. Static builders produce the goods rebuild SQL, and
 * each instance owns a lazily made ReportConnection and a private copy of its scratch table.
 * Prepare must run before any read so that the connection is open and the private table exists.
 * Rebuild prepares with a file check, lets the caller fill one batch and runs it. KeyedResult
 * collects the matching rowids in sort order and hands them to a KeyedRecordset that reads one row
 * per key.
 */
#include "ReportScratch.h"

#include "ProcessFuntion.h"
#include "ReportConnection.h"
#include "sqlHelper.h"

namespace {
// More keys than this are not made room for ahead (a table numbered otherwise than by its
// rebuild); they grow as they come.
constexpr qint64 kMostKeysAhead = qint64(1) << 27;
}  // namespace

ReportTable ReportTable::Of(const QString& table, const QString& fullColumns, const ReportColumns& columns)
{
    return ReportTable{table, fullColumns, columns.ExportColumns(), columns.SortMap()};
}

const QString ReportScratch::kKeywordField = QStringLiteral(
    "ifnull(goodsCode,'')||ifnull(goodsName,'')||ifnull(pinyin,'')||ifnull(goodsDesc,'')||ifnull(goodsTypeName,'')");

ConditionList ReportScratch::GoodsConditions(const QString& goodsTypeName, const QString& keyword,
                                             const QString& zeroField)
{
    ConditionList list;
    // The type name only needs to be non-empty after trimming, while the keyword is tested with
    // IsBlank.
    if (!goodsTypeName.trimmed().isEmpty())
        list << m_condition(QStringLiteral("goodsTypeName"), QStringLiteral("="), SqlValue(goodsTypeName));
    if (!ProcessFuntion::IsBlank(keyword))
        list << m_condition(kKeywordField, QStringLiteral("like"), SqlValue(keyword));
    // The field is wrapped in val(...) so that the test compares values, keeping negative totals.
    if (!zeroField.isEmpty())
        list << m_condition(QStringLiteral("val(") + zeroField + QLatin1Char(')'), QStringLiteral("<>"), SqlValue(0));
    return list;
}

QStringList ReportScratch::GoodsTypeNames()
{
    return sqlHelper::ReadTexts(QStringLiteral("select id,uname from tb_dictionary where (utype='goodsType') and (isstart=1)"
                                               " order by id,orderby"),
                                Params(), QStringLiteral("uname"));
}

const QString& ReportScratch::GoodsColumns()
{
    // Built once on first call. It ends in a comma, so a total column must follow before FROM, as
    // in DefaultUnitRows.
    static const QString columns = QStringLiteral(
        "SELECT b.id AS id,"
        " b.goodsTypeId AS goodsTypeId,"
        " t.uname AS goodsTypeName,"
        " b.goodsCode AS goodsCode,"
        " b.goodsName AS goodsName,"
        " b.goodsDesc AS goodsDesc,"
        " b.pinyin AS pinyin,"
        " b.upqty AS upqty,"
        " b.downqty AS downqty,"
        " b.status AS status,"
        " a.isDefault AS isDefault,"
        " a.unit AS unit,");
    return columns;
}

QString ReportScratch::DirectionSums(const QString& rowTable, const QString& headTable, const QString& conditions)
{
    // %1 is the row table and %2 the head table. conditions is appended straight after the WHERE
    // clause, so it must start with " and". @accountId stays a bound parameter.
    return QStringLiteral("SELECT %1.goodsId AS goodsId,"
                          " SUM(%1.qty * %1.packQty) AS pieces,"
                          " SUM(%1.qty * %1.weight) AS weight"
                          " FROM %1"
                          " JOIN %2 ON %1.headId = %2.id"
                          " WHERE %2.ispass = 1 AND %2.accountId IN (@accountId)")
               .arg(rowTable, headTable)
           + conditions + QStringLiteral(" GROUP BY ") + rowTable + QStringLiteral(".goodsId");
}

QString ReportScratch::DefaultUnitRows(const QString& totals, const QString& joins)
{
    // totals must not begin with a comma, because GoodsColumns already ends with one. joins goes
    // after the fixed joins and before the WHERE clause.
    return GoodsColumns() + totals
           + QStringLiteral(" FROM tb_goods_detail AS a"
                            " LEFT JOIN tb_goods_head AS b ON a.headId = b.id"
                            " LEFT JOIN tb_dictionary AS t ON t.id = b.goodsTypeId")
           + joins + QStringLiteral(" WHERE a.isDefault = 1");
}

QString ReportScratch::ZeroUpdate(const QString& table, const QStringList& totals)
{
    QStringList sets;
    // For example, the totals {pieces} give "UPDATE t SET pieces =iif(val(pieces)=0,0,pieces)".
    for (const QString& c : totals)
        sets << c + QStringLiteral(" =iif(val(") + c + QStringLiteral(")=0,0,") + c + QLatin1Char(')');
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QLatin1Char(','));
}

// Only a reference to table is kept, so the ReportTable passed in must outlive this object.
ReportScratch::ReportScratch(const ReportTable& table) : m_table(table) {}

QString ReportScratch::OrderClause(const ReportTable& table, const QString& field, bool isDesc)
{
    // A blank or whitespace-only field gives no ORDER BY at all.
    if (field.trimmed().isEmpty())
        return QString();
    // The lookup trims and lower-cases, so "GoodsCode " finds "goodscode". Only expressions from
    // the sort list ever reach the SQL.
    const auto it = table.sort.constFind(field.trimmed().toLower());
    if (it == table.sort.constEnd())
        throw DbError(QStringLiteral("no such column: %1").arg(field));
    const QString dir = isDesc ? QStringLiteral(" desc ") : QStringLiteral(" asc ");
    // rowid breaks ties in the same direction, so rows with equal keys keep one order from search
    // to search. For example, a descending field gives " order by <expr> desc , rowid desc ".
    return QStringLiteral(" order by ") + *it + dir + QStringLiteral(", rowid") + dir;
}

std::shared_ptr<ReportConnection> ReportScratch::Connection()
{
    // The connection is made on first use. The shared pointer is also handed to each
    // KeyedRecordset this class builds.
    if (!m_connection)
        m_connection = std::make_shared<ReportConnection>();
    return m_connection;
}

void ReportScratch::Prepare(bool check)
{
    const std::shared_ptr<ReportConnection> c = Connection();
    // A rebuild, called with check set, always re-runs MakeCurrent. Reads call it only when the
    // connection is closed.
    if (check || !c->IsOpen())
        c->MakeCurrent();
    c->EnsurePrivateTable(m_table.table);
}

m_DBresult ReportScratch::Rebuild(const std::function<void(KeyValue& batch)>& fill)
{
    // batch is declared outside the try so that it survives to RunBatch.
    KeyValue batch;
    try {
        // A DbError from Prepare or from fill becomes a failed m_DBresult carrying the engine's
        // text. RunBatch below is outside the try.
        Prepare(true);
        fill(batch);
    } catch (const DbError& e) {
        m_DBresult failed;
        failed.str_MsgBox = e.description();
        return failed;
    }
    // m_connection is set here because Prepare ran without throwing.
    return m_connection->RunBatch(batch);
}

m_rptRecordSet ReportScratch::KeyedResult(const ConditionSql& condition, const QString& str_Criteria,
                                          const m_PageInfor& sort, const QString& str_sql)
{
    m_rptRecordSet result;
    Prepare(false);
    // condition.sql and str_Criteria follow "where 1=1", so each must be empty or start with "
    // and".
    const QString sql = QStringLiteral("select rowid from ") + m_table.table + QStringLiteral(" where 1=1 ")
                        + condition.sql + str_Criteria + OrderClause(sort.str_orderBy, sort.isDesc);
    // The keys are given room for every row of the private table at once: grown step by step, each
    // step would copy them and leave the step before behind in memory, several times their size
    // for a search of all the rows. The rebuild numbers the rows from 1, so the highest rowid is
    // their count.
    qint64 rowsInTable = 0;
    // rowsInTable stays 0 when the callback never runs, and then nothing is reserved.
    m_connection->ForEach(QStringLiteral("select max(rowid) from ") + m_table.table, Params(),
                          [&rowsInTable](const ReportRow& row) { rowsInTable = row.Int(0); });
    QVector<qint64> keys;
    // The cap of 2^27 stops a table with gaps in its rowids from reserving a huge block.
    if (rowsInTable > 0 && rowsInTable <= kMostKeysAhead)
        keys.reserve(rowsInTable);
    m_connection->ForEach(sql, condition.params, [&keys](const ReportRow& row) { keys.append(row.Int(0)); });
    // When few rows match, for example 10 of 100000, squeeze gives back the unused reserved room.
    if (keys.size() < keys.capacity())
        keys.squeeze();
    // A blank str_sql reads every column through "select " followed by fullColumns.
    const QString head = ProcessFuntion::IsBlank(str_sql) ? QStringLiteral("select ") + m_table.fullColumns : str_sql;
    result.recordCount = int(keys.size());
    // Each key is later bound to @key, and the statement fetches that one row.
    result.recordSet = std::make_shared<KeyedRecordset>(
        m_connection, head + QStringLiteral(" from ") + m_table.table + QStringLiteral(" where rowid=@key"),
        std::move(keys));
    result.str_condition = condition.text;
    result.condition = condition;
    return result;
}

m_rptRecordSet ReportScratch::ListAfter(const m_DBresult& rebuilt, const ConditionList& ilstPara,
                                       const QString& str_Criteria, const m_PageInfor& sort, const QString& str_sql)
{
    if (!rebuilt.isResult) {
        m_rptRecordSet result;
        result.str_MsgBox = rebuilt.str_MsgBox;
        return result;
    }
    // GetConditionSql renders the list into the sql text and params that KeyedResult appends and
    // binds.
    return KeyedResult(sqlHelper::GetConditionSql(ilstPara), str_Criteria, sort, str_sql);
}

QString ReportScratch::select(const ConditionSql& condition, const m_PageInfor* sort, bool isExportExcel) const
{
    // A null sort gives no ORDER BY.
    const QString order = sort ? OrderClause(sort->str_orderBy, sort->isDesc) : QString();
    // An Excel export uses the export column order, and every other read uses the full column
    // list.
    return QStringLiteral("select ") + (isExportExcel ? m_table.exportColumns : m_table.fullColumns)
           + QStringLiteral(" from ") + m_table.table + QStringLiteral(" where 1=1 ") + condition.sql + order;
}

RecordsetPtr ReportScratch::Rows(const ConditionSql& condition, const m_PageInfor* sort, bool isExportExcel)
{
    Prepare(false);
    // The statement is built fresh for each call, so a sort change takes effect on the next read.
    return m_connection->Execute(select(condition, sort, isExportExcel), condition.params);
}

int ReportScratch::StreamRows(const ConditionSql& condition, const m_PageInfor* sort, bool isExportExcel,
                              const std::function<void(const ReportRow&)>& each)
{
    Prepare(false);
    return m_connection->ForEach(select(condition, sort, isExportExcel), condition.params, each);
}

int ReportScratch::StreamTexts(const ConditionSql& condition, const m_PageInfor* sort, bool isExportExcel,
                               const std::function<void(const QStringList& cells)>& each)
{
    QStringList cells;
    return StreamRows(condition, sort, isExportExcel, [&](const ReportRow& row) {
        // cells is reused for every row, so its contents are valid only during that row's call to
        // each.
        cells.clear();
        // FieldText turns each value into text, a Null becoming "".
        for (int j = 0; j < row.Count(); ++j)
            cells << ProcessFuntion::FieldText(row.Value(j));
        each(cells);
    });
}

DataRecordNode ReportScratch::PrintRows(const ConditionSql& condition, const m_PageInfor* sort,
                                        const QString& templateName)
{
    // The rows are read whole, with the full column list, before they are shaped for the
    // template's DataDetail section.
    const RecordsetPtr rows = Rows(condition, sort, false);
    return ProcessFuntion::BuildDataRecord(*rows, templateName, QStringLiteral("DataDetail"));
}
