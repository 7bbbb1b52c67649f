#pragma once
// Opens the browser window (frmBrowser) from its module beside the program. The web engine, with
// its libraries and its OpenGL set-up, is loaded the first time the window opens, so that a start
// of Mostrel that never opens it costs nothing for it.
#include <QString>

class QWidget;

namespace frmBrowserLoader {

// Registers the window under the main window's entry "menu_web".
void RegisterScreen();

// A new browser window with the given parent, made by the module "frmBrowser" of the given folder
// (the folder of the running program when empty). Loads the module on the first call; nullptr
// when the module cannot be loaded (the entry then opens nothing, as an entry without a screen).
QWidget* Create(QWidget* parent, const QString& folder = QString());

// True once the module, and with it the web engine, is loaded into this process.
bool IsLoaded();

}  // namespace frmBrowserLoader
