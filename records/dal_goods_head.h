#pragma once
// Data access of the goods items: writes tb_goods_head (with its default packing unit in
// tb_goods_detail), reads v_goods_head. Every value is bound; codes compare without regard to
// letter case. Reads throw DbError; the batches (Add, Update, Delete) report in their m_DBresult.
#include "KeyValue.h"
#include "Recordset.h"
#include "ResultRecords.h"
#include "m_condition.h"
#include "m_goods_detail.h"
#include "m_goods_head.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// What the goods screen holds of a stored goods item for its writes: the digest of the stored rows
// each save writes (RecordGone::Seen), read by dal_goods_head::Seen before the values it shows.
struct GoodsSeen {
    QByteArray goods;  // the goods save and delete: the item's written columns, its default unit's id and columns
    // The packing units save, 设为默认 and a unit's delete: every unit of the item, every column,
    // and the item's code, creator and creation time. 设为默认 writes only the default marks, but
    // ids are the highest plus one: an item deleted and made anew elsewhere gets its units under
    // the same ids and marks, and is most often entered with the same units; its code and creation
    // stamp tell it apart. One made anew within the same second, by the same user, with the same
    // code and every unit column equal, is taken for the one shown.
    QByteArray units;
};

// A write of a goods item's rows from the goods screen renews every digest the screen holds to the
// rows as the write left them, but only a digest that still read as held when the write began: one
// that was stale already stays as it was, so a change made elsewhere that the screen never showed
// still refuses the save it guards.
class GoodsRenewal {
public:
    GoodsRenewal(int headId, GoodsSeen& seen);
    // `value` as the batch's first statement binds it; the digests are compared with the held ones
    // then, inside the transaction, after `value` is drawn and before anything is written.
    SqlValue First(const SqlValue& value) const;
    // Runs the batch (RecordGone::RunRenewing) and renews the digests that were current.
    m_DBresult Run(const KeyValue& batch) const;

private:
    int m_headId;
    GoodsSeen* m_seen;
    std::shared_ptr<QList<bool>> m_current;
};

class dal_goods_head {
public:
    // The column list of every read unless the caller gives its own.
    static const QString& HeadColumns();

    // Inserts the goods item and its default unit in one batch: both rows or neither. Both ids
    // are drawn inside the batch (the models' ids are not used) and come back in
    // result.drawn["tb_goods_head"] and result.drawn["tb_goods_detail"]; the unit's headId is the
    // drawn goods id. The unit row keeps the column's default rowNo. With `goodsTypeName` (the
    // goods screen's choice), the item's goods type is the one of that name, looked up inside the
    // batch in place of obj_Model.goodsTypeId; none of that name fails the batch with
    // GoodsTypeGone(goodsTypeName) and nothing is written.
    m_DBresult Add(const m_goods_head& obj_Model, const m_goods_detail& obj_ModelDetail,
                   const std::optional<QString>& goodsTypeName = std::nullopt);
    // "货品类别[<name>]不存在,请重新选择!": a goods type chosen by a name no goods type has any longer.
    static QString GoodsTypeGone(const QString& goodsTypeName);

    // The goods item with that id, or an empty model (id 0). Null reads as 0 or "".
    m_goods_head GetModel(int int_Id);

    // The goods list for the export: with isExportExcel exactly the nine columns of the export
    // captions (货品类别,货品编码,货品名称,规格,库存上限,库存下限,状态,创建人,创建时间), else every
    // column but imageUrl.
    RecordsetPtr GetDataTable(const ConditionList& ilstPara, bool isExportExcel);

    // The goods items that meet every condition; str_sql is the caller's select list or blank for
    // HeadColumns(). str_condition is the rendered conditions alone.
    m_recordSet GetListForCondition(const ConditionList& ilstPara, const QString& str_sql = QString());

    // The goods screen's list: its twelve columns (a 0 for the check column, id, status, code, name,
    // size, type, the stock limits, creator and the creation day) under the conditions.
    m_recordSet GetListForSearch(const ConditionList& ilstPara);
    // The goods screen's conditions: the goods of a category and of every category below it; the
    // keyword anywhere in code, name or initials (a Null counts as empty).
    static m_condition CategoryCondition(int goodsTypeId);
    static m_condition KeywordCondition(const QString& keyword);

    // True when another goods item (not int_Id) has the code, in any letter case.
    bool ExistsGoodsCode(const QString& str_goodsCode, int int_Id);
    // The delete guards of a goods item: its stock-in rows, then its stock-out rows; Delete counts
    // them inside its own transaction.
    KeyValue DeleteGuards(int int_Id) const;
    // The names of the enabled goods types of every level, as the database returns them.
    QStringList GetGoodsTypeNames() const;

    // The one namespace of goods codes and bar codes: the candidates (codes about to be stored)
    // and the stored units whose bar code may change (id, new bar code) are tested against every
    // stored goods code and every non-empty stored bar code. A pair whose bar code equals the
    // stored one (trimmed, any letter case) is no candidate. Codes group without regard to letter
    // case. With no candidate the result is success without a query; duplicates give
    // "有以下条码重复:" CR LF, each code and ",", CR LF, "请重新设置!". Candidates are bound.
    m_DBresult CheckGoodsCodes(const QStringList& candidates, const QList<QPair<QString, QString>>& pairs);

    // Deletes every packing unit of the goods item, then the goods item, in one batch. A goods item
    // whose columns and default unit, as Update writes them, no longer read as seen.goods fails the
    // batch with "当前货品信息已被其他用户修改,请重新打开后再删除!" and nothing is deleted, so that a
    // goods item deleted elsewhere and made anew under its id is never deleted unseen; then, inside
    // the same transaction, the first of DeleteGuards that holds refuses (isGuardRefusal, its text).
    // One that is gone, and not made anew, is no refusal: nothing is there to delete.
    m_DBresult Delete(int int_Id, const GoodsSeen& seen);

    // The digests the goods screen holds of the goods item, read now.
    static GoodsSeen Seen(int int_Id);

    // Rewrites the goods item (never creator or createTime) and its default unit (never rowNo) in
    // one batch. The unit written is the goods item's default unit as it stands inside the batch;
    // when it has none, the unit is inserted as its default unit under a drawn id. A goods item
    // that is gone fails the whole batch with "当前货品信息不存在!"; one whose written columns, or
    // whose default unit (which unit it is, and its written columns), no longer read as
    // seen.goods fails it with "当前货品信息已被其他用户修改,请重新打开后再保存!". With
    // `goodsTypeName`, the goods type is looked up by that name as Add does, after those two
    // refusals. Success renews `seen` (GoodsRenewal).
    m_DBresult Update(const m_goods_head& obj_Model, const m_goods_detail& obj_ModelDetail, GoodsSeen& seen,
                      const std::optional<QString>& goodsTypeName = std::nullopt);
};
