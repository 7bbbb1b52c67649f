/*
 * Reads and writes goods items in tb_goods_head together with their default unit in
 * tb_goods_detail. Add inserts an item and its first unit in one batch. Update rewrites the item
 * and its default unit, and Delete removes the item with all its units; both run only while the
 * item still reads as the screen last saw it. GoodsRenewal links those guarded batches to
 * GoodsSeen: First wraps the batch's first bound value so that, inside the transaction, each
 * current digest is compared with the held one, and Run executes the batch and renews only the
 * digests that still matched. Seen supplies the digests when a screen opens, before any write.
 */
#include "dal_goods_head.h"

#include "GetvalueFunction.h"
#include "KeyValue.h"
#include "ProcessFuntion.h"
#include "RecordGone.h"
#include "TxContext.h"
#include "dal_dictionary.h"
#include "dal_goods_detail.h"
#include "sqlHelper.h"

#include <QHash>

namespace {

// What Update writes: the goods item's columns and its default unit (which unit it is, and the
// unit's written columns). The guard of the goods save and the digest the screen holds for it.
const QString kWrittenByUpdate = QStringLiteral(
    "select h.goodsTypeId,h.goodsCode,h.goodsName,h.goodsDesc,h.pinyin,h.upqty,h.downqty,h.status,h.imageUrl,"
    "h.updateLastUser,h.updateLastTime,"
    "d.id,d.headId,d.isDefault,d.goodsDetailCode,d.unit,d.packQty,d.weight,d.inPrice,d.salePrice"
    " from tb_goods_head h"
    " left join tb_goods_detail d on d.id=(select id from tb_goods_detail where headId=h.id and isDefault=1"
    " order by rowNo,id limit 1)"
    " where h.id=@id");
// Update uses this as its existence check (a missing item is refused as gone) and Delete passes it
// to its unchanged guard.
const QString kGoodsExists = QStringLiteral("select id from tb_goods_head where id=@id");

const QString kHeadColumns = QStringLiteral(
    "select id,goodsTypeId,goodsTypeName,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,status,imageUrl,"
    "creator,createTime,updateLastUser,updateLastTime ");
const QString kExportColumns = QStringLiteral(
    "select goodsTypeName,goodsCode,goodsName,goodsDesc,upqty,downqty,status,creator,createTime");
const QString kListColumns = QStringLiteral(
    "select id,goodsTypeId,goodsTypeName,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,status,"
    "creator,createTime,updateLastUser,updateLastTime ");
// The creation day is the date part of the stamp "yyyy-MM-dd hh:mm:ss" that every write stores.
const QString kSearchColumns = QStringLiteral(
    "select 0,id,status,goodsCode,goodsName,goodsDesc,goodsTypeName,upqty,downqty,creator,"
    "substr(createTime,1,10) ");
// ifnull keeps a null code, name or pinyin from making the whole concatenation null, so a keyword
// can still match the other two columns.
const QString kSearchKeyword = QStringLiteral("ifnull(goodsCode,'')||ifnull(goodsName,'')||ifnull(pinyin,'')");
const QString kSearchCategory = QStringLiteral("goodsTypeId");
// Counts the items, other than the one with id @id, whose code equals the given one regardless of
// letter case; a new item passing 0 is compared with every row whose id is not 0.
const QString kCodeOfOther = QStringLiteral(
    "select count(*) from tb_goods_head where goodsCode=@goodsCode collate nocase and id<>@id");
const QString kGuardImport = QStringLiteral("当前货品在入库表已经建账,不能删除!");
const QString kGuardImportFrom = QStringLiteral(" from tb_rk_detail" " where goodsId=@goodsId");
const QString kGuardExport = QStringLiteral("当前货品在出库表已经建账,不能删除!");
const QString kGuardExportFrom = QStringLiteral(" from tb_ck_detail" " where goodsId=@goodsId");
const QString kGoodsTypes = QStringLiteral("select id,uname from tb_dictionary where utype='goodsType' and isstart=1 ");
const QString kStoredBarCodes = QStringLiteral("SELECT id,goodsDetailCode from tb_goods_detail where id in(@ids)");
// The union gathers every goods code and every non-empty bar code; the candidates are appended
// after it and the tail groups them, so a code is reported when it occurs twice anywhere,
// including twice among the candidates themselves.
const QString kCodesHead = QStringLiteral(
    "SELECT goodsCode, count(*) AS iCount"
    " FROM ( "
    " SELECT goodsCode from tb_goods_head "
    " union all SELECT goodsDetailCode as goodsCode from tb_goods_detail where ifnull(goodsDetailCode,'')<>'' ");
// One select per candidate, numbered so each code is bound as its own parameter (@code0, @code1
// ...).
const QString kCodesCandidate = QStringLiteral(" union all select @code%1 as goodsCode ");
// Grouping is without regard to case: stored "AB1" and candidate "ab1" make one group of 2, so the
// code is reported.
const QString kCodesTail = QStringLiteral(" )  as temp_z " " group by goodsCode collate nocase " " having count(*)>1 ");
const QString kFromWhere = QStringLiteral(" from v_goods_head " " where 1=1 ");
const QString kSelectOne = QStringLiteral(
    "SELECT id,goodsTypeId,goodsTypeName,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,status,imageUrl,"
    "creator,createTime,updateLastUser,updateLastTime "
    " from v_goods_head "
    " where id=@id");
const QString kInsertHead = QStringLiteral(
    "insert into tb_goods_head "
    "(id,goodsTypeId,goodsCode,goodsName,goodsDesc,pinyin,upqty,downqty,status,imageUrl,creator,createTime,"
    "updateLastUser,updateLastTime ) "
    " values ("
    "@id,@goodsTypeId,@goodsCode,@goodsName,@goodsDesc,@pinyin,@upqty,@downqty,@status,@imageUrl,@creator,"
    "@createTime,@updateLastUser,@updateLastTime "
    ") ");
// No rowNo is written, so a unit added with a new goods item keeps the table's default for it.
const QString kInsertUnit = QStringLiteral(
    "insert into tb_goods_detail "
    "(id,headId,isDefault,goodsDetailCode,unit,packQty,weight,inPrice,salePrice ) "
    " values ("
    "@id,@headId,@isDefault,@goodsDetailCode,@unit,@packQty,@weight,@inPrice,@salePrice "
    ") ");
const QString kUpdateHead = QStringLiteral(
    "update tb_goods_head "
    " set goodsTypeId=@goodsTypeId,"
    " goodsCode=@goodsCode,"
    " goodsName=@goodsName,"
    " goodsDesc=@goodsDesc,"
    " pinyin=@pinyin,"
    " upqty=@upqty,"
    " downqty=@downqty,"
    " status=@status,"
    " imageUrl=@imageUrl,"
    " updateLastUser=@updateLastUser,"
    " updateLastTime=@updateLastTime"
    " where id=@id");
// The default unit is chosen inside the batch: the first unit flagged default (by rowNo, then id).
const QString kUpdateUnit = QStringLiteral(
    "update tb_goods_detail "
    " set headId=@headId,"
    " isDefault=@isDefault,"
    " goodsDetailCode=@goodsDetailCode,"
    " unit=@unit,"
    " packQty=@packQty,"
    " weight=@weight,"
    " inPrice=@inPrice,"
    " salePrice=@salePrice"
    " where id=(select id from tb_goods_detail where headId=@headId and isDefault=1"
    " order by rowNo,id limit 1)");
// A goods item without a default unit (lost by other means) gets one.
const QString kInsertMissingUnit = QStringLiteral(
    "insert into tb_goods_detail "
    "(id,headId,isDefault,goodsDetailCode,unit,packQty,weight,inPrice,salePrice ) "
    " select @id,@headId,1,@goodsDetailCode,@unit,@packQty,@weight,@inPrice,@salePrice "
    " where not exists (select 1 from tb_goods_detail where headId=@headId and isDefault=1)");
// The units go before their goods item in Delete's batch, and this item carries the delete guards.
const QString kDeleteUnits = QStringLiteral("Delete From tb_goods_detail where headId=@headId");
const QString kDeleteHead = QStringLiteral("Delete From tb_goods_head where id=@id");

const QString kGoodsTable = QStringLiteral("tb_goods_head");
const QString kUnitTable = QStringLiteral("tb_goods_detail");
const QString kGoodsGone = QStringLiteral("当前货品信息不存在!");
const QString kGoodsChanged = RecordGone::Changed(QStringLiteral("货品信息"));
// Delete's refusal text, as against the save text used by Update.
const QString kGoodsChangedDelete = RecordGone::ChangedDelete(QStringLiteral("货品信息"));
const QString kGoodsType = QStringLiteral("goodsType");
const QString kGoodsTypeNoun = QStringLiteral("货品类别");

// The digests of GoodsSeen in its order, each with the goods item's id as @id.
QList<QString> goodsDigests()
{
    // The order here must match held(): index i pairs each digest query with the GoodsSeen field
    // that holds its result, and First, Run and Seen all walk the two lists together.
    return {kWrittenByUpdate, dal_goods_detail::UnitsWritten()};
}
// Pointers into the caller's GoodsSeen, so assigning through them writes that object.
QList<QByteArray*> held(GoodsSeen& seen) { return {&seen.goods, &seen.units}; }

// The goods type both writes store: the model's, or the one named as chosen, looked up inside the
// write.
SqlValue goodsTypeId(const m_goods_head& m, const std::optional<QString>& goodsTypeName)
{
    // With a name given, the type id is looked up inside the write through
    // dal_dictionary::ChosenId; without one, the model's goodsTypeId is bound as it stands.
    return goodsTypeName ? dal_dictionary::ChosenId(kGoodsType, *goodsTypeName, kGoodsTypeNoun)
                         : SqlValue(m.goodsTypeId);
}

// The goods columns of both writes, from the model (the goods type aside).
Params headParams(const m_goods_head& m)
{
    // creator and createTime are left out; Add binds them itself and Update never rewrites them.
    Params p;
    p.Add(QStringLiteral("@goodsCode"), m.goodsCode);
    p.Add(QStringLiteral("@goodsName"), m.goodsName);
    p.Add(QStringLiteral("@goodsDesc"), m.goodsDesc);
    p.Add(QStringLiteral("@pinyin"), m.pinyin);
    p.Add(QStringLiteral("@upqty"), m.upqty);
    p.Add(QStringLiteral("@downqty"), m.downqty);
    p.Add(QStringLiteral("@status"), m.status);
    p.Add(QStringLiteral("@imageUrl"), m.imageUrl);
    p.Add(QStringLiteral("@updateLastUser"), m.updateLastUser);
    p.Add(QStringLiteral("@updateLastTime"), m.updateLastTime);
    return p;
}

// The unit columns the goods item writes with its default unit (no rowNo).
Params unitParams(const m_goods_detail& d)
{
    // No id, headId or rowNo: Add and Update each bind their own id and headId.
    Params p;
    p.Add(QStringLiteral("@isDefault"), d.isDefault);
    p.Add(QStringLiteral("@goodsDetailCode"), d.goodsDetailCode);
    p.Add(QStringLiteral("@unit"), d.unit);
    p.Add(QStringLiteral("@packQty"), d.packQty);
    p.Add(QStringLiteral("@weight"), d.weight);
    p.Add(QStringLiteral("@inPrice"), d.inPrice);
    p.Add(QStringLiteral("@salePrice"), d.salePrice);
    return p;
}

}  // namespace

const QString& dal_goods_head::HeadColumns() { return kHeadColumns; }

m_DBresult dal_goods_head::Add(const m_goods_head& obj_Model, const m_goods_detail& obj_ModelDetail,
                               const std::optional<QString>& goodsTypeName)
{
    Params head = headParams(obj_Model);
    head.Add(QStringLiteral("@goodsTypeId"), goodsTypeId(obj_Model, goodsTypeName));
    // Both ids are drawn inside the batch; the unit's headId refers to the id drawn for
    // tb_goods_head, so the head insert must stay ahead of the unit insert.
    head.Add(QStringLiteral("@id"), SqlValue::NewId(kGoodsTable));
    head.Add(QStringLiteral("@creator"), obj_Model.creator);
    head.Add(QStringLiteral("@createTime"), obj_Model.createTime);
    Params unit = unitParams(obj_ModelDetail);
    unit.Add(QStringLiteral("@id"), SqlValue::NewId(kUnitTable));
    unit.Add(QStringLiteral("@headId"), SqlValue::DrawnId(kGoodsTable));
    KeyValue batch;
    batch.AddItem(kInsertHead, head);
    batch.AddItem(kInsertUnit, unit);
    // Add takes no GoodsSeen: a new item has nothing a screen could have seen.
    return sqlHelper::ExecuteSqlTran(batch);
}

QString dal_goods_head::GoodsTypeGone(const QString& goodsTypeName)
{
    return dal_dictionary::ChosenGone(kGoodsTypeNoun, goodsTypeName);
}

m_goods_head dal_goods_head::GetModel(int int_Id)
{
    m_goods_head m;
    // With no row the callback never runs and an empty model (id 0) comes back.
    sqlHelper::ReadFirst(kSelectOne, {{QStringLiteral("@id"), int_Id}}, [&](const Recordset& rs) {
        m.id = rs.Fields(QStringLiteral("id")).toInt();
        m.goodsTypeId = rs.Fields(QStringLiteral("goodsTypeId")).toInt();
        m.goodsTypeName = rs.Text(QStringLiteral("goodsTypeName"));
        m.goodsCode = rs.Text(QStringLiteral("goodsCode"));
        m.goodsName = rs.Text(QStringLiteral("goodsName"));
        m.goodsDesc = rs.Text(QStringLiteral("goodsDesc"));
        m.pinyin = rs.Text(QStringLiteral("pinyin"));
        m.upqty = rs.Fields(QStringLiteral("upqty")).toDouble();
        m.downqty = rs.Fields(QStringLiteral("downqty")).toDouble();
        m.status = rs.Text(QStringLiteral("status"));
        m.imageUrl = rs.Text(QStringLiteral("imageUrl"));
        m.creator = rs.Text(QStringLiteral("creator"));
        m.createTime = rs.Text(QStringLiteral("createTime"));
        m.updateLastUser = rs.Text(QStringLiteral("updateLastUser"));
        m.updateLastTime = rs.Text(QStringLiteral("updateLastTime"));
    });
    return m;
}

RecordsetPtr dal_goods_head::GetDataTable(const ConditionList& ilstPara, bool isExportExcel)
{
    const ConditionSql condition = sqlHelper::GetConditionSql(ilstPara);
    // The export list drops the ids, pinyin and update stamps; the condition text follows the
    // view's "where 1=1".
    return sqlHelper::ExecuteSql((isExportExcel ? kExportColumns : kListColumns) + kFromWhere + condition.sql,
                                 condition.params);
}

m_recordSet dal_goods_head::GetListForCondition(const ConditionList& ilstPara, const QString& str_sql)
{
    // A blank str_sql falls back to the full head column list.
    return sqlHelper::GetListForConditions((ProcessFuntion::IsBlank(str_sql) ? kHeadColumns : str_sql) + kFromWhere,
                                           ilstPara);
}

m_recordSet dal_goods_head::GetListForSearch(const ConditionList& ilstPara)
{
    return GetListForCondition(ilstPara, kSearchColumns);
}

m_condition dal_goods_head::CategoryCondition(int goodsTypeId)
{
    return GetvalueFunction::DictionaryBranchCondition(kSearchCategory, goodsTypeId);
}

m_condition dal_goods_head::KeywordCondition(const QString& keyword)
{
    return m_condition(kSearchKeyword, QStringLiteral("like"), keyword);
}

bool dal_goods_head::ExistsGoodsCode(const QString& str_goodsCode, int int_Id)
{
    qint64 count = 0;
    // The callback reads column 0 of the single count row.
    sqlHelper::ReadFirst(kCodeOfOther, {{QStringLiteral("@goodsCode"), str_goodsCode}, {QStringLiteral("@id"), int_Id}},
                         [&count](const Recordset& row) { count = row.Fields(0).toLongLong(); });
    return count > 0;
}

KeyValue dal_goods_head::DeleteGuards(int int_Id) const
{
    KeyValue guards;
    // Each guard refuses the delete, with its own message, while tb_rk_detail or tb_ck_detail has
    // a row whose goodsId is the item's id.
    sqlHelper::AddReferenceGuard(guards, kGuardImport, kGuardImportFrom, {{QStringLiteral("@goodsId"), int_Id}});
    sqlHelper::AddReferenceGuard(guards, kGuardExport, kGuardExportFrom, {{QStringLiteral("@goodsId"), int_Id}});
    return guards;
}

QStringList dal_goods_head::GetGoodsTypeNames() const
{
    // Only enabled goods types (isstart=1) are listed.
    return sqlHelper::ReadTexts(kGoodsTypes, Params(), QStringLiteral("uname"));
}

m_DBresult dal_goods_head::CheckGoodsCodes(const QStringList& candidates, const QList<QPair<QString, QString>>& pairs)
{
    // candidates are always checked; each pair is (unit id as text, bar code) and is sorted below
    // into a candidate or not.
    QStringList codes = candidates;
    // Stored units: only a changed bar code is a candidate. An id that is no number is no stored
    // unit, so its bar code is a candidate.
    QList<qint64> ids;
    QList<int> numbered;  // the pairs with a numeric id, by index
    for (int i = 0; i < pairs.size(); ++i) {
        bool isNumber = false;
        // A new unit on the screen has a non-numeric id text, so its bar code is always checked.
        const qint64 id = pairs[i].first.trimmed().toLongLong(&isNumber);
        if (isNumber) {
            ids << id;
            numbered << i;
        } else {
            codes << pairs[i].second;
        }
    }
    if (!ids.isEmpty()) {
        QHash<qint64, QString> stored;
        ids << 0;
        sqlHelper::ReadRows(kStoredBarCodes, {{QStringLiteral("@ids"), SqlValue::Ids(ids)}}, [&stored](const Recordset& row) {
            stored.insert(row.Fields(QStringLiteral("id")).toLongLong(), row.Text(QStringLiteral("goodsDetailCode")));
        });
        // With no stored unit found, no numbered pair is a candidate.
        if (!stored.isEmpty())
            for (int i : numbered) {
                // A stored bar code that equals the pair's after trimming, ignoring case, is
                // unchanged and not checked again: stored "AB1 " and pair "ab1" are the same; an
                // id missing from stored is checked.
                const qint64 id = pairs[i].first.trimmed().toLongLong();
                const bool same = stored.contains(id)
                                  && stored.value(id).trimmed().compare(pairs[i].second.trimmed(), Qt::CaseInsensitive) == 0;
                if (!same)
                    codes << pairs[i].second;
            }
    }
    m_DBresult result;
    result.isResult = true;
    // Nothing to check: success without a query.
    if (codes.isEmpty())
        return result;
    QString sql = kCodesHead;
    Params params;
    for (int i = 0; i < codes.size(); ++i) {
        sql += kCodesCandidate.arg(i);
        params.Add(QStringLiteral("@code%1").arg(i), codes[i]);
    }
    sql += kCodesTail;
    QString list;
    const int found = sqlHelper::ReadRows(sql, params, [&list](const Recordset& row) {
        list += row.Text(QStringLiteral("goodsCode")) + QStringLiteral(",");
    });
    // int_Count is the number of duplicated codes; the message lists each one followed by a comma.
    if (found > 0) {
        result.int_Count = found;
        result.isResult = false;
        result.str_MsgBox = QStringLiteral("有以下条码重复:") + QStringLiteral("\r\n") + list + QStringLiteral("\r\n")
                            + QStringLiteral("请重新设置!");
    }
    return result;
}

m_DBresult dal_goods_head::Delete(int int_Id, const GoodsSeen& seen)
{
    const Params key{{QStringLiteral("@id"), int_Id}};
    // A missing item is refused through the exists query, and an item whose written columns or
    // default unit differ from seen.goods is refused as changed.
    const SqlValue unchanged =
        RecordGone::Unchanged(int_Id, kWrittenByUpdate, key, seen.goods, kGoodsChangedDelete, kGoodsExists, int_Id);
    KeyValue batch;
    // Guarded ties the reference checks to the first bound value, so an item still used in stock
    // rows deletes nothing; both deletes run in one transaction.
    batch.AddItem(kDeleteUnits, {{QStringLiteral("@headId"), sqlHelper::Guarded(unchanged, DeleteGuards(int_Id))}});
    batch.AddItem(kDeleteHead, key);
    return sqlHelper::ExecuteSqlTran(batch);
}

// m_current is shared, so the value that First draws and the Run that follows fill and read the
// same list.
GoodsRenewal::GoodsRenewal(int headId, GoodsSeen& seen)
    : m_headId(headId), m_seen(&seen), m_current(std::make_shared<QList<bool>>())
{
}

SqlValue GoodsRenewal::First(const SqlValue& value) const
{
    // The held digests are copied now, so later changes to the caller's GoodsSeen do not alter
    // what the transaction compares against.
    const QList<QString> digests = goodsDigests();
    QList<QByteArray> before;
    for (const QByteArray* digest : held(*m_seen))
        before << *digest;
    const Params key{{QStringLiteral("@id"), m_headId}};
    const std::shared_ptr<QList<bool>> current = m_current;
    return SqlValue::Drawn(QString(), [=](TxContext& tx) -> QVariant {
        // The wrapped value binds first, so its own refusals (gone, changed) come before any
        // comparison here.
        const QVariant bound = value.BoundIn(tx);
        // Cleared so that drawing the value again does not append a second set of flags.
        current->clear();
        for (int i = 0; i < digests.size(); ++i)
            current->append(tx.QueryDigest(digests.at(i), key) == before.at(i));
        return bound;
    });
}

m_DBresult GoodsRenewal::Run(const KeyValue& batch) const
{
    const QList<QString> digests = goodsDigests();
    const Params key{{QStringLiteral("@id"), m_headId}};
    GoodsSeen after;
    const QList<QByteArray*> renewed = held(after);
    QList<RecordGone::Renewal> renewals;
    for (int i = 0; i < digests.size(); ++i)
        renewals << RecordGone::Renewal{digests.at(i), key, renewed.at(i)};
    // Cleared before the batch: if First's value never binds, every flag reads false and nothing
    // in `seen` is renewed.
    m_current->clear();
    const m_DBresult result = RecordGone::RunRenewing(batch, renewals);
    if (result.isResult) {
        const QList<QByteArray*> kept = held(*m_seen);
        for (int i = 0; i < kept.size(); ++i)
            if (m_current->value(i, false))
                *kept.at(i) = *renewed.at(i);
    }
    return result;
}

GoodsSeen dal_goods_head::Seen(int int_Id)
{
    const Params key{{QStringLiteral("@id"), int_Id}};
    GoodsSeen seen;
    const QList<QString> digests = goodsDigests();
    const QList<QByteArray*> into = held(seen);
    // Read outside any batch when the screen opens; the writes later compare against these values.
    for (int i = 0; i < digests.size(); ++i)
        *into.at(i) = RecordGone::Seen(digests.at(i), key);
    return seen;
}

m_DBresult dal_goods_head::Update(const m_goods_head& obj_Model, const m_goods_detail& obj_ModelDetail,
                                  GoodsSeen& seen, const std::optional<QString>& goodsTypeName)
{
    const GoodsRenewal renewal(obj_Model.id, seen);
    Params head = headParams(obj_Model);
    const Params key{{QStringLiteral("@id"), obj_Model.id}};
    // The goods item's own refusals, gone then changed, come before a goods type chosen by a name
    // that is gone: the type is looked up once the item has been found as shown.
    const SqlValue unchanged =
        renewal.First(RecordGone::Unchanged(RecordGone::CheckedId(kGoodsExists, obj_Model.id, kGoodsGone),
                                            kWrittenByUpdate, key, seen.goods, kGoodsChanged));
    // After makes the type lookup wait for the unchanged check, so a gone or changed item is
    // reported before a goods type that is gone.
    head.Add(QStringLiteral("@goodsTypeId"), RecordGone::After(unchanged, goodsTypeId(obj_Model, goodsTypeName)));
    head.Add(QStringLiteral("@id"), obj_Model.id);
    // The unit belongs to the goods item being saved.
    Params unit = unitParams(obj_ModelDetail);
    // headId is forced to the item being saved, whatever the unit model holds.
    unit.Add(QStringLiteral("@headId"), obj_Model.id);
    // The same columns plus a freshly drawn id, for the insert that gives the item a default unit
    // when it has none.
    Params missing = unit;
    missing.Add(QStringLiteral("@id"), SqlValue::NewId(kUnitTable));
    KeyValue batch;
    batch.AddItem(kUpdateHead, head);
    batch.AddItem(kUpdateUnit, unit);
    // This runs after kUpdateUnit: when no default unit exists, that update changes no row and
    // this insert adds one with isDefault 1; otherwise it inserts nothing.
    batch.AddItem(kInsertMissingUnit, missing);
    return renewal.Run(batch);
}
