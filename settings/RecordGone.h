#pragma once
// A save of a stored record that another workstation deleted meanwhile. The settings screens
// refuse it in one set of words and write nothing; whether the record is there is decided inside
// the write's own transaction: by the number of rows a single update changed, by a batch item's
// least-changed count (KeyValue::RequireChanged), or by a guarded id (CheckedId) where the write
// changes no row of the record's own table, as a rights save does.
#include "MsgBox.h"
#include "SqlValue.h"

#include <QString>

namespace RecordGone {

// The refusal: "当前记录不存在!".
QString Text();

// The record's id as a statement of a batch binds it: drawn inside the batch's transaction once
// `existsSql` (a query with the id bound as @id) finds the record's row. Without that row the
// batch fails with Text() and rolls back whole. Bound into the batch's first statement, it keeps
// every later statement from running for a record that is gone.
SqlValue CheckedId(const QString& existsSql, int id);

// Shows the text of a failed write: the refusal with the screen's icon and title, any other text
// (the engine's) as an error titled "System".
void ShowFailure(const QString& text, const QString& title, MsgBox::Icon icon = MsgBox::Exclamation);

}  // namespace RecordGone
