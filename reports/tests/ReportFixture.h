#pragma once
// The reports' test fixture: goods types, goods items with their packing units and bills of either
// direction, written on the shared connection (left open between them, as another program would),
// and the readers that turn a report's rows into texts.
#include "Recordset.h"
#include "VbFormat.h"
#include "sqlHelper.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace ReportFixture {

inline void exec(const QString& sql, const Params& params = Params()) { sqlHelper::ExecuteSql(sql, params); }

inline void addType(int id, const QString& name)
{
    exec(QStringLiteral("insert into tb_dictionary (id,utype,uname,parentId,orderBy,isstart) values (@id,'goodsType',@n,0,@id,1)"),
         {{QStringLiteral("@id"), id}, {QStringLiteral("@n"), name}});
}

inline void addGoods(int id, const QString& code, const QString& name, int typeId,
                     const QVariant& pinyin = QStringLiteral("py"), const QString& desc = QStringLiteral("500ml"))
{
    exec(QStringLiteral("insert into tb_goods_head (id,goodsTypeId,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,status)"
                        " values (@id,@t,@c,@n,@d,NULL,100,1,'启用')"),
         {{QStringLiteral("@id"), id}, {QStringLiteral("@t"), typeId}, {QStringLiteral("@c"), code},
          {QStringLiteral("@n"), name}, {QStringLiteral("@d"), desc}});
    if (!pinyin.isNull())
        exec(QStringLiteral("update tb_goods_head set pinyin=@p where id=@id"),
             {{QStringLiteral("@id"), id}, {QStringLiteral("@p"), pinyin.toString()}});
    else
        exec(QStringLiteral("update tb_goods_head set pinyin=NULL where id=@id"), {{QStringLiteral("@id"), id}});
}

inline int g_unitId = 1000;
inline void addUnit(int headId, bool isDefault, double packQty, const QString& unit = QStringLiteral("包"))
{
    exec(QStringLiteral("insert into tb_goods_detail (id,headId,isDefault,unit,packQty,weight) values (@id,@h,@d,@u,@p,1)"),
         {{QStringLiteral("@id"), ++g_unitId}, {QStringLiteral("@h"), headId}, {QStringLiteral("@d"), isDefault},
          {QStringLiteral("@u"), unit}, {QStringLiteral("@p"), packQty}});
}

// One bill row: goods, qty, packQty and weight of one unit.
struct Line {
    int goodsId;
    double qty;
    double packQty;
    double weight;
};

// A bill head beyond its account and approval: bill type, partner name and bill date.
struct BillHead {
    int utypeId = 0;
    QString partnerName;
    QString createTime = QStringLiteral("2024-03-01");
};

inline int g_billId = 0;
inline int g_rowId = 0;
// A bill of one direction ("rk" or "ck") with one row per line; returns its id.
inline int addBill(const QString& dir, int accountId, int ispass, const QList<Line>& lines, const BillHead& head = BillHead())
{
    const int id = ++g_billId;
    const QString partner = dir == QLatin1String("rk") ? QStringLiteral("supplierName") : QStringLiteral("customerName");
    exec(QStringLiteral("insert into tb_%1_head (id,accountId,billNo,ispass,createTime,utypeId,%2) values (@id,@a,@no,@p,@t,@u,@n)")
             .arg(dir, partner),
         {{QStringLiteral("@id"), id}, {QStringLiteral("@a"), accountId}, {QStringLiteral("@no"), dir + QString::number(id)},
          {QStringLiteral("@p"), ispass}, {QStringLiteral("@t"), head.createTime}, {QStringLiteral("@u"), head.utypeId},
          {QStringLiteral("@n"), head.partnerName}});
    for (const Line& l : lines)
        exec(QStringLiteral("insert into tb_%1_detail (id,headId,goodsId,qty,packQty,weight) values (@id,@h,@g,@q,@pq,@w)").arg(dir),
             {{QStringLiteral("@id"), ++g_rowId}, {QStringLiteral("@h"), id}, {QStringLiteral("@g"), l.goodsId},
              {QStringLiteral("@q"), l.qty}, {QStringLiteral("@pq"), l.packQty}, {QStringLiteral("@w"), l.weight}});
    return id;
}

inline ConditionSql idIs(int id)
{
    return sqlHelper::GetConditionSql({m_condition(QStringLiteral("id"), QStringLiteral("="), SqlValue(id))});
}

inline QStringList columnTexts(const Recordset& rs, const QString& column)
{
    QStringList out;
    for (int r = 0; r < rs.RecordCount(); ++r)
        out << VbFormat::ValueText(rs.Value(r, rs.FieldIndex(column)));
    return out;
}

// Every cell of every row as text, row by row.
inline QStringList allCells(const Recordset& rs)
{
    QStringList out;
    for (int r = 0; r < rs.RecordCount(); ++r) {
        QStringList row;
        for (int c = 0; c < rs.FieldCount(); ++c)
            row << VbFormat::ValueText(rs.Value(r, c));
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace ReportFixture
