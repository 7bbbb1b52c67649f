/*
 * Fills the two BillDirection tables, stock-in (rk, supplier columns, importType) and stock-out
 * (ck, customer columns, exportType), by position: each string lands in the BillDirection field at
 * the same place in its declaration. The order here must therefore follow that struct exactly, and
 * a text moved by one slot still compiles and silently becomes another statement. The two tables
 * mirror each other slot for slot. They differ in table and view names, partner columns, nouns and
 * the sale price. Statements name their values as @id, @headId and so on, which the writers fill
 * by name; the row insert and update list their columns in the order RowParams adds them.
 */
#include "BillDirection.h"

// The statements of both directions, side by side; the texts are the ones the bill tables have
// always been written with (two blanks before "values" and before "set" included).

const BillDirection kStockInBills = {
    "rk",
    "tb_rk_head",
    "tb_rk_detail",
    "supplierId",
    "supplierName",

    " id,accountId,accountName,billNo,ubillNo,utypeId,utype,supplierId,ispass,passName,supplierName,remark,"
    "creator,createTime,updateLastUser,updateLastTime,userId,totalItemRow,rowsCount,totalQty,totalAmount ",
    " from v_rk_head",
    " from v_rk_head ",
    "insert into tb_rk_head "
    "(id,accountId,billNo,ubillNo,utypeId,supplierId,supplierName,remark,ispass,creator,createTime,updateLastUser,"
    "updateLastTime,userId ) "
    " values ("
    "@id,@accountId,@billNo,@ubillNo,@utypeId,@supplierId,@supplierName,@remark,@ispass,@creator,@createTime,"
    "@updateLastUser,@updateLastTime,@userId "
    ") ",
    "update tb_rk_head "
    " set accountId=@accountId,"
    " ubillNo=@ubillNo,"
    " utypeId=@utypeId,"
    " supplierId=@supplierId,"
    " supplierName=@supplierName,"
    " remark=@remark,"
    " updateLastUser=@updateLastUser,"
    " updateLastTime=@updateLastTime"
    " where id=@id",
    "delete from tb_rk_detail where headId=@headId",
    "Delete From tb_rk_detail where headId=@headId",
    "Delete From tb_rk_head where id=@id",
    "update tb_rk_head "
    " set ispass=@ispass,"
    " updateLastUser=@updateLastUser,"
    " updateLastTime=@updateLastTime"
    " where id=@id",
    "select ifnull(ispass,0) from tb_rk_head where id=@id",
    "select * from tb_rk_head where id=@id",
    "select * from tb_rk_detail where headId=@headId order by id",
    "select h.ispass,h.billNo,h.ubillNo,h.accountId,h.utypeId,h.supplierId as partnerId,h.supplierName as partnerName,"
    "h.remark,h.updateLastTime,g.n as rowsCount,g.qty as totalQty,vbformat(g.amount, '#0.0#') as totalAmount"
    " from tb_rk_head as h,"
    " (select count(*) as n, sum(qty) as qty, sum(qty * inPrice) as amount from tb_rk_detail where headId=@id) as g"
    " where h.id=@id",
    "select r.id,r.rowNo,r.goodsId,r.goodsTypeName,r.goodsCode,r.goodsDetailCode,r.goodsName,r.goodsDesc,r.unit,"
    "r.packQty,r.weight,r.qty,vbformat(r.inPrice, '#0.0##') as inPrice,"
    "r.locationId,r.lotNo,r.remark,"
    "h.ispass,h.billNo,h.ubillNo,h.accountId,h.utypeId,h.supplierId as partnerId,h.supplierName as partnerName,"
    "h.userId,h.creator"
    " from tb_rk_detail as r join tb_rk_head as h on h.id = r.headId"
    " where r.headId=@id",

    " id,headId,accountId,accountName,ispass,passName,billNo,ubillNo,utypeId,utype,supplierId,supplierName,userId,"
    "rowNo,goodsTypeId,goodsTypeName,goodsId,goodsCode,goodsDetailCode,goodsName,goodsDesc,unit,inPrice,packQty,"
    "weight,qty,totalQty,totalDefaultQty,totalWeight,totalAmount,locationId,locationCode,lotNo,remark ",
    " from v_rk_detail",
    " from v_rk_detail ",
    "insert into tb_rk_detail "
    "(id,headId,rowNo,goodsTypeId,goodsTypeName,goodsId,goodsCode,goodsDetailCode,goodsName,goodsDesc,unit,"
    "inPrice,packQty,weight,qty,locationId,lotNo,remark ) "
    " values ("
    "@id,@headId,@rowNo,@goodsTypeId,@goodsTypeName,@goodsId,@goodsCode,@goodsDetailCode,@goodsName,@goodsDesc,"
    "@unit,@inPrice,@packQty,@weight,@qty,@locationId,@lotNo,@remark "
    ") ",
    "update tb_rk_detail "
    " set headId=@headId,"
    " rowNo=@rowNo,"
    " goodsTypeId=@goodsTypeId,"
    " goodsTypeName=@goodsTypeName,"
    " goodsId=@goodsId,"
    " goodsCode=@goodsCode,"
    " goodsDetailCode=@goodsDetailCode,"
    " goodsName=@goodsName,"
    " goodsDesc=@goodsDesc,"
    " unit=@unit,"
    " inPrice=@inPrice,"
    " packQty=@packQty,"
    " weight=@weight,"
    " qty=@qty,"
    " locationId=@locationId,"
    " lotNo=@lotNo,"
    " remark=@remark"
    " where id=@id",
    "Delete From tb_rk_detail where id=@id",

    "importType",
    "入库类别",
    "供应商",
    "存放库位",
    "select h.supplierId as partnerId,r.goodsId,r.locationId"
    " from tb_rk_head as h left join tb_rk_detail as r on r.headId = h.id"
    " where h.id=@id",

    "select id,uname "
    " from tb_dictionary"
    " where (utype='importType')"
    " and (isstart=1)"
    " order by id,orderby",
    "select 0,id,goodsId,'' as goodsChosenCode,'' as goodsChosenName,goodsTypeId,goodsCode,goodsDetailCode,goodsName,"
    "goodsDesc,goodsTypeName,unit,packQty,weight,inPrice,qty,totalAmount,locationId,'' as locationChosenCode,"
    "'' as locationChosenName,locationCode,lotNo,remark  ",

    "Delete From temp_rk_head",
    "insert into temp_rk_head( ",
    "select * from temp_rk_head"
    " order by id",
    "Delete From temp_rk_detail",
    "insert into temp_rk_detail( ",
    "select * from temp_rk_detail"
    " order by headId,rowNo",
};

// Stock-out keeps every slot of stock-in, with tb_ck_, v_ck_ and temp_ck_ names and customer
// columns, and adds salePrice. It stands after inPrice in the row view's columns, the insert, the
// update and the listed rows (formatted '#0.0##'). In the screen's row select it stands between
// inPrice and qty, which gives the stock-out grid one more column. The listed total sums qty *
// salePrice instead of qty * inPrice: rows of qty 3 at inPrice 2 and salePrice 2.5 list 7.5 here,
// where the same rows as stock-in would list 6.
const BillDirection kStockOutBills = {
    "ck",
    "tb_ck_head",
    "tb_ck_detail",
    "customerId",
    "customerName",

    " id,accountId,accountName,billNo,ubillNo,utypeId,utype,customerId,ispass,passName,customerName,remark,"
    "creator,createTime,updateLastUser,updateLastTime,userId,totalItemRow,rowsCount,totalQty,totalAmount ",
    " from v_ck_head",
    " from v_ck_head ",
    "insert into tb_ck_head "
    "(id,accountId,billNo,ubillNo,utypeId,customerId,customerName,remark,ispass,creator,createTime,updateLastUser,"
    "updateLastTime,userId ) "
    " values ("
    "@id,@accountId,@billNo,@ubillNo,@utypeId,@customerId,@customerName,@remark,@ispass,@creator,@createTime,"
    "@updateLastUser,@updateLastTime,@userId "
    ") ",
    "update tb_ck_head "
    " set accountId=@accountId,"
    " ubillNo=@ubillNo,"
    " utypeId=@utypeId,"
    " customerId=@customerId,"
    " customerName=@customerName,"
    " remark=@remark,"
    " updateLastUser=@updateLastUser,"
    " updateLastTime=@updateLastTime"
    " where id=@id",
    "delete from tb_ck_detail where headId=@headId",
    "Delete From tb_ck_detail where headId=@headId",
    "Delete From tb_ck_head where id=@id",
    "update tb_ck_head "
    " set ispass=@ispass,"
    " updateLastUser=@updateLastUser,"
    " updateLastTime=@updateLastTime"
    " where id=@id",
    "select ifnull(ispass,0) from tb_ck_head where id=@id",
    "select * from tb_ck_head where id=@id",
    "select * from tb_ck_detail where headId=@headId order by id",
    "select h.ispass,h.billNo,h.ubillNo,h.accountId,h.utypeId,h.customerId as partnerId,h.customerName as partnerName,"
    "h.remark,h.updateLastTime,g.n as rowsCount,g.qty as totalQty,vbformat(g.amount, '#0.0#') as totalAmount"
    " from tb_ck_head as h,"
    " (select count(*) as n, sum(qty) as qty, sum(qty * salePrice) as amount from tb_ck_detail where headId=@id) as g"
    " where h.id=@id",
    "select r.id,r.rowNo,r.goodsId,r.goodsTypeName,r.goodsCode,r.goodsDetailCode,r.goodsName,r.goodsDesc,r.unit,"
    "r.packQty,r.weight,r.qty,vbformat(r.inPrice, '#0.0##') as inPrice,"
    "vbformat(r.salePrice, '#0.0##') as salePrice,"
    "r.locationId,r.lotNo,r.remark,"
    "h.ispass,h.billNo,h.ubillNo,h.accountId,h.utypeId,h.customerId as partnerId,h.customerName as partnerName,"
    "h.userId,h.creator"
    " from tb_ck_detail as r join tb_ck_head as h on h.id = r.headId"
    " where r.headId=@id",

    " id,headId,accountId,accountName,ispass,passName,billNo,ubillNo,utypeId,utype,customerId,customerName,userId,"
    "rowNo,goodsTypeId,goodsTypeName,goodsId,goodsCode,goodsDetailCode,goodsName,goodsDesc,unit,inPrice,salePrice,"
    "packQty,weight,qty,totalQty,totalDefaultQty,totalWeight,totalAmount,locationId,locationCode,lotNo,remark ",
    " from v_ck_detail",
    " from v_ck_detail ",
    "insert into tb_ck_detail "
    "(id,headId,rowNo,goodsTypeId,goodsTypeName,goodsId,goodsCode,goodsDetailCode,goodsName,goodsDesc,unit,"
    "inPrice,salePrice,packQty,weight,qty,locationId,lotNo,remark ) "
    " values ("
    "@id,@headId,@rowNo,@goodsTypeId,@goodsTypeName,@goodsId,@goodsCode,@goodsDetailCode,@goodsName,@goodsDesc,"
    "@unit,@inPrice,@salePrice,@packQty,@weight,@qty,@locationId,@lotNo,@remark "
    ") ",
    "update tb_ck_detail "
    " set headId=@headId,"
    " rowNo=@rowNo,"
    " goodsTypeId=@goodsTypeId,"
    " goodsTypeName=@goodsTypeName,"
    " goodsId=@goodsId,"
    " goodsCode=@goodsCode,"
    " goodsDetailCode=@goodsDetailCode,"
    " goodsName=@goodsName,"
    " goodsDesc=@goodsDesc,"
    " unit=@unit,"
    " inPrice=@inPrice,"
    " salePrice=@salePrice,"
    " packQty=@packQty,"
    " weight=@weight,"
    " qty=@qty,"
    " locationId=@locationId,"
    " lotNo=@lotNo,"
    " remark=@remark"
    " where id=@id",
    "Delete From tb_ck_detail where id=@id",

    "exportType",
    "出库类别",
    "客户",
    "取货库位",
    "select h.customerId as partnerId,r.goodsId,r.locationId"
    " from tb_ck_head as h left join tb_ck_detail as r on r.headId = h.id"
    " where h.id=@id",

    "select id,uname "
    " from tb_dictionary"
    " where (utype='exportType')"
    " and (isstart=1)"
    " order by id,orderby",
    "select 0,id,goodsId,'' as goodsChosenCode,'' as goodsChosenName,goodsTypeId,goodsCode,goodsDetailCode,goodsName,"
    "goodsDesc,goodsTypeName,unit,packQty,weight,inPrice,salePrice,qty,totalAmount,locationId,'' as locationChosenCode,"
    "'' as locationChosenName,locationCode,lotNo,remark  ",

    "Delete From temp_ck_head",
    "insert into temp_ck_head( ",
    "select * from temp_ck_head"
    " order by id",
    "Delete From temp_ck_detail",
    "insert into temp_ck_detail( ",
    "select * from temp_ck_detail"
    " order by headId,rowNo",
};
