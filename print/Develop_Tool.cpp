/*
 * Loads the data document that the print command names and reads fields out of it. LoadXmlData
 * lower-cases the command and reads the bare FileName. It then loads File_Url.xml for the data
 * folder, the line-break marker and the sheet password, and finds and parses the data file. The
 * marker and password stay in process-wide statics that the fill reads later. GetNodeValue and
 * GetDataRowValue read from a loaded document and show a box when it has no root, and a failed
 * load leaves the document without root.
 */
#include "Develop_Tool.h"

#include "MsgBox.h"
#include "PrintFiles.h"
#include "ProcessFuntion.h"
#include "SubMain.h"
#include "VbFormat.h"

#include <QFile>
#include <cmath>
#include <limits>

// One marker per process, created empty on first use and replaced by each load; WriteCell reads
// it.
QString& NewLineMark()
{
    static QString mark;
    return mark;
}

QString& SheetPassword()
{
    static QString password;
    return password;
}

namespace Develop_Tool {

namespace {
const QString kLoaded = QStringLiteral("加载完成...");
const QString kNotLoaded = QStringLiteral("未加载数据...");

XmlLoadResult result(bool ok, const QString& message) { return XmlLoadResult{ok, message}; }
}  // namespace

bool ParseXml(QDomDocument& document, const QByteArray& bytes)
{
    // The document is cleared both before and after a failed parse, so a false result always comes
    // with a document without root.
    document = QDomDocument();
    // Qt's DOM reads through QXmlStreamReader: it never fetches a DTD or an external entity and
    // stops an entity expansion beyond its limit, so a data file cannot reach out or blow up.
    if (!document.setContent(bytes, false)) {
        document = QDomDocument();
        return false;
    }
    // Well-formed text that still yields no root element also counts as failure.
    return !document.documentElement().isNull();
}

bool LoadXmlFile(QDomDocument& document, const QString& path)
{
    document = QDomDocument();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return ParseXml(document, file.readAll());
}

// Default rounding sends halves to even: "2.5" gives 2 and "3.5" gives 4. "3000000000" or a
// non-finite value throws.
qint32 WholeNumber(const QString& text, const QString& what)
{
    const double v = std::nearbyint(VbFormat::Val(text));
    if (!std::isfinite(v) || v < double(std::numeric_limits<qint32>::min())
        || v > double(std::numeric_limits<qint32>::max()))
        throw PrintError(QStringLiteral("溢出: ") + what + QStringLiteral(" = ") + text);
    return qint32(v);
}

XmlLoadResult LoadXmlData(QDomDocument& document)
{
    // Any std::exception inside becomes a critical box and a failed result, so callers only ever
    // see the XmlLoadResult.
    try {
        document = QDomDocument();
        if (PrintCommand().trimmed().isEmpty())
            return result(false, QStringLiteral("指令不能为空..."));
        // Reading a key leaves the command lower-cased, as every later reader expects it.
        PrintCommand() = PrintCommand().toLower();
        const QString fileName = GetCommandValue(PrintCommand(), QStringLiteral("FileName"));
        if (fileName.trimmed().isEmpty())
            return result(false, QStringLiteral("服务器XML数据文件名不能为空..."));
        if (!PrintFiles::IsBareFileName(fileName))
            return result(false, QStringLiteral("服务器XML数据文件名不正确..."));

        // Its result is not checked. When File_Url.xml cannot be loaded, both GetNodeValue calls
        // find no root and return empty, and the folder test below then reports "服务器URL未设置...".
        LoadXmlFile(document, ProcessFuntion::AppFolder() + QStringLiteral("File_Url.xml"));
        QString folder = GetNodeValue(document, QStringLiteral("Conifg/FileURL"));
        NewLineMark() = GetNodeValue(document, QStringLiteral("Conifg/NewLine"));
        // Read quietly: the two boxes of a missing settings file are the only ones it shows.
        SheetPassword() = ProcessFuntion::SelectSingleElement(document, QStringLiteral("Conifg/SheetPassword")).text();
        if (folder.trimmed().isEmpty()) {
            document = QDomDocument();
            return result(false, QStringLiteral("服务器URL未设置..."));
        }
        // The literal "$App_path$" stands for the generateXml folder beside the application.
        if (folder == QLatin1String("$App_path$"))
            folder = ProcessFuntion::AppFolder() + QStringLiteral("generateXml/");

        // The folder is a prefix joined to the name without a separator; the file is then looked
        // up in the folder the joined path names. A URL is not fetched.
        document = QDomDocument();
        // Folder "/data/" and name "a.xml" join to "/data/a.xml", which is searched for in
        // "/data/" as "a.xml". Folder "/data" gives "/dataa.xml", searched for in "/" as
        // "dataa.xml". A folder containing "://", or a join without any slash, is not searched.
        const QString joined = folder + fileName;
        const int slash = joined.lastIndexOf(QLatin1Char('/'));
        if (folder.contains(QLatin1String("://")) || slash < 0)
            return result(false, kNotLoaded);
        PrintFiles::Found how = PrintFiles::Found::Missing;
        const QString path = PrintFiles::FindInFolder(joined.left(slash + 1), joined.mid(slash + 1), &how);
        if (how == PrintFiles::Found::Refused)
            return result(false, QStringLiteral("服务器XML数据文件名不正确..."));
        // A read is counted once a path is found, even if parsing it then fails.
        if (!path.isEmpty())
            PrintFiles::CountRead();
        if (path.isEmpty() || !LoadXmlFile(document, path)) {
            document = QDomDocument();
            return result(false, kNotLoaded);
        }
        return result(true, kLoaded);
    } catch (const std::exception& e) {
        const QString description = QString::fromStdString(e.what());
        MsgBox::Show(description, MsgBox::Critical, MsgBox::Ok, QStringLiteral("error"));
        document = QDomDocument();
        return result(false, QStringLiteral("不可预计错误:\u3000") + description);
    }
}

QString GetNodeValue(const QDomDocument& document, const QString& path)
{
    // A document with no root shows a box and returns empty text; a missing element returns empty
    // text without a box.
    if (document.documentElement().isNull()) {
        MsgBox::Show(QStringLiteral("GetNodeValue: 数据未加载..."), MsgBox::Critical, MsgBox::Ok,
                     QStringLiteral("System"));
        return QString();
    }
    const QDomElement e = ProcessFuntion::SelectSingleElement(document, path);
    return e.isNull() ? QString() : e.text();
}

DataRowValue GetDataRowValue(const QDomDocument& document, const QDomElement& field, qint32 currentRow,
                             const QString& section)
{
    DataRowValue v;
    if (document.documentElement().isNull()) {
        MsgBox::Show(QStringLiteral("GetDataRowValue: 数据未加载..."), MsgBox::Critical, MsgBox::Ok,
                     QStringLiteral("Error"));
        return v;
    }
    const QString mapPath = QStringLiteral("Content/") + section + QStringLiteral("/DataCols");
    const QDomElement cols = ProcessFuntion::SelectSingleElement(document, mapPath);
    if (cols.isNull())
        throw PrintError(QStringLiteral("缺少节点: ") + mapPath);
    const QString name = field.tagName();
    // Only the first DataCols child with the field's tag counts; the break ignores any later
    // duplicates.
    for (QDomElement c = cols.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() != name)
            continue;
        if (!c.hasAttribute(QStringLiteral("colName")))
            throw PrintError(QStringLiteral("缺少属性 colName: ") + mapPath + QLatin1Char('/') + name);
        v.value = field.text();
        v.colName = c.attribute(QStringLiteral("colName"));
        v.FillType = c.attribute(QStringLiteral("FillType"));
        // RowAddress counts from 1 within the record: current row 12 with RowAddress "3" gives row
        // 14, and without it the field stays on the current row.
        if (c.hasAttribute(QStringLiteral("RowAddress"))) {
            const double row = std::nearbyint(double(currentRow)
                                              + VbFormat::Val(c.attribute(QStringLiteral("RowAddress"))) - 1.0);
            if (!std::isfinite(row) || row < double(std::numeric_limits<qint32>::min())
                || row > double(std::numeric_limits<qint32>::max()))
                throw PrintError(QStringLiteral("溢出: RowAddress = ") + c.attribute(QStringLiteral("RowAddress")));
            v.row = qint32(row);
        } else {
            v.row = currentRow;
        }
        break;
    }
    // An unmapped field comes back, after the box, with empty colName and value and row 0.
    if (v.colName.trimmed().isEmpty())
        MsgBox::Show(QStringLiteral("DataCols子节点名称 ") + name + QStringLiteral(" 不符."), MsgBox::Critical,
                     MsgBox::Ok, QStringLiteral("Error"));
    return v;
}

}  // namespace Develop_Tool
