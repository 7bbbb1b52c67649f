#pragma once
// The stock-in and stock-out summaries' data, written once over the two directions: per goods item
// (one row per default unit) what the approved bills of one direction moved, for the listed account
// types, in single pieces, default units and weight. The sum conditions (partner, bill type, bill
// dates) narrow the counted bill rows inside every total, so they shrink totals and never remove an
// item; the goods conditions (type, keyword, zero totals) narrow the list read afterwards.
//
// Each instance rebuilds and reads its own private copy of the direction's scratch table on a report
// connection of its own (one per report window). dal_rpt_rkSum / dal_rpt_ckSum are the two names.
#include "BillDirection.h"
#include "ReportScratch.h"

#include <QDate>
#include <QString>

// What differs between the two summaries.
struct SumDirection {
    const BillDirection& bills;  // the bill tables and the partner name column
    ReportColumns columns;       // the direction's of the one table of both summaries (dal_rpt_sum.cpp)
    ReportTable table;           // temp_rpt_rkSum / temp_rpt_ckSum, its columns and sort list
    QString qty;                 // totalImportQty / totalExportQty: single pieces
    QString defaultQty;          // ...DefaultQty: default units
    QString weight;              // ...Weight
};

class dal_rpt_sum : public ReportScratch {
public:
    static const SumDirection& StockIn();
    static const SumDirection& StockOut();

    explicit dal_rpt_sum(const SumDirection& direction);

    const SumDirection& Direction() const { return m_direction; }

    // The goods conditions, in their order: the goods type by its exact name (when not blank), the
    // keyword across code, name, initials, description and type name (when not blank) and, unless
    // items with a zero total are wanted, a pieces total other than 0 (weight and default units are
    // not tested).
    static ConditionList GoodsConditions(const SumDirection& d, const QString& goodsTypeName,
                                         const QString& keyword, bool includeZero);
    // The sum conditions, in their order: the partner name on the bill head containing the text
    // (when not blank; the text as typed), the bill type id (when the tag is not blank), the bill
    // date from and to, both included (each when valid). Fields are the direction's head table's
    // columns ("tb_rk_head.supplierName" ...).
    static ConditionList SumConditions(const SumDirection& d, const QString& partnerText, const QString& typeTag,
                                       const QDate& from, const QDate& to);

    // Rebuilds the private rows from the approved bills of the account list ("3,7,0") under the sum
    // conditions, in one transaction that never locks the file; a failure rolls back whole, leaves
    // the rows as they were and gives the engine's text.
    m_DBresult insert_temp(const QString& str_JoinAccountTypeId, const ConditionList& ilstParaSum);

    // Rebuild, then the keys of the rows matching the goods conditions in the asked order; the
    // result's condition is the goods conditions alone. A failed rebuild gives no rows, count 0, an
    // empty condition and the engine's text. str_sql is the select head of a page's fields (blank:
    // every column); str_Criteria extra SQL of the caller's own.
    m_rptRecordSet GetListForCondition(const ConditionList& ilstPara, const ConditionList& ilstParaSum,
                                       const QString& str_JoinAccountTypeId, const m_PageInfor& objM_PageInfor,
                                       const QString& str_sql, const QString& str_Criteria);

    // The private rows under a search's goods conditions as the last rebuild left them, in the sort's
    // order (none when sort is null or has no field): every column, or the export's 11. The account
    // list and the sum conditions are not read.
    RecordsetPtr GetDataTable(const QString& str_JoinAccountTypeId, const ConditionList& ilstParaSum,
                              const ConditionSql& str_condition, const m_PageInfor* sort, bool isExportExcel);

    // The print rows of the template's DataCols for the rows GetDataTable gives (every column); no
    // row gives no node. Throws PrintError for a missing template, DataCols or bound field.
    DataRecordNode GetDetailRowNode(const QString& str_JoinAccountTypeId, const ConditionList& ilstParaSum,
                                    const ConditionSql& str_condition, const m_PageInfor* objM_PageInfor,
                                    const QString& str_templeteName);

private:
    const SumDirection& m_direction;
};

// 入库汇总: the stock-in summary over temp_rpt_rkSum.
class dal_rpt_rkSum : public dal_rpt_sum {
public:
    dal_rpt_rkSum() : dal_rpt_sum(StockIn()) {}
    m_DBresult insert_temp_rpt_rkSum(const QString& str_JoinAccountTypeId, const ConditionList& ilstParaSum)
    {
        return insert_temp(str_JoinAccountTypeId, ilstParaSum);
    }
    static ConditionList GoodsConditions(const QString& goodsTypeName, const QString& keyword, bool includeZero)
    {
        return dal_rpt_sum::GoodsConditions(StockIn(), goodsTypeName, keyword, includeZero);
    }
    static ConditionList SumConditions(const QString& supplierText, const QString& importTypeTag, const QDate& from,
                                       const QDate& to)
    {
        return dal_rpt_sum::SumConditions(StockIn(), supplierText, importTypeTag, from, to);
    }
};

// 出库汇总: the stock-out summary over temp_rpt_ckSum.
class dal_rpt_ckSum : public dal_rpt_sum {
public:
    dal_rpt_ckSum() : dal_rpt_sum(StockOut()) {}
    m_DBresult insert_temp_rpt_ckSum(const QString& str_JoinAccountTypeId, const ConditionList& ilstParaSum)
    {
        return insert_temp(str_JoinAccountTypeId, ilstParaSum);
    }
    static ConditionList GoodsConditions(const QString& goodsTypeName, const QString& keyword, bool includeZero)
    {
        return dal_rpt_sum::GoodsConditions(StockOut(), goodsTypeName, keyword, includeZero);
    }
    static ConditionList SumConditions(const QString& customerText, const QString& exportTypeTag, const QDate& from,
                                       const QDate& to)
    {
        return dal_rpt_sum::SumConditions(StockOut(), customerText, exportTypeTag, from, to);
    }
};
