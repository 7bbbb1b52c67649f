/*
 * Reads and writes the user groups and their menu rights over tb_Usergrp and tb_sysuserfun, with
 * every statement a fixed text whose values are bound. Reads go straight through sqlHelper. Each
 * write builds a KeyValue batch. The check that the row is still as the screen saw it is bound as
 * the value of the first statement's key, so it runs inside the same transaction before anything
 * is written. Batches that hand back a renewed `seen` run through RecordGone::RunRenewing; Delete
 * runs through sqlHelper::ExecuteSqlTran.
 */
#include "dal_usergrp.h"

#include "KeyValue.h"
#include "RecordGone.h"
#include "VbFormat.h"
#include "sqlHelper.h"

namespace {
const QString kGroupTable = QStringLiteral("tb_Usergrp");
const QString kGroups = QStringLiteral("SELECT id,uname,uremark FROM tb_Usergrp");
// The id column is selected but GroupNames reads only uname.
const QString kGroupNames = QStringLiteral("select id,uname from tb_Usergrp");
// Only whether a row comes back matters; the selected column is never read.
const QString kStaffOfGroup = QStringLiteral("select ugrpid From tb_Staff where ugrpid=@id");
// The menu rows offered (isstop 0), checked where the group holds the row's code.
const QString kRightsTree = QStringLiteral(
    "(select iif(B.usergrpid IS NULL, 0, 1) as ucheck,A.id,A.menucode,A.menucode as funCode,A.displaytext,A.icon,"
    "A.parentid,A.type,A.orderid,A.orderid as orderby from tb_sysmenu A left join "
    "(select distinct nodecode,usergrpid From tb_sysuserfun where usergrpid=@usergrpid) B "
    "on A.menucode = B.nodecode where (isstop=0)) z");
// The insert-select form lets @id be bound to an id drawn inside the transaction.
const QString kInsert = QStringLiteral("insert into tb_Usergrp (id,uname,uremark) select @id,@uname,@uremark");
const QString kUpdate = QStringLiteral("update tb_Usergrp set uname=@uname,uremark=@uremark where id=@id");
const QString kDelete = QStringLiteral("Delete From tb_Usergrp where id=@id");
// Same statement as kClearRights, but named @id so Delete can bind one key for both of its
// statements.
const QString kDeleteRights = QStringLiteral("Delete From tb_sysuserfun where usergrpid=@id");
const QString kClearRights = QStringLiteral("Delete From tb_sysuserfun where usergrpid=@usergrpid");
const QString kInsertRight =
    QStringLiteral("Insert Into tb_sysuserfun(nodecode,usergrpid) select @nodecode,@usergrpid");
// Existence probe handed to RecordGone so that a missing group is told apart from a changed one.
const QString kGroupExists = QStringLiteral("select id from tb_Usergrp where id=@id");
// What a save writes, in a fixed order: of a group its name and remark (also what the screen
// shows of it), of its rights its rows. The screen reads it before it shows them, and the save
// reads it again inside its write.
const QString kGroupWritten = QStringLiteral("select uname,uremark from tb_Usergrp where id=@id");
// SaveRights inserts the codes in the caller's order, so sorting makes the digest depend only on
// which codes are held, not on the order they were written.
const QString kRightsWritten =
    QStringLiteral("select nodecode from tb_sysuserfun where usergrpid=@usergrpid order by nodecode");
}  // namespace

int dal_usergrp::ReadGroups(const std::function<void(const Recordset& row)>& read)
{
    return sqlHelper::ReadRows(kGroups, Params(), read);
}

QStringList dal_usergrp::GroupNames()
{
    return sqlHelper::ReadListTexts(kGroupNames, Params(), QStringLiteral("uname"));
}

int dal_usergrp::GroupIdForName(const QString& uname)
{
    // The condition is a fragment starting with " And", carrying its own bound @uname.
    const QVariant id = sqlHelper::GetFieldValue(QStringLiteral("id"), kGroupTable, QStringLiteral(" And uname=@uname"),
                                                 {{QStringLiteral("@uname"), uname}});
    // Val turns an empty or missing value into 0, so a name no group bears gives 0.
    return int(VbFormat::Val(id.toString()));
}

bool dal_usergrp::HasStaff(int id)
{
    const RecordsetPtr staff = sqlHelper::ExecuteSql(kStaffOfGroup, {{QStringLiteral("@id"), id}});
    // A null recordset counts the same as an empty one: no staff.
    return staff && !staff->Eof();
}

const QString& dal_usergrp::RightsTreeSource() { return kRightsTree; }

Params dal_usergrp::RightsTreeParams(int groupId) { return {{QStringLiteral("@usergrpid"), groupId}}; }

QByteArray dal_usergrp::Seen(int id) { return RecordGone::Seen(kGroupWritten, {{QStringLiteral("@id"), id}}); }

bool dal_usergrp::ReadGroup(int id, QString& uname, QString& uremark)
{
    bool found = false;
    // `found` becomes true only if a row reaches the callback, so both outputs stay as they were
    // when the id matches nothing.
    sqlHelper::ReadFirst(kGroupWritten, {{QStringLiteral("@id"), id}}, [&](const Recordset& rs) {
        uname = rs.Text(QStringLiteral("uname"));
        uremark = rs.Text(QStringLiteral("uremark"));
        found = true;
    });
    return found;
}

QByteArray dal_usergrp::SeenRights(int groupId) { return RecordGone::Seen(kRightsWritten, RightsTreeParams(groupId)); }

m_DBresult dal_usergrp::Add(const QString& uname, const QString& uremark, QByteArray* seen)
{
    KeyValue batch;
    batch.AddItem(kInsert, {{QStringLiteral("@id"), SqlValue::NewId(kGroupTable)},
                            {QStringLiteral("@uname"), uname},
                            {QStringLiteral("@uremark"), uremark}});
    QList<RecordGone::Renewal> renewals;
    // DrawnId names the id NewId drew for the same table in this batch, so the renewal reads the
    // row just inserted.
    if (seen)
        renewals.append({kGroupWritten, {{QStringLiteral("@id"), SqlValue::DrawnId(kGroupTable)}}, seen});
    return RecordGone::RunRenewing(batch, renewals);
}

m_DBresult dal_usergrp::Update(int id, const QString& uname, const QString& uremark, QByteArray& seen)
{
    const Params key{{QStringLiteral("@id"), id}};
    KeyValue batch;
    // The update's @id is the result of the check: a changed group refuses with Changed(), and
    // kGroupExists separates the deleted case.
    batch.AddItem(kUpdate, {{QStringLiteral("@uname"), uname},
                            {QStringLiteral("@uremark"), uremark},
                            {QStringLiteral("@id"), RecordGone::Unchanged(id, kGroupWritten, key, seen,
                                                                          RecordGone::Changed(), kGroupExists, id)}});
    // A group missing at write time fails the batch with RecordGone::Text() rather than succeeding
    // with no row touched.
    batch.RequireChanged(1, RecordGone::Text());
    return RecordGone::RunRenewing(batch, {{kGroupWritten, key, &seen}});
}

m_DBresult dal_usergrp::Delete(int id, const QByteArray& seen)
{
    const Params key{{QStringLiteral("@id"), id}};
    KeyValue batch;
    // ChangedDelete() is the refusal here, so the screen's message fits a delete rather than a
    // save.
    batch.AddItem(kDelete,
                  {{QStringLiteral("@id"), RecordGone::Unchanged(id, kGroupWritten, key, seen,
                                                                 RecordGone::ChangedDelete(), kGroupExists, id)}});
    // Rights go in the same transaction as the group, after it, so a refused check leaves both
    // untouched.
    batch.AddItem(kDeleteRights, {{QStringLiteral("@id"), id}});
    return sqlHelper::ExecuteSqlTran(batch);
}

m_DBresult dal_usergrp::SaveRights(int groupId, const QStringList& nodeCodes, QByteArray& seen)
{
    // The group is looked for as the first statement binds it, inside the transaction: a group
    // deleted elsewhere gets no rights, which a group made later under its id would inherit. Then
    // its rows must still be those the screen read (or last saved): rights changed elsewhere
    // meanwhile are not replaced unseen.
    const Params key = RightsTreeParams(groupId);
    KeyValue batch;
    // CheckedId runs first, refusing a missing group with Text(); only then are the rights
    // compared with `seen`.
    batch.AddItem(kClearRights, {{QStringLiteral("@usergrpid"),
                                  RecordGone::Unchanged(RecordGone::CheckedId(kGroupExists, groupId), kRightsWritten,
                                                        key, seen, RecordGone::Changed())}});
    int row = 0;
    // Each insert is added under its own item name, the code's index as text: for codes {"A","B"}
    // that is "0" and "1".
    for (const QString& code : nodeCodes)
        batch.AddItem(QString::number(row++), kInsertRight,
                      {{QStringLiteral("@nodecode"), code}, {QStringLiteral("@usergrpid"), groupId}});
    // On success `seen` is read back from kRightsWritten, so the next save compares against the
    // rows just written.
    return RecordGone::RunRenewing(batch, {{kRightsWritten, key, &seen}});
}
