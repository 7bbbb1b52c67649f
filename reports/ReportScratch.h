#pragma once
// What every report's data class shares: a report connection of its own (one per report window),
// the private copy of the report's scratch table on it, the rebuild batch, the keyed search, the
// rows under a search's conditions (read whole or streamed), the print rows and the fixed list of
// sort fields.
//
// A data class names its table and its full column list (the rebuild's), takes the export's columns
// and how each column sorts from its column table (ReportColumns.h), and writes its own rebuild
// statements; everything after the rebuild is here.
//
// The report connection is named, not included: the report screens see this header through their
// data classes and the frame, and run no statement of their own (ReportConnection.h refuses screen
// sources). The data classes' sources include it where they use it.
#include "KeyValue.h"
#include "KeyedRecordset.h"
#include "PrintHandoff.h"
#include "ReportColumns.h"
#include "ResultRecords.h"
#include "m_condition.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class ReportConnection;
class ReportRow;

struct ReportTable {
    QString table;          // the shipped scratch table, e.g. "temp_rpt_stock"
    QString fullColumns;    // "id,goodsTypeId,...": the select of every column
    QString exportColumns;  // the Excel export's columns, in the order of its captions
    // How each sortable field sorts, by its name in lower case: the fixed list of ORDER BY a search
    // may take (ReportColumn::SortExpression).
    QHash<QString, QString> sort;

    // The table of a report whose columns are `columns`: the export's columns and the sort list
    // are theirs.
    static ReportTable Of(const QString& table, const QString& fullColumns, const ReportColumns& columns);
};

class ReportScratch {
public:
    explicit ReportScratch(const ReportTable& table);
    virtual ~ReportScratch() = default;

    // The keyword filter's field: code, name, initials, description and type name joined, a Null
    // part read as empty so that a missing pinyin hides nothing.
    static const QString kKeywordField;

    // The goods conditions of a report over goods items, in their order: the goods type by its exact
    // name (when not blank), the keyword across the joined fields (when not blank), and, when
    // zeroField is given, that total other than 0 by value (negatives kept).
    static ConditionList GoodsConditions(const QString& goodsTypeName, const QString& keyword, const QString& zeroField);
    // The names of the enabled goods types, in the order of their ids: the pick list of the goods
    // reports' "货品类别:" box.
    static QStringList GoodsTypeNames();

    // The rows of a rebuild: one per default-unit row with its goods head and type name, the goods
    // columns named as the scratch tables name them (id,goodsTypeId,...,isDefault,unit), then
    // `totals`; `joins` brings in the totals' sources. The unit row is "a", its head "b".
    static QString DefaultUnitRows(const QString& totals, const QString& joins);
    // The sums of one direction per goods item, one pass over its rows: pieces (qty x packQty of the
    // row's own unit) and weight (qty x weight of one unit), approved heads whose account is in the
    // bound list "@accountId" and that meet `conditions` (rendered clauses naming the tables, e.g.
    // " and (tb_rk_head.utypeId = @sum1)"). Columns goodsId, pieces, weight.
    static QString DirectionSums(const QString& rowTable, const QString& headTable, const QString& conditions);
    // "SELECT b.id AS id, ... a.unit AS unit,": the goods columns of such a row, a total to follow.
    static const QString& GoodsColumns();
    // Sets every named total whose value is 0 (or that summed no rows) to 0.
    static QString ZeroUpdate(const QString& table, const QStringList& totals);

    // " order by <expression> desc|asc, rowid desc|asc" for a field of the table's sort list; an
    // empty field gives no order; a field not in the list throws DbError.
    static QString OrderClause(const ReportTable& table, const QString& field, bool isDesc);
    QString OrderClause(const QString& field, bool isDesc) const { return OrderClause(m_table, field, isDesc); }

    // The connection of this instance (made on first use).
    std::shared_ptr<ReportConnection> Connection();

    // The private rows under a search's conditions, in the sort's order (none when sort is null or
    // has no field): every column, or the export's. Nothing is rebuilt.
    RecordsetPtr Rows(const ConditionSql& condition, const m_PageInfor* sort, bool isExportExcel);
    // The same rows streamed one by one (the export of a long list never holds it in memory);
    // returns how many there were.
    int StreamRows(const ConditionSql& condition, const m_PageInfor* sort, bool isExportExcel,
                   const std::function<void(const ReportRow&)>& each);
    // The same rows as texts (field j at j, Null as ""), as the export writes them.
    int StreamTexts(const ConditionSql& condition, const m_PageInfor* sort, bool isExportExcel,
                    const std::function<void(const QStringList& cells)>& each);
    // The print rows of the template's DataCols for Rows(condition, sort, false); no row gives no
    // node. Throws PrintError for a missing template, DataCols or bound field.
    DataRecordNode PrintRows(const ConditionSql& condition, const m_PageInfor* sort, const QString& templateName);

protected:
    // Opens on first use; `check` also follows a moved or replaced database file (every rebuild),
    // which drops the private rows and every result keyed on them.
    void Prepare(bool check);
    // Runs the rebuild: `fill` adds its statements (usually the delete, the insert and the zero
    // update) to one batch in one transaction that never locks the file; any failure, also while
    // the statements are made, rolls back whole and gives the engine's text.
    m_DBresult Rebuild(const std::function<void(KeyValue& batch)>& fill);
    // The keys of the private rows matching the condition (and the caller's extra SQL), in the
    // sort's order, as the result a window holds; str_sql is the select head of a page's fields
    // (blank: every column).
    m_rptRecordSet KeyedResult(const ConditionSql& condition, const QString& str_Criteria, const m_PageInfor& sort,
                               const QString& str_sql);
    // The list after a rebuild: a failed one gives no rows, count 0, an empty condition and the
    // engine's text; a good one the keyed result of the list conditions.
    m_rptRecordSet ListAfter(const m_DBresult& rebuilt, const ConditionList& ilstPara, const QString& str_Criteria,
                             const m_PageInfor& sort, const QString& str_sql);

    const ReportTable& Table() const { return m_table; }


private:
    QString select(const ConditionSql& condition, const m_PageInfor* sort, bool isExportExcel) const;

    const ReportTable& m_table;
    std::shared_ptr<ReportConnection> m_connection;
};
