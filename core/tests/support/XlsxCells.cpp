/*
 * Reads what a test needs from an xlsx workbook without a spreadsheet library. The file is read
 * whole, and walkEntries walks the zip's central directory, inflating each wanted entry with
 * zlib's raw deflate. ReadXlsxCells maps the cell references of the first sheet to their texts,
 * looking up shared strings. XlsxPartErrors parses every XML and .rels part and reports the empty
 * or malformed ones. DecodeXlsxText undoes the _xHHHH_ escapes a writer puts in texts.
 */
#include "XlsxCells.h"

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>
#include <QtEndian>
#include <functional>
#include <zlib.h>

namespace TestSupport {

namespace {

// The entries of a zip package, walked through its central directory: `take` gets the name and the
// bytes (stored or deflated) of each entry that `wanted` asks for.
void walkEntries(const QByteArray& zip, const std::function<bool(const QString& name)>& wanted,
                 const std::function<void(const QString& name, const QByteArray& bytes)>& take)
{
    const auto u16 = [&zip](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    const auto u32 = [&zip](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    // The end-of-central-directory record is 22 bytes and ends the file unless a comment follows
    // it, so the search starts 22 bytes from the end and steps back over any comment; a 1000-byte
    // file without a comment finds it at 978.
    qsizetype end = zip.size() - 22;
    while (end >= 0 && u32(end) != 0x06054b50)
        --end;
    if (end < 0)
        return;
    // Offset 16 of that record holds where the central directory starts; offset 10 holds the
    // number of entries in it.
    qsizetype at = u32(end + 16);
    // Each central header is 46 fixed bytes, then its name, extra field and comment; the walk
    // stops at the count, at the end of the data, or at a header without its signature.
    for (int i = 0, n = u16(end + 10); i < n && at + 46 <= zip.size() && u32(at) == 0x02014b50; ++i) {
        const int method = u16(at + 10);
        const quint32 packed = u32(at + 20), size = u32(at + 24);
        const int nameLen = u16(at + 28), extraLen = u16(at + 30), commentLen = u16(at + 32);
        const qsizetype local = u32(at + 42);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLen));
        // Moved past this header before the name is tested, so entries that are not wanted are
        // still stepped over.
        at += 46 + nameLen + extraLen + commentLen;
        if (!wanted(name))
            continue;
        // The data follows the local header: 30 fixed bytes, then that header's own name and extra
        // field, whose lengths at 26 and 28 may differ from the central header's.
        const QByteArray data = zip.mid(local + 30 + u16(local + 26) + u16(local + 28), packed);
        // Method 0 is stored as is; every other method is taken as deflate.
        if (method == 0) {
            take(name, data);
            continue;
        }
        // Sized from the central header's uncompressed size, so one inflate with Z_FINISH must end
        // the stream; anything else hands on an empty entry.
        QByteArray out(qsizetype(size), Qt::Uninitialized);
        z_stream z{};
        // Negative window bits select raw deflate, without the zlib header, as zip entries hold
        // it.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
            take(name, QByteArray());
            continue;
        }
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        z.avail_in = uInt(data.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        const int rc = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        take(name, rc == Z_STREAM_END ? out : QByteArray());
    }
}

// One entry of a zip package; empty when it is not there.
QByteArray readEntry(const QByteArray& zip, const QString& entry)
{
    QByteArray found;
    walkEntries(
        zip, [&entry](const QString& name) { return name == entry; },
        [&found](const QString&, const QByteArray& bytes) { found = bytes; });
    return found;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

QMap<QString, QString> ReadXlsxCells(const QString& path, QSet<QString>* numbers)
{
    QMap<QString, QString> cells;
    const QByteArray zip = readFile(path);
    if (zip.isEmpty())
        return cells;
    QStringList shared;
    QDomDocument sst;
    // A workbook without shared strings gives an empty document, and the list stays empty.
    sst.setContent(readEntry(zip, QStringLiteral("xl/sharedStrings.xml")));
    for (QDomElement si = sst.documentElement().firstChildElement(QStringLiteral("si")); !si.isNull();
         si = si.nextSiblingElement(QStringLiteral("si")))
        shared << si.text();
    QDomDocument sheet;
    sheet.setContent(readEntry(zip, QStringLiteral("xl/worksheets/sheet1.xml")));
    const QDomNodeList list = sheet.elementsByTagName(QStringLiteral("c"));
    for (int i = 0; i < list.size(); ++i) {
        const QDomElement c = list.at(i).toElement();
        const QString v = c.firstChildElement(QStringLiteral("v")).text();
        const QString type = c.attribute(QStringLiteral("t"));
        // A cell without a type or of type "n" that has a value is a number: B2 holding <v>3.5</v>
        // is added, a formula result of type "str" is not.
        if (numbers && (type.isEmpty() || type == QStringLiteral("n")) && !v.isEmpty())
            numbers->insert(c.attribute(QStringLiteral("r")));
        // Shared texts, texts in the cell (a constant-memory workbook) and numbers.
        cells.insert(c.attribute(QStringLiteral("r")),
                     type == QStringLiteral("s")           ? shared.value(v.toInt())
                     : type == QStringLiteral("inlineStr") ? c.firstChildElement(QStringLiteral("is")).text()
                                                           : v);
    }
    return cells;
}

QByteArray ReadZipEntry(const QString& zipPath, const QString& entry) { return readEntry(readFile(zipPath), entry); }

QStringList XlsxPartErrors(const QString& path)
{
    QStringList errors;
    // Counts the parts read, so that a file that is no zip, or holds no XML, is reported too.
    int parts = 0;
    walkEntries(
        readFile(path),
        [](const QString& name) {
            return name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"));
        },
        [&](const QString& name, const QByteArray& bytes) {
            ++parts;
            QXmlStreamReader reader(bytes);
            while (!reader.atEnd())
                reader.readNext();
            // An entry that failed to inflate arrives empty and is reported as empty, not as a
            // parse error.
            if (bytes.isEmpty())
                errors << name + QStringLiteral(": empty");
            else if (reader.hasError())
                errors << name + QStringLiteral(": ") + reader.errorString();
        });
    if (parts == 0)
        errors << QStringLiteral("no XML part in ") + path;
    return errors;
}

QString DecodeXlsxText(const QString& written)
{
    // Each escape becomes the one UTF-16 unit its four hex digits give: "a_x0041_b" gives "aAb".
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    for (auto it = escape.globalMatch(written); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += written.mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    return out + written.mid(last);
}

}  // namespace TestSupport
