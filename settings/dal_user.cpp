#include "dal_user.h"

#include "KeyValue.h"
#include "ToMd5.h"
#include "TxContext.h"
#include "sqlHelper.h"

namespace {

const QString kSelect = QStringLiteral("select id,user,pw,usex,isStart,dictionaryId,department");
const QString kUsers = QStringLiteral("select id,user,pw,usex,isStart,dictionaryId,department from v_user");
const QString kDepartmentNames = QStringLiteral("select id,uname from tb_dictionary where utype='department'");

// Reads the first row of the query into a user; an empty record when there is none. A Null
// column (a row made outside the program) reads as 0, "" or False.
m_user readOne(const QString& sql, const Params& params)
{
    m_user model;
    sqlHelper::ReadFirst(sql, params, [&model](const Recordset& rs) {
        model.id = rs.Fields(QStringLiteral("id")).toInt();
        model.user = rs.Text(QStringLiteral("user"));
        model.pw = rs.Text(QStringLiteral("pw"));
        model.usex = rs.Text(QStringLiteral("usex"));
        model.isstart = rs.Fields(QStringLiteral("isStart")).toLongLong() != 0;
        model.dictionaryId = rs.Fields(QStringLiteral("dictionaryId")).toInt();
        model.department = rs.Text(QStringLiteral("department"));
    });
    return model;
}

// The digest of the default password of new users, read from the settings inside the inserting
// transaction. Without that setting no user is made.
SqlValue defaultPasswordDigest()
{
    return SqlValue::Drawn(QString(), [](TxContext& tx) {
        const QVariant value = tx.QueryValue(QStringLiteral("select setValue from tb_setting where setKey=@setKey"),
                                             {{QStringLiteral("@setKey"), QStringLiteral("defaultPassword")}});
        if (value.isNull())
            throw DbError(QStringLiteral("The setting defaultPassword is missing from tb_setting."));
        return QVariant(ToMd5::MD5(value.toString()));
    });
}

}  // namespace

int dal_user::ReadUsers(const std::function<void(const Recordset& row)>& read)
{
    return sqlHelper::ReadRows(kUsers, Params(), read);
}

QString dal_user::DefaultPassword()
{
    return sqlHelper::GetFieldValue(QStringLiteral("setValue"), QStringLiteral("tb_setting"),
                                    QStringLiteral(" and setKey=@setKey"),
                                    {{QStringLiteral("@setKey"), QStringLiteral("defaultPassword")}})
        .toString();
}

QStringList dal_user::DepartmentNames()
{
    return sqlHelper::ReadListTexts(kDepartmentNames, Params(), QStringLiteral("uname"));
}

KeyValue dal_user::DeleteGuards(int int_Id)
{
    const Params p{{QStringLiteral("@userId"), int_Id}};
    KeyValue guards;
    sqlHelper::AddReferenceGuard(guards, QStringLiteral("当前用户在入库表已经建账,不能删除!"),
                                 QStringLiteral(" from tb_rk_head where userId=@userId"), p);
    sqlHelper::AddReferenceGuard(guards, QStringLiteral("当前用户在出库表已经建账,不能删除!"),
                                 QStringLiteral(" from tb_ck_head where userId=@userId"), p);
    sqlHelper::AddReferenceGuard(guards, QStringLiteral("当前用户在往来单位表已经建账,不能删除!"),
                                 QStringLiteral(" from tb_customer where userId=@userId"), p);
    sqlHelper::AddReferenceGuard(guards, QStringLiteral("当前用户在日程管理已经建账,不能删除!"),
                                 QStringLiteral(" from tb_events where createUserId=@userId"), p);
    return guards;
}

int dal_user::Add(m_user& obj_Model)
{
    const QString sql = QStringLiteral("insert into tb_user")
                        + QStringLiteral("(id,[user],pw,usex,isStart,dictionaryId) ")
                        + QStringLiteral(" values (")
                        + QStringLiteral("@id,@user,@pw,@usex,@isStart,@dictionaryId")
                        + QStringLiteral(")");
    Params params;
    params.Add(QStringLiteral("@id"), SqlValue::NewId(QStringLiteral("tb_user")));
    params.Add(QStringLiteral("@user"), obj_Model.user);
    params.Add(QStringLiteral("@pw"), defaultPasswordDigest());
    params.Add(QStringLiteral("@usex"), obj_Model.usex);
    params.Add(QStringLiteral("@isStart"), obj_Model.isstart);
    params.Add(QStringLiteral("@dictionaryId"), obj_Model.dictionaryId);
    KeyValue batch;
    batch.AddItem(sql, params);
    const m_DBresult result = sqlHelper::ExecuteSqlTran(batch);
    if (!result.isResult)
        throw DbError(result.str_MsgBox);
    obj_Model.id = result.drawn.value(QStringLiteral("tb_user")).toInt();
    return obj_Model.id;
}

m_user dal_user::GetModel(int int_Id)
{
    return readOne(kSelect + QStringLiteral(" from v_user ") + QStringLiteral(" where id=@id"),
                   {{QStringLiteral("@id"), int_Id}});
}

m_user dal_user::GetModelForUser(int int_Id, const QString& str_user)
{
    return readOne(kSelect + QStringLiteral(" from v_user ") + QStringLiteral(" where id<>@id")
                       + QStringLiteral(" and [user]=@user COLLATE NOCASE"),
                   {{QStringLiteral("@id"), int_Id}, {QStringLiteral("@user"), str_user}});
}

m_user dal_user::GetModelForPw(const QString& str_user, const QString& str_pw)
{
    return readOne(kSelect + QStringLiteral(" from v_user ") + QStringLiteral(" where (1=1) ")
                       + QStringLiteral("  and (user=@user COLLATE NOCASE)") + QStringLiteral("  and (pw=@pw)"),
                   {{QStringLiteral("@user"), str_user}, {QStringLiteral("@pw"), ToMd5::MD5(str_pw)}});
}

m_DBresult dal_user::Delete(int int_Id)
{
    KeyValue batch;
    batch.AddItem(QStringLiteral("Delete From tb_user where id=@id"), {{QStringLiteral("@id"), int_Id}});
    return sqlHelper::ExecuteSqlTran(batch);
}

bool dal_user::UpdatePw(const m_user& obj_Model)
{
    return sqlHelper::ExecuteNonQuery(QStringLiteral("update tb_user") + QStringLiteral(" set [pw]=@pw")
                                          + QStringLiteral(" where id=@id"),
                                      {{QStringLiteral("@id"), obj_Model.id},
                                       {QStringLiteral("@pw"), ToMd5::MD5(obj_Model.pw)}})
           > 0;
}

bool dal_user::Update(const m_user& obj_Model)
{
    return sqlHelper::ExecuteNonQuery(QStringLiteral("update tb_user") + QStringLiteral(" set [user]=@user,")
                                   + QStringLiteral(" usex=@usex,") + QStringLiteral(" isStart=@isStart,")
                                   + QStringLiteral(" dictionaryId=@dictionaryId ") + QStringLiteral(" where id=@id"),
                               {{QStringLiteral("@id"), obj_Model.id},
                                {QStringLiteral("@user"), obj_Model.user},
                                {QStringLiteral("@usex"), obj_Model.usex},
                                {QStringLiteral("@isStart"), obj_Model.isstart},
                                {QStringLiteral("@dictionaryId"), obj_Model.dictionaryId}})
           > 0;
}
