#include "dal_location.h"

#include "KeyValue.h"
#include "ProcessFuntion.h"
#include "RecordGone.h"
#include "sqlHelper.h"

namespace {

// What Update writes of a location: the guard of its save and the digest the screen holds.
const QString kWrittenByUpdate = QStringLiteral(
    "select locationCode,uname,capacity,parentId,isLock,isVirtual,state,remark from tb_location where id=@id");
const QString kExists = QStringLiteral("select id from tb_location where id=@id");
// The parent a save stores, as its screen shows it: a location under the code shown (a caller that
// shows none gives an empty one).
const QString kParentAsShown = QStringLiteral(
    "select id from tb_location where id=@parentId and (locationCode=@parentCode or @parentCode='')");
// An update needs no more than that when it keeps the parent the location is stored under (the
// location reads as the screen read it), and none for a location no longer there (its own refusal
// follows).
const QString kParentKeptOrAsShown =
    kParentAsShown
    + QStringLiteral(" union all select id from tb_location where id=@id and parentId=@parentId"
                     " union all select 0 where not exists (select id from tb_location where id=@id)");
// A parent an update may store: neither the location itself nor below it, as the file holds the
// parents then. The walk climbs from the parent through the stored parents; UNION ends it on a loop
// of parents already stored, and a walk that reaches no top (no location of that id) so counts as
// below.
const QString kParentNotBelow = QStringLiteral(
    "with recursive up(id) as (select @parentId union select t.parentId from tb_location t join up on t.id=up.id)"
    " select 1 where not exists (select id from up where id=@id)"
    " and exists (select id from up where not exists (select id from tb_location t where t.id=up.id))");

const QString kColumns = QStringLiteral(
    "select id,locationCode,uname,capacity,parentId,parentlocationCode,parentName,orderby,isLock,lockName,"
    "isVirtual,VirtualName,state,stateName,remark,iCount ");
const QString kInsert = QStringLiteral(
    "insert into tb_location "
    "(id,locationCode,uname,capacity,parentId,orderby,isLock,isVirtual,state,remark) "
    " values ("
    "@id,@locationCode,@uname,@capacity,@parentId,@orderby,@isLock,@isVirtual,@state,@remark"
    ") ");
const QString kUpdate = QStringLiteral(
    "update tb_location "
    " set locationCode=@locationCode,"
    " uname=@uname,"
    " capacity=@capacity,"
    " parentId=@parentId,"
    " isLock=@isLock,"
    " isVirtual=@isVirtual,"
    " state=@state,"
    " remark=@remark "
    " where id=@id");
const QString kSelectOne = QStringLiteral(" from v_location" " where id=@id");
const QString kSelectForCode = QStringLiteral(
    " from v_location "
    " where id<>@id"
    " and locationCode=@locationCode");
const QString kFromWhere = QStringLiteral(" from v_location " " where 1=1 ");
const QString kAndParent = QStringLiteral(" and parentId=@parentId");
const QString kDelete = QStringLiteral("Delete From tb_location where id=@id");
// The departments' rights to a location: deleted with it, and, at an insert, any left under the
// drawn id (they granted a location no longer there).
const QString kDeleteRights = QStringLiteral("Delete From tb_location_fun where locationId=@id");
const QString kKeywordField = QStringLiteral("ifnull(locationCode,'')||ifnull(uname,'')");

// The delete guards: each message shows when its count is above 0.
const QString kGuardChildren = QStringLiteral("当前库位存在子项目,不能删除!");
const QString kGuardChildrenFrom = QStringLiteral(" from tb_location" " where parentId=@Id");
const QString kGuardStockIn = QStringLiteral("当前库位在入库表已经建账,不能删除!");
const QString kGuardStockInFrom = QStringLiteral(" from tb_rk_detail" " where locationId=@locationId");
const QString kGuardStockOut = QStringLiteral("当前库位在出库表已经建账,不能删除!");
const QString kGuardStockOutFrom = QStringLiteral(" from tb_ck_detail" " where locationId=@locationId");

const QString kTable = QStringLiteral("tb_location");

m_location readOne(const QString& sql, const Params& params)
{
    m_location m;
    sqlHelper::ReadFirst(sql, params, [&](const Recordset& rs) {
        m.id = rs.Fields(QStringLiteral("id")).toInt();
        m.locationCode = rs.Text(QStringLiteral("locationCode"));
        m.uname = rs.Text(QStringLiteral("uname"));
        m.capacity = rs.Fields(QStringLiteral("capacity")).toDouble();
        m.parentId = rs.Fields(QStringLiteral("parentId")).toInt();
        m.parentlocationCode = ProcessFuntion::NullToDefault(rs.Fields(QStringLiteral("parentlocationCode")), QString());
        m.parentName = ProcessFuntion::NullToDefault(rs.Fields(QStringLiteral("parentName")), QString());
        m.orderby = rs.Fields(QStringLiteral("orderby")).toInt();
        m.isLock = rs.Fields(QStringLiteral("isLock")).toInt();
        m.lockName = rs.Text(QStringLiteral("lockName"));
        m.isVirtual = rs.Fields(QStringLiteral("isVirtual")).toInt();
        m.VirtualName = rs.Text(QStringLiteral("VirtualName"));
        m.state = rs.Fields(QStringLiteral("state")).toInt();
        m.stateName = rs.Text(QStringLiteral("stateName"));
        m.remark = ProcessFuntion::NullToDefault(rs.Fields(QStringLiteral("remark")), QString());
        m.iCount = rs.Fields(QStringLiteral("iCount")).toInt();
    });
    return m;
}

// The columns Add and Update write, from the record.
Params locationParams(const m_location& m)
{
    Params p;
    p.Add(QStringLiteral("@locationCode"), m.locationCode);
    p.Add(QStringLiteral("@uname"), m.uname);
    p.Add(QStringLiteral("@capacity"), m.capacity);
    p.Add(QStringLiteral("@parentId"), m.parentId);
    p.Add(QStringLiteral("@isLock"), m.isLock);
    p.Add(QStringLiteral("@isVirtual"), m.isVirtual);
    p.Add(QStringLiteral("@state"), m.state);
    p.Add(QStringLiteral("@remark"), m.remark);
    return p;
}

// `value` as the save binds it, checked inside its write against the location's parent as the
// screen shows it (`parentSql`); a location at the top level needs no check.
SqlValue parentAsShown(const SqlValue& value, const m_location& m, const QString& parentSql)
{
    if (m.parentId <= 0)
        return value;
    return RecordGone::Found(value, parentSql,
                             {{QStringLiteral("@id"), m.id},
                              {QStringLiteral("@parentId"), m.parentId},
                              {QStringLiteral("@parentCode"), m.parentlocationCode}},
                             dal_location::ParentGone(m.parentlocationCode));
}

}  // namespace

const QString& dal_location::LocationColumns() { return kColumns; }

const QString& dal_location::KeywordField() { return kKeywordField; }

int dal_location::Add(m_location& obj_Model, QByteArray* seen)
{
    Params p = locationParams(obj_Model);
    p.Add(QStringLiteral("@id"), SqlValue::NewId(kTable));
    p.Add(QStringLiteral("@parentId"), parentAsShown(obj_Model.parentId, obj_Model, kParentAsShown));
    p.Add(QStringLiteral("@orderby"), obj_Model.orderby);
    KeyValue batch;
    batch.AddItem(kInsert, p);
    batch.AddItem(kDeleteRights, {{QStringLiteral("@id"), SqlValue::DrawnId(kTable)}});
    QList<RecordGone::Renewal> renewals;
    if (seen)
        renewals << RecordGone::Renewal{kWrittenByUpdate, {{QStringLiteral("@id"), SqlValue::DrawnId(kTable)}}, seen};
    const m_DBresult result = RecordGone::RunRenewing(batch, renewals);
    if (!result.isResult && result.str_MsgBox == ParentGone(obj_Model.parentlocationCode))
        return 0;
    if (!result.isResult)
        throw DbError(result.str_MsgBox);
    obj_Model.id = result.drawn.value(kTable).toInt();
    return obj_Model.id;
}

m_location dal_location::GetModel(int int_Id)
{
    return readOne(kColumns + kSelectOne, {{QStringLiteral("@id"), int_Id}});
}

m_location dal_location::GetModelForLocationCode(int int_Id, const QString& str_locationCode)
{
    return readOne(kColumns + kSelectForCode,
                   {{QStringLiteral("@id"), int_Id}, {QStringLiteral("@locationCode"), str_locationCode}});
}

RecordsetPtr dal_location::GetDataTable(const ConditionList& ilstPara)
{
    const ConditionSql condition = sqlHelper::GetConditionSql(ilstPara);
    return sqlHelper::ExecuteSql(kColumns + kFromWhere + condition.sql, condition.params);
}

RecordsetPtr dal_location::GetList(int parentId)
{
    return sqlHelper::ExecuteSql(kColumns + kFromWhere + kAndParent, {{QStringLiteral("@parentId"), parentId}});
}

m_recordSet dal_location::GetListForCondition(const ConditionList& ilstPara, const QString& str_sql)
{
    return sqlHelper::GetListForConditions((ProcessFuntion::IsBlank(str_sql) ? kColumns : str_sql) + kFromWhere,
                                           ilstPara);
}

m_DBresult dal_location::Delete(int int_Id, const QByteArray& seen)
{
    const Params key{{QStringLiteral("@id"), int_Id}};
    const SqlValue unchanged =
        RecordGone::Unchanged(int_Id, kWrittenByUpdate, key, seen, RecordGone::ChangedDelete(), kExists, int_Id);
    KeyValue batch;
    batch.AddItem(kDelete, {{QStringLiteral("@id"), sqlHelper::Guarded(unchanged, DeleteGuards(int_Id))}});
    batch.AddItem(kDeleteRights, key);
    return sqlHelper::ExecuteSqlTran(batch);
}

KeyValue dal_location::DeleteGuards(int int_Id)
{
    KeyValue guards;
    sqlHelper::AddReferenceGuard(guards, kGuardChildren, kGuardChildrenFrom, {{QStringLiteral("@Id"), int_Id}});
    sqlHelper::AddReferenceGuard(guards, kGuardStockIn, kGuardStockInFrom, {{QStringLiteral("@locationId"), int_Id}});
    sqlHelper::AddReferenceGuard(guards, kGuardStockOut, kGuardStockOutFrom, {{QStringLiteral("@locationId"), int_Id}});
    return guards;
}

QString dal_location::ParentGone(const QString& parentCode)
{
    return QStringLiteral("上级库位[") + parentCode + QStringLiteral("]不存在,请重新打开后再保存!");
}

QByteArray dal_location::Seen(int int_Id)
{
    return RecordGone::Seen(kWrittenByUpdate, {{QStringLiteral("@id"), int_Id}});
}

m_DBresult dal_location::Update(const m_location& obj_Model, QByteArray& seen)
{
    const Params key{{QStringLiteral("@id"), obj_Model.id}};
    Params p = locationParams(obj_Model);
    const SqlValue unchanged = RecordGone::Unchanged(obj_Model.id, kWrittenByUpdate, key, seen, RecordGone::Changed(),
                                                     kExists, obj_Model.id);
    const SqlValue parentFound = parentAsShown(unchanged, obj_Model, kParentKeptOrAsShown);
    p.Add(QStringLiteral("@id"), RecordGone::NotBelow(parentFound, kParentNotBelow, obj_Model.id, obj_Model.parentId));
    KeyValue batch;
    batch.AddItem(kUpdate, p);
    batch.RequireChanged(1, RecordGone::Text());
    return RecordGone::RunRenewing(batch, {{kWrittenByUpdate, key, &seen}});
}
