/*
 * Holds the parts of the print hand-off that need neither a database nor widgets: folder paths
 * built from AppFolder, time-stamped file names claimed by creating the file exclusively, a name
 * test that decides which files the purge may touch, the purge itself, and a path lookup over
 * XmlElement trees. SelectSingleElement and FindSingleElement share one depth-first search that
 * returns a parent and an index. The first gives the element read-only; the second gives a place
 * the caller can replace.
 */
#include "PrintHandoffBase.h"

#include "ProcessFuntion.h"
#include "VbFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace ProcessFuntion {

QString PrintProgramFolder() { return AppFolder() + QStringLiteral("qvPrint/"); }
QString TemplateXmlFolder() { return PrintProgramFolder() + QStringLiteral("templeteXml/"); }
QString GenerateXmlFolder() { return PrintProgramFolder() + QStringLiteral("generateXml/"); }
QString GenerateXlsFolder() { return PrintProgramFolder() + QStringLiteral("generateXls/"); }

QString FileTimeStamp(const QDateTime& moment)
{
    return VbFormat::FormatDate(moment, QStringLiteral("yyyyMMdd-HHMMSS"));
}

QString ClaimNewFile(const QString& folder, const QString& stem, const QString& extension)
{
    // The first try has no suffix and later ones add "-2", "-3" and so on: for stem "x" and
    // ".xlsx", "x.xlsx" is tried before "x-2.xlsx". After 999 taken names the claim gives up.
    for (int n = 1; n < 1000; ++n) {
        const QString path = folder + stem + (n == 1 ? QString() : QLatin1Char('-') + QString::number(n)) + extension;
        QFile file(path);
        // The opened file is closed, still empty, when file goes out of scope; the file's
        // existence is the claim.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        // Anything but a name already taken is a folder that cannot be written.
        if (!QFileInfo::exists(path))
            throw PrintError(file.errorString() + QStringLiteral(": ") + path);
    }
    throw PrintError(QStringLiteral("无可用的文件名: ") + folder + stem);
}

bool IsGeneratedFileName(const QString& name)
{
    static const QRegularExpression re(
        QStringLiteral("^[0-9]{8}-[0-9]{6}([0-9a-f]{32}|-[0-9]{1,6})?\\.[A-Za-z0-9]+$"));
    return re.match(name).hasMatch();
}

void DeleteOldFiles(const QString& folder, const QString& pattern, int days)
{
    DeleteOldFiles(folder, pattern, days, QDate::currentDate());
}

void DeleteOldFiles(const QString& folder, const QString& pattern, int days, const QDate& today)
{
    // With days = 1 the limit is yesterday as the number yyyyMMdd; a name stamped today has a
    // larger number and is kept.
    const qint64 limit = today.addDays(-days).toString(QStringLiteral("yyyyMMdd")).toLongLong();
    QDir dir(folder);
    dir.setNameFilters({pattern});
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    const QStringList names = dir.entryList();
    for (const QString& name : names) {
        // Only what the system itself wrote there goes: a file the user put beside it stays.
        if (!IsGeneratedFileName(name))
            continue;
        if (days != -1 && name.left(8).toLongLong() > limit)
            continue;
        QFile file(dir.filePath(name));
        if (!file.remove())
            throw PrintError(file.errorString() + QStringLiteral(": ") + dir.filePath(name));
    }
}

namespace {
struct Match {
    const XmlElement* parent = nullptr;
    qsizetype index = -1;
};

// Depth first over the children of each step's name, so that the first match in document order wins.
Match findFirst(const XmlElement& from, const QStringList& steps, int depth)
{
    // When a matching child does not hold the rest of the path, the search goes on with its later
    // siblings instead of failing.
    for (qsizetype i = 0; i < from.children.size(); ++i) {
        const XmlElement& e = from.children[i];
        if (e.name != steps[depth])
            continue;
        if (depth + 1 == steps.size())
            return {&from, i};
        const Match below = findFirst(e, steps, depth + 1);
        if (below.parent)
            return below;
    }
    return {};
}

Match findPath(const XmlElement& from, const QString& path)
{
    const QStringList steps = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // A path that is empty or made only of slashes yields no match.
    return steps.isEmpty() ? Match() : findFirst(from, steps, 0);
}
}  // namespace

const XmlElement* SelectSingleElement(const XmlElement& from, const QString& path)
{
    const Match match = findPath(from, path);
    return match.parent ? &match.parent->children.at(match.index) : nullptr;
}

XmlPlace FindSingleElement(XmlElement& from, const QString& path)
{
    // The parent lies inside `from`, which the caller may change.
    const Match match = findPath(from, path);
    return {const_cast<XmlElement*>(match.parent), match.index};
}

}  // namespace ProcessFuntion

namespace Develop_Tool {

QString GetCommandValue(const QString& command, const QString& key)
{
    QString text = command.toLower();
    const QString lowerKey = key.toLower();
    text.remove(QStringLiteral("obrprint:"));
    const QStringList parts = text.split(QLatin1Char('&'));
    for (const QString& part : parts) {
        // The second test keeps a key from matching inside a longer name: key "id" is contained in
        // "typeid=1002" but is not one of its pieces split at "=", so that part is passed over.
        if (!part.contains(lowerKey))
            continue;
        if (!part.split(QLatin1Char('=')).contains(lowerKey))
            continue;
        QString value = part;
        return value.remove(lowerKey + QLatin1Char('='));
    }
    return QString();
}

}  // namespace Develop_Tool
