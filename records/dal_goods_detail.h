#pragma once
// Data access of the packing units: writes tb_goods_detail, reads v_goods_detail, and looks a
// typed or scanned code up in v_goods_detail_input (one row per goods code and per bar code).
// Every value is bound; codes compare without regard to letter case. Reads and single writes
// throw DbError; the batches report in their m_DBresult.
#include "Recordset.h"
#include "ResultRecords.h"
#include "dal_goods_head.h"
#include "m_condition.h"
#include "m_goods_detail.h"

#include <QList>
#include <QString>

class dal_goods_detail {
public:
    // The column lists of the unit reads and of the code lookup unless the caller gives its own.
    static const QString& UnitColumns();
    static const QString& InputColumns();
    // What the packing units save writes: every unit of the goods item @id, every column, rows by
    // id; with the item's code, creator and creation time, which tell it from an item deleted and
    // made anew under its id with equal units. The guard of the units save, of 设为默认 and of a
    // unit's delete, and the digest the goods screen holds for them (GoodsSeen::units).
    static const QString& UnitsWritten();

    // Inserts one unit (rowNo included) under an id drawn inside its insert; the id is written
    // into obj_Model.id and returned.
    int Add(m_goods_detail& obj_Model);

    // The enabled goods row whose code (goods code or bar code) equals inputGoodsCode exactly as
    // passed (not trimmed), restricted to the unit `goodsId` when it is above 0. irowsCount is the
    // number of matching rows and inputGoodsCode the argument; with no match a new, empty model.
    m_goods_detail GetModelForInput(const QString& inputGoodsCode, int goodsId);

    // The lookup rows that meet every condition (no status condition of its own); str_sql is the
    // caller's select list or blank for InputColumns().
    m_recordSet GetListForInputAndCondition(const ConditionList& ilstPara, const QString& str_sql = QString());

    // The unit with that id, or an empty model (id 0).
    m_goods_detail GetModel(int int_Id);

    // The goods item's default unit (the first flagged one by rowNo, then id), or an empty model.
    m_goods_detail GetModelForDefault(int int_headId);

    // The units that meet every condition, in the view's order.
    RecordsetPtr GetDataTable(const ConditionList& ilstPara);

    // The units that meet every condition, the default unit first, then by rowNo.
    m_recordSet GetListForCondition(const ConditionList& ilstPara, const QString& str_sql = QString());
    // The units of one goods item in that order, as the goods screen's unit grid shows them: the
    // constant 0 for the row number, then id, isDefault, isDefault again for the mark,
    // goodsDetailCode, unit, packQty, weight, inPrice and salePrice.
    m_recordSet GetGridRows(int int_headId);

    // Deletes one unit of the goods item int_headId, from the goods screen. A goods item
    // that is gone fails the batch with "当前货品信息不存在!"; one whose units no longer read as
    // seen.units (any unit's column changed, a unit made default, added, deleted or saved again
    // under new ids since, the item's code changed, or the item deleted and made anew under its
    // id, even with equal units) fails it with
    // "当前货品信息已被其他用户修改,请重新打开后再删除!", a unit already gone included; either
    // deletes nothing. Success renews `seen` (GoodsRenewal).
    m_DBresult Delete(int int_Id, int int_headId, GoodsSeen& seen);

    // Rewrites one unit by its id (rowNo included); false when no unit has that id.
    bool Update(const m_goods_detail& obj_Model);

    // Makes the unit the goods item's default unit and clears the flag of its other units, in one
    // batch. A unit id that is not one of the goods item's units fails the whole batch with
    // "当前包装单位不存在,不能设置默认单位!" and no flag changes; so does, with
    // "当前货品信息已被其他用户修改,请重新打开后再保存!", a goods item whose units no longer read as
    // seen.units (every column of every unit and the item's code and creation stamp, though only
    // the marks are written: an item made anew under its id repeats its units' ids and marks).
    // Success renews `seen` (GoodsRenewal).
    m_DBresult Update_Default(int int_Id, int int_headId, GoodsSeen& seen);

    // Replaces every unit of the goods item with the units given, in their order, in one batch:
    // all or nothing. Each unit keeps its model's headId, rowNo, flag and values; the ids are drawn
    // inside the batch, counting up from the largest id the table held before the delete, so no
    // new unit takes an id that an older list may still show. The new ids come back in
    // result.drawn["tb_goods_detail#0"], ["tb_goods_detail#1"] ... in the units' order. A goods
    // item deleted elsewhere fails the batch with "当前货品信息不存在!" and gets no unit; one whose
    // units, code or creation stamp no longer read as seen.units fails it with
    // "当前货品信息已被其他用户修改,请重新打开后再保存!". Success renews `seen` (GoodsRenewal).
    m_DBresult Batch_Update(int int_headId, const QList<m_goods_detail>& ilstSqlAndModel, GoodsSeen& seen);
};
