#pragma once
// Data access of the legacy user groups: what the user-group rights screen writes of tb_Usergrp
// and of a group's rights in tb_sysuserfun. Every value is bound; each write is one batch that
// succeeds whole or rolls back whole and reports in its m_DBresult.
#include "ResultRecords.h"

#include <QString>
#include <QStringList>

class dal_usergrp {
public:
    // Inserts a new group; its id (max + 1) is drawn inside the inserting transaction and comes
    // back in m_DBresult::drawn under "tb_Usergrp".
    m_DBresult Add(const QString& uname, const QString& uremark);

    // Stores the group's name and remark. A group that is no longer there (deleted elsewhere) is
    // refused with RecordGone::Text(), and nothing is written.
    m_DBresult Update(int id, const QString& uname, const QString& uremark);

    // Deletes the group and all its rights in one transaction.
    m_DBresult Delete(int id);

    // Replaces the group's rights by the given menu codes, in their order: its rows are deleted,
    // then one row per code is inserted. A group that is no longer in tb_Usergrp (deleted
    // elsewhere, or a chosen name no group bears) is refused with RecordGone::Text() and gets
    // nothing.
    m_DBresult SaveRights(int groupId, const QStringList& nodeCodes);
};
