#pragma once
// Data access of the goods items: writes tb_goods_head (with its default packing unit in
// tb_goods_detail), reads v_goods_head. Every value is bound; codes compare without regard to
// letter case. Reads throw DbError; the batches (Add, Update, Delete) report in their m_DBresult.
#include "Recordset.h"
#include "ResultRecords.h"
#include "m_condition.h"
#include "m_goods_detail.h"
#include "m_goods_head.h"

#include <QString>

class dal_goods_head {
public:
    // The column list of every read unless the caller gives its own.
    static const QString& HeadColumns();

    // Inserts the goods item and its default unit in one batch: both rows or neither. Both ids
    // are drawn inside the batch (the models' ids are not used) and come back in
    // result.drawn["tb_goods_head"] and result.drawn["tb_goods_detail"]; the unit's headId is the
    // drawn goods id. The unit row keeps the column's default rowNo.
    m_DBresult Add(const m_goods_head& obj_Model, const m_goods_detail& obj_ModelDetail);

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

    // Deletes every packing unit of the goods item, then the goods item, in one batch.
    m_DBresult Delete(int int_Id);

    // Rewrites the goods item (never creator or createTime) and its default unit (never rowNo) in
    // one batch. The unit written is the goods item's default unit as it stands inside the batch;
    // when it has none, the unit is inserted as its default unit under a drawn id. A goods item
    // that is gone fails the whole batch with "当前货品信息不存在!".
    m_DBresult Update(const m_goods_head& obj_Model, const m_goods_detail& obj_ModelDetail);
};
