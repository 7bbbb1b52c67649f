#pragma once
// A save of a stored record that another workstation deleted or changed meanwhile. The screens
// refuse it and write nothing; both are decided inside the write's own transaction.
//
// Deleted: by the number of rows a single update changed, by a batch item's least-changed count
// (KeyValue::RequireChanged), or by a guarded id (CheckedId) where the write changes no row of the
// record's own table, as a rights save does, or where a value the save stores is checked inside the
// write after the record's own refusals (After), as a category chosen by name is.
//
// Changed: a screen that shows a stored record holds what it read of it for its next save, the
// digest of exactly the stored columns and rows that save writes (Seen). The digest is read before
// the values the screen shows, so a write elsewhere in between can only make the next save refused,
// never lost. The save binds its first statement through Unchanged, which reads the digest again
// inside the transaction and refuses the whole batch when it differs; a change elsewhere to a column
// the save does not write changes nothing the guard reads. One write compares more than it writes:
// the goods screen's 设为默认 writes only its units' default marks but compares every column of
// every unit and the item's code and creation stamp, since ids are the highest plus one and an item
// made anew under its id repeats its units' ids and marks. A successful save renews what the screen
// holds to the digest as the save left the rows (RunRenewing), so its next save goes through.
#include "MsgBox.h"
#include "ResultRecords.h"
#include "SqlValue.h"

#include <QByteArray>
#include <QList>
#include <QString>

class KeyValue;
class TxContext;

namespace RecordGone {

// The refusal of a record that is gone: "当前记录不存在!".
QString Text();

// The refusal of a parent that is the record itself or lies below it, as the file holds the parents
// inside the save's write: "不能设置该项目为父节点,请重新选择!" (the location and dictionary saves).
QString ParentBelow();

// The refusal of a record changed by another user since the screen read it:
// "当前<noun>已被其他用户修改,请重新打开后再保存!" ("记录" unless the screen names its records).
QString Changed(const QString& noun = QStringLiteral("记录"));

// The same refusal of a deletion: "当前<noun>已被其他用户修改,请重新打开后再删除!". A screen's 删除
// guards its delete with the digest it holds for its next save (Unchanged, with the save's exists
// query), so that a record deleted elsewhere and made anew under its id is never deleted unseen.
QString ChangedDelete(const QString& noun = QStringLiteral("记录"));

// The record's id as a statement of a batch binds it: drawn inside the batch's transaction once
// `existsSql` (a query with the id bound as @id) finds the record's row. Without that row the
// batch fails with `goneText` (Text() unless the screen has its own words) and rolls back whole.
// Bound into the batch's first statement, it keeps every later statement from running for a
// record that is gone.
SqlValue CheckedId(const QString& existsSql, int id, const QString& goneText = Text());

// The digest of the rows `digestSql` selects, read now on the shared connection: what a screen
// holds of a stored record for its next save. The select names exactly the columns and rows the
// save writes, in a fixed order. A database error is thrown (DbError).
QByteArray Seen(const QString& digestSql, const Params& params);

// `value` (the record's id, or a CheckedId) as the batch's first statement binds it, once the rows
// `digestSql` selects still read as `seen`, inside the batch's transaction; otherwise the batch
// fails with `changedText` and rolls back whole. A record that is gone keeps its own refusal first:
// a drawn `value` is drawn before the digest is read (CheckedId refuses then), and when `existsSql`
// (a query with @id bound to `id`) finds no row the statement runs unguarded, so that its
// least-changed count refuses it.
SqlValue Unchanged(const SqlValue& value, const QString& digestSql, const Params& params, const QByteArray& seen,
                   const QString& changedText, const QString& existsSql = QString(), int id = 0);

// `value` as a statement binds it, once `foundSql`, run with `params` inside the batch's
// transaction, finds a row (a parent as the screen shows it, say); without that row the batch fails
// with `goneText` and rolls back whole. A drawn `value` is drawn first, so that its own refusal
// (CheckedId, Unchanged) comes before.
SqlValue Found(const SqlValue& value, const QString& foundSql, const Params& params, const QString& goneText);

// `value` as an update of record `id` binds it, once `notBelowSql` (a query with @id and @parentId
// bound that gives a row when the parent is neither the record nor below it, as the file holds the
// parents inside the write) finds a row; without that row the batch fails with ParentBelow() and
// rolls back whole. A drawn `value` is drawn first, so that its own refusals come before. A record
// at the top level (parentId 0) is not checked.
SqlValue NotBelow(const SqlValue& value, const QString& notBelowSql, int id, int parentId);

// `value` as a statement binds it, drawn only once `first` has been drawn without a refusal;
// what `first` gives is dropped. A statement binds its values in the order its text names them,
// so a value checked inside the write (a name chosen from a list, dal_dictionary::ChosenId) is
// bound through this with the record's own guard (CheckedId, Unchanged) as `first`, and the
// record's refusals (gone, then changed) come before the value's.
SqlValue After(const SqlValue& first, const SqlValue& value);

// A digest the save renews: after the batch's last statement, inside its transaction, the rows of
// `digestSql` are read again and, once the batch has committed, stored into `*seen`.
struct Renewal {
    QString digestSql;
    Params params;
    QByteArray* seen = nullptr;
};

// Runs the batch (sqlHelper::ExecuteSqlTran); when it succeeds, every renewal gets the digest as
// the batch left its rows. A failed batch leaves them alone.
m_DBresult RunRenewing(const KeyValue& batch, const QList<Renewal>& renewals);

// Shows the text of a failed write: the refusal of a record gone (Text()) or changed (Changed(),
// ChangedDelete()) with the screen's icon and title, any other text (the engine's) as an error
// titled "System".
void ShowFailure(const QString& text, const QString& title, MsgBox::Icon icon = MsgBox::Exclamation);

}  // namespace RecordGone
