// The SQLite extension header reads the real sqlite3.h from its own folder, past the stop beside
// this file; so a screen library, the shell and the shared widgets stop at it too (see sqlite3.h
// here).
#error "No SQLite handle here: a screen asks its data class (dal_*), the shell and the shared widgets go through core; only core's data layer uses SQLite."
