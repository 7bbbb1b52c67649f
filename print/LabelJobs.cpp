/*
 * Builds label printer jobs from the label data document. Each DataRow of Content/datatable fills
 * the detail template through the placeholders listed under barcodeDetail/params. The filled
 * labels gather into jobs framed by the head and footer templates, whose $name$ marks are filled
 * from their own params. CountLabels and Build walk the same DataRow list, so the last job always
 * closes at the row count.
 */
#include "LabelJobs.h"

#include "Cp936.h"
#include "Develop_Tool.h"
#include "ProcessFuntion.h"
#include "VbFormat.h"

#include <QHash>
#include <cmath>

namespace LabelJobs {

namespace {
// Separates the head, every label and the footer, and ends each job and file.
const QString kCrLf = QStringLiteral("\r\n");

// When this element is null, firstChildElement of it is null too, so every row walk finds no rows.
QDomElement datatable(const QDomDocument& doc)
{
    return ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/datatable"));
}

// A missing node stops the work with a PrintError that names the path.
QDomElement required(const QDomDocument& doc, const QString& path)
{
    const QDomElement e = ProcessFuntion::SelectSingleElement(doc, path);
    if (e.isNull())
        throw PrintError(QStringLiteral("缺少节点: ") + path);
    return e;
}
}  // namespace

int CountLabels(const QDomDocument& doc)
{
    int n = 0;
    for (QDomElement r = datatable(doc).firstChildElement(QStringLiteral("DataRow")); !r.isNull();
         r = r.nextSiblingElement(QStringLiteral("DataRow")))
        ++n;
    return n;
}

bool HasColumns(const QDomDocument& doc)
{
    return required(doc, QStringLiteral("Content/colhead/cols")).hasChildNodes();
}

QString GetReplaceValue(const QDomElement& params, const QString& text)
{
    // Children apply in document order, each on the result so far: with a child <shop>A1</shop>,
    // "$shop$ 01" becomes "A1 01".
    if (params.isNull() || text.trimmed().isEmpty())
        return text;
    QString out = text;
    for (QDomElement c = params.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        out.replace(QLatin1Char('$') + c.tagName() + QLatin1Char('$'), c.text());
    return out;
}

QString GetparamsName(const QDomDocument& doc, const QString& fieldName)
{
    const QDomElement params = ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/barcodeDetail/params"));
    for (QDomElement c = params.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        if (c.tagName() == fieldName)
            return c.text();
    return QString();
}

int CopiesOf(const QString& box)
{
    // "3.6" rounds to 4, and anything under 1 (an empty box included) becomes 1.
    const double v = std::nearbyint(VbFormat::Val(box));
    if (v > 32767)
        throw PrintError(QStringLiteral("打印份数超出范围: 最多 32767 份"));
    return v < 1 ? 1 : int(v);
}

QList<LabelJob> Build(const QDomDocument& doc, int copies)
{
    const int n = CountLabels(doc);
    const QString spaceText = Develop_Tool::GetNodeValue(doc, QStringLiteral("Content/printConfig/printSpace"));
    // printSpace must fit 16 bits and not be 0; its sign is dropped, so -3 groups labels by 3.
    const double space = std::nearbyint(VbFormat::Val(spaceText));
    if (space < -32768 || space > 32767)
        throw PrintError(QStringLiteral("溢出: printSpace = ") + spaceText);
    if (space == 0)
        throw PrintError(QStringLiteral("除数为零: printSpace = 0"));
    const int printSpace = std::abs(int(space));

    const QString head = GetReplaceValue(
        ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/barcodeHead/params")),
        Develop_Tool::GetNodeValue(doc, QStringLiteral("Content/barcodeHead/template")));
    const QString detail = required(doc, QStringLiteral("Content/barcodeDetail/template")).text();
    const QString footer = GetReplaceValue(
        ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/barcodeFooter/params")),
        required(doc, QStringLiteral("Content/barcodeFooter/template")).text());

    // The placeholder of each field, looked up once (the first params child of a name wins).
    QHash<QString, QString> placeholders;
    const QDomElement params = ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/barcodeDetail/params"));
    for (QDomElement c = params.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        if (!placeholders.contains(c.tagName()))
            placeholders.insert(c.tagName(), c.text());
    const QString copiesMark = QStringLiteral("PF ") + QString::number(copies);

    QList<LabelJob> jobs;
    QString pending;
    int count = 0;
    for (QDomElement row = datatable(doc).firstChildElement(QStringLiteral("DataRow")); !row.isNull();
         row = row.nextSiblingElement(QStringLiteral("DataRow"))) {
        ++count;
        // Each label is filled within its own text: a field the row lacks keeps its placeholder.
        QString label = detail;
        for (QDomElement f = row.firstChildElement(); !f.isNull(); f = f.nextSiblingElement()) {
            const QString ph = placeholders.value(f.tagName());
            if (!ph.isEmpty())
                label.replace(ph, f.text());
        }
        // With 3 copies, each "PF 1" in the label becomes "PF 3".
        if (copies > 1)
            label.replace(QStringLiteral("PF 1"), copiesMark);
        pending += kCrLf + label;
        // With 5 rows and printSpace 2, jobs close at counts 2, 4 and 5, and the last one holds a
        // single label.
        if (count % printSpace == 0 || count == n) {
            jobs.append({count, head + kCrLf + pending + kCrLf + footer + kCrLf});
            pending.clear();
        }
    }
    return jobs;
}

QByteArray JobBytes(const QString& job) { return Cp936::FromUnicode(job); }

QByteArray FileBytes(const QString& job) { return Cp936::FromUnicode(job + kCrLf); }

}  // namespace LabelJobs

namespace mod_public {

void FilterDigitKey(int& keyAscii)
{
    if (keyAscii < '0' || keyAscii > '9')
        keyAscii = 0;
}

}  // namespace mod_public
