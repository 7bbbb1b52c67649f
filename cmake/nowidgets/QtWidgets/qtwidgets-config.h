// Stands before Qt's own headers on the include path of every room's data library (lindaro_room).
// Every Qt Widgets header reads <QtWidgets/qtwidgets-config.h> through qtwidgetsglobal.h, so a
// widget header named by its path (<QtWidgets/QLabel>, <QtWidgets/qlabel.h>, <QtWidgets/QtWidgets>)
// stops here; a short name (<QLabel>) is not found at all, Qt Widgets' own folder being on the path
// only of the libraries that link it. (The few headers of that folder that only forward to Qt Gui,
// such as qaction.h, are no widgets and pass.)
#error "A data library uses no widget: widgets belong in the room's screens."
