/*
 * Lets Dabrel's window ask for a folder: BrowseFolder asks a chooser that a test may install
 * through SetFolderChooser, or else Qt's folder dialog, and returns the answer with forward
 * slashes and one trailing slash.
 */
#include "modMain.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace modMain {
namespace {
FolderChooser& chooser()
{
    static FolderChooser c;
    return c;
}

// Folders only, starting at the desktop, from which the whole file system can be reached.
QString askTheUser(QWidget* owner, const QString& title)
{
    QString start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!QDir(start).exists())
        start = QDir::homePath();
    return QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
}
}  // namespace

void SetFolderChooser(FolderChooser c) { chooser() = std::move(c); }

QString BrowseFolder(QWidget* owner, const QString& title)
{
    QString folder = chooser() ? chooser()(owner, title) : askTheUser(owner, title);
    if (folder.isEmpty())
        return QString();
    folder = QDir::fromNativeSeparators(folder);
    // Example: "/srv/data" becomes "/srv/data/", while the root "/" already ends in one and stays
    // as it is.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

}  // namespace modMain
