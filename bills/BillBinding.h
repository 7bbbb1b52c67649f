#pragma once
// How bill records meet statements: the row parameters of both directions, and the readers that
// take a view's values into record fields (Null reads as "" or 0, never as a failure).
#include "BillDirection.h"
#include "ProcessFuntion.h"
#include "Recordset.h"
#include "SqlValue.h"
#include "VbFormat.h"

#include <QString>
#include <cmath>

namespace BillBinding {

inline QString Text(const char* latin1) { return QString::fromLatin1(latin1); }

inline QString ReadText(const Recordset& rs, const QString& column)
{
    return ProcessFuntion::NullToDefault(rs.Fields(column), QString());
}

// The number a value starts with: a stored number as it is, a text by its leading number
// ("1.5kg" reads 1.5, "" and Null read 0).
inline double ReadNumber(const Recordset& rs, const QString& column)
{
    const QVariant v = rs.Fields(column);
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double)
        return v.toDouble();
    return VbFormat::Val(v.toString());
}

inline qint32 ReadLong(const Recordset& rs, const QString& column)
{
    return qint32(std::llround(ReadNumber(rs, column)));
}

// The stored columns of a row, in the order of the row statement; the stock-out row's sale price
// stands after inPrice.
template <class Direction>
Params RowParams(const typename Direction::Row& r, const SqlValue& id, const SqlValue& headId)
{
    Params p;
    p.Add(QStringLiteral("@id"), id);
    p.Add(QStringLiteral("@headId"), headId);
    p.Add(QStringLiteral("@rowNo"), r.rowNo);
    p.Add(QStringLiteral("@goodsTypeId"), r.goodsTypeId);
    p.Add(QStringLiteral("@goodsTypeName"), r.goodsTypeName);
    p.Add(QStringLiteral("@goodsId"), r.goodsId);
    p.Add(QStringLiteral("@goodsCode"), r.goodsCode);
    p.Add(QStringLiteral("@goodsDetailCode"), r.goodsDetailCode);
    p.Add(QStringLiteral("@goodsName"), r.goodsName);
    p.Add(QStringLiteral("@goodsDesc"), r.goodsDesc);
    p.Add(QStringLiteral("@unit"), r.unit);
    p.Add(QStringLiteral("@inPrice"), r.inPrice);
    if constexpr (Direction::salePrice != nullptr)
        p.Add(QStringLiteral("@salePrice"), r.*Direction::salePrice);
    p.Add(QStringLiteral("@packQty"), r.packQty);
    p.Add(QStringLiteral("@weight"), r.weight);
    p.Add(QStringLiteral("@qty"), r.qty);
    p.Add(QStringLiteral("@locationId"), r.locationId);
    p.Add(QStringLiteral("@lotNo"), r.lotNo);
    p.Add(QStringLiteral("@remark"), r.remark);
    return p;
}

// The fields a bill's head and its rows both carry (the bill's id or the row's, its account, its
// numbers, its type and its partner), read from a view's row.
template <class Direction, class Model>
void ReadBillFields(const Recordset& rs, Model& model, qint32 Model::*partnerId, QString Model::*partnerName)
{
    const BillDirection& d = Direction::direction();
    model.id = ReadLong(rs, QStringLiteral("id"));
    model.accountId = ReadLong(rs, QStringLiteral("accountId"));
    model.accountName = ReadText(rs, QStringLiteral("accountName"));
    model.billNo = ReadText(rs, QStringLiteral("billNo"));
    model.ubillNo = ReadText(rs, QStringLiteral("ubillNo"));
    model.utype = ReadText(rs, QStringLiteral("utype"));
    model.utypeId = ReadLong(rs, QStringLiteral("utypeId"));
    model.*partnerId = ReadLong(rs, Text(d.partnerIdColumn));
    model.*partnerName = ReadText(rs, Text(d.partnerNameColumn));
}

}  // namespace BillBinding
