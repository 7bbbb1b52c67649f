#pragma once
// Data access of the department rights: the three kinds a department holds (function codes,
// storage locations, account types), read as a checked tree source and replaced in one batch.
// Every code and id is bound.
#include "ResultRecords.h"
#include "SqlValue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

class dal_department_fun {
public:
    // The kinds, as the rights editor keeps them in txt_selectType.
    static const QString& FunType();       // "funType": tb_user_group_fun(funCode)
    static const QString& LocationType();  // "locationType": tb_location_fun(locationId)
    static const QString& AccountType();   // "accountType": tb_account_fun(accountId)
    static bool IsKind(const QString& selectType);

    // The rights tree source of the kind for uTreeView::AddTreeII: "(select ...) z" with the
    // columns id, funCode (what a checked node grants), displaytext, parentid, icon, orderby and
    // ucheck (1 where the department holds the right). The department is bound as
    // @departmentId (see Params). An unknown kind gives an empty text.
    static QString FunTreeSource(const QString& selectType);
    static Params FunTreeParams(int departmentId);

    // The department's name and type, and its rights of the kind, as they are stored now (opaque):
    // the rights editor reads it before it reads the tree it shows, and hands it to SaveRights. An
    // unknown kind gives an empty one. A database error is thrown (DbError).
    static QByteArray Seen(const QString& selectType, int departmentId);

    // Replaces the department's rights of the kind by the given values (funCode texts, or
    // location / account ids), in one transaction: the department's rows of that kind are
    // deleted, then one row per value is inserted in the given order. Other departments' rows,
    // and the department's rows of the other kinds, stay. A department that is no longer in the
    // dictionary (deleted elsewhere) is refused with RecordGone::Text() and gets nothing;
    // department 0 (the tree's root) is written as it is. A department whose name or type, or
    // whose rows of the kind, are no longer what `seen` holds (renamed, deleted and made anew under
    // its id, or its rights changed elsewhere) is refused with RecordGone::Changed() and its rows
    // stay; a success renews `seen` to what the save left. A failure rolls the whole batch back and
    // comes back with the engine's text.
    m_DBresult SaveRights(const QString& selectType, int departmentId, const QList<QVariant>& values,
                          QByteArray& seen);
};
