// Stands before the system's headers on the include path of every room's screen library
// (lindaro_room), of Mostrel's shell (app/) and of the shared widgets (core/ui): none of them holds
// a database handle of its own. A screen asks its room's data classes, the shell opens and closes
// the one connection through sqlHelper, and a shared widget shows what it is given; all of them
// reach the database through core's data layer, the one part of the program that includes the real
// header.
#error "No SQLite handle here: a screen asks its data class (dal_*), the shell and the shared widgets go through core; only core's data layer uses SQLite."
