/*
 * The row side of a bill, written once as a template over a Direction type and built for StockIn
 * and StockOut only. Every SQL text comes from the BillDirection that Direction::direction()
 * returns, turned into a QString by BillBinding::Text. GetSqlSearch builds the full select that
 * GetModel and GetDataTable extend, while GetListForCondition joins its select with the
 * direction's own rowListFrom. Add and Update bind the same row parameters through
 * BillBinding::RowParams and return nothing. Delete alone returns an m_DBresult, because it runs
 * its statement as a one-item transaction.
 */
#include "BillHeadAccess.h"

#include "BillBinding.h"
#include "KeyValue.h"
#include "sqlHelper.h"

using BillBinding::Text;

// "a" gives a complete select over rowColumns and rowFrom, "f" gives only the column list for
// callers that write their own select and from, and any other type gives an empty string.
template <class Direction>
QString BillRowAccess<Direction>::GetSqlSearch(const QString& utype) const
{
    const BillDirection& d = Direction::direction();
    if (utype == QLatin1String("a"))
        return QStringLiteral("select ") + Text(d.rowColumns) + Text(d.rowFrom);
    if (utype == QLatin1String("f"))
        return Text(d.rowColumns);
    return QString();
}

template <class Direction>
m_recordSet BillRowAccess<Direction>::GetListForCondition(const ConditionList& ilstPara, const QString& str_sql,
                                                          const QString& str_Criteria)
{
    // A blank str_sql takes the default "select " plus the column list. Any other text replaces
    // the whole select part, e.g. LastPrice's "select inPrice ".
    const QString select =
        ProcessFuntion::IsBlank(str_sql) ? QStringLiteral("select ") + GetSqlSearch(QStringLiteral("f")) : str_sql;
    // A bill's rows come back as they were saved: row ids rise in grid order at every save.
    const QString order = str_Criteria.trimmed().isEmpty() ? QStringLiteral(" order by id") : str_Criteria;
    // The fixed "where 1=1 " gives the statement a where clause even when ilstPara holds no
    // condition.
    const QString from = Text(Direction::direction().rowListFrom) + QStringLiteral(" where 1=1 ");
    return sqlHelper::GetListForConditions(select + from, ilstPara, order);
}

template <class Direction>
void BillRowAccess<Direction>::Add(const Row& obj_Model)
{
    // The model's own id and headId are bound, so the caller fills both before the insert. Update
    // binds the same set against updateRow.
    sqlHelper::ExecuteNonQuery(Text(Direction::direction().insertRow),
                               BillBinding::RowParams<Direction>(obj_Model, obj_Model.id, obj_Model.headId));
}

template <class Direction>
typename BillRowAccess<Direction>::Row BillRowAccess<Direction>::GetModel(int int_Id)
{
    // The model stays default-constructed unless the read lambda runs on a record.
    Row model;
    const auto read = [&](const Recordset& rs) {
        using namespace BillBinding;
        // The shared fields and the partner pair are read through the direction's member pointers,
        // so both directions fill from this one line.
        ReadBillFields<Direction>(rs, model, Direction::rowPartnerId, Direction::rowPartnerName);
        model.headId = ReadLong(rs, QStringLiteral("headId"));
        model.userId = ReadLong(rs, QStringLiteral("userId"));
        model.rowNo = ReadLong(rs, QStringLiteral("rowNo"));
        model.goodsTypeId = ReadLong(rs, QStringLiteral("goodsTypeId"));
        model.goodsTypeName = ReadText(rs, QStringLiteral("goodsTypeName"));
        model.goodsId = ReadLong(rs, QStringLiteral("goodsId"));
        model.goodsCode = ReadText(rs, QStringLiteral("goodsCode"));
        model.goodsDetailCode = ReadText(rs, QStringLiteral("goodsDetailCode"));
        model.goodsName = ReadText(rs, QStringLiteral("goodsName"));
        model.goodsDesc = ReadText(rs, QStringLiteral("goodsDesc"));
        model.unit = ReadText(rs, QStringLiteral("unit"));
        model.inPrice = ReadNumber(rs, QStringLiteral("inPrice"));
        // salePrice is a member pointer that is null for a direction without that column. The if
        // constexpr drops this read at compile time, so that direction's Row needs no such member.
        if constexpr (Direction::salePrice != nullptr)
            model.*Direction::salePrice = ReadNumber(rs, QStringLiteral("salePrice"));
        model.packQty = ReadNumber(rs, QStringLiteral("packQty"));
        model.weight = ReadNumber(rs, QStringLiteral("weight"));
        model.qty = ReadNumber(rs, QStringLiteral("qty"));
        model.totalQty = ReadNumber(rs, QStringLiteral("totalQty"));
        model.totalDefaultQty = ReadNumber(rs, QStringLiteral("totalDefaultQty"));
        model.totalWeight = ReadNumber(rs, QStringLiteral("totalWeight"));
        model.totalAmount = ReadNumber(rs, QStringLiteral("totalAmount"));
        model.locationCode = ReadText(rs, QStringLiteral("locationCode"));
        model.locationId = ReadLong(rs, QStringLiteral("locationId"));
        model.lotNo = ReadText(rs, QStringLiteral("lotNo"));
        model.remark = ReadText(rs, QStringLiteral("remark"));
        // The approval flag is read as a long and narrowed to qint16.
        model.ispass = qint16(ReadLong(rs, QStringLiteral("ispass")));
        model.passName = ReadText(rs, QStringLiteral("passName"));
    };
    sqlHelper::ReadFirst(GetSqlSearch(QStringLiteral("a")) + QStringLiteral(" where id=@id"),
                         {{QStringLiteral("@id"), int_Id}}, read);
    return model;
}

template <class Direction>
RecordsetPtr BillRowAccess<Direction>::GetDataTable(const QString& str_condition, const Params& params)
{
    // str_condition is appended as raw SQL after "where 1=1 ", so it has to read as further
    // clauses (" and ..."). Its placeholders are bound from params.
    return sqlHelper::ExecuteSql(GetSqlSearch(QStringLiteral("a")) + QStringLiteral(" where 1=1 ") + str_condition,
                                 params);
}

template <class Direction>
m_DBresult BillRowAccess<Direction>::Delete(int int_Id)
{
    // The single deleteRow statement goes through a KeyValue batch so that ExecuteSqlTran runs it
    // and reports the outcome.
    KeyValue batch;
    batch.AddItem(Text(Direction::direction().deleteRow), {{QStringLiteral("@id"), int_Id}});
    return sqlHelper::ExecuteSqlTran(batch);
}

template <class Direction>
void BillRowAccess<Direction>::Update(const Row& obj_Model)
{
    sqlHelper::ExecuteNonQuery(Text(Direction::direction().updateRow),
                               BillBinding::RowParams<Direction>(obj_Model, obj_Model.id, obj_Model.headId));
}

// The template bodies live in this .cpp, so these two explicit instantiations are the only
// directions callers can link against.
template class BillRowAccess<StockIn>;
template class BillRowAccess<StockOut>;
