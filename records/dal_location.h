#pragma once
// Data access of the storage locations: writes tb_location, reads v_location. Every value is
// bound; codes compare without regard to letter case. Reads and Add throw DbError; Update and
// Delete report in their m_DBresult.
#include "KeyValue.h"
#include "Recordset.h"
#include "ResultRecords.h"
#include "m_condition.h"
#include "m_location.h"

#include <QByteArray>
#include <QString>

class dal_location {
public:
    // The column list every read selects unless the caller gives its own.
    static const QString& LocationColumns();
    // The searches' keyword field: code and name read as one text, a Null as empty text.
    static const QString& KeywordField();

    // Inserts the location (orderby as the record carries it) under an id drawn inside its
    // insert; the id is written into obj_Model.id and returned. With `seen`, it receives what
    // Seen would read of the new location as the insert left it, for the screen's next save. In the
    // same transaction, the location rights still stored for the drawn id (tb_location_fun rows
    // left by an older program after their location was deleted) are deleted: the new location is
    // granted to no department until the rights editor grants it.
    int Add(m_location& obj_Model, QByteArray* seen = nullptr);

    // The refusal of a save that stores a parent no longer there as the screen shows it: no location
    // under the record's parentId coded its parentlocationCode (any code when that is empty, for a
    // caller that shows none): "上级库位[<code>]不存在,请重新打开后再保存!". Checked inside the
    // write, with nothing written then: Add returns 0, Update fails with this text. A parent of 0
    // (the top level) is not checked, nor, by Update, the parent the location is stored under. So
    // no location is ever stored as its own parent: a new one's id is above its parent's.
    static QString ParentGone(const QString& parentCode);

    // The location with that id, or an empty model (id 0). The parent's code and name and the
    // remark read "" when Null.
    m_location GetModel(int int_Id);

    // The first location whose code equals str_locationCode exactly as passed (not trimmed) and
    // whose id is not int_Id: with 0 a plain lookup by code, with a location's own id the test
    // whether another location holds its code. An empty model when there is none.
    m_location GetModelForLocationCode(int int_Id, const QString& str_locationCode);

    // The locations that meet every condition.
    RecordsetPtr GetDataTable(const ConditionList& ilstPara);

    // The direct children of the location (0: the top-level locations).
    RecordsetPtr GetList(int parentId);

    // The locations that meet every condition; str_sql is the caller's select list or blank for
    // LocationColumns().
    m_recordSet GetListForCondition(const ConditionList& ilstPara, const QString& str_sql = QString());

    // Deletes one location and the departments' rights to it (tb_location_fun) in one batch. A
    // location whose columns Update writes no longer read as `seen` (what the screen holds for its
    // next save) fails with "当前记录已被其他用户修改,请重新打开后再删除!" and nothing is deleted, its
    // rights included, so that a location deleted elsewhere and made anew under its id is never
    // deleted unseen; then, inside the same transaction, the first of DeleteGuards that holds
    // refuses (isGuardRefusal, its text), so no child or bill row is left pointing at nothing. One
    // that is gone, and not made anew, is no refusal: nothing is there to delete.
    m_DBresult Delete(int int_Id, const QByteArray& seen);

    // The delete guards, in the order they are tested: child locations, stock-in rows, stock-out
    // rows; Delete counts them inside its own transaction.
    KeyValue DeleteGuards(int int_Id);

    // What the location screen holds of a stored location for its next save (RecordGone::Seen):
    // the digest of the columns Update writes, read before the values the screen shows.
    static QByteArray Seen(int int_Id);

    // Rewrites code, name, capacity, parent, flags and remark (never orderby) in a batch of one
    // statement. A location that is gone fails with "当前记录不存在!"; one whose written columns no
    // longer read as `seen` fails with "当前记录已被其他用户修改,请重新打开后再保存!"; then a parent
    // chosen since that is gone fails with ParentGone; then a parent that is the location itself or
    // below it, as the file holds the parents inside the write (a loop of stored parents the walk up
    // from the parent meets counts as below), fails with RecordGone::ParentBelow(); each writes
    // nothing. Success renews `seen` to the row as written.
    m_DBresult Update(const m_location& obj_Model, QByteArray& seen);
};
