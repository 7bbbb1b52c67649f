/*
 * Reads and writes INI files kept as UTF-8 lines. Section and key names compare without regard to
 * case, and blank and ';' lines are skipped. Values lose surrounding spaces and one pair of
 * matching quotes. GetProfileString takes the first matching key from any section of that name.
 * WriteProfileString rewrites or adds the key in the first such section and saves the whole file
 * at once with CRLF line ends.
 */
#include "Ini.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace Ini {
namespace {

bool readLines(const QString& file, QStringList* lines)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // A leading byte order mark is dropped, and CR, CRLF and LF each end a line.
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    *lines = text.split(QLatin1Char('\n'));
    // The empty piece after a final newline goes, so a rewrite adds no blank line at the end.
    if (!lines->isEmpty() && lines->last().isEmpty())
        lines->removeLast();
    return true;
}

// "[name]" -> name, or a null string when the line is no section header.
QString sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return QString();
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return QString();
    // Text after "]" is ignored: "[ Main ] x" gives "Main". A "[" line without "]" is no header.
    return t.mid(1, close - 1).trimmed();
}

bool isComment(const QString& line)
{
    const QString t = line.trimmed();
    return t.isEmpty() || t.startsWith(QLatin1Char(';'));
}

// Splits "key = value"; returns false for lines without '='.
bool keyValue(const QString& line, QString* key, QString* value)
{
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    QString v = line.mid(eq + 1).trimmed();
    // A value loses quotes only when it starts and ends with the same quote character.
    if (v.size() >= 2 && ((v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
                          || (v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))))
        v = v.mid(1, v.size() - 2);
    *value = v;
    return true;
}

}  // namespace

QString GetProfileString(const QString& section, const QString& key, const QString& defaultValue,
                         const QString& file, int bufferSize, int* copied)
{
    QString result = defaultValue;
    QStringList lines;
    if (readLines(file, &lines)) {
        bool inSection = false;
        for (const QString& line : lines) {
            const QString name = sectionName(line);
            if (!name.isNull()) {
                // Every header with the name reopens the search, so the first match in file order
                // wins.
                inSection = name.compare(section, Qt::CaseInsensitive) == 0;
                continue;
            }
            if (!inSection || isComment(line))
                continue;
            QString k, v;
            if (keyValue(line, &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0) {
                result = v;
                break;
            }
        }
    }
    // The result keeps at most bufferSize - 1 characters, as a character buffer with room for a
    // terminator would. With bufferSize 5, "abcdef" gives "abcd" and copied 4; with 0 or less the
    // result is empty.
    if (bufferSize <= 0)
        result.clear();
    else if (result.size() > bufferSize - 1)
        result.truncate(bufferSize - 1);
    if (copied)
        *copied = int(result.size());
    return result;
}

bool WriteProfileString(const QString& section, const QString& key, const QString& value,
                        const QString& file)
{
    QStringList lines;
    readLines(file, &lines);  // a missing file starts empty

    int sectionLine = -1;
    int insertAt = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = sectionName(lines[i]);
        if (!name.isNull()) {
            // Only the first section with the name is edited; the next header after it ends the
            // search.
            if (sectionLine >= 0)
                break;
            if (name.compare(section, Qt::CaseInsensitive) == 0) {
                sectionLine = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionLine < 0 || isComment(lines[i]))
            continue;
        // insertAt follows the section's last key line, so a new key lands there, before any
        // trailing comments or blank lines.
        insertAt = i + 1;
        QString k, v;
        if (keyValue(lines[i], &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = k + QLatin1Char('=') + value;
            // -2 marks a rewrite in place. The key keeps its spelling as found, so "Port" stays
            // when "PORT" is asked, and the spaces around "=" and any quotes go.
            insertAt = -2;
            break;
        }
    }
    // With no such section, the header and the key are appended at the end.
    if (sectionLine < 0) {
        lines << (QLatin1Char('[') + section + QLatin1Char(']')) << (key + QLatin1Char('=') + value);
    } else if (insertAt >= 0) {
        lines.insert(insertAt, key + QLatin1Char('=') + value);
    }

    // QSaveFile replaces the file only on commit, so a failed write leaves the old file as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(lines.join(QLatin1String("\r\n")).toUtf8());
    out.write("\r\n");
    return out.commit();
}

}  // namespace Ini
