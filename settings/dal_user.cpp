/*
 * Reads users through v_user and writes them to tb_user, keeping passwords as MD5 digests. Each
 * write builds a KeyValue batch whose bound values carry their own checks, which are evaluated
 * inside the transaction. Add draws the id and reads the default password there. Update and Delete
 * first compare the stored row with the `seen` digest that Seen produced, and UpdatePw checks the
 * name and the old password before it writes. Add and Update can take a department by name, which
 * is looked up inside the write through dal_dictionary::ChosenId. A success renews `seen` through
 * RecordGone::RunRenewing.
 */
#include "dal_user.h"

#include "KeyValue.h"
#include "RecordGone.h"
#include "ToMd5.h"
#include "TxContext.h"
#include "dal_dictionary.h"
#include "sqlHelper.h"

namespace {

// This is the column list of the single-user reads, each of which appends its own from and where.
const QString kSelect = QStringLiteral("select id,user,pw,usex,isStart,dictionaryId,department");
const QString kUsers = QStringLiteral("select id,user,pw,usex,isStart,dictionaryId,department from v_user");
// Every department, enabled or not, with no order set.
const QString kDepartmentNames = QStringLiteral("select id,uname from tb_dictionary where utype='department'");
// The password is left out here; only UpdatePw writes it.
const QString kUpdate = QStringLiteral("update tb_user set [user]=@user, usex=@usex, isStart=@isStart, "
                                       "dictionaryId=@dictionaryId  where id=@id");
// What an update writes of a user (never the password), in a fixed order: the screen reads it
// before it shows the user, and the update reads it again inside its write.
const QString kWritten = QStringLiteral("select [user],usex,isStart,dictionaryId from tb_user where id=@id");
// The write checks use this to find out whether the user is still stored under the id.
const QString kExists = QStringLiteral("select id from tb_user where id=@id");
const QString kDelete = QStringLiteral("Delete From tb_user where id=@id");
const QString kUpdatePw = QStringLiteral("update tb_user set [pw]=@pw where id=@id");
// The user whose password changes, as the password screen checked it: under its id and name, then
// with the old password's digest.
const QString kUserAsChecked = QStringLiteral("select id from tb_user where id=@id and [user]=@user COLLATE NOCASE");
const QString kOldPwAsChecked = QStringLiteral("select id from tb_user where id=@id and pw=@oldPw");
// The drawn id comes back in result.drawn under this key, and the renewal reads the new row by it.
const QString kDrawnKey = QStringLiteral("tb_user");
const QString kDepartment = QStringLiteral("department");
const QString kDepartmentNoun = QStringLiteral("部门");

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
        // Any non-zero stored value reads as enabled.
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
    // The lambda runs when the insert binds @pw, on the write's own transaction.
    return SqlValue::Drawn(QString(), [](TxContext& tx) {
        const QVariant value = tx.QueryValue(QStringLiteral("select setValue from tb_setting where setKey=@setKey"),
                                             {{QStringLiteral("@setKey"), QStringLiteral("defaultPassword")}});
        // Throwing here fails the whole batch, so no user is inserted.
        if (value.isNull())
            throw DbError(QStringLiteral("The setting defaultPassword is missing from tb_setting."));
        return QVariant(ToMd5::MD5(value.toString()));
    });
}

// The department both writes store: the record's, or the one named as chosen, looked up inside the
// write.
SqlValue departmentId(const m_user& obj_Model, const std::optional<QString>& departmentName)
{
    // With a name, ChosenId fails the batch with DepartmentGone's text when no department has that
    // name any longer. Without a name, the record's dictionaryId is stored as it is.
    return departmentName ? dal_dictionary::ChosenId(kDepartment, *departmentName, kDepartmentNoun)
                          : SqlValue(obj_Model.dictionaryId);
}

}  // namespace

// Calls `read` once for each row of v_user.
int dal_user::ReadUsers(const std::function<void(const Recordset& row)>& read)
{
    return sqlHelper::ReadRows(kUsers, Params(), read);
}

// Returns the plain setting text, read on its own outside any write. Add reads the setting again
// inside its insert and stores only the digest.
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

// The guards are asked in this order: receipts, issues, partners, then calendar notes the user
// created. Delete counts them inside its own transaction.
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

QByteArray dal_user::Seen(int int_Id) { return RecordGone::Seen(kWritten, {{QStringLiteral("@id"), int_Id}}); }

int dal_user::Add(m_user& obj_Model, QByteArray* seen, const std::optional<QString>& departmentName)
{
    const QString sql = QStringLiteral("insert into tb_user")
                        + QStringLiteral("(id,[user],pw,usex,isStart,dictionaryId) ")
                        + QStringLiteral(" values (")
                        + QStringLiteral("@id,@user,@pw,@usex,@isStart,@dictionaryId")
                        + QStringLiteral(")");
    Params params;
    params.Add(QStringLiteral("@id"), SqlValue::NewId(kDrawnKey));
    params.Add(QStringLiteral("@user"), obj_Model.user);
    params.Add(QStringLiteral("@pw"), defaultPasswordDigest());
    params.Add(QStringLiteral("@usex"), obj_Model.usex);
    params.Add(QStringLiteral("@isStart"), obj_Model.isstart);
    params.Add(QStringLiteral("@dictionaryId"), departmentId(obj_Model, departmentName));
    KeyValue batch;
    batch.AddItem(sql, params);
    QList<RecordGone::Renewal> renewals;
    // After the insert, this reads back what an update would write of the new user, under the
    // drawn id, into *seen.
    if (seen)
        renewals.append({kWritten, {{QStringLiteral("@id"), SqlValue::DrawnId(kDrawnKey)}}, seen});
    const m_DBresult result = RecordGone::RunRenewing(batch, renewals);
    // Every refusal comes back as DbError with its text, including a missing default password or a
    // department that is gone. Nothing is inserted in that case.
    if (!result.isResult)
        throw DbError(result.str_MsgBox);
    obj_Model.id = result.drawn.value(kDrawnKey).toInt();
    return obj_Model.id;
}

QString dal_user::DepartmentGone(const QString& departmentName)
{
    // This is the same text ChosenId fails with, so a caller can match Add's or Update's error
    // against it.
    return dal_dictionary::ChosenGone(kDepartmentNoun, departmentName);
}

m_user dal_user::GetModel(int int_Id)
{
    return readOne(kSelect + QStringLiteral(" from v_user ") + QStringLiteral(" where id=@id"),
                   {{QStringLiteral("@id"), int_Id}});
}

m_user dal_user::GetModelForUser(int int_Id, const QString& str_user)
{
    // Looks for another user with that name, for a uniqueness check: case is ignored and the
    // user's own id is left out. For example, user 5 renamed to "Admin" finds user 1 stored as
    // "admin", while user 1 itself finds none.
    return readOne(kSelect + QStringLiteral(" from v_user ") + QStringLiteral(" where id<>@id")
                       + QStringLiteral(" and [user]=@user COLLATE NOCASE"),
                   {{QStringLiteral("@id"), int_Id}, {QStringLiteral("@user"), str_user}});
}

m_user dal_user::GetModelForPw(const QString& str_user, const QString& str_pw)
{
    // A login check: the name is matched without regard to case, and the password by the MD5
    // digest of what was typed.
    return readOne(kSelect + QStringLiteral(" from v_user ") + QStringLiteral(" where (1=1) ")
                       + QStringLiteral("  and (user=@user COLLATE NOCASE)") + QStringLiteral("  and (pw=@pw)"),
                   {{QStringLiteral("@user"), str_user}, {QStringLiteral("@pw"), ToMd5::MD5(str_pw)}});
}

m_DBresult dal_user::Delete(int int_Id, const QByteArray& seen)
{
    const Params key{{QStringLiteral("@id"), int_Id}};
    KeyValue batch;
    // Refuses with ChangedDelete when the stored values differ from `seen`, before anything is
    // deleted.
    const SqlValue unchanged =
        RecordGone::Unchanged(int_Id, kWritten, key, seen, RecordGone::ChangedDelete(), kExists, int_Id);
    // The guards are attached to the bound id, so they are counted in the same transaction as the
    // delete and a refusal deletes nothing.
    batch.AddItem(kDelete, {{QStringLiteral("@id"), sqlHelper::Guarded(unchanged, DeleteGuards(int_Id))}});
    return sqlHelper::ExecuteSqlTran(batch);
}

m_DBresult dal_user::UpdatePw(const m_user& obj_Model, const QString& oldPw)
{
    // First, the user must still be stored under its id and name; otherwise the write is refused
    // with RecordGone::Text().
    const SqlValue user = RecordGone::Found(
        obj_Model.id, kUserAsChecked,
        {{QStringLiteral("@id"), obj_Model.id}, {QStringLiteral("@user"), obj_Model.user}}, RecordGone::Text());
    // This check is chained on `user`, so a wrong old password is only reported for a user that is
    // still there as shown.
    const SqlValue checked = RecordGone::Found(
        user, kOldPwAsChecked, {{QStringLiteral("@id"), obj_Model.id}, {QStringLiteral("@oldPw"), ToMd5::MD5(oldPw)}},
        WrongOldPw());
    KeyValue batch;
    // obj_Model.pw holds the new password as typed, and only its digest is stored.
    batch.AddItem(kUpdatePw, {{QStringLiteral("@id"), checked}, {QStringLiteral("@pw"), ToMd5::MD5(obj_Model.pw)}});
    return sqlHelper::ExecuteSqlTran(batch);
}

QString dal_user::WrongOldPw() { return QStringLiteral("旧密码输入错误,请重新输入!"); }

m_DBresult dal_user::Update(const m_user& obj_Model, QByteArray& seen, const std::optional<QString>& departmentName)
{
    const Params key{{QStringLiteral("@id"), obj_Model.id}};
    // The user's own refusals, gone then changed, come before a department chosen by a name that is
    // gone: the department is looked up once the user has been found as shown.
    const SqlValue unchanged =
        RecordGone::Unchanged(RecordGone::CheckedId(kExists, obj_Model.id), kWritten, key, seen, RecordGone::Changed());
    KeyValue batch;
    batch.AddItem(kUpdate, {{QStringLiteral("@id"), obj_Model.id},
                            {QStringLiteral("@user"), obj_Model.user},
                            {QStringLiteral("@usex"), obj_Model.usex},
                            {QStringLiteral("@isStart"), obj_Model.isstart},
                            {QStringLiteral("@dictionaryId"),
                             RecordGone::After(unchanged, departmentId(obj_Model, departmentName))}});
    // A success renews `seen` from what the update left under the same id.
    return RecordGone::RunRenewing(batch, {{kWritten, key, &seen}});
}

