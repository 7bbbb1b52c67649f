// The print copies of a bill, both directions: the scratch tables temp_rk_head / temp_rk_detail
// (temp_ck_head / temp_ck_detail) refilled from the bill views, and their rows turned into the
// DataRecord elements of the print data file.
//
// The scratch tables are shared by every user of the database file. A print therefore reads its
// copy back inside the transaction that filled it: between the fill and the read no other program
// can empty the table or put its own bill there, and a fill that failed is never mistaken for an
// empty bill or an earlier print. A bill screen's print reads the stored bill first, in one read
// transaction (ReadForPrint), and decides on it there; each of its two copies then checks inside
// its fill that the stored bill is still that one, so head and rows print one and the same bill.
#include "BillHeadAccess.h"

#include "BillBinding.h"
#include "KeyValue.h"
#include "TxContext.h"
#include "sqlHelper.h"

#include <functional>

using BillBinding::Text;

namespace {

// The fill of one scratch table: emptied, then the view's rows that meet the conditions inserted
// with the view's column list ("insert into temp_rk_head(  id,... ) select  id,...  from v_rk_head
// where 1=1  and (id = @cond1)").
KeyValue TempFill(const char* empty, const char* into, const char* columns, const char* from,
                  const ConditionList& ilstPara)
{
    const ConditionSql condition = sqlHelper::GetConditionSql(ilstPara);
    KeyValue batch;
    batch.AddItem(Text(empty));
    batch.AddItem(Text(into) + Text(columns) + QStringLiteral(") ") + QStringLiteral("select ") + Text(columns)
                      + Text(from) + QStringLiteral(" where 1=1 ") + condition.sql,
                  condition.params);
    return batch;
}

// What a print's copy checks inside its fill's transaction before it reads the copy back: the
// stored bill is still the one the print read (nothing to check without it).
using CopyCheck = std::function<void(TxContext& tx)>;

template <class Direction>
CopyCheck StillAsRead(const BillAsRead* asRead)
{
    if (!asRead)
        return CopyCheck();
    return [id = asRead->id, fingerprint = asRead->fingerprint](TxContext& tx) {
        if (BillHeadAccess<Direction>::Fingerprint(tx, id) != fingerprint)
            throw DbError(BillRefusal::ChangedPrint());
    };
}

// Fills the scratch table and reads it back whole inside the same transaction, once `check` has
// passed there, then builds the section's DataRecord from those rows (outside the transaction: the
// template is a file).
DataRecordNode FillAndBuild(const KeyValue& fill, const char* read, const QString& templateName, const QString& section,
                            const CopyCheck& check)
{
    RecordsetPtr rows;
    const QString readText = Text(read);
    sqlHelper::CloseRecordset();
    const m_DBresult filled = sqlHelper::ExecuteSqlTran(fill, [&rows, &readText, &check](TxContext& tx) {
        if (check)
            check(tx);
        rows = tx.QueryRows(readText);
    });
    if (!filled.isResult)
        throw DbError(filled.str_MsgBox);
    return ProcessFuntion::BuildDataRecord(*rows, templateName, section);
}

}  // namespace

template <class Direction>
m_DBresult BillHeadAccess<Direction>::insert_Temp_head(const ConditionList& ilstPara)
{
    const BillDirection& d = Direction::direction();
    return sqlHelper::ExecuteSqlTran(TempFill(d.emptyTempHead, d.intoTempHead, d.headColumns, d.headFrom, ilstPara));
}

template <class Direction>
DataRecordNode BillHeadAccess<Direction>::GetGroupHeadRowNode(const ConditionList& ilstPara,
                                                              const QString& templateName, const BillAsRead* asRead)
{
    const BillDirection& d = Direction::direction();
    return FillAndBuild(TempFill(d.emptyTempHead, d.intoTempHead, d.headColumns, d.headFrom, ilstPara), d.readTempHead,
                        templateName, QStringLiteral("DataGroupHead"), StillAsRead<Direction>(asRead));
}

template <class Direction>
m_DBresult BillRowAccess<Direction>::insert_Temp_detail(const ConditionList& ilstPara)
{
    const BillDirection& d = Direction::direction();
    return sqlHelper::ExecuteSqlTran(TempFill(d.emptyTempRows, d.intoTempRows, d.rowColumns, d.rowFrom, ilstPara));
}

template <class Direction>
DataRecordNode BillRowAccess<Direction>::GetDetailRowNode(const ConditionList& ilstPara, const QString& templateName,
                                                          const BillAsRead* asRead)
{
    const BillDirection& d = Direction::direction();
    return FillAndBuild(TempFill(d.emptyTempRows, d.intoTempRows, d.rowColumns, d.rowFrom, ilstPara), d.readTempRows,
                        templateName, QStringLiteral("DataDetail"), StillAsRead<Direction>(asRead));
}

// The class templates are instantiated in BillHeadAccess.cpp and BillRowAccess.cpp; these members
// are defined here and instantiated one by one.
template m_DBresult BillHeadAccess<StockIn>::insert_Temp_head(const ConditionList&);
template m_DBresult BillHeadAccess<StockOut>::insert_Temp_head(const ConditionList&);
template DataRecordNode BillHeadAccess<StockIn>::GetGroupHeadRowNode(const ConditionList&, const QString&,
                                                                     const BillAsRead*);
template DataRecordNode BillHeadAccess<StockOut>::GetGroupHeadRowNode(const ConditionList&, const QString&,
                                                                      const BillAsRead*);
template m_DBresult BillRowAccess<StockIn>::insert_Temp_detail(const ConditionList&);
template m_DBresult BillRowAccess<StockOut>::insert_Temp_detail(const ConditionList&);
template DataRecordNode BillRowAccess<StockIn>::GetDetailRowNode(const ConditionList&, const QString&,
                                                                 const BillAsRead*);
template DataRecordNode BillRowAccess<StockOut>::GetDetailRowNode(const ConditionList&, const QString&,
                                                                  const BillAsRead*);
