/*
 * Registers one location kind and two goods kinds with the lookup dialog, each under the name
 * given to RegisterKind. Each kind pairs a grid format with a query and a record function. The
 * query builds its conditions from the typed keyword, and the record function turns the chosen row
 * into a model. Both goods kinds come from one builder and differ only in the price column they
 * select and its header.
 */
#include "RecordsSelectKinds.h"

#include "dal_goods_detail.h"
#include "dal_location.h"
#include "frm_select.h"
#include "m_SysVar.h"
#include "m_goods_detail.h"
#include "m_location.h"
#include "mod_public.h"

namespace RecordsSelectKinds {

namespace {

// The record function reads row.text(3) and row.text(4) as code and name, so those reads depend on
// this column order. The format below has one entry for each column after id and the 0.
const QString kLocationColumns =
    QStringLiteral("select id,0,locationCode,uname,capacity,parentName,lockName,VirtualName,stateName ");
const QString kLocationFormat = QStringLiteral(
    "|<库位编码       " "|<名称         " "|<库容量  " "|<父节点       " "|^锁定     " "|<库位类别 " "|<状态   ");
// The keyword matches code and name read as one text; a Null counts as empty.
const QString kLocationKeyword = QStringLiteral("ifnull(locationCode,'')||ifnull(uname,'')");

// Only the price column tells these two selects apart: inPrice here, salePrice in the export
// select. Each goods format lists the nine columns after id and 0 in the same order.
const QString kGoodsColumns = QStringLiteral(
    "select id,0,inputGoodsCode,goodsName,goodsDesc,goodsTypeName,unit,packQty,weight,inPrice,status  ");
const QString kGoodsForExportColumns = QStringLiteral(
    "select id,0,inputGoodsCode,goodsName,goodsDesc,goodsTypeName,unit,packQty,weight,salePrice,status  ");
const QString kGoodsFormat = QStringLiteral(
    "|<货品编码或条码     " "|<货品名称           " "|<规格              " "|<货品类别     " "|^单位     "
    "|>内装数 " "|>重量  " "|>进价   " "|<状态   ");
const QString kGoodsForExportFormat = QStringLiteral(
    "|<货品编码或条码     " "|<货品名称           " "|<规格              " "|<货品类别     " "|^单位     "
    "|>内装数 " "|>重量  " "|>销售价   " "|<状态   ");
// The keyword matches the typed code, the name, the initials and the bar code read as one text.
const QString kGoodsKeyword = QStringLiteral(
    "ifnull(inputGoodsCode,'')||ifnull(goodsName,'')||ifnull(pinyin,'')||ifnull(goodsDetailCode,'')");

// Builds one goods kind. The query lambda captures its select by value, so each registered kind
// keeps its own columns.
frm_select::Kind goodsKind(const QString& columns, const QString& format)
{
    frm_select::Kind kind;
    kind.formatString = format;
    kind.query = [columns](const frm_select::Search& search) {
        ConditionList conditions;
        // Only enabled goods are offered, with or without a keyword.
        conditions << m_condition(QStringLiteral("status"), QStringLiteral("="), QStringLiteral("启用"));
        // With no keyword the list holds every enabled row.
        if (search.hasKeyword())
            conditions << m_condition(kGoodsKeyword, QStringLiteral("like"), search.keyword);
        return dal_goods_detail().GetListForInputAndCondition(conditions, columns);
    };
    kind.record = [](const frm_select::Row& row) {
        m_goods_detail goods;
        // Only id and the typed code are set; every other field of the model keeps its default.
        goods.id = int(row.id());
        goods.inputGoodsCode = row.text(3);
        return std::any(goods);
    };
    return kind;
}

}  // namespace

void Register()
{
    frm_select::Kind location;
    location.formatString = kLocationFormat;
    location.query = [](const frm_select::Search& search) {
        ConditionList conditions;
        // Only locations with state 1 are listed.
        conditions << m_condition(QStringLiteral("state"), QStringLiteral("="), 1);
        // Narrows id, under the alias l, to the session's location list held in
        // SysVar.Sys_locationJoinId.
        conditions << mod_public::OfferedCondition(QStringLiteral("id"), QStringLiteral("l"),
                                                   SysVar.Sys_locationJoinId);
        if (search.hasKeyword())
            conditions << m_condition(kLocationKeyword, QStringLiteral("like"), search.keyword);
        return dal_location().GetListForCondition(conditions, kLocationColumns);
    };
    location.record = [](const frm_select::Row& row) {
        m_location place;
        place.id = int(row.id());
        place.locationCode = row.text(3);
        place.uname = row.text(4);
        return std::any(place);
    };
    frm_select::RegisterKind(QStringLiteral("location"), location);
    // The export kind differs only in showing the sale price instead of the purchase price.
    frm_select::RegisterKind(QStringLiteral("inputGoods"), goodsKind(kGoodsColumns, kGoodsFormat));
    frm_select::RegisterKind(QStringLiteral("inputGoodsForExport"), goodsKind(kGoodsForExportColumns, kGoodsForExportFormat));
}

}  // namespace RecordsSelectKinds
