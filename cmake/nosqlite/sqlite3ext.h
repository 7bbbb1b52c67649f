// The SQLite extension header reads the real sqlite3.h from its own folder, past the stop beside
// this file; so a screen library stops at it too (see sqlite3.h here).
#error "A screen runs no statement: it asks its room's data class (dal_*); only core's data layer uses SQLite."
