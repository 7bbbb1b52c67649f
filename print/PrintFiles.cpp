/*
 * Checks names that come from a command and finds them as files inside one folder: the exact name
 * first, then the single case-insensitive match. Any name with a path part is refused, and so is
 * any link that leads out of the folder. FindTemplateWorkbook narrows a bill code to a-z, 0-9 and
 * "_" before building its name. A shared atomic counter records data file reads.
 */
#include "PrintFiles.h"

#include "ProcessFuntion.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>

namespace PrintFiles {

namespace {
std::atomic<int> g_reads{0};
}

bool IsBareFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // The limit is on UTF-8 bytes, not characters: 100 Chinese characters take 300 bytes and fail.
    if (name.toUtf8().size() > 255)
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

bool IsBillCode(const QString& code)
{
    static const QRegularExpression re(QStringLiteral("^[a-z0-9_]{1,64}$"));
    return re.match(code).hasMatch();
}

QString FindInFolder(const QString& folder, const QString& name, Found* how)
{
    Found dummy;
    Found& result = how ? *how : dummy;
    // Refused stands until the name passes, then Missing until a file is found and checked, so
    // each early return reports its cause.
    result = Found::Refused;
    if (!IsBareFileName(name))
        return QString();
    result = Found::Missing;
    const QDir dir(folder);
    if (!dir.exists())
        return QString();
    QString found;
    if (QFileInfo(dir.filePath(name)).isFile()) {
        found = dir.filePath(name);
    } else {
        const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& n : names) {
            if (n.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (!found.isEmpty())
                return QString();  // two names differ only in case: neither is "the" file
            found = dir.filePath(n);
        }
        if (found.isEmpty())
            return QString();
    }
    // A link may point anywhere: its target must be a file of this very folder.
    const QString target = QFileInfo(found).canonicalFilePath();
    const QString canonicalFolder = QFileInfo(dir.absolutePath()).canonicalFilePath();
    if (target.isEmpty() || canonicalFolder.isEmpty())
        return QString();
    // Comparing the target's folder with the folder's canonical path makes a link to a file
    // elsewhere Refused.
    if (QFileInfo(target).absolutePath() != canonicalFolder) {
        result = Found::Refused;
        return QString();
    }
    result = Found::Yes;
    return found;
}

QString FindTemplateWorkbook(const QString& billCode)
{
    if (!IsBillCode(billCode))
        return QString();
    return FindInFolder(ProcessFuntion::AppFolder() + QStringLiteral("templeteXls/"),
                        billCode + QStringLiteral(".xlsx"));
}

int ReadsSoFar() { return g_reads.load(); }
void CountRead() { ++g_reads; }

}  // namespace PrintFiles
