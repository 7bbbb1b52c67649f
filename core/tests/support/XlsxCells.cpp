#include "XlsxCells.h"

#include <QDomDocument>
#include <QFile>
#include <QStringList>
#include <QtEndian>
#include <zlib.h>

namespace TestSupport {

namespace {

// One entry of a zip package, found through its central directory; stored or deflated.
QByteArray readEntry(const QByteArray& zip, const QString& entry)
{
    const auto u16 = [&zip](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    const auto u32 = [&zip](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    qsizetype end = zip.size() - 22;
    while (end >= 0 && u32(end) != 0x06054b50)
        --end;
    if (end < 0)
        return QByteArray();
    qsizetype at = u32(end + 16);
    for (int i = 0, n = u16(end + 10); i < n && at + 46 <= zip.size() && u32(at) == 0x02014b50; ++i) {
        const int method = u16(at + 10);
        const quint32 packed = u32(at + 20), size = u32(at + 24);
        const int nameLen = u16(at + 28), extraLen = u16(at + 30), commentLen = u16(at + 32);
        const qsizetype local = u32(at + 42);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLen));
        at += 46 + nameLen + extraLen + commentLen;
        if (name != entry)
            continue;
        const QByteArray data = zip.mid(local + 30 + u16(local + 26) + u16(local + 28), packed);
        if (method == 0)
            return data;
        QByteArray out(qsizetype(size), Qt::Uninitialized);
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return QByteArray();
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        z.avail_in = uInt(data.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        const int rc = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        return rc == Z_STREAM_END ? out : QByteArray();
    }
    return QByteArray();
}

}  // namespace

QMap<QString, QString> ReadXlsxCells(const QString& path)
{
    QMap<QString, QString> cells;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return cells;
    const QByteArray zip = f.readAll();
    QStringList shared;
    QDomDocument sst;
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
        // Shared texts, texts in the cell (a constant-memory workbook) and numbers.
        cells.insert(c.attribute(QStringLiteral("r")),
                     type == QStringLiteral("s")           ? shared.value(v.toInt())
                     : type == QStringLiteral("inlineStr") ? c.firstChildElement(QStringLiteral("is")).text()
                                                           : v);
    }
    return cells;
}

QByteArray ReadZipEntry(const QString& zipPath, const QString& entry)
{
    QFile f(zipPath);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return readEntry(f.readAll(), entry);
}

}  // namespace TestSupport
