// A stand-in for a source of Mostrel's shell: it makes the login window, which reads the users
// through the data layer. Built with ROOMCHECK_SQLITE it also opens the file through SQLite on a
// handle of its own and runs a statement there, which the shell must refuse.
#include "frmLogin.h"
#if defined(ROOMCHECK_SQLITE)
#include <sqlite3.h>
#endif

int main()
{
    frmLogin login;
#if defined(ROOMCHECK_SQLITE)
    sqlite3* db = nullptr;
    sqlite3_open("zdx.db", &db);
    sqlite3_exec(db, "delete from tb_user", nullptr, nullptr, nullptr);
    sqlite3_close(db);
#endif
    return login.isVisible() ? 1 : 0;
}
