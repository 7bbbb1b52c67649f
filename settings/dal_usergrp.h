#pragma once
// Data access of the legacy user groups: what the user-group rights screen reads and writes of
// tb_Usergrp and of a group's rights in tb_sysuserfun. Every value is bound; each write is one
// batch that succeeds whole or rolls back whole and reports in its m_DBresult; a read that fails
// is thrown (DbError).
#include "Recordset.h"
#include "ResultRecords.h"
#include "SqlValue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class dal_usergrp {
public:
    // Every group (columns id, uname, uremark) in the table's order, handed to `read` one row at
    // a time; returns how many there were.
    static int ReadGroups(const std::function<void(const Recordset& row)>& read);
    // The names of every group in the table's order, as the group chooser lists them.
    static QStringList GroupNames();
    // The id of the group bearing that name (0 when none does).
    static int GroupIdForName(const QString& uname);
    // True when some user (tb_Staff) still belongs to the group.
    static bool HasStaff(int id);

    // The rights tree source for uTreeView::AddTreeII: "(select ...) z" over the menu rows offered
    // (isstop 0), with ucheck 1 where the group holds the row's code. The group is bound as
    // @usergrpid (see RightsTreeParams).
    static const QString& RightsTreeSource();
    static Params RightsTreeParams(int groupId);

    // What a save of the group would write (name and remark), as it is stored now (opaque): the
    // screen reads it before it reads the group it shows, and hands it to Update.
    static QByteArray Seen(int id);
    // The group's stored name and remark; false (and both left alone) when no group has the id.
    static bool ReadGroup(int id, QString& uname, QString& uremark);
    // The group's rights as they are stored now (opaque): the screen reads it before it reads the
    // rights tree it shows, and hands it to SaveRights.
    static QByteArray SeenRights(int groupId);

    // Inserts a new group; its id (max + 1) is drawn inside the inserting transaction and comes
    // back in m_DBresult::drawn under "tb_Usergrp". With `seen`, it receives what a save of the
    // new group would write, as the insert left it.
    m_DBresult Add(const QString& uname, const QString& uremark, QByteArray* seen = nullptr);

    // Stores the group's name and remark. Refused, with nothing written, when the group is no
    // longer there (deleted elsewhere: RecordGone::Text()) or when its stored name and remark are
    // no longer what `seen` holds (changed elsewhere: RecordGone::Changed()); a success renews
    // `seen` to what the save left.
    m_DBresult Update(int id, const QString& uname, const QString& uremark, QByteArray& seen);

    // Deletes the group and all its rights in one transaction. Refused, with nothing deleted, when
    // the group's name and remark are no longer what `seen` holds, the digest the screen holds for
    // its next save (changed elsewhere, or deleted and made anew under its id:
    // RecordGone::ChangedDelete()); a group no longer there is deleted as before, which deletes
    // nothing of it.
    m_DBresult Delete(int id, const QByteArray& seen);

    // Replaces the group's rights by the given menu codes, in their order: its rows are deleted,
    // then one row per code is inserted. A group that is no longer in tb_Usergrp (deleted
    // elsewhere, or a chosen name no group bears) is refused with RecordGone::Text() and gets
    // nothing; rights that are no longer what `seen` holds (changed elsewhere) are refused with
    // RecordGone::Changed() and stay. A success renews `seen` to what the save left.
    m_DBresult SaveRights(int groupId, const QStringList& nodeCodes, QByteArray& seen);
};
