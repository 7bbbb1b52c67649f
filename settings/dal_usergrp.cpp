#include "dal_usergrp.h"

#include "KeyValue.h"
#include "RecordGone.h"
#include "sqlHelper.h"

namespace {
const QString kGroupTable = QStringLiteral("tb_Usergrp");
const QString kInsert = QStringLiteral("insert into tb_Usergrp (id,uname,uremark) select @id,@uname,@uremark");
const QString kUpdate = QStringLiteral("update tb_Usergrp set uname=@uname,uremark=@uremark where id=@id");
const QString kDelete = QStringLiteral("Delete From tb_Usergrp where id=@id");
const QString kDeleteRights = QStringLiteral("Delete From tb_sysuserfun where usergrpid=@id");
const QString kClearRights = QStringLiteral("Delete From tb_sysuserfun where usergrpid=@usergrpid");
const QString kInsertRight =
    QStringLiteral("Insert Into tb_sysuserfun(nodecode,usergrpid) select @nodecode,@usergrpid");
const QString kGroupExists = QStringLiteral("select id from tb_Usergrp where id=@id");
}  // namespace

m_DBresult dal_usergrp::Add(const QString& uname, const QString& uremark)
{
    KeyValue batch;
    batch.AddItem(kInsert, {{QStringLiteral("@id"), SqlValue::NewId(kGroupTable)},
                            {QStringLiteral("@uname"), uname},
                            {QStringLiteral("@uremark"), uremark}});
    return sqlHelper::ExecuteSqlTran(batch);
}

m_DBresult dal_usergrp::Update(int id, const QString& uname, const QString& uremark)
{
    KeyValue batch;
    batch.AddItem(kUpdate, {{QStringLiteral("@uname"), uname},
                            {QStringLiteral("@uremark"), uremark},
                            {QStringLiteral("@id"), id}});
    batch.RequireChanged(1, RecordGone::Text());
    return sqlHelper::ExecuteSqlTran(batch);
}

m_DBresult dal_usergrp::Delete(int id)
{
    KeyValue batch;
    batch.AddItem(kDelete, {{QStringLiteral("@id"), id}});
    batch.AddItem(kDeleteRights, {{QStringLiteral("@id"), id}});
    return sqlHelper::ExecuteSqlTran(batch);
}

m_DBresult dal_usergrp::SaveRights(int groupId, const QStringList& nodeCodes)
{
    // The group is looked for as the first statement binds it, inside the transaction: a group
    // deleted elsewhere gets no rights, which a group made later under its id would inherit.
    KeyValue batch;
    batch.AddItem(kClearRights, {{QStringLiteral("@usergrpid"), RecordGone::CheckedId(kGroupExists, groupId)}});
    int row = 0;
    for (const QString& code : nodeCodes)
        batch.AddItem(QString::number(row++), kInsertRight,
                      {{QStringLiteral("@nodecode"), code}, {QStringLiteral("@usergrpid"), groupId}});
    return sqlHelper::ExecuteSqlTran(batch);
}
