#include "dal_goods_detail.h"

#include "KeyValue.h"
#include "ProcessFuntion.h"
#include "RecordGone.h"
#include "TxContext.h"
#include "sqlHelper.h"

#include <memory>

namespace {

// What Batch_Update writes: every unit of the goods item, every column, rows by id; and beside
// them the item's code, creator and creation time, which tell the item from one deleted and made
// anew under its id with equal units (only the item's 新增 writes the last two). Delete and
// Update_Default compare it too.
const QString kUnitsWritten = QStringLiteral(
    "select h.goodsCode,h.creator,h.createTime,"
    "d.id,d.headId,d.isDefault,d.rowNo,d.goodsDetailCode,d.unit,d.packQty,d.weight,d.inPrice,d.salePrice"
    " from tb_goods_head h left join tb_goods_detail d on d.headId=h.id where h.id=@id order by d.id");
const QString kUnitExists = QStringLiteral("select id from tb_goods_detail where id=@id");

const QString kUnitColumns = QStringLiteral(
    "select id,headId,rowNo,goodsTypeId,goodsTypeName,goodsCode,goodsName,goodsDesc,pinyin,status,upqty,downqty,"
    "isDefault,goodsDetailCode,unit,packQty,weight,inPrice,salePrice  ");
const QString kInputColumns = QStringLiteral(
    "select utype,id,headId,rowNo,goodsTypeId,goodsTypeName,goodsCode,goodsDetailCode,inputGoodsCode,isDefault,"
    "goodsName,goodsDesc,pinyin,status,upqty,downqty,unit,packQty,weight,inPrice,salePrice  ");
const QString kSelectInput = QStringLiteral(
    " from v_goods_detail_input "
    " where status='启用' "
    " and (inputGoodsCode=@inputGoodsCode) ");
const QString kAndUnitId = QStringLiteral(" and id=@goodsId");
const QString kFromInput = QStringLiteral(" from v_goods_detail_input " " where 1=1 ");
const QString kSelectDefault = QStringLiteral(
    " from v_goods_detail "
    " where isDefault=1 "
    " and headId=@headId"
    " order by rowNo,id limit 1");
const QString kSelectOne = QStringLiteral(" from v_goods_detail " " where id=@id");
const QString kFromUnits = QStringLiteral(" from v_goods_detail " " where 1=1 ");
const QString kUnitOrder = QStringLiteral(" order by isDefault desc,rowNo asc");
const QString kGridColumns =
    QStringLiteral("select 0,id,isDefault,isDefault as flgIco,goodsDetailCode,unit,packQty,weight,inPrice,salePrice  ");
const QString kInsert = QStringLiteral(
    "insert into tb_goods_detail "
    "(id,headId,isDefault,rowNo,goodsDetailCode,unit,packQty,weight,inPrice,salePrice ) "
    " values ("
    "@id,@headId,@isDefault,@rowNo,@goodsDetailCode,@unit,@packQty,@weight,@inPrice,@salePrice "
    ") ");
const QString kUpdate = QStringLiteral(
    "update tb_goods_detail "
    " set headId=@headId,"
    " isDefault=@isDefault,"
    " rowNo=@rowNo,"
    " goodsDetailCode=@goodsDetailCode,"
    " unit=@unit,"
    " packQty=@packQty,"
    " weight=@weight,"
    " inPrice=@inPrice,"
    " salePrice=@salePrice"
    " where id=@id");
const QString kDelete = QStringLiteral("Delete From tb_goods_detail where id=@id");
const QString kSetDefault = QStringLiteral(
    "update tb_goods_detail "
    " set isDefault=1"
    " where headId=@headId"
    " and id=@id");
const QString kClearOthers = QStringLiteral(
    "update tb_goods_detail "
    " set isDefault=0"
    " where headId=@headId"
    "  and id<>@id");
const QString kDeleteUnits = QStringLiteral("delete from tb_goods_detail where headId=@headId");

const QString kUnitTable = QStringLiteral("tb_goods_detail");
const QString kNoSuchUnit = QStringLiteral("当前包装单位不存在,不能设置默认单位!");
const QString kGoodsExists = QStringLiteral("select id from tb_goods_head where id=@id");
const QString kGoodsGone = QStringLiteral("当前货品信息不存在!");
const QString kGoodsChanged = RecordGone::Changed(QStringLiteral("货品信息"));
const QString kGoodsChangedDelete = RecordGone::ChangedDelete(QStringLiteral("货品信息"));

// The unit and goods columns that every unit read fills (members 1 to 19). Null reads as 0 or "".
void readUnit(const Recordset& rs, m_goods_detail* m)
{
    m->id = rs.Fields(QStringLiteral("id")).toInt();
    m->headId = rs.Fields(QStringLiteral("headId")).toInt();
    m->rowNo = rs.Fields(QStringLiteral("rowNo")).toInt();
    m->goodsTypeId = rs.Fields(QStringLiteral("goodsTypeId")).toInt();
    m->goodsTypeName = rs.Text(QStringLiteral("goodsTypeName"));
    m->goodsCode = rs.Text(QStringLiteral("goodsCode"));
    m->goodsName = rs.Text(QStringLiteral("goodsName"));
    m->goodsDesc = rs.Text(QStringLiteral("goodsDesc"));
    m->pinyin = rs.Text(QStringLiteral("pinyin"));
    m->status = rs.Text(QStringLiteral("status"));
    m->upqty = rs.Fields(QStringLiteral("upqty")).toDouble();
    m->downqty = rs.Fields(QStringLiteral("downqty")).toDouble();
    m->isDefault = rs.Fields(QStringLiteral("isDefault")).toInt();
    m->goodsDetailCode = rs.Text(QStringLiteral("goodsDetailCode"));
    m->unit = rs.Text(QStringLiteral("unit"));
    m->packQty = rs.Fields(QStringLiteral("packQty")).toDouble();
    m->weight = rs.Fields(QStringLiteral("weight")).toDouble();
    m->inPrice = rs.Fields(QStringLiteral("inPrice")).toDouble();
    m->salePrice = rs.Fields(QStringLiteral("salePrice")).toDouble();
}

m_goods_detail readOne(const QString& sql, const Params& params)
{
    m_goods_detail m;
    sqlHelper::ReadFirst(sql, params, [&](const Recordset& rs) { readUnit(rs, &m); });
    return m;
}

// The unit's columns as the inserts and the update bind them.
Params unitParams(const m_goods_detail& d)
{
    Params p;
    p.Add(QStringLiteral("@headId"), d.headId);
    p.Add(QStringLiteral("@isDefault"), d.isDefault);
    p.Add(QStringLiteral("@rowNo"), d.rowNo);
    p.Add(QStringLiteral("@goodsDetailCode"), d.goodsDetailCode);
    p.Add(QStringLiteral("@unit"), d.unit);
    p.Add(QStringLiteral("@packQty"), d.packQty);
    p.Add(QStringLiteral("@weight"), d.weight);
    p.Add(QStringLiteral("@inPrice"), d.inPrice);
    p.Add(QStringLiteral("@salePrice"), d.salePrice);
    return p;
}

}  // namespace

const QString& dal_goods_detail::UnitColumns() { return kUnitColumns; }
const QString& dal_goods_detail::InputColumns() { return kInputColumns; }
const QString& dal_goods_detail::UnitsWritten() { return kUnitsWritten; }

int dal_goods_detail::Add(m_goods_detail& obj_Model)
{
    Params p = unitParams(obj_Model);
    p.Add(QStringLiteral("@id"), SqlValue::NewId(kUnitTable));
    KeyValue batch;
    batch.AddItem(kInsert, p);
    const m_DBresult result = sqlHelper::ExecuteSqlTran(batch);
    if (!result.isResult)
        throw DbError(result.str_MsgBox);
    obj_Model.id = result.drawn.value(kUnitTable).toInt();
    return obj_Model.id;
}

m_goods_detail dal_goods_detail::GetModelForInput(const QString& inputGoodsCode, int goodsId)
{
    Params params{{QStringLiteral("@inputGoodsCode"), inputGoodsCode}};
    QString sql = kInputColumns + kSelectInput;
    if (goodsId > 0) {
        sql += kAndUnitId;
        params.Add(QStringLiteral("@goodsId"), goodsId);
    }
    m_goods_detail m;
    sqlHelper::ReadFirst(sql, params, [&](const Recordset& rs) {
        m.irowsCount = rs.RecordCount();
        m.inputGoodsCode = inputGoodsCode;  // as typed; the view's column is not read
        m.utype = rs.Text(QStringLiteral("utype"));
        readUnit(rs, &m);
    });
    return m;
}

m_recordSet dal_goods_detail::GetListForInputAndCondition(const ConditionList& ilstPara, const QString& str_sql)
{
    return sqlHelper::GetListForConditions((ProcessFuntion::IsBlank(str_sql) ? kInputColumns : str_sql) + kFromInput,
                                           ilstPara);
}

m_goods_detail dal_goods_detail::GetModel(int int_Id)
{
    return readOne(kUnitColumns + kSelectOne, {{QStringLiteral("@id"), int_Id}});
}

m_goods_detail dal_goods_detail::GetModelForDefault(int int_headId)
{
    return readOne(kUnitColumns + kSelectDefault, {{QStringLiteral("@headId"), int_headId}});
}

RecordsetPtr dal_goods_detail::GetDataTable(const ConditionList& ilstPara)
{
    return sqlHelper::GetListForConditions(kUnitColumns + kFromUnits, ilstPara).recordSet;
}

m_recordSet dal_goods_detail::GetListForCondition(const ConditionList& ilstPara, const QString& str_sql)
{
    return sqlHelper::GetListForConditions((ProcessFuntion::IsBlank(str_sql) ? kUnitColumns : str_sql) + kFromUnits,
                                           ilstPara, kUnitOrder);
}

m_recordSet dal_goods_detail::GetGridRows(int int_headId)
{
    ConditionList conditions;
    conditions << m_condition(QStringLiteral("headId"), QStringLiteral("="), int_headId);
    return GetListForCondition(conditions, kGridColumns);
}

m_DBresult dal_goods_detail::Delete(int int_Id, int int_headId, GoodsSeen& seen)
{
    // A goods item that is gone keeps its own refusal: the unit's id is drawn, and the goods item
    // looked for, before the units are read. A unit gone meanwhile changes what they read and is
    // refused as changed (no exists query lets the delete run unguarded), so the screen never says
    // it deleted a unit it did not.
    const SqlValue unitId = SqlValue::Drawn(QString(), [int_Id, int_headId](TxContext& tx) {
        if (tx.QueryValue(kGoodsExists, {{QStringLiteral("@id"), int_headId}}).isNull())
            throw DbError(kGoodsGone);
        return QVariant(qint64(int_Id));
    });
    const GoodsRenewal renewal(int_headId, seen);
    const SqlValue guarded = renewal.First(RecordGone::Unchanged(
        unitId, kUnitsWritten, {{QStringLiteral("@id"), int_headId}}, seen.units, kGoodsChangedDelete));
    KeyValue batch;
    batch.AddItem(kDelete, {{QStringLiteral("@id"), guarded}});
    return renewal.Run(batch);
}

bool dal_goods_detail::Update(const m_goods_detail& obj_Model)
{
    Params p = unitParams(obj_Model);
    p.Add(QStringLiteral("@id"), obj_Model.id);
    return sqlHelper::ExecuteNonQuery(kUpdate, p) > 0;
}

m_DBresult dal_goods_detail::Update_Default(int int_Id, int int_headId, GoodsSeen& seen)
{
    const GoodsRenewal renewal(int_headId, seen);
    // A unit that is gone keeps its own refusal: the mark then changes no row. The units are
    // compared whole, not only their marks, and with the item's code and creation stamp: an item
    // deleted and made anew under its id repeats its units' ids and marks, and a unit rewritten in
    // place keeps both.
    const SqlValue unitId =
        renewal.First(RecordGone::Unchanged(int_Id, kUnitsWritten, {{QStringLiteral("@id"), int_headId}},
                                            seen.units, kGoodsChanged, kUnitExists, int_Id));
    const Params p{{QStringLiteral("@headId"), int_headId}, {QStringLiteral("@id"), int_Id}};
    KeyValue batch;
    batch.AddItem(kSetDefault, {{QStringLiteral("@headId"), int_headId}, {QStringLiteral("@id"), unitId}});
    batch.RequireChanged(1, kNoSuchUnit);
    batch.AddItem(kClearOthers, p);
    return renewal.Run(batch);
}

m_DBresult dal_goods_detail::Batch_Update(int int_headId, const QList<m_goods_detail>& ilstSqlAndModel,
                                          GoodsSeen& seen)
{
    // The goods item is looked for, and the first new id read, while the delete binds its goods
    // id, that is before the delete runs: an item deleted elsewhere gets no units (the delete may
    // rightly change no row, so its count tells nothing), and ids of the units being replaced are
    // never handed out again.
    auto firstId = std::make_shared<qint64>(0);
    const SqlValue headId = SqlValue::Drawn(QString(), [firstId, int_headId](TxContext& tx) {
        if (tx.QueryValue(kGoodsExists, {{QStringLiteral("@id"), int_headId}}).isNull())
            throw DbError(kGoodsGone);
        *firstId = tx.NextId(kUnitTable, QStringLiteral("id"));
        return QVariant(qint64(int_headId));
    });
    // A goods item that is gone keeps its own refusal: the drawn id refuses before the units are read.
    const GoodsRenewal renewal(int_headId, seen);
    const SqlValue guarded = renewal.First(
        RecordGone::Unchanged(headId, kUnitsWritten, {{QStringLiteral("@id"), int_headId}}, seen.units, kGoodsChanged));
    KeyValue batch;
    batch.AddItem(kDeleteUnits, {{QStringLiteral("@headId"), guarded}});
    for (int i = 0; i < ilstSqlAndModel.size(); ++i) {
        Params p = unitParams(ilstSqlAndModel[i]);
        p.Add(QStringLiteral("@id"), SqlValue::Drawn(kUnitTable + QLatin1Char('#') + QString::number(i),
                                                     [firstId, i](TxContext&) { return QVariant(*firstId + i); }));
        batch.AddItem(QString::number(i), kInsert, p);
    }
    return renewal.Run(batch);
}
