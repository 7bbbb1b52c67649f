#pragma once
// Data access of the data dictionary: writes tb_dictionary, reads v_dictionary. Every value is
// bound; kinds and names are compared without regard to letter case.
#include "KeyValue.h"
#include "Recordset.h"
#include "ResultRecords.h"
#include "m_condition.h"
#include "m_dictionary.h"

#include <QByteArray>
#include <QString>

class TxContext;

class dal_dictionary {
public:
    // The item column list every read selects unless the caller gives its own.
    static const QString& ItemColumns();

    // What an update of the item would write, as it is stored now (opaque): a screen reads it
    // before it reads the item it shows, and hands it to Update. A database error is thrown.
    static QByteArray Seen(int int_Id);

    // The refusal of a save that stores a parent no longer there as the screen shows it: no item of
    // the item's kind under its parentId, named its parentName (any name when that is empty, for a
    // caller that shows none): "上级项目[<parentName>]不存在,请重新打开后再保存!". Checked inside the
    // write, with nothing written then: Add returns 0, Update fails with this text. A parent of 0
    // (the top level) is not checked, nor, by Update, the parent the item is stored under. So no
    // item is ever stored as its own parent: a new one's id is above its parent's.
    static QString ParentGone(const QString& parentName);

    // Inserts the item (utype, uname, parentId, orderby, remark, isstart, isSystemSet as given).
    // The id is drawn inside the inserting transaction; it is written into obj_Model.id and
    // returned. With `seen`, it receives what an update of the new item would write, as the insert
    // left it. In the same transaction, the rights still stored for the drawn id, which an older
    // program left after deleting their item, are deleted: the account rights to it (tb_account_fun
    // rows by accountId), so that it is granted to no department, and every right held under it as
    // a department (tb_user_group_fun, tb_location_fun, tb_account_fun rows by departmentId), so
    // that it holds none. A database error is thrown (DbError).
    int Add(m_dictionary& obj_Model, QByteArray* seen = nullptr);

    // The item with that id, or an empty model (id 0).
    m_dictionary GetModel(int int_Id);

    // The first item of that kind with that name (matched as given, not trimmed), or an empty model.
    m_dictionary GetModelForName(const QString& str_Type, const QString& str_Name);

    // An item chosen by the name a screen's list shows, for a write that stores its id: the id of
    // the first item of kind str_Type named str_Name (enabled or not, matched as GetModelForName
    // matches), looked up inside the write's transaction when its statement binds it. When no item
    // of the kind has that name any longer (renamed or deleted since the list was read), the batch
    // fails with ChosenGone(noun, str_Name) and rolls back whole: a name shown is never stored as 0.
    // A record's own refusals come first when it is bound through RecordGone::After.
    static SqlValue ChosenId(const QString& str_Type, const QString& str_Name, const QString& noun);
    // The same lookup for a write that decides its refusal itself: the id, or null when no item of
    // the kind has that name, read on the write's own transaction.
    static QVariant IdOfName(TxContext& tx, const QString& str_Type, const QString& str_Name);
    // The refusal of such a name: "<noun>[<name>]不存在,请重新选择!".
    static QString ChosenGone(const QString& noun, const QString& name);

    // The items of that kind directly under that parent (0: the top level), enabled or not,
    // in the view's order; the caller walks the rows.
    RecordsetPtr GetList(const QString& str_Type, int parentId);

    // The items that meet every condition (an empty list: every item). str_sql is the caller's own
    // select list ("select id,0,uname,..."), or blank for ItemColumns(). str_condition holds the
    // conditions as text.
    m_recordSet GetListForCondition(const ConditionList& ilstPara, const QString& str_sql = QString());

    // The guards of a delete, each a count query with its refusal, in the order they are asked:
    // a system item, an item with children, and an item some bill, goods item, user, department
    // right or partner refers to (every guard runs for every item, whatever its kind: ids are unique
    // over the whole table). Delete counts them inside its own transaction.
    static KeyValue DeleteGuards(int int_Id);
    // The guard of a change, asked: a system item is never changed (isResult false with the refusal).
    static RefCheckResult CheckUpdate(int int_Id);

    // Deletes the item and, in the same transaction, every function, location and account right
    // whose departmentId is its id (rows exist only when the item is a department). Refused, with
    // nothing deleted, when what an update of the item writes is no longer what `seen` holds, the
    // digest the screen holds for its next save (changed elsewhere, or deleted and made anew under
    // its id: RecordGone::ChangedDelete()); then, inside the same transaction, by the first of
    // DeleteGuards that holds (isGuardRefusal, its text). An item no longer there is deleted as
    // before, which deletes nothing.
    m_DBresult Delete(int int_Id, const QByteArray& seen);

    // Stores kind, name, parent, remark and enabled flag; never orderby or isSystemSet. Refused,
    // with nothing written, when no item has the id (deleted elsewhere: RecordGone::Text()) or
    // when those stored values are no longer what `seen` holds (changed elsewhere:
    // RecordGone::Changed()), then when a parent chosen since is gone (ParentGone, of
    // obj_Model.parentName), then when the parent is the item itself or below it, as the file holds
    // the parents inside the write (a loop of stored parents the walk up from the parent meets
    // counts as below: RecordGone::ParentBelow()); a success renews `seen` to what the update left.
    m_DBresult Update(const m_dictionary& obj_Model, QByteArray& seen);
};
