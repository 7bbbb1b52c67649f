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
    // the rights editor reads it before it reads the tree it shows, and hands it to SaveRights. The
    // items the tree offers are compared by the save itself, with what each node showed. An unknown
    // kind gives an empty one. A database error is thrown (DbError).
    static QByteArray Seen(const QString& selectType, int departmentId);

    // One node of the rights tree as the editor showed it.
    struct ShownNode {
        QVariant value;   // what a tick grants: the funCode text, or the location / account id
        QString text;     // the item's name
        QVariant parent;  // the value of the node it stands under; 0 at the top
        bool checked = false;
    };

    // Replaces the department's rights of the kind by the values of the checked nodes, in one
    // transaction, one row per checked node in the given order (parents as well as leaves). The
    // function and account kinds first delete every row of the department in their table; the
    // location kind only its rows for the locations the nodes offered, so that a right to a
    // location the tree does not show (locked or disabled since it was granted) stays. Other
    // departments' rows, and the department's rows of the other kinds, stay.
    // Refused, with nothing written and `seen` kept: a department no longer in the dictionary
    // (deleted elsewhere) with RecordGone::Text(); department 0 (the tree's root) is written as it
    // is. With RecordGone::Changed(): a department whose name or type, or whose rows of the kind,
    // are no longer what `seen` holds (renamed, deleted and made anew under its id, or its rights
    // changed elsewhere), and a checked location or account type that no longer reads as its node
    // showed it (deleted, made anew under its id, renamed or moved since). Unchecked nodes, and
    // items added since, refuse nothing. A success renews `seen` to what the save left. A failure
    // rolls the whole batch back and comes back with the engine's text.
    m_DBresult SaveRights(const QString& selectType, int departmentId, const QList<ShownNode>& nodes,
                          QByteArray& seen);
};
