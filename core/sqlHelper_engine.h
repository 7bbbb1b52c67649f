#pragma once
// What every connection of the data layer shares, for the connection kinds beside the shared one
// (the report connection): the SQL functions and collation registered on each, and the id lists
// bound whole, each read by its "in (...)" as a table. Only core's data layer includes this.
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
// "in (@ids)" -> "in (select +value from json_each(@ids))" for each id list among the values, the
// statement's text the same for every length of list; its ids match as the same numbers written
// into the "in (...)" would, an empty list nothing. A list's name anywhere else throws DbError.
void ExpandIdLists(QString* sql, const Params& params);
// Binds an integer, a real or a text at the index and returns the engine's code; an id list as the
// one text its "in (...)" reads (once ExpandIdLists has rewritten the statement). A Null or a drawn
// value (drawn inside its write batch) throws DbError naming the parameter.
int BindPlain(sqlite3_stmt* stmt, int index, const SqlValue& value, const QString& name);

}  // namespace sqlHelper::Engine
