/*
 * Turns recordset rows into DataRecord elements shaped by a print template, writes the template's
 * Content with those records put in as a new print data file, and starts the print program with a
 * command. BuildDataRecord and CreatePrintXml both load the template through LoadTemplateXml and
 * find elements with the shared path lookup. PrintNodes carries the records from one to the other,
 * keyed by path. File and template failures become PrintError, while RunPrintProgram only shows a
 * warning.
 */
#include "PrintHandoff.h"

#include "CMoney.h"
#include "GetvalueFunction.h"
#include "MsgBox.h"
#include "ProcessFuntion.h"
#include "VbFormat.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QProcess>
#include <stdexcept>

void PrintNodes::AddItem(const QString& path, const DataRecordNode& node)
{
    // A source without rows gives a nothing node, which is rejected here, so a screen must leave
    // that path out instead of passing the node.
    if (node.IsNothing())
        throw std::logic_error("A print node needs a DataRecord element");
    // The paths added so far are scanned one by one, and an equal path text is rejected; the
    // comparison is case-sensitive.
    for (const auto& item : m_items)
        if (item.first == path)
            throw std::logic_error("This key is already associated with an element of this collection");
    m_items.append({path, node});
}

namespace ProcessFuntion {

namespace {
const QString kMoneyMarker = QStringLiteral("$CMoneyToWord$:");

// Control characters other than tab and line breaks cannot stand in an XML file; a remark that
// carries one would make the whole data file unreadable for qvPrint.
QString xmlSafe(QString text)
{
    // Everything below 0x20 except tab, line feed and carriage return is removed; characters from
    // 0x20 up are kept as they are.
    text.removeIf([](QChar c) {
        return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r');
    });
    return text;
}
}  // namespace

QString TemplateXmlPath(const QString& templateName)
{
    return TemplateXmlFolder() + templateName + QStringLiteral(".xml");
}

XmlElement LoadTemplateXml(const QString& templateName)
{
    const QString path = TemplateXmlPath(templateName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PrintError(QStringLiteral("打印模板不存在: ") + path);
    XmlElement doc;
    QString error;
    qint64 line = 0;
    if (!XmlTree::Read(&file, &doc, &error, &line))
        throw PrintError(QStringLiteral("打印模板格式错误: ") + path + QStringLiteral(" (") + QString::number(line)
                         + QStringLiteral(": ") + error + QLatin1Char(')'));
    return doc;
}

QString FieldText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // Dates and date-times get fixed numeric forms; every other type, numbers and texts included,
    // goes through VbFormat::ValueText.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        return VbFormat::ValueText(value);  // numbers with 15 significant digits: 0.1 + 0.2 reads 0.3
    }
}

DataRecordNode BuildDataRecord(const Recordset& source, const QString& templateName, const QString& section)
{
    // Returning before the template is read means a call without rows touches no file and raises
    // no PrintError for a broken template.
    if (source.RecordCount() == 0)
        return DataRecordNode();

    const XmlElement doc = LoadTemplateXml(templateName);
    const QString colsPath = QStringLiteral("Content/") + section + QStringLiteral("/DataCols");
    const XmlElement* cols = SelectSingleElement(doc, colsPath);
    if (!cols)
        throw PrintError(QStringLiteral("打印模板缺少节点 ") + colsPath + QStringLiteral(": ") + TemplateXmlPath(templateName));

    struct Field {
        QString name;
        int column;
        bool money;
    };
    QList<Field> fields;
    // Columns are resolved once per DataCols child, before any row is read; for the BindField
    // "$CMoneyToWord$:Amount" money is true and the column looked up is "Amount", while the
    // element keeps the child's own name.
    for (const XmlElement& child : cols->children) {
        QString bind = child.Attribute(QStringLiteral("BindField"));
        const bool money = bind.contains(kMoneyMarker);
        bind.remove(kMoneyMarker);
        const int column = source.FieldIndex(bind);
        if (column < 0)
            throw PrintError(QStringLiteral("打印数据中没有字段 ") + bind + QStringLiteral(" (") + templateName
                             + QLatin1Char('/') + section + QLatin1Char('/') + child.name + QLatin1Char(')'));
        fields.append({child.name, column, money});
    }

    XmlElement record(QStringLiteral("DataRecord"));
    record.children.reserve(source.RecordCount());
    for (int row = 0; row < source.RecordCount(); ++row) {
        XmlElement dataRow(QStringLiteral("DataRow"));
        dataRow.children.reserve(fields.size());
        for (const Field& f : fields) {
            const QVariant value = source.Value(row, f.column);
            QString text;
            if (f.money)
                text = CMoney::ToChineseMoney(VbFormat::Format(value, QStringLiteral("#0.0#")));
            else if (!IsBlank(value))
                text = FieldText(value);
            XmlElement e(f.name);
            // Each text, money or not, passes through xmlSafe before it goes into the element.
            e.text = xmlSafe(text);
            dataRow.children.append(std::move(e));
        }
        record.children.append(std::move(dataRow));
    }
    return DataRecordNode(record);
}

QString CreatePrintXml(const QString& templateName, const PrintNodes& nodes)
{
    const QString folder = GenerateXmlFolder();
    if (!QDir().mkpath(folder))
        throw PrintError(QStringLiteral("无法创建文件夹: ") + folder);
    // Files stamped yesterday or earlier are deleted before the new one is written, so the files
    // written today stay.
    DeleteOldFiles(folder, QStringLiteral("*.xml"), 1);

    const XmlElement tpl = LoadTemplateXml(templateName);
    const XmlElement* content = SelectSingleElement(tpl, QStringLiteral("Content"));
    if (!content)
        throw PrintError(QStringLiteral("打印模板缺少节点 Content: ") + TemplateXmlPath(templateName));

    // The data file holds the template's Content only (its comments and declaration stay behind);
    // XmlTree::Write puts the declaration <?xml version='1.0' encoding='utf-8'?> before it.
    XmlElement doc;
    // The copy sits under a nameless document node, so paths beginning with Content resolve from
    // doc the same way they do from the template.
    doc.children.append(*content);

    for (const auto& item : nodes.Items()) {
        // Each path is looked up in the document as it stands after the replacements before it.
        const XmlPlace old = FindSingleElement(doc, item.first);
        if (!old.parent)
            throw PrintError(QStringLiteral("打印模板缺少节点 ") + item.first + QStringLiteral(": ")
                             + TemplateXmlPath(templateName));
        // Removing and then appending moves the record to the end of its parent, so a DataRecord
        // that stood between DataCols and another sibling ends up after both.
        old.parent->children.removeAt(old.index);
        old.parent->children.append(item.second.Element());
    }

    // Names are written in lower case: qvPrint reads the name back lower-cased from its command.
    const QString name = FileTimeStamp(QDateTime::currentDateTime())
                         + GetvalueFunction::NewGuidText().toLower() + QStringLiteral(".xml");
    QFile file(folder + name);
    // NewOnly refuses an existing name instead of overwriting it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw PrintError(QStringLiteral("无法写入打印数据文件: ") + folder + name + QStringLiteral(" (")
                         + file.errorString() + QLatin1Char(')'));
    const QByteArray bytes = XmlTree::Write(doc);
    // A short write or a failed flush removes the half-written file, taking the error text first,
    // so no partial data file is left for qvPrint.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.remove();
        throw PrintError(QStringLiteral("无法写入打印数据文件: ") + folder + name + QStringLiteral(" (") + reason
                         + QLatin1Char(')'));
    }
    file.close();
    return name;
}

void RunPrintProgram(const QString& command)
{
    const QString program = PrintProgramFolder() + QStringLiteral("qvPrint");
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable()) {
        MsgBox::Warn(QStringLiteral("打印程序不存在: ") + program);
        return;
    }
    // The command travels as one argument, never through a shell.
    if (!QProcess::startDetached(program, {command}))
        MsgBox::Warn(QStringLiteral("打印程序启动失败: ") + program);
}

}  // namespace ProcessFuntion
