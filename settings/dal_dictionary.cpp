#include "dal_dictionary.h"

#include "KeyValue.h"
#include "ProcessFuntion.h"
#include "sqlHelper.h"

namespace {

const QString kFromView = QStringLiteral(" from v_dictionary ");

// Reads the first row of the query into an item; an empty model when there is none. Null texts
// read as "" and Null numbers as 0.
m_dictionary readOne(const QString& sql, const Params& params)
{
    m_dictionary model;
    sqlHelper::ReadFirst(sql, params, [&model](const Recordset& rs) {
        model.id = rs.Fields(QStringLiteral("id")).toInt();
        model.utype = rs.Text(QStringLiteral("utype"));
        model.uname = rs.Text(QStringLiteral("uname"));
        model.parentId = rs.Fields(QStringLiteral("parentId")).toInt();
        model.parentName = ProcessFuntion::NullToDefault(rs.Fields(QStringLiteral("parentName")), QString());
        model.orderby = rs.Fields(QStringLiteral("orderBy")).toInt();
        model.remark = ProcessFuntion::NullToDefault(rs.Fields(QStringLiteral("remark")), QString());
        model.isSystemSet = rs.Fields(QStringLiteral("isSystemSet")).toInt();
        model.isstart = rs.Fields(QStringLiteral("isstart")).toInt();
        model.startName = rs.Text(QStringLiteral("startName"));
        model.iCount = rs.Fields(QStringLiteral("iCount")).toInt();
    });
    return model;
}

}  // namespace

const QString& dal_dictionary::ItemColumns()
{
    static const QString columns =
        QStringLiteral("SELECT id,utype,uname,parentId,parentName,orderBy,remark,isSystemSet,isstart,startName,iCount ");
    return columns;
}

int dal_dictionary::Add(m_dictionary& obj_Model)
{
    const QString sql = QStringLiteral("insert into tb_dictionary ")
                        + QStringLiteral("(id,utype,uname,parentId,orderBy,remark,isstart,isSystemSet) ")
                        + QStringLiteral(" values (")
                        + QStringLiteral("@id,@utype,@uname,@parentId,@orderBy,@remark,@isstart,@isSystemSet")
                        + QStringLiteral(") ");
    Params params;
    params.Add(QStringLiteral("@id"), SqlValue::NewId(QStringLiteral("tb_dictionary")));
    params.Add(QStringLiteral("@utype"), obj_Model.utype);
    params.Add(QStringLiteral("@uname"), obj_Model.uname);
    params.Add(QStringLiteral("@parentId"), obj_Model.parentId);
    params.Add(QStringLiteral("@orderBy"), obj_Model.orderby);
    params.Add(QStringLiteral("@remark"), obj_Model.remark);
    params.Add(QStringLiteral("@isstart"), obj_Model.isstart);
    params.Add(QStringLiteral("@isSystemSet"), obj_Model.isSystemSet);
    KeyValue batch;
    batch.AddItem(sql, params);
    const m_DBresult result = sqlHelper::ExecuteSqlTran(batch);
    if (!result.isResult)
        throw DbError(result.str_MsgBox);
    obj_Model.id = result.drawn.value(QStringLiteral("tb_dictionary")).toInt();
    return obj_Model.id;
}

m_dictionary dal_dictionary::GetModel(int int_Id)
{
    return readOne(ItemColumns() + kFromView + QStringLiteral(" where id=@id"), {{QStringLiteral("@id"), int_Id}});
}

m_dictionary dal_dictionary::GetModelForName(const QString& str_Type, const QString& str_Name)
{
    return readOne(ItemColumns() + kFromView + QStringLiteral(" where utype=@utype COLLATE NOCASE")
                       + QStringLiteral(" and uname=@uname COLLATE NOCASE"),
                   {{QStringLiteral("@utype"), str_Type}, {QStringLiteral("@uname"), str_Name}});
}

RecordsetPtr dal_dictionary::GetList(const QString& str_Type, int parentId)
{
    return sqlHelper::ExecuteSql(ItemColumns() + kFromView + QStringLiteral(" where 1=1 ")
                                     + QStringLiteral(" and utype=@utype COLLATE NOCASE")
                                     + QStringLiteral(" and parentId=@parentId"),
                                 {{QStringLiteral("@utype"), str_Type}, {QStringLiteral("@parentId"), parentId}});
}

m_recordSet dal_dictionary::GetListForCondition(const ConditionList& ilstPara, const QString& str_sql)
{
    const QString select = ProcessFuntion::IsBlank(str_sql) ? ItemColumns() : str_sql;
    return sqlHelper::GetListForConditions(select + kFromView + QStringLiteral(" where 1=1 "), ilstPara);
}

m_DBresult dal_dictionary::Delete(int int_Id)
{
    const Params id{{QStringLiteral("@id"), int_Id}};
    KeyValue batch;
    batch.AddItem(QStringLiteral("Delete From tb_user_group_fun where departmentId=@id"), id);
    batch.AddItem(QStringLiteral("Delete From tb_location_fun where departmentId=@id"), id);
    batch.AddItem(QStringLiteral("Delete From tb_account_fun where departmentId=@id"), id);
    batch.AddItem(QStringLiteral("Delete From tb_dictionary where id=@id"), id);
    return sqlHelper::ExecuteSqlTran(batch);
}

bool dal_dictionary::Update(const m_dictionary& obj_Model)
{
    return sqlHelper::ExecuteNonQuery(QStringLiteral("update tb_dictionary ") + QStringLiteral("set utype=@utype,")
                                   + QStringLiteral("uname=@uname,") + QStringLiteral("parentId=@parentId,")
                                   + QStringLiteral("remark=@remark,") + QStringLiteral("isstart=@isstart")
                                   + QStringLiteral(" where id=@id"),
                               {{QStringLiteral("@id"), obj_Model.id},
                                {QStringLiteral("@utype"), obj_Model.utype},
                                {QStringLiteral("@uname"), obj_Model.uname},
                                {QStringLiteral("@parentId"), obj_Model.parentId},
                                {QStringLiteral("@remark"), obj_Model.remark},
                                {QStringLiteral("@isstart"), obj_Model.isstart}})
           > 0;
}

namespace {

// One count query of a guard: its message shows when the count is above 0.
void addGuard(KeyValue& guards, const char* message, const char* fromWhere, const char* param, int id)
{
    sqlHelper::AddReferenceGuard(guards, QString::fromUtf8(message), QString::fromUtf8(fromWhere),
                                 {{QString::fromLatin1(param), id}});
}

}  // namespace

KeyValue dal_dictionary::DeleteGuards(int int_Id)
{
    const int id = int_Id;
    KeyValue guards;
    addGuard(guards, "当前项目为系统默认项目,不能删除!", " from tb_dictionary where isSystemSet=1  and id=@Id", "@Id", id);
    addGuard(guards, "当前项目存在子项目,不能删除!", " from tb_dictionary where parentId=@Id", "@Id", id);
    addGuard(guards, "当前账目标识在入库表已经建账,不能删除!", " from tb_rk_head where accountId=@accountId",
             "@accountId", id);
    addGuard(guards, "当前入库类别在入库表已经建账,不能删除!", " from tb_rk_head where utypeId=@utypeId", "@utypeId", id);
    addGuard(guards, "当前出库类别在出库表已经建账,不能删除!", " from tb_ck_head where utypeId=@utypeId", "@utypeId", id);
    addGuard(guards, "当前账目标识在出库表已经建账,不能删除!", " from tb_ck_head where accountId=@accountId",
             "@accountId", id);
    addGuard(guards, "当前货品类别在货品信息表已经建账,不能删除!", " from tb_goods_head where goodsTypeId=@goodsTypeId",
             "@goodsTypeId", id);
    addGuard(guards, "当前部门在用户信息表已经建账,不能删除!", " from tb_user where dictionaryId=@dictionaryId",
             "@dictionaryId", id);
    // An account type that a department's rights grant stays until the rights editor takes it
    // away: deleting it would leave those rights pointing at nothing.
    addGuard(guards, "当前账目标识在部门权限表已经建账,不能删除!", " from tb_account_fun where accountId=@accountId",
             "@accountId", id);
    return guards;
}

RefCheckResult dal_dictionary::CheckUpdate(int int_Id)
{
    KeyValue guards;
    addGuard(guards, "当前项目为系统默认项目,不能修改!", " from tb_dictionary where isSystemSet=1  and id=@Id", "@Id", int_Id);
    return sqlHelper::CheckReference(guards);
}
