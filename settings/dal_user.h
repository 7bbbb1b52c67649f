#pragma once
// Data access of the users: writes tb_user, reads single users from v_user. Passwords reach the
// database only as digests (ToMd5); every value is bound.
#include "ResultRecords.h"
#include "m_user.h"

#include <QString>

class dal_user {
public:
    // Inserts a new user with the default password of new users (the tb_setting row
    // "defaultPassword"), whatever obj_Model.pw holds. The id is drawn inside the inserting
    // transaction; it is written into obj_Model.id and returned. A database error is thrown (DbError).
    int Add(m_user& obj_Model);

    // The user with that id, or an empty record (id 0).
    m_user GetModel(int int_Id);

    // Another user (id other than int_Id) with that name, letter case ignored: the duplicate test.
    m_user GetModelForUser(int int_Id, const QString& str_user);

    // The user with that name (letter case ignored) and that plain password, compared digest with
    // digest; an empty record (id 0) when none matches. The enabled flag takes no part.
    m_user GetModelForPw(const QString& str_user, const QString& str_pw);

    // Deletes the user in one transaction; checks no references (the user screen guards first).
    m_DBresult Delete(int int_Id);

    // Stores the digest of obj_Model.pw (the new password in plain text) for obj_Model.id. False
    // when no user has the id (deleted elsewhere): nothing is written then.
    bool UpdatePw(const m_user& obj_Model);

    // Stores name, sex, enabled flag and department; never the password. False when no user has
    // the id (deleted elsewhere): nothing is written then.
    bool Update(const m_user& obj_Model);
};
