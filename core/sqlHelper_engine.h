#pragma once
// What every connection of the data layer shares, for the connection kinds beside the shared one
// (the report connection): the SQL functions and collation registered on each, and the id lists
// expanded to one bound value per id. Only core's data layer includes this.
//
// Not for screens: a screen source (compiled with LINDARO_SCREEN_SOURCE, see lindaro_room) runs no
// statement.
#ifdef LINDARO_SCREEN_SOURCE
#error "A screen runs no statement: it asks its room's data class (dal_*), which uses this header."
#endif

#include "SqlValue.h"

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace sqlHelper::Engine {

// vbformat(), val() and the gbk collation, as on the shared connection.
void RegisterFunctions(sqlite3* db);
// "@ids" -> "@ids__0,@ids__1", each id bound on its own; an empty list reads NULL.
void ExpandIdLists(QString* sql, Params* params);
// Binds an integer, a real or a text at the index and returns the engine's code; a Null, an id
// list (expand it first) or a drawn value (drawn inside its write batch) throws DbError naming the
// parameter.
int BindPlain(sqlite3_stmt* stmt, int index, const SqlValue& value, const QString& name);

}  // namespace sqlHelper::Engine
