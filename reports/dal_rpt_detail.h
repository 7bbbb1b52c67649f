#pragma once
// The detail lists' data: one line per row of a stock-in or stock-out bill, the head's fields
// beside the row's goods, quantities, amount, location and batch. Each search rebuilds the
// instance's private copy of the direction's scratch table (temp_rpt_rkDetail / temp_rpt_ckDetail)
// from the bill rows under the head conditions, then reads it under the list conditions.
//
// One implementation for both directions; dal_rpt_rkDetail and dal_rpt_ckDetail name it.
#include "BillRecords.h"
#include "ReportScratch.h"

#include <QDate>
#include <QString>

struct BillDirection;

// What differs between the two detail lists.
struct DetailDirection {
    const BillDirection& bills;  // the bill tables and the partner columns
    ReportColumns columns;       // the direction's of the one table of both lists (dal_rpt_detail.cpp)
    ReportTable table;           // temp_rpt_rkDetail / temp_rpt_ckDetail, columns and sort list
    bool hasSalePrice;           // stock-out: salePrice after inPrice, the amount at the sale price
    QString keywordField;        // the keyword's joined fields (partner name included)
};

class dal_rpt_detail : public ReportScratch {
public:
    explicit dal_rpt_detail(const DetailDirection& direction);

    const DetailDirection& Direction() const { return m_direction; }

    // The head conditions of a search (applied while the rows are rebuilt), in their order: the bill
    // date from and to, both included (a null date adds none); the account types of the picker's tag
    // ("3,7," ids each followed by a comma, 0 added; a blank tag adds none); the approval states
    // ticked, with 3 always in the list, so that no box ticked finds nothing.
    static ConditionList HeadConditions(const QDate& dateFrom, const QDate& dateTo, const QString& accountTag,
                                        bool passed, bool notPassed);
    // The list conditions of a search, each only when its box's trimmed text is not empty and with
    // the text as typed: the goods type and the bill type by their whole names, the partner name and
    // the goods code (as typed on the bill: goods code or bar code) by any part, and the keyword over
    // the ten fields joined.
    ConditionList ListConditions(const QString& goodsTypeName, const QString& billType, const QString& partnerName,
                                 const QString& goodsCode, const QString& keyword) const;

    // Rebuilds the private rows from the bill rows whose head passes `ilstPara` (the head conditions)
    // in one transaction that never locks the file; a failure rolls back whole and leaves the rows as
    // they were, with the engine's text.
    m_DBresult RebuildRows(const ConditionList& ilstPara);

    // Rebuild, then the keys of the rows under the list conditions in the asked order. A failed
    // rebuild gives no rows, count 0, an empty condition and the engine's text. str_sql is the
    // select head of a page's fields (blank: every column); str_Criteria extra SQL of the caller's own.
    m_rptRecordSet GetListForCondition(const ConditionList& ilstInsertPara, const ConditionList& ilstPara,
                                       const m_PageInfor& objM_PageInfor, const QString& str_sql,
                                       const QString& str_Criteria);

    // The private rows under a search's conditions, in the sort's order (none when sort is null or
    // has no field): every column, or the export's 24. Nothing is rebuilt.
    RecordsetPtr GetDataTable(const ConditionSql& str_condition, const m_PageInfor* sort, bool isExportExcel);

    // The print rows of the template's DataCols for the rows GetDataTable gives (every column);
    // no row gives no node. Throws PrintError for a missing template, DataCols or bound field.
    DataRecordNode GetDetailRowNode(const ConditionSql& str_condition, const m_PageInfor* objM_PageInfor,
                                    const QString& str_templeteName);

    // Every line the private rows hold of the bill with that id, by row id, with the values the
    // last search computed (BillListedRow), for the bill's deletion to compare with the stored
    // bill; none when they hold no line of it. Nothing is rebuilt. Throws DbError.
    BillListedRows Listed(int id);

private:
    const DetailDirection& m_direction;
};

// 入库明细: temp_rpt_rkDetail, 37 columns, the supplier.
class dal_rpt_rkDetail : public dal_rpt_detail {
public:
    dal_rpt_rkDetail();
    static const DetailDirection& Detail();
    m_DBresult insert_temp_rpt_rkDetail(const ConditionList& ilstPara) { return RebuildRows(ilstPara); }
};

// 出库明细: temp_rpt_ckDetail, 38 columns (salePrice after inPrice), the customer.
class dal_rpt_ckDetail : public dal_rpt_detail {
public:
    dal_rpt_ckDetail();
    static const DetailDirection& Detail();
    m_DBresult insert_temp_rpt_ckDetail(const ConditionList& ilstPara) { return RebuildRows(ilstPara); }
};
