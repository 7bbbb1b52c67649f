// Stands before the system's headers on the include path of every room's screen library
// (lindaro_room): a screen holds no database handle and runs no statement of its own, so the SQLite
// API it would need stops here. What a screen shows, its room's data classes read through core's
// data layer, the one part of the program that includes the real header.
#error "A screen runs no statement: it asks its room's data class (dal_*); only core's data layer uses SQLite."
