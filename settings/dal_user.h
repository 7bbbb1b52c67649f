#pragma once
// Data access of the users: writes tb_user, reads v_user, and reads what the user screen shows
// beside them (the default password, the departments) and the guards of a delete. Passwords reach
// the database only as digests (ToMd5); every value is bound.
#include "KeyValue.h"
#include "Recordset.h"
#include "ResultRecords.h"
#include "m_user.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class dal_user {
public:
    // The reads of the user screen; a failure is thrown (DbError).
    // Every user of v_user (columns id, user, pw, usex, isStart, dictionaryId, department) in the
    // view's order, handed to `read` one row at a time; returns how many there were.
    static int ReadUsers(const std::function<void(const Recordset& row)>& read);
    // The default password of new users as the settings hold it (tb_setting "defaultPassword").
    static QString DefaultPassword();
    // The names of the departments (dictionary type department) in the table's order, as the
    // department chooser lists them.
    static QStringList DepartmentNames();

    // The guards of a delete, each a count query with its refusal, in the order they are asked:
    // the user's stock-in bills, stock-out bills, partners and calendar notes.
    static KeyValue DeleteGuards(int int_Id);

    // What an update of the user would write (name, sex, enabled flag, department; not the
    // password), as it is stored now (opaque): a screen reads it before it reads the user it
    // shows, and hands it to Update. A database error is thrown (DbError).
    static QByteArray Seen(int int_Id);

    // Inserts a new user with the default password of new users (the tb_setting row
    // "defaultPassword"), whatever obj_Model.pw holds. The id is drawn inside the inserting
    // transaction; it is written into obj_Model.id and returned. With `seen`, it receives what an
    // update of the new user would write, as the insert left it. With `departmentName` (the user
    // screen's choice), the user's department is the department of that name, looked up inside the
    // insert in place of obj_Model.dictionaryId; none of that name throws DepartmentGone(...) and
    // nothing is written. A database error is thrown (DbError).
    int Add(m_user& obj_Model, QByteArray* seen = nullptr, const std::optional<QString>& departmentName = std::nullopt);
    // "部门[<name>]不存在,请重新选择!": a department chosen by a name no department has any longer.
    static QString DepartmentGone(const QString& departmentName);

    // The user with that id, or an empty record (id 0).
    m_user GetModel(int int_Id);

    // Another user (id other than int_Id) with that name, letter case ignored: the duplicate test.
    m_user GetModelForUser(int int_Id, const QString& str_user);

    // The user with that name (letter case ignored) and that plain password, compared digest with
    // digest; an empty record (id 0) when none matches. The enabled flag takes no part.
    m_user GetModelForPw(const QString& str_user, const QString& str_pw);

    // Deletes the user in one transaction. Refused, with nothing deleted, when what an update of the
    // user writes is no longer what `seen` holds, the digest the screen holds for its next save
    // (changed elsewhere, or deleted and made anew under its id: RecordGone::ChangedDelete()); then,
    // inside the same transaction, by the first of DeleteGuards that holds (isGuardRefusal, its
    // text). A user no longer there is deleted as before, which deletes nothing.
    m_DBresult Delete(int int_Id, const QByteArray& seen);

    // Stores the digest of obj_Model.pw (the new password in plain text) for the user obj_Model.id,
    // in one transaction, once that user is still named obj_Model.user (letter case ignored, as
    // GetModelForPw compares it) and still holds the digest of `oldPw`, as the screen checked them
    // before its question. Otherwise nothing is written: a user no longer there under that id and
    // name (deleted elsewhere, or deleted and made anew under its id) fails with RecordGone::Text(),
    // a password changed meanwhile with WrongOldPw().
    m_DBresult UpdatePw(const m_user& obj_Model, const QString& oldPw);
    // "旧密码输入错误,请重新输入!": an old password that is not the user's.
    static QString WrongOldPw();

    // Stores name, sex, enabled flag and department; never the password. Refused, with nothing
    // written, when no user has the id (deleted elsewhere: RecordGone::Text()) or when those
    // stored values are no longer what `seen` holds (changed elsewhere: RecordGone::Changed()); a
    // success renews `seen` to what the update left. With `departmentName`, the department is
    // looked up by that name as Add does, after those two refusals. The user screen saves through
    // this.
    m_DBresult Update(const m_user& obj_Model, QByteArray& seen,
                      const std::optional<QString>& departmentName = std::nullopt);
};
