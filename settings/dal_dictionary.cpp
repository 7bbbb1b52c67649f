#include "dal_dictionary.h"

#include "KeyValue.h"
#include "ProcessFuntion.h"
#include "RecordGone.h"
#include "TxContext.h"
#include "sqlHelper.h"

namespace {

const QString kItemColumns =
    QStringLiteral("SELECT id,utype,uname,parentId,parentName,orderBy,remark,isSystemSet,isstart,startName,iCount ");
const QString kInsert = QStringLiteral(
    "insert into tb_dictionary "
    "(id,utype,uname,parentId,orderBy,remark,isstart,isSystemSet) "
    " values ("
    "@id,@utype,@uname,@parentId,@orderBy,@remark,@isstart,@isSystemSet"
    ") ");
const QString kUpdate = QStringLiteral(
    "update tb_dictionary "
    "set utype=@utype,"
    "uname=@uname,"
    "parentId=@parentId,"
    "remark=@remark,"
    "isstart=@isstart"
    " where id=@id");
// What an update writes of an item, in a fixed order: the screen reads it before it shows the
// item, and the update reads it again inside its write.
const QString kWritten = QStringLiteral("select utype,uname,parentId,remark,isstart from tb_dictionary where id=@id");
const QString kExists = QStringLiteral("select id from tb_dictionary where id=@id");
// The parent a save stores, as its screen shows it: an item of the same kind, under the name shown
// (a caller that shows none gives an empty one).
const QString kParentAsShown = QStringLiteral(
    "select id from tb_dictionary where id=@parentId and utype=@utype and (uname=@parentName or @parentName='')");
// An update needs no more than that when it keeps the parent the item is stored under (the item
// reads as the screen read it), and none for an item no longer there (its own refusal follows).
const QString kParentKeptOrAsShown =
    kParentAsShown
    + QStringLiteral(" union all select id from tb_dictionary where id=@id and parentId=@parentId"
                     " union all select 0 where not exists (select id from tb_dictionary where id=@id)");
// A parent an update may store: neither the item itself nor below it, as the file holds the parents
// then. The walk climbs from the parent through the stored parents; UNION ends it on a loop of
// parents already stored, and a walk that reaches no top (no item of that id) so counts as below.
const QString kParentNotBelow = QStringLiteral(
    "with recursive up(id) as (select @parentId union select t.parentId from tb_dictionary t join up on t.id=up.id)"
    " select 1 where not exists (select id from up where id=@id)"
    " and exists (select id from up where not exists (select id from tb_dictionary t where t.id=up.id))");
const QString kDrawnKey = QStringLiteral("tb_dictionary");
// What follows the item columns (or the caller's own select list) in each read.
const QString kSelectOne = QStringLiteral(
    " from v_dictionary "
    " where id=@id");
const QString kSelectForName = QStringLiteral(
    " from v_dictionary "
    " where utype=@utype COLLATE NOCASE"
    " and uname=@uname COLLATE NOCASE");
const QString kSelectChildren = QStringLiteral(
    " from v_dictionary "
    " where 1=1 "
    " and utype=@utype COLLATE NOCASE"
    " and parentId=@parentId");
const QString kFromWhere = QStringLiteral(
    " from v_dictionary "
    " where 1=1 ");
// A delete takes a department's rights with it, then the item.
const QString kDeleteFunRights = QStringLiteral("Delete From tb_user_group_fun where departmentId=@id");
const QString kDeleteLocationRights = QStringLiteral("Delete From tb_location_fun where departmentId=@id");
const QString kDeleteAccountRights = QStringLiteral("Delete From tb_account_fun where departmentId=@id");
const QString kDelete = QStringLiteral("Delete From tb_dictionary where id=@id");
// An insert takes the account rights left under its drawn id, which granted an item no longer there.
const QString kDeleteLeftAccountRights = QStringLiteral("Delete From tb_account_fun where accountId=@id");

// A guard: a count query, whose message shows when the count is above 0.
struct Guard {
    const char* message;
    const char* fromWhere;
    const char* param;
};
const Guard kSystemItemUpdate = {"当前项目为系统默认项目,不能修改!",
                                 " from tb_dictionary where isSystemSet=1  and id=@Id", "@Id"};
const Guard kDeleteGuards[] = {
    {"当前项目为系统默认项目,不能删除!", " from tb_dictionary where isSystemSet=1  and id=@Id", "@Id"},
    {"当前项目存在子项目,不能删除!", " from tb_dictionary where parentId=@Id", "@Id"},
    {"当前账目标识在入库表已经建账,不能删除!", " from tb_rk_head where accountId=@accountId", "@accountId"},
    {"当前入库类别在入库表已经建账,不能删除!", " from tb_rk_head where utypeId=@utypeId", "@utypeId"},
    {"当前出库类别在出库表已经建账,不能删除!", " from tb_ck_head where utypeId=@utypeId", "@utypeId"},
    {"当前账目标识在出库表已经建账,不能删除!", " from tb_ck_head where accountId=@accountId", "@accountId"},
    {"当前货品类别在货品信息表已经建账,不能删除!", " from tb_goods_head where goodsTypeId=@goodsTypeId",
     "@goodsTypeId"},
    {"当前部门在用户信息表已经建账,不能删除!", " from tb_user where dictionaryId=@dictionaryId", "@dictionaryId"},
    // An account type that a department's rights grant stays until the rights editor takes it
    // away: deleting it would leave those rights pointing at nothing.
    {"当前账目标识在部门权限表已经建账,不能删除!", " from tb_account_fun where accountId=@accountId", "@accountId"},
    {"当前往来单位分类在往来单位表已经建账,不能删除!", " from tb_customer where customType=@customType", "@customType"},
};

// `value` as the save binds it, checked inside its write against the item's parent as the screen
// shows it (`parentSql`); an item at the top level needs no check.
SqlValue parentAsShown(const SqlValue& value, const m_dictionary& item, const QString& parentSql)
{
    if (item.parentId <= 0)
        return value;
    return RecordGone::Found(value, parentSql,
                             {{QStringLiteral("@id"), item.id},
                              {QStringLiteral("@parentId"), item.parentId},
                              {QStringLiteral("@utype"), item.utype},
                              {QStringLiteral("@parentName"), item.parentName}},
                             dal_dictionary::ParentGone(item.parentName));
}

void addGuard(KeyValue& guards, const Guard& guard, int id)
{
    sqlHelper::AddReferenceGuard(guards, QString::fromUtf8(guard.message), QString::fromUtf8(guard.fromWhere),
                                 {{QString::fromLatin1(guard.param), id}});
}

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

const QString& dal_dictionary::ItemColumns() { return kItemColumns; }

QByteArray dal_dictionary::Seen(int int_Id) { return RecordGone::Seen(kWritten, {{QStringLiteral("@id"), int_Id}}); }

int dal_dictionary::Add(m_dictionary& obj_Model, QByteArray* seen)
{
    Params params;
    params.Add(QStringLiteral("@id"), SqlValue::NewId(kDrawnKey));
    params.Add(QStringLiteral("@utype"), obj_Model.utype);
    params.Add(QStringLiteral("@uname"), obj_Model.uname);
    params.Add(QStringLiteral("@parentId"), parentAsShown(obj_Model.parentId, obj_Model, kParentAsShown));
    params.Add(QStringLiteral("@orderBy"), obj_Model.orderby);
    params.Add(QStringLiteral("@remark"), obj_Model.remark);
    params.Add(QStringLiteral("@isstart"), obj_Model.isstart);
    params.Add(QStringLiteral("@isSystemSet"), obj_Model.isSystemSet);
    KeyValue batch;
    batch.AddItem(kInsert, params);
    const Params drawnId{{QStringLiteral("@id"), SqlValue::DrawnId(kDrawnKey)}};
    batch.AddItem(kDeleteLeftAccountRights, drawnId);
    // Rights an older program left under the id as a department's: the new item starts with none.
    for (const QString& rights : {kDeleteFunRights, kDeleteLocationRights, kDeleteAccountRights})
        batch.AddItem(rights, drawnId);
    QList<RecordGone::Renewal> renewals;
    if (seen)
        renewals.append({kWritten, drawnId, seen});
    const m_DBresult result = RecordGone::RunRenewing(batch, renewals);
    if (!result.isResult && result.str_MsgBox == ParentGone(obj_Model.parentName))
        return 0;
    if (!result.isResult)
        throw DbError(result.str_MsgBox);
    obj_Model.id = result.drawn.value(kDrawnKey).toInt();
    return obj_Model.id;
}

m_dictionary dal_dictionary::GetModel(int int_Id)
{
    return readOne(kItemColumns + kSelectOne, {{QStringLiteral("@id"), int_Id}});
}

m_dictionary dal_dictionary::GetModelForName(const QString& str_Type, const QString& str_Name)
{
    return readOne(kItemColumns + kSelectForName,
                   {{QStringLiteral("@utype"), str_Type}, {QStringLiteral("@uname"), str_Name}});
}

SqlValue dal_dictionary::ChosenId(const QString& str_Type, const QString& str_Name, const QString& noun)
{
    return SqlValue::Drawn(QString(), [str_Type, str_Name, noun](TxContext& tx) -> QVariant {
        const QVariant id = IdOfName(tx, str_Type, str_Name);
        if (id.isNull())
            throw DbError(ChosenGone(noun, str_Name));
        return id;
    });
}

QVariant dal_dictionary::IdOfName(TxContext& tx, const QString& str_Type, const QString& str_Name)
{
    return tx.QueryValue(kItemColumns + kSelectForName,
                         {{QStringLiteral("@utype"), str_Type}, {QStringLiteral("@uname"), str_Name}});
}

QString dal_dictionary::ChosenGone(const QString& noun, const QString& name)
{
    return noun + QStringLiteral("[") + name + QStringLiteral("]不存在,请重新选择!");
}

RecordsetPtr dal_dictionary::GetList(const QString& str_Type, int parentId)
{
    return sqlHelper::ExecuteSql(kItemColumns + kSelectChildren,
                                 {{QStringLiteral("@utype"), str_Type}, {QStringLiteral("@parentId"), parentId}});
}

m_recordSet dal_dictionary::GetListForCondition(const ConditionList& ilstPara, const QString& str_sql)
{
    const QString select = ProcessFuntion::IsBlank(str_sql) ? kItemColumns : str_sql;
    return sqlHelper::GetListForConditions(select + kFromWhere, ilstPara);
}

m_DBresult dal_dictionary::Delete(int int_Id, const QByteArray& seen)
{
    const Params id{{QStringLiteral("@id"), int_Id}};
    KeyValue batch;
    // The item must still read as the screen holds it before its rights go: an item made anew
    // under the id since (ids are the highest plus one) is not the one the screen showed.
    // Then its guards are counted, inside the same transaction.
    const SqlValue unchanged =
        RecordGone::Unchanged(int_Id, kWritten, id, seen, RecordGone::ChangedDelete(), kExists, int_Id);
    batch.AddItem(kDeleteFunRights, {{QStringLiteral("@id"), sqlHelper::Guarded(unchanged, DeleteGuards(int_Id))}});
    batch.AddItem(kDeleteLocationRights, id);
    batch.AddItem(kDeleteAccountRights, id);
    batch.AddItem(kDelete, id);
    return sqlHelper::ExecuteSqlTran(batch);
}

m_DBresult dal_dictionary::Update(const m_dictionary& obj_Model, QByteArray& seen)
{
    const Params key{{QStringLiteral("@id"), obj_Model.id}};
    KeyValue batch;
    const SqlValue unchanged = RecordGone::Unchanged(obj_Model.id, kWritten, key, seen, RecordGone::Changed(), kExists,
                                                     obj_Model.id);
    const SqlValue parentFound = parentAsShown(unchanged, obj_Model, kParentKeptOrAsShown);
    const SqlValue id = RecordGone::NotBelow(parentFound, kParentNotBelow, obj_Model.id, obj_Model.parentId);
    batch.AddItem(kUpdate, {{QStringLiteral("@id"), id},
                            {QStringLiteral("@utype"), obj_Model.utype},
                            {QStringLiteral("@uname"), obj_Model.uname},
                            {QStringLiteral("@parentId"), obj_Model.parentId},
                            {QStringLiteral("@remark"), obj_Model.remark},
                            {QStringLiteral("@isstart"), obj_Model.isstart}});
    batch.RequireChanged(1, RecordGone::Text());
    return RecordGone::RunRenewing(batch, {{kWritten, key, &seen}});
}

KeyValue dal_dictionary::DeleteGuards(int int_Id)
{
    KeyValue guards;
    for (const Guard& guard : kDeleteGuards)
        addGuard(guards, guard, int_Id);
    return guards;
}

QString dal_dictionary::ParentGone(const QString& parentName)
{
    return QStringLiteral("上级项目[") + parentName + QStringLiteral("]不存在,请重新打开后再保存!");
}

RefCheckResult dal_dictionary::CheckUpdate(int int_Id)
{
    KeyValue guards;
    addGuard(guards, kSystemItemUpdate, int_Id);
    return sqlHelper::CheckReference(guards);
}
