/*
 * Keeps one opener and one type query for the whole process in function-local statics, set by
 * SetOpener and SetTypeQuery and read on every call. Show asks DefaultProgram for the desktop's
 * program for the file's MIME type. That answer comes from the installed query, or from xdg-mime
 * when none is installed. Only a non-blank answer lets Show hand the absolute file URL to the
 * opener.
 */
#include "DesktopFiles.h"

#include "MsgBox.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace DesktopFiles {

namespace {

Opener& opener()
{
    // An empty std::function here means no opener is installed, and Show then returns false.
    static Opener o;
    return o;
}

TypeQuery& typeQuery()
{
    static TypeQuery q;
    return q;
}

// "xdg-mime query default <type>", without a shell; empty when xdg-mime is missing, fails or is
// silent. The desktop answers at once; a hung helper is not waited for long.
QString askXdgMime(const QString& mimeType)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (program.isEmpty())
        return QString();
    QProcess run;
    run.start(program, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // Waits at most five seconds; a helper still running is killed and reaped for up to one more
    // second, and the answer counts as empty.
    if (!run.waitForFinished(5000)) {
        run.kill();
        run.waitForFinished(1000);
        return QString();
    }
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(run.readAllStandardOutput()).trimmed();
}

}  // namespace

void SetOpener(Opener o) { opener() = std::move(o); }

void SetTypeQuery(TypeQuery q) { typeQuery() = std::move(q); }

QString DefaultProgram(const QString& path)
{
    const QString mimeType = QMimeDatabase().mimeTypeForFile(path).name();
    // An installed query replaces xdg-mime entirely, so an empty answer from it is final.
    return typeQuery() ? typeQuery()(mimeType) : askXdgMime(mimeType);
}

bool Show(const QString& path)
{
    // An answer of only spaces counts as no program, and the opener is then never called.
    if (DefaultProgram(path).trimmed().isEmpty() || !opener())
        return false;
    return opener()(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

QString WhereText(const QStringList& paths)
{
    QString text = QStringLiteral("无法打开文件,文件保存在:");
    for (const QString& path : paths)
        text += QLatin1Char('\n') + QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    return text;
}

void TellWhere(const QStringList& paths, const QString& title)
{
    MsgBox::Show(WhereText(paths), MsgBox::Information, MsgBox::Ok, title);
}

}  // namespace DesktopFiles
