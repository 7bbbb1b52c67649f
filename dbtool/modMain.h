#pragma once
// The folder picker of Dabrel.
#include <QString>
#include <functional>

class QWidget;

namespace modMain {

// Lets the user pick a folder; returns its path with one trailing "/" (the root "/" stays as it
// is), or the empty text when the user cancels.
QString BrowseFolder(QWidget* owner, const QString& title);

// What actually asks the user: the system's folder dialog unless a test has put its own chooser
// in its place. It returns the chosen folder as the dialog does, or the empty text on cancel.
using FolderChooser = std::function<QString(QWidget* owner, const QString& title)>;
void SetFolderChooser(FolderChooser chooser);

}  // namespace modMain
