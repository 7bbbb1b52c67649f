/*
 * Reads the names of the enabled goods types from tb_dictionary, ordered by id and then orderby,
 * taking the uname column of each row.
 */
#include "ReportPickLists.h"

#include "sqlHelper.h"

namespace {

const QString kLoadGoodsType = QStringLiteral(
    "select id,uname "
    " from tb_dictionary"
    " where (utype='goodsType')"
    " and (isstart=1)"
    " order by id,orderby");

}  // namespace

namespace ReportPickLists {

QStringList GoodsTypeNames()
{
    return sqlHelper::ReadTexts(kLoadGoodsType, Params(), QStringLiteral("uname"));
}

}  // namespace ReportPickLists
