/*
 * Reads the paged bill's settings from the data document and writes the document into a workbook
 * sheet held by WorkbookEditor. ReadSettings gathers and checks the settings first. Fill then
 * writes the page head and makes room in one of two ways: pagefooter copies the template block
 * once per extra page, while reportfooter inserts rows and copies the detail template into them.
 * Fill then writes the last-page cells at their shifted rows, and the detail records last.
 * SheetRow and the 16-bit check turn out-of-range numbers into PrintError before the sheet is
 * touched at that row, and every cell goes through WriteCell.
 */
#include "BillFill.h"

#include "Develop_Tool.h"
#include "ExcelNumber.h"
#include "ProcessFuntion.h"
#include "VbFormat.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace BillFill {

QDomElement Required(const QDomDocument& doc, const QString& path)
{
    const QDomElement e = ProcessFuntion::SelectSingleElement(doc, path);
    if (e.isNull())
        throw PrintError(QStringLiteral("缺少节点: ") + path);
    return e;
}

// Checks a computed row against the 1..1048576 rows of a sheet before it is narrowed to int; for
// example, templateRowBegin 0 or a block reaching row 1048600 throws naming `what`.
int SheetRow(qint64 row, const QString& what)
{
    constexpr qint64 kMaxRow = 1048576;  // the rows of a sheet
    if (row < 1 || row > kMaxRow)
        throw PrintError(QStringLiteral("行号超出工作表的范围: ") + what + QStringLiteral(" = ") + QString::number(row));
    return int(row);
}

namespace {

qint64 whole(const QString& text, const QString& what) { return Develop_Tool::WholeNumber(text, what); }

// A missing child throws with the parent path and child name, and a present one goes through
// WholeNumber, which throws on overflow. A null parent has no children, so a missing parent is
// reported as its missing child.
qint64 requiredWhole(const QDomElement& parent, const QString& path, const QString& name)
{
    const QDomElement e = parent.firstChildElement(name);
    if (e.isNull())
        throw PrintError(QStringLiteral("缺少节点: ") + path + QLatin1Char('/') + name);
    return whole(e.text(), name);
}

QString requiredText(const QDomElement& parent, const QString& path, const QString& name)
{
    const QDomElement e = parent.firstChildElement(name);
    if (e.isNull())
        throw PrintError(QStringLiteral("缺少节点: ") + path + QLatin1Char('/') + name);
    return e.text();
}

// The range of a signed 16-bit integer; minDetailRowCount 40000, for example, throws "溢出".
int sixteenBits(qint64 v, const QString& what)
{
    if (v < -32768 || v > 32767)
        throw PrintError(QStringLiteral("溢出: ") + what + QStringLiteral(" = ") + QString::number(v));
    return int(v);
}

// Each bound element must name its cell in BindRange; an absent attribute stops the fill instead
// of writing nowhere.
QString bindRange(const QDomElement& e)
{
    if (!e.hasAttribute(QStringLiteral("BindRange")))
        throw PrintError(QStringLiteral("缺少属性 BindRange: ") + e.tagName());
    return e.attribute(QStringLiteral("BindRange"));
}

}  // namespace

// A missing DataRecord yields a null element whose first child is null, so the count is 0, not an
// error.
int CountRecords(const QDomDocument& doc)
{
    int n = 0;
    const QDomElement record = ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/DataDetail/DataRecord"));
    for (QDomElement r = record.firstChildElement(QStringLiteral("DataRow")); !r.isNull();
         r = r.nextSiblingElement(QStringLiteral("DataRow")))
        ++n;
    return n;
}

// For example, " TRUE " gives true, "0" and "0.0" give false, "2" or "-1" give true, and "yes"
// throws. The pattern admits only plain decimal or exponent numbers, so Val reads the whole text.
bool ReadFlag(const QString& text, const QString& what)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (number.match(t).hasMatch())
        return VbFormat::Val(t) != 0;
    throw PrintError(QStringLiteral("类型不匹配: ") + what + QStringLiteral(" = ") + text);
}

// Required settings are read in a fixed order, so the first missing one is the one reported;
// DataCols is only checked for presence. pageSize is read but not checked here, because Fill
// divides by it only when there are records. Optional settings keep the Settings defaults when
// their element is absent.
Settings ReadSettings(const QDomDocument& doc)
{
    Settings s;
    s.n = CountRecords(doc);
    Required(doc, QStringLiteral("Content/DataDetail/DataCols"));
    const QString pc = QStringLiteral("Content/PrintConfig");
    const QDomElement config = Required(doc, pc);
    s.templateRowCount = requiredWhole(config, pc, QStringLiteral("templateRowCount"));
    s.templateRowBegin = requiredWhole(config, pc, QStringLiteral("templateRowBegin"));
    s.templateRowEnd = requiredWhole(config, pc, QStringLiteral("templateRowEnd"));
    s.blankColFlg = requiredText(config, pc, QStringLiteral("blankColFlg"));
    s.blankColFlgContent = requiredText(config, pc, QStringLiteral("blankColFlgContent"));
    s.lockFlg = requiredText(config, pc, QStringLiteral("lockFlg"));
    const QString pp = QStringLiteral("Content/DataDetail/params");
    const QDomElement params = ProcessFuntion::SelectSingleElement(doc, pp);
    s.pageSize = requiredWhole(params, pp, QStringLiteral("pageSize"));
    if (!params.firstChildElement(QStringLiteral("rowSpace")).isNull())
        s.rowSpace = whole(params.firstChildElement(QStringLiteral("rowSpace")).text(), QStringLiteral("rowSpace"));
    auto optional = [&](const QString& name) { return config.firstChildElement(name); };
    if (!optional(QStringLiteral("printType")).isNull())
        s.printType = optional(QStringLiteral("printType")).text();
    if (!optional(QStringLiteral("minDetailRowCount")).isNull())
        s.minDetailRowCount = sixteenBits(whole(optional(QStringLiteral("minDetailRowCount")).text(), QStringLiteral("minDetailRowCount")),
                                          QStringLiteral("minDetailRowCount"));
    if (!optional(QStringLiteral("insertDetailRowBegin")).isNull())
        s.insertDetailRowBegin = sixteenBits(
            whole(optional(QStringLiteral("insertDetailRowBegin")).text(), QStringLiteral("insertDetailRowBegin")),
            QStringLiteral("insertDetailRowBegin"));
    if (!optional(QStringLiteral("templateDetailRowRange")).isNull())
        s.templateDetailRowRange = optional(QStringLiteral("templateDetailRowRange")).text();
    if (!optional(QStringLiteral("isClearTemplateRange")).isNull())
        s.isClearTemplateRange = ReadFlag(optional(QStringLiteral("isClearTemplateRange")).text(), QStringLiteral("isClearTemplateRange"));
    return s;
}

void CheckPageSize(qint64 pageSize)
{
    if (pageSize == 0)
        throw PrintError(QStringLiteral("除数为零: pageSize = 0"));
    if (pageSize < 0)
        throw PrintError(QStringLiteral("pageSize 无效: ") + QString::number(pageSize));
}

void WriteCell(WorkbookEditor& sheet, const QString& address, const QString& text)
{
    QString value = text;
    // An empty marker means none was configured and leaves the text as it is.
    if (!NewLineMark().isEmpty())
        value.replace(NewLineMark(), QStringLiteral("\r\n"));
    // A cell formatted as text keeps a value as typed, as the spreadsheet does (a bar code stays
    // 6901234567890 rather than 6.9012E+12).
    double number = 0;
    int decimals = 0;
    if (!sheet.IsTextCell(address) && ExcelNumber::ReadPlainNumber(value, &number, &decimals))
        sheet.SetNumber(address, number);
    else
        sheet.SetText(address, value);
}

// The steps run in this order because later ones depend on earlier layout. Copies or insertions
// come before the last-page cells whose rows they shift, and the details come last.
void Fill(const QDomDocument& doc, const Settings& s, WorkbookEditor& sheet, const QString& password)
{
    const qint64 n = s.n;
    // Page head, before the blocks are copied: head cells inside the block repeat on every page.
    const QDomElement head = ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/PageHead/DataBind"));
    for (QDomElement e = head.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        WriteCell(sheet, bindRange(e), e.text());

    // With no records, pages stays 0, pageSize is never divided by, nothing is copied and
    // last-page cells stay on their template row. For example, n 25 with pageSize 10 gives 2 + 1 =
    // 3 pages.
    qint64 pages = 0;
    if (n >= 1) {
        CheckPageSize(s.pageSize);
        pages = n / s.pageSize + (n % s.pageSize != 0 ? 1 : 0);
    }
    // printType is matched case-insensitively. A value other than pagefooter or reportfooter
    // copies and inserts nothing, yet last-page cells and details still move per page as in
    // pagefooter.
    const QString layout = s.printType.toLower();
    const bool reportFooter = layout == QLatin1String("reportfooter");
    qint64 insertedAt = 0, inserted = 0;  // the rows actually inserted
    if (layout == QLatin1String("pagefooter")) {
        // Block p goes p × templateRowCount rows below the template. Begin 5, end 20 and count 20
        // put page 2 at 25..40 and page 3 at 45..60; the block's end row is checked before each
        // copy.
        for (qint64 p = 1; p < pages; ++p) {
            const qint64 to = s.templateRowBegin + p * s.templateRowCount;
            SheetRow(to + (s.templateRowEnd - s.templateRowBegin), QStringLiteral("templateRowBegin + p × templateRowCount"));
            sheet.CopyRows(SheetRow(s.templateRowBegin, QStringLiteral("templateRowBegin")),
                           SheetRow(s.templateRowEnd, QStringLiteral("templateRowEnd")), SheetRow(to, QStringLiteral("page block")), true);
        }
    } else if (reportFooter && n > 1 && n > s.minDetailRowCount) {
        // k is the last row of the first record's stripe: rowSpace 2 and templateRowBegin 5 give
        // 6.
        const qint64 k = sixteenBits(s.rowSpace + s.templateRowBegin - 1, QStringLiteral("K"));
        qint64 a, b;
        // Without insertDetailRowBegin, take rowSpace 1, begin 5 and n 4: k is 5, a is 6 and b is
        // 3 + 5 = 8, so rows 6..8 are inserted, one per record after the first. With
        // insertDetailRowBegin 10, minDetailRowCount 3 and n 5, a is 11 and b is 2 + 10 + 0 = 12.
        if (s.insertDetailRowBegin > 0) {
            a = qint64(s.insertDetailRowBegin) + s.rowSpace;
            b = (n - s.minDetailRowCount) * s.rowSpace + s.insertDetailRowBegin + s.rowSpace - 1;
        } else {
            a = s.templateRowBegin + s.rowSpace;
            b = (n - 1) * s.rowSpace + k;
        }
        // With rowSpace 0, b is a - 1 and nothing is inserted; insertedAt and inserted then stay 0
        // and the last-page cells do not move.
        if (b >= a) {
            sheet.InsertRows(SheetRow(a, QStringLiteral("insert")), SheetRow(b, QStringLiteral("insert")));
            insertedAt = a;
            inserted = b - a + 1;
        }
        qint64 from = s.templateRowBegin, to = k;
        // Without a range, the template is rows templateRowBegin..k; "$12:$13" copies rows 12..13
        // instead.
        if (!s.templateDetailRowRange.trimmed().isEmpty()) {
            static const QRegularExpression range(QStringLiteral("^\\s*\\$?([0-9]{1,7})\\s*:\\s*\\$?([0-9]{1,7})\\s*$"));
            const auto m = range.match(s.templateDetailRowRange);
            if (!m.hasMatch())
                throw PrintError(QStringLiteral("无效的行范围: templateDetailRowRange = ") + s.templateDetailRowRange);
            from = m.captured(1).toLongLong();
            to = m.captured(2).toLongLong();
        }
        // Record 1 keeps the template rows. Records whose index is below minDetailRowCount get no
        // copy: with minimum 3, copies start at i 3, row templateRowBegin + 3 × rowSpace.
        for (qint64 i = 1; i <= n - 1; ++i) {
            if (i < s.minDetailRowCount)
                continue;
            const qint64 at = s.templateRowBegin + i * s.rowSpace;
            SheetRow(at + (to - from), QStringLiteral("record rows"));
            sheet.CopyRows(SheetRow(from, QStringLiteral("templateDetailRowRange")), SheetRow(to, QStringLiteral("templateDetailRowRange")),
                           SheetRow(at, QStringLiteral("record rows")), false);
            // Each copy's contents are cleared when isClearTemplateRange holds, which is the
            // default.
            if (s.isClearTemplateRange)
                sheet.ClearContents(int(at), int(at + (to - from)));
        }
    }

    // Last-page cells.
    const QDomElement params = ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/BillParams"));
    // Every BillParams child must carry FillType; only LastPage ones are written here, and the
    // others are skipped.
    for (QDomElement e = params.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (!e.hasAttribute(QStringLiteral("FillType")))
            throw PrintError(QStringLiteral("缺少属性 FillType: ") + e.tagName());
        if (e.attribute(QStringLiteral("FillType")).compare(QLatin1String("LastPage"), Qt::CaseInsensitive) != 0)
            continue;
        const QString bind = bindRange(e);
        const qint64 r = WorkbookEditor::RowOf(bind);
        // Removing the row's digits leaves the column part, which is then joined with the new row.
        const QString col = QString(bind).remove(QString::number(r));
        // Under reportfooter, a cell at row 30 with 3 rows inserted at 6 moves to 33, and one at
        // row 4 stays. Otherwise, 3 pages with templateRowCount 20 move row 30 to 70, the same
        // cell in the last page's block.
        qint64 target = r;
        if (reportFooter) {
            // The cell follows the rows actually inserted at or above it, never upward.
            if (inserted > 0 && r >= insertedAt)
                target = r + inserted;
        } else if (pages > 1) {
            target = r + (pages - 1) * s.templateRowCount;
        }
        WriteCell(sheet, col + QString::number(SheetRow(target, e.tagName())), e.text());
    }

    // Details.
    qint64 current = s.templateRowBegin;
    // current is the sheet row of the next record; counter is the number of records written so
    // far.
    qint64 counter = 0;
    const QDomElement record = ProcessFuntion::SelectSingleElement(doc, QStringLiteral("Content/DataDetail/DataRecord"));
    for (QDomElement row = record.firstChildElement(QStringLiteral("DataRow")); !row.isNull();
         row = row.nextSiblingElement(QStringLiteral("DataRow"))) {
        ++counter;
        const qint32 at = qint32(SheetRow(current, QStringLiteral("detail row")));
        for (QDomElement f = row.firstChildElement(); !f.isNull(); f = f.nextSiblingElement()) {
            // Each field maps to its column through DataCols and may be offset from the record row
            // by its RowAddress.
            const DataRowValue v = Develop_Tool::GetDataRowValue(doc, f, at, QStringLiteral("DataDetail"));
            WriteCell(sheet, v.colName + QString::number(v.row), v.value);
        }
        // The marker goes in the row below the last record only when the last page is not full.
        // Reaching this test means n ≥ 1, so pageSize was already checked.
        if (!s.blankColFlg.trimmed().isEmpty() && n % s.pageSize != 0 && counter == n)
            WriteCell(sheet, s.blankColFlg + QString::number(SheetRow(current + 1, QStringLiteral("blankColFlg"))),
                      s.blankColFlgContent);
        // Outside reportfooter, a full page jumps to the next block. With pageSize 10, begin 5,
        // count 20 and rowSpace 1, records 1..10 land on rows 5..14 and record 11 on 25. Under
        // reportfooter the rows stay continuous through the inserted ones.
        if (!reportFooter && counter % s.pageSize == 0)
            current = s.templateRowBegin + (counter / s.pageSize) * s.templateRowCount;
        else
            current += s.rowSpace;
    }

    sheet.SelectA1();
    // Only the word "true", in any case, locks the sheet; unlike ReadFlag, "1" does not.
    if (s.lockFlg.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        sheet.Protect(password);
}

QString OutputPath(const QDateTime& moment)
{
    // The folder is created first so the claim can create its file inside it.
    const QString folder = ProcessFuntion::AppFolder() + QStringLiteral("generateXls/");
    QDir().mkpath(folder);
    return ProcessFuntion::ClaimNewFile(folder, ProcessFuntion::FileTimeStamp(moment), QStringLiteral(".xlsx"));
}

}  // namespace BillFill
