// A stand-in for a shared widget of core/ui: it makes the grid every screen shows its rows in.
// Built with ROOMCHECK_SQLITE it also opens the file through SQLite on a handle of its own and runs a
// statement there, which the shared widgets must refuse.
#include "VSFlexGrid.h"
#if defined(ROOMCHECK_SQLITE)
#include <sqlite3.h>
#endif

int main()
{
    VSFlexGrid grid;
#if defined(ROOMCHECK_SQLITE)
    sqlite3* db = nullptr;
    sqlite3_open("zdx.db", &db);
    sqlite3_exec(db, "delete from tb_dictionary", nullptr, nullptr, nullptr);
    sqlite3_close(db);
#endif
    return grid.Rows();
}
