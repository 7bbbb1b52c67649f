#pragma once
// The stock ledger's data: per goods item (one row per default unit) the approved stock-in and
// stock-out of the chosen account types in single pieces, default units and weight, and the
// balances. Each instance rebuilds and reads its own private copy of temp_rpt_stock on a report
// connection of its own, opened on first use and kept while the instance lives (one per report
// window), so two users' searches never see each other's rows.
#include "ReportScratch.h"

#include <QString>
#include <memory>

class dal_rpt_stock : public ReportScratch {
public:
    dal_rpt_stock();

    // The ledger's columns (the grid's, the export's and the sort keys), and the table with its
    // column lists and its sort list.
    static const ReportColumns& Columns();
    static const ReportTable& Table();

    // "id,goodsTypeId,...,totalBlanceWeight": the insert's list and every select of all columns.
    static const QString kFullColumns;
    // The 17 columns of the Excel export, in the order of its captions (the columns' export).
    static const QString kExportColumns;
    // The ledger screen's search conditions, in their order: the goods type by its exact name (when
    // not blank), the keyword across the joined fields (when not blank), and, unless items with a
    // zero balance are wanted, a pieces balance other than 0 (negatives kept).
    static ConditionList LedgerConditions(const QString& goodsTypeName, const QString& keyword, bool includeZero);

    // " order by <field> desc|asc" for a sort field of the ledger's columns: texts in the system's
    // one text order, numbers by value; ties by the row's key. An empty field gives no order; a
    // field that is no ledger column throws DbError.
    static QString OrderClause(const QString& field, bool isDesc);

    // Rebuilds the private rows from the approved bills of the account list ("3,7,0") in one
    // transaction that never locks the file; a failure rolls back whole and leaves the rows as they were.
    m_DBresult insert_temp_rpt_stock(const QString& str_JoinAccountTypeId);

    // Rebuild, then the keys of the matching rows in the asked order. A failed rebuild gives no
    // rows, count 0, an empty condition and the engine's text. str_sql is the select head of a
    // page's fields (blank: every column); str_Criteria extra SQL of the caller's own.
    m_rptRecordSet GetListForCondition(const ConditionList& ilstPara, const QString& str_JoinAccountTypeId,
                                       const m_PageInfor& objM_PageInfor, const QString& str_sql,
                                       const QString& str_Criteria);

    // The private rows under a search's conditions, in the sort's order (none when sort is null or
    // has no field): every column, or the export's 17. Nothing is rebuilt; the account list is unused.
    RecordsetPtr GetDataTable(const QString& str_JoinAccountTypeId, const ConditionSql& str_condition,
                              const m_PageInfor* sort, bool isExportExcel);

    // The print rows of the template's DataCols for the rows GetDataTable gives (every column);
    // no row gives no node. Throws PrintError for a missing template, DataCols or bound field.
    DataRecordNode GetDetailRowNode(const QString& str_JoinAccountTypeId, const ConditionSql& str_condition,
                                    const m_PageInfor* objM_PageInfor, const QString& str_templeteName);

    // The goods item's full ledger row as a search over the account list would give it now (one row
    // per default unit; none for an unknown item or one without a default unit). Writes nothing.
    RecordsetPtr GetStockQtyForGoodCode(const QString& str_JoinAccountTypeId, int int_goodsId);
};
