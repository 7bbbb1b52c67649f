/*
 * Runs single inputs through qvPrint's code and checks the results against the expected ones:
 * Command for the print command, DataFile for loading a data file and reading its fields, Labels
 * for label jobs, Fill and GroupFill for workbook fills. Each target returns an empty string when
 * the run agrees, or a sentence naming what disagreed. All targets share one temporary program
 * folder, which folder() sets as AppFolder, and a message handler that records each text and
 * answers Yes. Targets rewrite File_Url.xml and generateXml/d.xml before loading, so runs must not
 * overlap. Seeds and Dictionary supply starting inputs and tokens per target name, and
 * SetFillTemplate must come before GroupFill and before Fill inputs that carry no template.
 */
#include "FuzzTargets.h"

#include "Develop_Tool.h"
#include "BillFill.h"
#include "GroupFill.h"
#include "LabelJobs.h"
#include "WorkbookEditor.h"
#include "MsgBox.h"
#include "PrintFiles.h"
#include "ProcessFuntion.h"
#include "SubMain.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>

namespace FuzzTargets {

namespace {

// The settings file used when an input brings none of its own; DataFile replaces it with the part
// of its input before kSeparator.
const QByteArray kFileUrl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Conifg>\n  <FileURL>$App_path$</FileURL>\n"
                            "  <NewLine>$NewLine$</NewLine>\n</Conifg>\n";
// Splits a DataFile input: the bytes before it become File_Url.xml and the bytes after it become
// generateXml/d.xml. Seeds joins kFileUrl and a data file with it in the same way.
const QByteArray kSeparator = "\n--DATA--\n";

// One program folder for the whole run, with a data file beside the shipped settings.
struct Folder {
    // Holds the folder for the life of the static Folder, so its files stay in place for every run
    // until the program ends.
    QTemporaryDir dir;
    QString path() const { return dir.path() + QLatin1Char('/'); }
    // generateXml is made before writing because write creates no folders. outside.xml sits beside
    // generateXml rather than inside it, so the command seed naming ../outside.xml has a real file
    // to reach.
    Folder()
    {
        QDir(dir.path()).mkpath(QStringLiteral("generateXml"));
        write(QStringLiteral("File_Url.xml"), kFileUrl);
        write(QStringLiteral("generateXml/d.xml"), "<Content><DataDetail/></Content>");
        write(QStringLiteral("outside.xml"), "<Content/>");
    }
    // Truncates any earlier file of that name; a file that cannot be opened is skipped without
    // notice.
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path() + name);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
};

// The Folder is built once, on the first call, but AppFolder is set again on every call so that
// each target loads from this folder.
Folder& folder()
{
    static Folder f;
    ProcessFuntion::SetAppFolder(f.path());
    return f;
}

// Texts shown through MsgBox during the current run only, in the order they appeared.
QStringList g_messages;
// Replaces the handler and empties the record, so Command compares only the messages of its own
// input; every question is answered Yes.
void quietMessages()
{
    MsgBox::SetHandler([](const QString& text, MsgBox::Icon, MsgBox::Buttons, const QString&) {
        g_messages << text;
        return int(MsgBox::AnsYes);
    });
    g_messages.clear();
}

// The only messages LoadXmlData may return; any other message is reported as a finding.
const QSet<QString>& loadMessages()
{
    static const QSet<QString> m{QStringLiteral("指令不能为空..."), QStringLiteral("服务器XML数据文件名不能为空..."),
                                 QStringLiteral("服务器XML数据文件名不正确..."), QStringLiteral("服务器URL未设置..."),
                                 QStringLiteral("未加载数据..."), QStringLiteral("加载完成...")};
    return m;
}

// Loads the data file of PrintCommand and checks the result against the specified ones.
QString checkLoad(QDomDocument& doc)
{
    // The read count is taken before the load, so a refused name that still opened a file shows up
    // as a changed count.
    const int reads = PrintFiles::ReadsSoFar();
    const XmlLoadResult r = Develop_Tool::LoadXmlData(doc);
    if (!loadMessages().contains(r.message))
        return QStringLiteral("unexpected load message: ") + r.message;
    // isOk must be true exactly when the completion message is returned, and false for every
    // refusal.
    if (r.isOk != (r.message == QStringLiteral("加载完成...")))
        return QStringLiteral("isOk disagrees with the message");
    // A failed load must leave doc without a root element, since callers test documentElement() to
    // decide whether to go on.
    if (!r.isOk && !doc.documentElement().isNull())
        return QStringLiteral("a failed load left a document");
    if (r.message == QStringLiteral("服务器XML数据文件名不正确...") && PrintFiles::ReadsSoFar() != reads)
        return QStringLiteral("a refused name read a file");
    return QString();
}

// Passes every child element of each DataRow in the section to GetDataRowValue and discards the
// result, so only a crash or an error other than PrintError stands out. Rows are numbered from 1
// in document order.
void walkFields(const QDomDocument& doc, const QString& section)
{
    const QDomElement record =
        ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/") + section + QStringLiteral("/DataRecord"));
    int row = 1;
    for (QDomElement r = record.firstChildElement(QStringLiteral("DataRow")); !r.isNull();
         r = r.nextSiblingElement(QStringLiteral("DataRow")), ++row) {
        for (QDomElement f = r.firstChildElement(); !f.isNull(); f = f.nextSiblingElement()) {
            try {
                Develop_Tool::GetDataRowValue(doc, f, row, section);
            } catch (const PrintError&) {
                // A missing map or colName ends the job through the window's trap.
            }
        }
    }
}

}  // namespace

// The input is split at single spaces, so "   " becomes four empty arguments rather than none.
QString Command(const QByteArray& input)
{
    folder();
    quietMessages();
    // Clears the command left by an earlier run, so SubMain::Start sees only this input.
    PrintCommand().clear();
    const QString command = QString::fromUtf8(input);
    const SubMain::Choice choice = SubMain::Start(command.split(QLatin1Char(' ')));
    switch (choice) {
    case SubMain::Choice::EmptyCommand:
        // The refusal must show exactly one message, with the expected text, and nothing else.
        return g_messages == QStringList{QStringLiteral("指令不能为空!")} ? QString() : QStringLiteral("empty command: wrong messages");
    case SubMain::Choice::WrongType:
        return g_messages == QStringList{QStringLiteral("FrmMain:操作指令错误!")} ? QString()
                                                                                  : QStringLiteral("wrong type: wrong messages");
    case SubMain::Choice::Labels:
    case SubMain::Choice::Bill:
    case SubMain::Choice::BillGroup:
        break;
    }
    // A command that picks a window must not show any message before loading.
    if (!g_messages.isEmpty())
        return QStringLiteral("a window choice showed a message");
    QDomDocument doc;
    const QString finding = checkLoad(doc);
    if (!finding.isEmpty())
        return finding;
    const QString code = Develop_Tool::GetCommandValue(PrintCommand(), QStringLiteral("BillCode"));
    // A template workbook may be found only for a code that IsBillCode accepts; a match for any
    // other code is a finding.
    const QString workbook = PrintFiles::FindTemplateWorkbook(code);
    if (!workbook.isEmpty() && !PrintFiles::IsBillCode(code))
        return QStringLiteral("a refused bill code found a workbook");
    return QString();
}

// Without a separator the whole input becomes the data file and the settings are reset to
// kFileUrl. For example "X\n--DATA--\nY" writes File_Url.xml as "X" and d.xml as "Y".
QString DataFile(const QByteArray& input)
{
    const Folder& f = folder();
    quietMessages();
    const int at = input.indexOf(kSeparator);
    f.write(QStringLiteral("File_Url.xml"), at < 0 ? kFileUrl : input.left(at));
    f.write(QStringLiteral("generateXml/d.xml"), at < 0 ? input : input.mid(at + kSeparator.size()));
    // A fixed bill command naming d.xml, so the data file and the settings are the only inputs
    // that vary.
    PrintCommand() = QStringLiteral("obrPrint:TypeId=1002&BillCode=qv_stock_bill&FileName=d.xml");
    QDomDocument doc;
    const QString finding = checkLoad(doc);
    // A refused load with a consistent message is not a finding; there is simply nothing further
    // to read.
    if (!finding.isEmpty() || doc.documentElement().isNull())
        return finding;
    // The value is discarded; only the lookup itself is exercised.
    Develop_Tool::GetNodeValue(doc, QStringLiteral("Content/PrintConfig/templateRowCount"));
    walkFields(doc, QStringLiteral("DataDetail"));
    walkFields(doc, QStringLiteral("DataGroupHead"));
    return QString();
}

QString Labels(const QByteArray& input)
{
    const Folder& f = folder();
    quietMessages();
    f.write(QStringLiteral("File_Url.xml"), kFileUrl);
    f.write(QStringLiteral("generateXml/d.xml"), input);
    PrintCommand() = QStringLiteral("obrPrint:TypeId=1001&FileName=d.xml");
    QDomDocument doc;
    const QString finding = checkLoad(doc);
    if (!finding.isEmpty() || doc.documentElement().isNull())
        return finding;
    // n is the number of labels the jobs must cover, taken before the jobs are built.
    const int n = LabelJobs::CountLabels(doc);
    try {
        LabelJobs::HasColumns(doc);
    } catch (const PrintError&) {
    }
    // For each copy count, job counts must rise strictly, never exceed n, and end at n. With n =
    // 5, jobs counting 2, 4, 5 pass; 2, 2 fails the order check, and ending at 4 leaves the last
    // labels unsent.
    for (int copies : {1, 3, 12}) {
        try {
            const QList<LabelJob> jobs = LabelJobs::Build(doc, copies);
            int last = 0;
            for (const LabelJob& j : jobs) {
                if (j.count <= last || j.count > n)
                    return QStringLiteral("job counts out of order");
                last = j.count;
                LabelJobs::FileBytes(j.text);
            }
            if (last != n)
                return QStringLiteral("the last labels were not sent");
        } catch (const PrintError&) {
            // printSpace 0, a missing template: the error path of the window.
        }
    }
    return QString();
}

namespace {
// Template workbook bytes shared by Fill, GroupFill and the fill seeds; empty until
// SetFillTemplate is called.
QByteArray& fillTemplate()
{
    static QByteArray t;
    return t;
}
const QByteArray kTemplateSeparator = "\n--TEMPLATE--\n";
// Running totals over the whole run, reported by FillCounts.
int g_saved = 0;
int g_failed = 0;
}  // namespace

QString FillCounts() { return QStringLiteral("%1 workbooks saved, %2 fills failed").arg(g_saved).arg(g_failed); }

void SetFillTemplate(const QByteArray& bytes) { fillTemplate() = bytes; }

// Input is data bytes, optionally followed by kTemplateSeparator and template bytes. Data that
// does not parse is not a finding.
QString Fill(const QByteArray& input)
{
    const Folder& f = folder();
    quietMessages();
    const int at = input.indexOf(kTemplateSeparator);
    const QByteArray data = at < 0 ? input : input.left(at);
    const QByteArray templ = at < 0 ? fillTemplate() : input.mid(at + kTemplateSeparator.size());
    QDomDocument doc;
    if (!Develop_Tool::ParseXml(doc, data))
        return QString();
    const QString xls = f.path() + QStringLiteral("generateXls/");
    // generateXls is emptied first, so the check after a failure sees only files from this run.
    QDir(xls).removeRecursively();
    try {
        const BillFill::Settings s = BillFill::ReadSettings(doc);
        // The bounds of the harness: at most 200 records and 10,000 rows reached.
        if (s.n > 200)
            return QString();
        // Ceiling division: n = 25 with pageSize 10 gives (25 + 9) / 10 = 3 pages, and a pageSize
        // of 0 or less counts as one page.
        const qint64 pages = s.pageSize > 0 ? (s.n + s.pageSize - 1) / s.pageSize : 1;
        // The furthest row the fill could touch, taken as the largest of three estimates. For the
        // fill seeds, 8 + 3 × 30 + 37 = 135 for the first one.
        const qint64 reach = std::max({s.templateRowBegin + pages * std::max<qint64>(s.templateRowCount, 0) + s.templateRowEnd,
                                       s.templateRowBegin + qint64(s.n) * std::max<qint64>(s.rowSpace, 0) + s.insertDetailRowBegin,
                                       qint64(s.n) * std::abs(s.rowSpace) + std::abs(s.templateRowCount) * pages});
        // Inputs beyond the bounds return early and count as neither saved nor failed.
        if (reach > 10000 || s.templateRowEnd - s.templateRowBegin > 10000 || std::abs(s.rowSpace) > 10000)
            return QString();
        WorkbookEditor sheet;
        sheet.OpenBytes(templ);
        BillFill::Fill(doc, s, sheet, QStringLiteral("kelpmur"));
        const QString out = BillFill::OutputPath(QDateTime::currentDateTime());
        sheet.Save(out);
        // Reopening the saved workbook checks that it reads back. A PrintError here reaches the
        // catch while the saved file is still present, so it is reported as a leftover file.
        WorkbookEditor back;
        back.Open(out);
        ++g_saved;
    } catch (const PrintError&) {
        ++g_failed;
        // A failed fill must leave generateXls/ empty.
        if (!QDir(xls).entryList(QDir::Files).isEmpty())
            return QStringLiteral("a failed fill left a file in generateXls/");
    }
    return QString();
}

// Always fills the shared template, because its input carries data only.
QString GroupFill(const QByteArray& input)
{
    const Folder& f = folder();
    quietMessages();
    QDomDocument doc;
    if (!Develop_Tool::ParseXml(doc, input))
        return QString();
    const QString xls = f.path() + QStringLiteral("generateXls/");
    QDir(xls).removeRecursively();
    try {
        const GroupFill::Settings s = GroupFill::ReadSettings(doc);
        qint64 pages = 0;
        // Pages are counted per group: counts {3, 12} with pageSize 10 give 1 + 2 = 3.
        for (qint64 c : s.counts)
            pages += (c + s.pageSize - 1) / s.pageSize;
        if (s.n > 200 || std::abs(s.templateRowBegin) + pages * std::abs(s.templateRowCount) + std::abs(s.templateRowEnd) > 10000
            || std::abs(s.rowBegin) > 10000)
            return QString();
        // Placement is computed from the document before any workbook is opened, so a refusal in
        // Place never touches generateXls/.
        const GroupFill::Placement p = GroupFill::Place(doc, s);
        WorkbookEditor sheet;
        sheet.OpenBytes(fillTemplate());
        GroupFill::Apply(p, s, sheet, QStringLiteral("kelpmur"));
        const QString out = BillFill::OutputPath(QDateTime::currentDateTime());
        sheet.Save(out);
        ++g_saved;
    } catch (const PrintError&) {
        ++g_failed;
        if (!QDir(xls).entryList(QDir::Files).isEmpty())
            return QStringLiteral("a failed fill left a file in generateXls/");
    }
    return QString();
}

// Starting inputs per target name; any other name builds data-file seeds from the template XML
// files in templateFolder.
QList<QByteArray> Seeds(const QString& target, const QString& templateFolder)
{
    if (target == QLatin1String("groupfill")) {
        QList<QByteArray> seeds;
        // Three group layouts: one group running over three pages of ten, two groups, and a last
        // group of a single row. rowsCount is written with spaces around the number.
        for (const QList<int>& counts : QList<QList<int>>{{25}, {3, 12}, {20, 1}}) {
            QByteArray groups, rows;
            int total = 0;
            for (int c : counts) {
                groups += "<DataRow><billNo>b</billNo><total>9</total><rowsCount> " + QByteArray::number(c) + " </rowsCount></DataRow>";
                total += c;
            }
            // The detail rows number the sum of the group counts, so every group finds its rows.
            for (int i = 1; i <= total; ++i)
                rows += "<DataRow><code>r" + QByteArray::number(i) + "</code><hidden>h</hidden></DataRow>";
            seeds << "<Content><PrintConfig><templateRowCount>30</templateRowCount><templateRowBegin>1</templateRowBegin>"
                     "<templateRowEnd>30</templateRowEnd><blankColFlg>B</blankColFlg><blankColFlgContent>x</blankColFlgContent>"
                     "<lockFlg>true</lockFlg></PrintConfig><DataGroupHead><DataCols><billNo colName=\"B\" RowAddress=\"3\"/>"
                     "<total colName=\"F\" RowAddress=\"26\" FillType=\"LastPage\"/><rowsCount colName=\"-\"/></DataCols>"
                     "<DataRecord>" + groups + "</DataRecord></DataGroupHead><DataDetail><params><pageSize>10</pageSize>"
                     "<RowBegin>6</RowBegin></params><DataCols><code colName=\"A\"/><hidden colName=\"-\"/></DataCols>"
                     "<DataRecord>" + rows + "</DataRecord></DataDetail></Content>";
        }
        return seeds;
    }
    if (target == QLatin1String("fill")) {
        QList<QByteArray> seeds;
        // One seed per printType; the three share the same 25 rows, which run over three pages of
        // ten.
        for (const char* layout : {"PageFooter", "ReportFooter", "other"}) {
            QByteArray rows;
            for (int i = 1; i <= 25; ++i)
                rows += "<DataRow><code>r" + QByteArray::number(i) + "</code><qty>" + QByteArray::number(i) + "</qty></DataRow>";
            seeds << QByteArray("<Content><PrintConfig><templateRowCount>30</templateRowCount><templateRowBegin>8</templateRowBegin>"
                                "<templateRowEnd>37</templateRowEnd><blankColFlg>A</blankColFlg><blankColFlgContent>x</blankColFlgContent>"
                                "<lockFlg>true</lockFlg><printType>") + layout + "</printType><minDetailRowCount>0</minDetailRowCount>"
                                "</PrintConfig><PageHead><DataBind><t BindRange=\"A1\">T</t></DataBind></PageHead><BillParams>"
                                "<s BindRange=\"F35\" FillType=\"LastPage\">9</s></BillParams><DataDetail><params><pageSize>10</pageSize>"
                                "<rowSpace>1</rowSpace></params><DataCols><code colName=\"A\"/><qty colName=\"F\" RowAddress=\"1\"/></DataCols>"
                                "<DataRecord>" + rows + "</DataRecord></DataDetail></Content>";
        }
        // The first fill seed joined to the shared template, so SetFillTemplate must be called
        // before Seeds for this seed to carry template bytes.
        seeds << seeds[0] + kTemplateSeparator + fillTemplate();
        return seeds;
    }
    if (target == QLatin1String("labels")) {
        QList<QByteArray> seeds;
        for (int space : {1, 2, 10}) {
            QByteArray rows;
            for (int i = 1; i <= 5; ++i)
                rows += "<DataRow><code>C" + QByteArray::number(i) + "</code><name>名</name></DataRow>";
            seeds << "<?xml version=\"1.0\" encoding=\"utf-8\"?><Content><colhead><cols><code/></cols></colhead>"
                     "<printConfig><printSpace>" + QByteArray::number(space) + "</printSpace></printConfig>"
                     "<barcodeHead><template>^XA $s$</template><params><s>5</s></params></barcodeHead>"
                     "<barcodeDetail><template>^FD{code}^FS{name}^PF 1</template><params><code>{code}</code>"
                     "<name>{name}</name></params></barcodeDetail><barcodeFooter><template>^XZ</template><params/>"
                     "</barcodeFooter><datatable>" + rows + "<!-- c --></datatable></Content>";
        }
        return seeds;
    }
    if (target == QLatin1String("command")) {
        // Covers upper-case keys, a missing prefix, a name that climbs out of generateXml, blank
        // text, a missing file name and an extra "=" in a value.
        return {"obrPrint:TypeId=1002&BillCode=qv_stock_bill&FileName=20240101-120000abcdefabcdefabcdefabcdefabcdefab.xml",
                "obrPrint:TypeId=1003&BillCode=qv_import_bill&FileName=d.xml",
                "OBRPRINT:TYPEID=1002&BILLCODE=QV_RPT_RKSUM&FILENAME=D.XML",
                "TypeId=1001&FileName=d.xml", "obrPrint:FileName=../outside.xml&TypeId=1003", "   ",
                "obrPrint:TypeId=1004", "obrPrint:TypeId=1002&FileName=a=b.xml"};
    }
    QList<QByteArray> seeds;
    // Every .xml file in the folder, sorted by name; files that cannot be read or parsed are
    // skipped.
    const QStringList names = QDir(templateFolder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QFile file(templateFolder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QDomDocument doc;
        if (!doc.setContent(file.readAll()))
            continue;
        // Three rows in every section, one field per column of its map, as Mostrel writes them.
        for (const QString& section : {QStringLiteral("DataDetail"), QStringLiteral("DataGroupHead")}) {
            const QDomElement cols = ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/") + section + QStringLiteral("/DataCols"));
            QDomElement record = ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/") + section + QStringLiteral("/DataRecord"));
            if (cols.isNull() || record.isNull())
                continue;
            for (int i = 1; i <= 3; ++i) {
                QDomElement row = doc.createElement(QStringLiteral("DataRow"));
                for (QDomElement c = cols.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
                    QDomElement field = doc.createElement(c.tagName());
                    // Row i's text is i × 7 followed by the $NewLine$ marker, for example
                    // "14$NewLine$x" in row 2.
                    field.appendChild(doc.createTextNode(QString::number(i * 7) + QStringLiteral("$NewLine$x")));
                    row.appendChild(field);
                }
                record.appendChild(row);
            }
        }
        // Each template gives two seeds: the data file alone, and the same file after kFileUrl and
        // kSeparator, matching DataFile's split.
        seeds << doc.toByteArray(1);
        seeds << kFileUrl + kSeparator + doc.toByteArray(1);
    }
    return seeds;
}

// Tokens to splice into inputs, per target name; any other name gets the data-file tokens.
QList<QByteArray> Dictionary(const QString& target)
{
    if (target == QLatin1String("groupfill"))
        return {"<DataRow>", "</DataRow>", "-", "0", "12.5", " ", "abc", "<rowsCount>", "</rowsCount>", "colName=\"",
                "RowAddress=\"", "FillType=\"LastPage\"", "<RowBegin>", "<pageSize>", "1048576", "\"", "<", ">"};
    if (target == QLatin1String("fill"))
        return {"<DataRow>", "</DataRow>", "-", "0", "1048576", "XFD", "$", "ReportFooter", "PageFooter", "lastpage",
                "BindRange=\"", "FillType=\"", "RowAddress=\"", "colName=\"", "<rowSpace>", "<pageSize>", "32768",
                "<templateDetailRowRange>8:9</templateDetailRowRange>", "<insertDetailRowBegin>", "\"", "<", ">"};
    if (target == QLatin1String("labels"))
        return {"<DataRow>", "</DataRow>", "<printSpace>", "0", "-1", "32768", "PF 1", "$s$", "{code}", "<!-- -->",
                "<params>", "</params>", "<template>", "</template>", "<", ">", "/>"};
    if (target == QLatin1String("command"))
        return {"obrPrint:", "&", "=", "TypeId", "FileName", "BillCode", "1001", "1002", "1003", "../", "/", "\\",
                "..", ".", "\x01", "D.XML", " "};
    return {"<", ">", "</", "/>", "DataRow", "DataCols", "colName=\"", "RowAddress=\"", "FillType=\"", "\"",
            "$App_path$", "--DATA--", "<FileURL>", "</FileURL>", "<!DOCTYPE a [<!ENTITY x \"xxxxxxxxxx\">]>", "&x;",
            "<!--", "-->", "1e308", "-2147483649", "2.5", "/", "../"};
}

}  // namespace FuzzTargets
