#pragma once
// Showing a file the programs wrote (an Excel export, a filled bill, a label job) in the desktop's
// program for its type, and telling the user where the file lies when the desktop cannot show it.
//
// The desktop's opener (QDesktopServices::openUrl) only says that it could start xdg-open, not that
// a program took the file: where no program is registered for the type, nothing appears. So the
// desktop is asked first which program it has for the type ("xdg-mime query default <type>"); an
// empty answer, a missing xdg-mime or an opener that fails all mean the file cannot be shown.
//
// The programs install the opener (core holds no widgets); tests replace both the opener and the
// desktop's answer.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace DesktopFiles {

// Opens a URL in the desktop's program: true when the desktop took it.
using Opener = std::function<bool(const QUrl& url)>;
void SetOpener(Opener opener);

// The desktop's program for a MIME type (a .desktop name), empty when it has none.
using TypeQuery = std::function<QString(const QString& mimeType)>;
void SetTypeQuery(TypeQuery query);  // null: "xdg-mime query default <type>"

// The desktop's program for the file's type, by the query in force.
QString DefaultProgram(const QString& path);

// Shows the file in the desktop's program for its type. False when it cannot be shown: the
// desktop has no program for the type (the opener is then not asked), no opener is installed, or
// the opener fails.
bool Show(const QString& path);

// The message after the one a screen shows when its files could not be shown: where they lie, each
// with its full path on a line of its own (information icon, the screen's title).
QString WhereText(const QStringList& paths);
void TellWhere(const QStringList& paths, const QString& title);

}  // namespace DesktopFiles
