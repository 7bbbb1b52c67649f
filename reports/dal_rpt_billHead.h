#pragma once
// The bill lists' data: one row per stock-in or stock-out bill with its account and type names, its
// approval text, its item count, quantity and amount. Each instance rebuilds and reads its own
// private copy of temp_rpt_rkHead / temp_rpt_ckHead on a report connection of its own (one per
// bill-list window).
//
// Written once over the direction (dal_rpt_billHead); dal_rpt_rkHead and dal_rpt_ckHead are thin
// names over it.
#include "BillDirection.h"
#include "ReportScratch.h"

#include <QDate>
#include <QString>
#include <optional>

// What differs between the two bill lists: the bill tables and partner columns of the bill
// direction, the scratch table, the price the amount sums, and the direction's columns (the one
// table of both lists, dal_rpt_billHead.cpp) with the scratch table's lists taken from them.
struct BillListDirection {
    const BillDirection& bills;
    QString priceColumn;    // inPrice / salePrice
    ReportColumns columns;  // the grid's, the export's and the sort keys
    ReportTable report;     // temp_rpt_rkHead / temp_rpt_ckHead

    QString partnerName() const { return QString::fromLatin1(bills.partnerNameColumn); }
};

extern const BillListDirection& StockInBillList();
extern const BillListDirection& StockOutBillList();

class dal_rpt_billHead : public ReportScratch {
public:
    explicit dal_rpt_billHead(const BillListDirection& direction);

    // The list's first order: unapproved before approved ("未审核" sorts first), each newest bill
    // date first when descending (a sort field of the table's sort list, with its own directions).
    static const QString kDefaultSort;

    // The rebuild's conditions on the bill heads, in their order: the bill date from and to, both
    // inclusive (a null date adds none); the account types of the ticked tag ("3,5,": 3, 5 and 0;
    // a blank tag adds none); the approval states (both boxes: 1 and 0; one box: its state; none:
    // no bill, without a message).
    static ConditionList HeadConditions(const QDate& from, const QDate& to, const QString& accountTag, bool pass,
                                        bool noPass);
    // The list's conditions on the scratch rows, in their order: the bill type by its exact name,
    // the partner's name by a part, the keyword across the bill number, the user's number (none
    // counts as empty) and the partner's name joined; a blank box adds none.
    static ConditionList ListConditions(const BillListDirection& direction, const QString& typeName,
                                        const QString& partnerName, const QString& keyword);
    // The keyword's field: ifnull(billNo,'')||ifnull(ubillNo,'')||ifnull(<partner name>,'').
    static QString KeywordField(const BillListDirection& direction);

    // Rebuilds the private rows from the heads passing the conditions (bill-head columns), with
    // their rows' count and totals, in one transaction that never locks the file; a failure rolls
    // back whole and leaves the rows as they were.
    m_DBresult insert_temp(const ConditionList& ilstPara);

    // Rebuild with the head conditions, then the keys of the rows matching the list conditions in
    // the asked order. str_condition is the list conditions' text alone. A failed rebuild gives no
    // rows, count 0, an empty condition and the engine's text. str_sql is the select head of a
    // page's fields (blank: every column); str_Criteria extra SQL of the caller's own.
    m_rptRecordSet GetListForCondition(const ConditionList& ilstInsertPara, const ConditionList& ilstPara,
                                       const m_PageInfor& objM_PageInfor, const QString& str_sql,
                                       const QString& str_Criteria);

    // The private rows under a search's conditions, in the sort's order (none when sort is null or
    // has no field): all 21 columns, or the export's 11. Nothing is rebuilt.
    RecordsetPtr GetDataTable(const ConditionSql& str_condition, const m_PageInfor* sort, bool isExportExcel);

    // The print rows of the template's DataCols for the rows GetDataTable gives (all columns); no
    // row gives no node. Throws PrintError for a missing template, DataCols or bound field.
    DataRecordNode GetDetailRowNode(const ConditionSql& str_condition, const m_PageInfor* objM_PageInfor,
                                    const QString& str_templeteName);

    // What the list holds of the bill with that id: its private row's values as the last search
    // computed them (and the list's own approvals since, see Passed), for the bill's writes to
    // compare with the stored bill. None when the private rows hold no such bill. Nothing is
    // rebuilt. Throws DbError.
    std::optional<BillListedHead> Listed(int id);
    // After the list's own approval (ispass 1) or withdrawal (0) of the bill: its private row
    // takes the flag, its text, the user and the time the write stored, so that the list's next
    // action on the bill compares with the bill as it is now. Throws DbError.
    void Passed(int id, int ispass, const QString& user, const QString& time);

    const BillListDirection& Direction() const { return m_direction; }

private:
    const BillListDirection& m_direction;
};

// The stock-in bill list's data over temp_rpt_rkHead.
class dal_rpt_rkHead : public dal_rpt_billHead {
public:
    dal_rpt_rkHead() : dal_rpt_billHead(StockInBillList()) {}
    static ConditionList ListConditions(const QString& importType, const QString& supplierName, const QString& keyword)
    {
        return dal_rpt_billHead::ListConditions(StockInBillList(), importType, supplierName, keyword);
    }
    m_DBresult insert_temp_rpt_rkHead(const ConditionList& ilstPara) { return insert_temp(ilstPara); }
};

// The stock-out bill list's data over temp_rpt_ckHead.
class dal_rpt_ckHead : public dal_rpt_billHead {
public:
    dal_rpt_ckHead() : dal_rpt_billHead(StockOutBillList()) {}
    static ConditionList ListConditions(const QString& exportType, const QString& customerName, const QString& keyword)
    {
        return dal_rpt_billHead::ListConditions(StockOutBillList(), exportType, customerName, keyword);
    }
    m_DBresult insert_temp_rpt_ckHead(const ConditionList& ilstPara) { return insert_temp(ilstPara); }
};
