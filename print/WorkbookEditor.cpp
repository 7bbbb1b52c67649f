/*
 * Opens a spreadsheet package (a zip of XML parts) in memory, edits its active worksheet, and
 * writes the package back. `load` keeps the bytes of every part as read. It parses the workbook,
 * the active sheet, the styles and the shared strings into `XNode` trees, and lifts the rows of
 * sheetData into a map keyed by row number. The editing methods change only `Impl` state: cells,
 * row copies and inserts, merges, breaks, defined names and protection. `Part` rebuilds the sheet
 * on every call and the workbook only after a defined name changed, and `SaveBytes` zips all parts
 * in the order they were read. Open or OpenBytes must succeed before any other member is called,
 * and errors surface as PrintError.
 */
#include "WorkbookEditor.h"

#include "XlsxText.h"
#include "XmlTree.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <set>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace {

// Largest row number a worksheet holds. Parsing refuses rows above it, copying refuses to go past
// it, and shifting clamps to it.
constexpr int kMaxRow = 1048576;
// ColumnNumber turns letters above this into 0, so Parse refuses them.
constexpr int kMaxCol = 16384;  // "XFD"

using Attrs = std::vector<std::pair<QString, QString>>;

// Attributes are an ordered list of name/value pairs, so a part is written back with its
// attributes in the order read. attr returns the first match, or an empty string when the name is
// absent, which callers cannot tell from an empty value.
QString attr(const Attrs& a, const QString& name)
{
    for (const auto& p : a)
        if (p.first == name)
            return p.second;
    return QString();
}
// Used wherever an absent attribute must differ from an empty one, such as a row's "r" or a name's
// localSheetId.
bool hasAttr(const Attrs& a, const QString& name)
{
    return std::any_of(a.begin(), a.end(), [&](const auto& p) { return p.first == name; });
}
// Changes the first pair of that name in place, keeping its position, and appends only when the
// name is new.
void setAttr(Attrs& a, const QString& name, const QString& value)
{
    for (auto& p : a)
        if (p.first == name) {
            p.second = value;
            return;
        }
    a.emplace_back(name, value);
}
// Drops every pair of that name, not only the first.
void removeAttr(Attrs& a, const QString& name)
{
    a.erase(std::remove_if(a.begin(), a.end(), [&](const auto& p) { return p.first == name; }), a.end());
}

// A node of an XML part as read, so that it is written back as it came.
struct XNode {
    // Element nodes use name, attrs and kids; Text and Comment nodes use text only; a Raw node
    // writes nothing.
    enum Kind { Element, Text, Comment, Raw } kind = Element;
    QString name;
    Attrs attrs;
    QString text;
    std::vector<XNode> kids;

    // Matches the qualified name including its prefix, since parts are read with namespace
    // processing off. The pointer is valid only until `kids` changes.
    XNode* child(const QString& n)
    {
        for (auto& k : kids)
            if (k.kind == Element && k.name == n)
                return &k;
        return nullptr;
    }
    const XNode* child(const QString& n) const { return const_cast<XNode*>(this)->child(n); }
    // Joins the text of all descendant text nodes in order and skips comments, so <t>a<b>c</b></t>
    // gives "ac".
    QString innerText() const
    {
        QString t;
        for (const auto& k : kids)
            t += k.kind == Text ? k.text : (k.kind == Element ? k.innerText() : QString());
        return t;
    }
};

// A cell's and a row's position lives in its map key, and "r" is regenerated on writing, so moving
// a row only changes its key.
struct Cell {
    Attrs attrs;  // without "r"
    std::vector<XNode> kids;
};
struct Row {
    Attrs attrs;  // without "r"
    // Keyed by column number, so cells are written back in column order.
    std::map<int, Cell> cells;
};

// Fills `into` until the end tag that closes it, or until the end of input at the top level,
// recursing once per start element. Tokens other than elements, characters and comments are
// dropped, including the XML declaration, which `prolog` keeps separately.
void readChildren(QXmlStreamReader& r, XNode& into)
{
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            XNode n;
            n.name = r.qualifiedName().toString();
            for (const auto& a : r.attributes())
                n.attrs.emplace_back(a.qualifiedName().toString(), a.value().toString());
            // A declaration is added as an xmlns attribute only when no attribute of that name is
            // already listed, so none is written twice.
            for (const auto& ns : r.namespaceDeclarations())
                if (!hasAttr(n.attrs, ns.prefix().isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + ns.prefix().toString()))
                    n.attrs.emplace_back(ns.prefix().isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + ns.prefix().toString(),
                                     ns.namespaceUri().toString());
            readChildren(r, n);
            into.kids.push_back(std::move(n));
        } else if (token == QXmlStreamReader::EndElement) {
            return;
        } else if (token == QXmlStreamReader::Characters) {
            XNode n;
            n.kind = XNode::Text;
            n.text = r.text().toString();
            into.kids.push_back(std::move(n));
        } else if (token == QXmlStreamReader::Comment) {
            XNode n;
            n.kind = XNode::Comment;
            n.text = r.text().toString();
            into.kids.push_back(std::move(n));
        }
    }
}

void writeNode(QXmlStreamWriter& w, const XNode& n)
{
    switch (n.kind) {
    case XNode::Text:
        XmlTree::WriteText(w, n.text);  // a carriage return stays one
        return;
    case XNode::Comment: w.writeComment(n.text); return;
    case XNode::Raw: return;
    case XNode::Element: break;
    }
    // An element without children is written self-closing, so "<a></a>" comes back as "<a/>".
    // Attributes are written right after the start call, before any child, as the writer requires.
    if (n.kids.empty()) {
        w.writeEmptyElement(n.name);
    } else {
        w.writeStartElement(n.name);
    }
    for (const auto& a : n.attrs)
        w.writeAttribute(a.first, a.second);
    if (!n.kids.empty()) {
        for (const auto& k : n.kids)
            writeNode(w, k);
        w.writeEndElement();
    }
}

// The XML declaration and anything else before the root element, kept as the part had it.
QByteArray prolog(const QByteArray& part)
{
    // The declaration is kept only when the part starts with it at byte 0. A part with anything
    // before it, such as a byte-order mark, gets an empty prolog and is written without a
    // declaration.
    const int start = part.indexOf("<?xml");
    if (start != 0)
        return QByteArray();
    const int end = part.indexOf("?>");
    return end < 0 ? QByteArray() : part.left(end + 2) + "\n";
}

// Returns a document node whose kids are the top-level nodes. Throws PrintError naming the part
// when the XML is malformed.
XNode parsePart(const QByteArray& bytes, const QString& what)
{
    QXmlStreamReader r(bytes);
    r.setNamespaceProcessing(false);
    XNode doc;
    readChildren(r, doc);
    if (r.hasError())
        throw PrintError(QStringLiteral("工作簿部件无法读取: ") + what + QStringLiteral(" (") + r.errorString() + QLatin1Char(')'));
    // Whitespace between the declaration and the root is removed, so callers take the root as
    // kids.front().
    doc.kids.erase(std::remove_if(doc.kids.begin(), doc.kids.end(), [](const XNode& n) { return n.kind == XNode::Text; }),
                   doc.kids.end());
    return doc;
}

// A part is saved only when the writer could write every character of it: a part it cut short
// would leave the workbook unreadable from that point on.
void checkWritten(const QXmlStreamWriter& w, const QString& name)
{
    if (w.hasError())
        throw PrintError(QStringLiteral("工作簿部件无法写入: ") + name);
}

// The head bytes come first; each top-level node is then appended through a buffer opened in
// Append mode.
QByteArray writePart(const QByteArray& head, const XNode& doc, const QString& name)
{
    QByteArray out = head;
    QBuffer buffer(&out);
    buffer.open(QIODevice::Append);
    QXmlStreamWriter w(&buffer);
    for (const auto& k : doc.kids)
        writeNode(w, k);
    checkWritten(w, name);
    return out;
}

// Shifts the row numbers of one reference ("B3", "$A$1:$K$1", "2:3", "A:C") for rows inserted
// from row `at` on.
QString shiftRef(const QString& ref, int at, int count)
{
    // Group 1 holds an optional "$", up to three letters and another optional "$"; group 2 holds
    // the row. Text between matches is copied unchanged. Example: shiftRef("$A$1:$K$10", 5, 3)
    // leaves 1 (below 5) and turns 10 into 13, giving "$A$1:$K$13". A whole-row "$2" matches with
    // no letters and shifts the same way.
    static const QRegularExpression cellRe(QStringLiteral("(\\$?[A-Za-z]{0,3}\\$?)(\\d+)"));
    QString out;
    int last = 0;
    auto it = cellRe.globalMatch(ref);
    while (it.hasNext()) {
        const auto m = it.next();
        out += ref.mid(last, m.capturedStart() - last);
        int row = m.captured(2).toInt();
        if (row >= at)
            row += count;
        // A row pushed past the last sheet row is clamped to kMaxRow rather than left out of
        // range.
        out += m.captured(1) + QString::number(std::min(row, kMaxRow));
        last = m.capturedEnd();
    }
    out += ref.mid(last);
    return out;
}

// A defined name's formula ("Sheet1!$A$1:$N$43,Sheet1!$2:$3"): the references after each "!".
QString shiftFormula(const QString& formula, int at, int count)
{
    // Each comma piece keeps its text up to the last "!" and shifts only what follows. A piece
    // without "!" gets bang -1, so the whole piece is shifted.
    QStringList pieces = formula.split(QLatin1Char(','));
    for (QString& p : pieces) {
        const int bang = p.lastIndexOf(QLatin1Char('!'));
        p = p.left(bang + 1) + shiftRef(p.mid(bang + 1), at, count);
    }
    return pieces.join(QLatin1Char(','));
}

// Holds the corners as parsed, without reordering. A single address such as "B3" gives equal
// corners, and ToString always writes both ends, so it comes back as "B3:B3". Parse throws through
// CellAddress::Parse on a bad end.
struct Range {
    int c1, r1, c2, r2;
    static Range Parse(const QString& text)
    {
        const QStringList ends = text.split(QLatin1Char(':'));
        const CellAddress a = CellAddress::Parse(ends.value(0));
        const CellAddress b = ends.size() > 1 ? CellAddress::Parse(ends.value(1)) : a;
        return Range{a.col, a.row, b.col, b.row};
    }
    QString ToString() const
    {
        return CellAddress{c1, r1}.ToString() + QLatin1Char(':') + CellAddress{c2, r2}.ToString();
    }
};

// The children of a worksheet in the order the file format requires them.
const QStringList& worksheetOrder()
{
    // ensureSheetChild ranks a name by its index here, to place a new child before the first
    // existing child that must follow it.
    static const QStringList order{
        QStringLiteral("sheetPr"), QStringLiteral("dimension"), QStringLiteral("sheetViews"),
        QStringLiteral("sheetFormatPr"), QStringLiteral("cols"), QStringLiteral("sheetData"),
        QStringLiteral("sheetCalcPr"), QStringLiteral("sheetProtection"), QStringLiteral("protectedRanges"),
        QStringLiteral("scenarios"), QStringLiteral("autoFilter"), QStringLiteral("sortState"),
        QStringLiteral("dataConsolidate"), QStringLiteral("customSheetViews"), QStringLiteral("mergeCells"),
        QStringLiteral("phoneticPr"), QStringLiteral("conditionalFormatting"), QStringLiteral("dataValidations"),
        QStringLiteral("hyperlinks"), QStringLiteral("printOptions"), QStringLiteral("pageMargins"),
        QStringLiteral("pageSetup"), QStringLiteral("headerFooter"), QStringLiteral("rowBreaks"),
        QStringLiteral("colBreaks"), QStringLiteral("customProperties"), QStringLiteral("cellWatches"),
        QStringLiteral("ignoredErrors"), QStringLiteral("smartTags"), QStringLiteral("drawing"),
        QStringLiteral("legacyDrawing"), QStringLiteral("legacyDrawingHF"), QStringLiteral("picture"),
        QStringLiteral("oleObjects"), QStringLiteral("controls"), QStringLiteral("webPublishItems"),
        QStringLiteral("tableParts"), QStringLiteral("extLst")};
    return order;
}

QString numberText(double v)
{
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 17);
}

}  // namespace

// ---- addresses ---------------------------------------------------------------------------------

int CellAddress::ColumnNumber(const QString& letters)
{
    // Reads the letters as base 26 without a zero digit: "AB" gives 1*26+2 = 28, and "XFD" gives
    // 16384. Empty text, more than three letters, a non-letter or a column above kMaxCol gives 0,
    // which Parse treats as invalid.
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (const QChar c : letters) {
        const QChar u = c.toUpper();
        if (u < QLatin1Char('A') || u > QLatin1Char('Z'))
            return 0;
        n = n * 26 + (u.unicode() - 'A' + 1);
    }
    return n <= kMaxCol ? n : 0;
}

// Subtracts 1 before each step because there is no zero digit. For 28: (27 % 26) = 1 gives 'B',
// then 27 / 26 = 1 gives 'A', so "AB". A column of 0 or less gives "".
QString CellAddress::ColumnName(int col)
{
    QString s;
    while (col > 0) {
        const int m = (col - 1) % 26;
        s.prepend(QChar('A' + m));
        col = (col - 1) / 26;
    }
    return s;
}

CellAddress CellAddress::Parse(const QString& address)
{
    // Accepts one cell with an optional "$" before the column and the row, letters in either case
    // and surrounding blanks. Ranges, sheet prefixes, row 0 and rows past kMaxRow throw.
    static const QRegularExpression re(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})$"));
    const auto m = re.match(address.trimmed());
    CellAddress a;
    if (m.hasMatch()) {
        a.col = ColumnNumber(m.captured(1));
        a.row = m.captured(2).toInt();
    }
    if (a.col < 1 || a.row < 1 || a.row > kMaxRow)
        throw PrintError(QStringLiteral("无效的单元格地址: ") + address);
    return a;
}

// ---- the editor --------------------------------------------------------------------------------

struct WorkbookEditor::Impl {
    // Each part of the package as read, in zip order. PartNames, Part and SaveBytes follow this
    // list.
    struct Entry {
        QString name;
        QByteArray bytes;
        bool changed = false;
    };
    std::vector<Entry> entries;
    QString sheetPart;
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    int sheetIndex = 0;  // localSheetId of the active sheet
    // The sheet part's prolog, written ahead of the regenerated XML.
    QByteArray sheetHead;
    XNode sheet;      // the worksheet part; sheetData's rows live in `rows`
    // readSheetData fills this map and empties sheetData, and sheetBytes writes it back, so every
    // row edit must go through this map.
    std::map<int, Row> rows;
    // The cells (row, column) that hold a text cut to the cell's limit; they move with their rows.
    std::set<std::pair<int, int>> cut;
    // The text of each si in order, so the value of an "s" cell is an index here. SetText writes
    // inline strings and never adds to this list.
    QStringList sharedStrings;
    // Set when a defined name in `workbook` is rewritten. Only then does Part rebuild the workbook
    // part; otherwise its bytes are saved as read.
    bool workbookChanged = false;
    XNode workbook;
    QByteArray workbookHead;

    // nullptr when the package lacks the part. The pointer stays valid until `entries` changes,
    // which only load does.
    Entry* entry(const QString& name)
    {
        for (auto& e : entries)
            if (e.name == name)
                return &e;
        return nullptr;
    }
    // load guarantees this root element exists, and every editing method relies on it.
    XNode& worksheet() { return sheet.kids.front(); }
    XNode* sheetChild(const QString& name)
    {
        for (auto& k : worksheet().kids)
            if (k.kind == XNode::Element && k.name == name)
                return &k;
        return nullptr;
    }
    // The worksheet child of that name, made in its place when missing.
    XNode& ensureSheetChild(const QString& name)
    {
        if (XNode* c = sheetChild(name))
            return *c;
        // The new child goes before the first element ranked after it. Unknown children rank -1
        // and never stop the search, so mergeCells lands after sheetData and before any
        // pageMargins already present. A name missing from the order also ranks -1 and lands
        // before the first known child.
        const int rank = worksheetOrder().indexOf(name);
        auto& kids = worksheet().kids;
        auto at = kids.end();
        for (auto it = kids.begin(); it != kids.end(); ++it) {
            if (it->kind == XNode::Element && worksheetOrder().indexOf(it->name) > rank) {
                at = it;
                break;
            }
        }
        XNode n;
        n.name = name;
        // The insert may move the kids, so earlier pointers into worksheet().kids are stale after
        // this call.
        return *kids.insert(at, n);
    }

    void load(const QByteArray& package);
    void readSheetData();
    QByteArray sheetBytes() const;
    // The style of a cell not yet written: its row's where the row carries one, else its column's,
    // as the spreadsheet gives a value typed into an empty cell. "" for the default style.
    QString inheritedStyle(const CellAddress& a)
    {
        // A row's "s" counts only with customFormat "1"; otherwise the first cols entry covering
        // the column wins. Example: a cols entry with min 2, max 4 and style 7 gives C5 the style
        // "7" when row 5 carries no customFormat.
        const auto r = rows.find(a.row);
        if (r != rows.end() && attr(r->second.attrs, QStringLiteral("customFormat")) == QLatin1String("1"))
            return attr(r->second.attrs, QStringLiteral("s"));
        if (const XNode* cols = sheetChild(QStringLiteral("cols")))
            for (const auto& k : cols->kids)
                if (k.kind == XNode::Element && attr(k.attrs, QStringLiteral("min")).toInt() <= a.col
                    && a.col <= attr(k.attrs, QStringLiteral("max")).toInt())
                    return attr(k.attrs, QStringLiteral("style"));
        return QString();
    }
    Cell& cell(const CellAddress& a)
    {
        // An existing cell is returned as it is. A missing cell, and its row if that is missing
        // too, is created; the row has no attributes and the cell holds only the inherited "s". ""
        // and "0" are left off because both mean the default format.
        if (const auto r = rows.find(a.row); r != rows.end())
            if (const auto c = r->second.cells.find(a.col); c != r->second.cells.end())
                return c->second;
        const QString style = inheritedStyle(a);
        Cell& c = rows[a.row].cells[a.col];
        if (!style.isEmpty() && style != QLatin1String("0"))
            setAttr(c.attrs, QStringLiteral("s"), style);
        return c;
    }
    // The cell formats (cellXfs, by index) whose number format is text ("@").
    std::vector<bool> textStyles;
    void readStyles();
    // Throws through Range::Parse when a stored ref is not a valid range.
    std::vector<Range> merges()
    {
        std::vector<Range> out;
        if (XNode* m = sheetChild(QStringLiteral("mergeCells")))
            for (const auto& k : m->kids)
                if (k.kind == XNode::Element)
                    out.push_back(Range::Parse(attr(k.attrs, QStringLiteral("ref"))));
        return out;
    }
    void setMerges(const std::vector<Range>& list)
    {
        // An empty list removes the mergeCells element instead of leaving an empty one. Otherwise
        // the element is rebuilt, and its previous attributes are replaced by a count equal to the
        // list size.
        if (list.empty()) {
            auto& kids = worksheet().kids;
            kids.erase(std::remove_if(kids.begin(), kids.end(),
                                      [](const XNode& n) { return n.kind == XNode::Element && n.name == QLatin1String("mergeCells"); }),
                       kids.end());
            return;
        }
        XNode& m = ensureSheetChild(QStringLiteral("mergeCells"));
        m.kids.clear();
        for (const Range& r : list) {
            XNode c;
            c.name = QStringLiteral("mergeCell");
            c.attrs.emplace_back(QStringLiteral("ref"), r.ToString());
            m.kids.push_back(c);
        }
        m.attrs = {{QStringLiteral("count"), QString::number(list.size())}};
    }
    std::set<int> breaks()  // rows after which a manual break stands
    {
        std::set<int> out;
        if (XNode* b = sheetChild(QStringLiteral("rowBreaks")))
            for (const auto& k : b->kids)
                if (k.kind == XNode::Element)
                    out.insert(attr(k.attrs, QStringLiteral("id")).toInt());
        return out;
    }
    // A pasted page block is a printed page: a print area of this sheet that holds the source
    // rows a:b grows down to the block's last row, else the pages below it would not print.
    void extendPrintArea(int a, int b, int last)
    {
        // A lazy prefix plus trailing digits: "$N$43" splits into "$N$" and 43. A column end such
        // as "$N" has no trailing digits and is skipped.
        static const QRegularExpression endRe(QStringLiteral("^(.*?)(\\d+)$"));
        XNode* names = workbook.kids.front().child(QStringLiteral("definedNames"));
        if (!names)
            return;
        for (auto& n : names->kids) {
            if (n.kind != XNode::Element || attr(n.attrs, QStringLiteral("name")) != QLatin1String("_xlnm.Print_Area")
                || !hasAttr(n.attrs, QStringLiteral("localSheetId"))
                || attr(n.attrs, QStringLiteral("localSheetId")).toInt() != sheetIndex)
                continue;
            const QString text = n.innerText();
            QStringList pieces = text.split(QLatin1Char(','));
            for (QString& p : pieces) {
                const int bang = p.lastIndexOf(QLatin1Char('!'));
                const QStringList ends = p.mid(bang + 1).split(QLatin1Char(':'));
                if (ends.size() != 2)
                    continue;
                const auto top = endRe.match(ends[0]);
                const auto bottom = endRe.match(ends[1]);
                if (!top.hasMatch() || !bottom.hasMatch())
                    continue;  // whole columns: every row prints already
                const int r1 = top.captured(2).toInt();
                const int r2 = bottom.captured(2).toInt();
                // Example: "Sheet1!$A$1:$N$43" with a=1, b=43 and last=86 passes 1 ≤ 1, 43 ≥ 43
                // and 43 < 86, so it becomes "Sheet1!$A$1:$N$86". Only areas covering the whole
                // source block grow, and none ever shrinks.
                if (r1 <= a && r2 >= b && r2 < last)
                    p = p.left(bang + 1) + ends[0] + QLatin1Char(':') + bottom.captured(1) + QString::number(last);
            }
            const QString grown = pieces.join(QLatin1Char(','));
            if (grown == text)
                continue;
            // The name's children become one text node, and workbookChanged makes Part write the
            // workbook.
            n.kids.clear();
            XNode t;
            t.kind = XNode::Text;
            t.text = grown;
            n.kids.push_back(t);
            workbookChanged = true;
        }
    }
    // Replaces every break with a manual one spanning max 16383, and sets count and
    // manualBreakCount to the list size. An empty list still leaves a rowBreaks element.
    void setBreaks(const std::set<int>& list)
    {
        XNode& b = ensureSheetChild(QStringLiteral("rowBreaks"));
        b.kids.clear();
        for (int id : list) {
            XNode k;
            k.name = QStringLiteral("brk");
            k.attrs = {{QStringLiteral("id"), QString::number(id)}, {QStringLiteral("max"), QStringLiteral("16383")},
                       {QStringLiteral("man"), QStringLiteral("1")}};
            b.kids.push_back(k);
        }
        b.attrs = {{QStringLiteral("count"), QString::number(list.size())},
                   {QStringLiteral("manualBreakCount"), QString::number(list.size())}};
    }
};

void WorkbookEditor::Impl::load(const QByteArray& package)
{
    entries.clear();
    cut.clear();
    // QBuffer needs a non-const array, hence the copy.
    QByteArray copy = package;
    QBuffer buffer(&copy);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        throw PrintError(QStringLiteral("模板不是有效的工作簿 (zip)"));
    // An empty zip yields no entries, so the workbook.xml check below throws.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::ReadOnly))
            throw PrintError(QStringLiteral("工作簿部件无法读取: ") + zip.getCurrentFileName());
        Entry e;
        e.name = zip.getCurrentFileName();
        // A part bigger than any template needs is refused rather than read.
        if (file.usize() > 256LL * 1024 * 1024)
            throw PrintError(QStringLiteral("工作簿部件过大: ") + e.name);
        e.bytes = file.readAll();
        file.close();
        // The error is checked after close as well, so a failure found while finishing the entry
        // is also refused.
        if (file.getZipError() != UNZ_OK)
            throw PrintError(QStringLiteral("工作簿部件无法读取: ") + e.name);
        entries.push_back(std::move(e));
    }
    zip.close();

    // The active sheet: the workbook's active tab, else the first sheet.
    Entry* wb = entry(workbookPart);
    Entry* rels = entry(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!wb || !rels)
        throw PrintError(QStringLiteral("模板不是有效的工作簿 (workbook.xml)"));
    workbook = parsePart(wb->bytes, workbookPart);
    workbookHead = prolog(wb->bytes);
    if (workbook.kids.empty())
        throw PrintError(QStringLiteral("模板不是有效的工作簿 (workbook.xml)"));
    XNode& root = workbook.kids.front();
    int active = 0;
    // A missing activeTab reads as 0, the first sheet.
    if (const XNode* views = root.child(QStringLiteral("bookViews")))
        if (const XNode* view = views->child(QStringLiteral("workbookView")))
            active = attr(view->attrs, QStringLiteral("activeTab")).toInt();
    const XNode* sheets = root.child(QStringLiteral("sheets"));
    std::vector<const XNode*> list;
    if (sheets)
        for (const auto& k : sheets->kids)
            if (k.kind == XNode::Element && k.name == QLatin1String("sheet"))
                list.push_back(&k);
    if (list.empty())
        throw PrintError(QStringLiteral("模板不是有效的工作簿 (没有工作表)"));
    // activeTab counts sheet elements in order, and a value out of range falls back to the first
    // sheet. sheetIndex is later compared with the localSheetId of defined names.
    if (active < 0 || active >= int(list.size()))
        active = 0;
    sheetIndex = active;
    const QString rid = attr(list[size_t(active)]->attrs, QStringLiteral("r:id"));
    const XNode relsDoc = parsePart(rels->bytes, rels->name);
    QString target;
    if (!relsDoc.kids.empty())
        for (const auto& k : relsDoc.kids.front().kids)
            if (k.kind == XNode::Element && attr(k.attrs, QStringLiteral("Id")) == rid)
                target = attr(k.attrs, QStringLiteral("Target"));
    // A relation target is relative to "xl/" unless it starts with "/": "worksheets/sheet1.xml"
    // gives "xl/worksheets/sheet1.xml", and "/xl/worksheets/sheet2.xml" gives
    // "xl/worksheets/sheet2.xml". When several relations share the Id, the last one wins.
    sheetPart = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
    Entry* sh = entry(sheetPart);
    if (target.isEmpty() || !sh)
        throw PrintError(QStringLiteral("模板不是有效的工作簿 (工作表)"));
    sheet = parsePart(sh->bytes, sheetPart);
    sheetHead = prolog(sh->bytes);
    // readSheetData dereferences sheetData without a check, so its absence is refused here.
    if (sheet.kids.empty() || !sheet.kids.front().child(QStringLiteral("sheetData")))
        throw PrintError(QStringLiteral("模板不是有效的工作簿 (sheetData)"));
    readSheetData();

    // Both parts are optional: without styles no cell reads as text, and without shared strings
    // every "s" cell value is empty.
    readStyles();
    if (Entry* sst = entry(QStringLiteral("xl/sharedStrings.xml"))) {
        const XNode doc = parsePart(sst->bytes, sst->name);
        if (!doc.kids.empty())
            for (const auto& si : doc.kids.front().kids)
                if (si.kind == XNode::Element && si.name == QLatin1String("si")) {
                    // Rich text runs join; phonetic runs are not part of the value.
                    QString t;
                    for (const auto& k : si.kids) {
                        if (k.kind != XNode::Element)
                            continue;
                        if (k.name == QLatin1String("t"))
                            t += k.innerText();
                        else if (k.name == QLatin1String("r"))
                            if (const XNode* rt = k.child(QStringLiteral("t")))
                                t += rt->innerText();
                    }
                    // Every si gets one entry, even an empty one, so indexes stay aligned with the
                    // values of "s" cells.
                    sharedStrings << t;
                }
    }
}

// textStyles[i] is true when the i-th xf of cellXfs uses format 49 or a numFmt whose code is "@".
// Example: numFmt 164 with code "@" and xf 3 with numFmtId 164 make textStyles[3] true. A missing
// part or cellXfs leaves the vector empty.
void WorkbookEditor::Impl::readStyles()
{
    textStyles.clear();
    const Entry* styles = entry(QStringLiteral("xl/styles.xml"));
    if (!styles)
        return;
    const XNode doc = parsePart(styles->bytes, styles->name);
    if (doc.kids.empty())
        return;
    const XNode& root = doc.kids.front();
    std::set<int> textFormats{49};  // the built-in "@"
    if (const XNode* formats = root.child(QStringLiteral("numFmts")))
        for (const auto& f : formats->kids)
            if (f.kind == XNode::Element && attr(f.attrs, QStringLiteral("formatCode")) == QLatin1String("@"))
                textFormats.insert(attr(f.attrs, QStringLiteral("numFmtId")).toInt());
    if (const XNode* xfs = root.child(QStringLiteral("cellXfs")))
        for (const auto& xf : xfs->kids)
            if (xf.kind == XNode::Element && xf.name == QLatin1String("xf"))
                textStyles.push_back(textFormats.count(attr(xf.attrs, QStringLiteral("numFmtId")).toInt()) > 0);
}

// A row without "r" follows the previous one (after r="5" it becomes 6), and a cell without "r"
// takes the previous column plus 1, starting at A. Throws on a row outside 1..kMaxRow or a bad
// cell reference.
void WorkbookEditor::Impl::readSheetData()
{
    rows.clear();
    XNode* data = sheetChild(QStringLiteral("sheetData"));
    int lastRow = 0;
    for (auto& rowNode : data->kids) {
        if (rowNode.kind != XNode::Element || rowNode.name != QLatin1String("row"))
            continue;
        const int r = hasAttr(rowNode.attrs, QStringLiteral("r")) ? attr(rowNode.attrs, QStringLiteral("r")).toInt() : lastRow + 1;
        if (r < 1 || r > kMaxRow)
            throw PrintError(QStringLiteral("工作表行号无效: ") + QString::number(r));
        lastRow = r;
        Row& row = rows[r];
        row.attrs = rowNode.attrs;
        removeAttr(row.attrs, QStringLiteral("r"));
        int lastCol = 0;
        for (auto& c : rowNode.kids) {
            if (c.kind != XNode::Element || c.name != QLatin1String("c"))
                continue;
            const int col = hasAttr(c.attrs, QStringLiteral("r")) ? CellAddress::Parse(attr(c.attrs, QStringLiteral("r"))).col : lastCol + 1;
            lastCol = col;
            Cell& cell = row.cells[col];
            // Attributes and element children are moved out of the tree, and the whitespace
            // between them is dropped.
            cell.attrs = std::move(c.attrs);
            removeAttr(cell.attrs, QStringLiteral("r"));
            for (auto& k : c.kids)
                if (k.kind == XNode::Element)
                    cell.kids.push_back(std::move(k));
        }
    }
    // sheetData keeps its own attributes but loses its moved-from children; sheetBytes writes the
    // map in their place.
    data->kids.clear();
}

// The root is written by hand rather than through writeNode, so sheetData's content comes from
// `rows`. Every row is written with an explicit "r" first, even one with no cells, and every cell
// gets a regenerated "r".
QByteArray WorkbookEditor::Impl::sheetBytes() const
{
    QByteArray out = sheetHead;
    QBuffer buffer(&out);
    buffer.open(QIODevice::Append);
    QXmlStreamWriter w(&buffer);
    const XNode& ws = sheet.kids.front();
    w.writeStartElement(ws.name);
    for (const auto& a : ws.attrs)
        w.writeAttribute(a.first, a.second);
    for (const auto& k : ws.kids) {
        if (k.kind != XNode::Element || k.name != QLatin1String("sheetData")) {
            writeNode(w, k);
            continue;
        }
        w.writeStartElement(k.name);
        for (const auto& a : k.attrs)
            w.writeAttribute(a.first, a.second);
        for (const auto& [r, row] : rows) {
            w.writeStartElement(QStringLiteral("row"));
            w.writeAttribute(QStringLiteral("r"), QString::number(r));
            for (const auto& a : row.attrs)
                w.writeAttribute(a.first, a.second);
            for (const auto& [col, cell] : row.cells) {
                if (cell.kids.empty())
                    w.writeEmptyElement(QStringLiteral("c"));
                else
                    w.writeStartElement(QStringLiteral("c"));
                w.writeAttribute(QStringLiteral("r"), CellAddress{col, r}.ToString());
                for (const auto& a : cell.attrs)
                    w.writeAttribute(a.first, a.second);
                if (!cell.kids.empty()) {
                    for (const auto& n : cell.kids)
                        writeNode(w, n);
                    w.writeEndElement();
                }
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    checkWritten(w, sheetPart);
    return out;
}

WorkbookEditor::WorkbookEditor() : d(std::make_unique<Impl>()) {}
WorkbookEditor::~WorkbookEditor() = default;

// Reads the whole file into memory; load then replaces any earlier state.
void WorkbookEditor::Open(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw PrintError(QStringLiteral("无法打开工作簿: ") + path);
    OpenBytes(f.readAll());
}

void WorkbookEditor::OpenBytes(const QByteArray& package) { d->load(package); }

// XlsxText::ForCell returns the text to store and whether it was cut to the cell's limit, and the
// cut mark follows this cell either way.
void WorkbookEditor::SetText(const QString& address, const QString& text)
{
    const CellAddress a = CellAddress::Parse(address);
    bool cut = false;
    const QString written = XlsxText::ForCell(text, false, &cut);
    if (cut)
        d->cut.insert({a.row, a.col});
    else if (!d->cut.empty())
        d->cut.erase({a.row, a.col});
    Cell& c = d->cell(a);
    // An inline string needs no shared string entry. The cell's "s" stays, so its formatting is
    // kept.
    setAttr(c.attrs, QStringLiteral("t"), QStringLiteral("inlineStr"));
    XNode t;
    t.name = QStringLiteral("t");
    if (!written.isEmpty()
        && (written.front().isSpace() || written.back().isSpace() || written.contains(QLatin1Char('\n'))))
        t.attrs.emplace_back(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    XNode value;
    value.kind = XNode::Text;
    value.text = written;
    t.kids.push_back(std::move(value));
    XNode is;
    is.name = QStringLiteral("is");
    is.kids.push_back(std::move(t));
    // Any previous value, formula or inline string is replaced by this one.
    c.kids.clear();
    c.kids.push_back(std::move(is));
}

void WorkbookEditor::SetNumber(const QString& address, double value)
{
    const CellAddress a = CellAddress::Parse(address);
    if (!d->cut.empty())
        d->cut.erase({a.row, a.col});
    Cell& c = d->cell(a);
    // Without "t" the cell takes the default numeric type.
    removeAttr(c.attrs, QStringLiteral("t"));
    XNode v;
    v.name = QStringLiteral("v");
    XNode text;
    text.kind = XNode::Text;
    text.text = numberText(value);
    v.kids.push_back(std::move(text));
    c.kids.clear();
    c.kids.push_back(std::move(v));
}

// Throws for a bad address, as Parse does.
int WorkbookEditor::RowOf(const QString& address) { return CellAddress::Parse(address).row; }

// Copies rows a..b, which stay in place, so they start at row r, overwriting the destination.
// Example: a=5, b=10, r=20 gives count 6 and destination 20..25, so row 7 lands on 22. The whole
// destination is erased first, so a row missing from the source leaves its destination row missing
// too.
void WorkbookEditor::CopyRows(int a, int b, int r, bool pageBreak)
{
    // qint64 keeps the sum from overflowing, and the last destination row must not pass kMaxRow.
    if (a < 1 || b < a || r < 1 || b > kMaxRow || qint64(r) + (b - a) > kMaxRow)
        throw PrintError(QStringLiteral("无效的行范围: %1:%2 -> %3").arg(a).arg(b).arg(r));
    const int count = b - a + 1;
    // The source rows first: the destination may overlap them.
    std::vector<std::pair<int, Row>> source;
    for (auto it = d->rows.lower_bound(a); it != d->rows.end() && it->first <= b; ++it)
        source.emplace_back(it->first - a, it->second);
    d->rows.erase(d->rows.lower_bound(r), d->rows.upper_bound(r + count - 1));
    for (auto& [offset, row] : source)
        d->rows[r + offset] = std::move(row);
    if (!d->cut.empty()) {
        std::vector<std::pair<int, int>> copiedCut;
        // Cut marks copy with the same offsets, after the destination's own marks are cleared.
        for (auto it = d->cut.lower_bound({a, 0}); it != d->cut.end() && it->first <= b; ++it)
            copiedCut.emplace_back(it->first - a + r, it->second);
        d->cut.erase(d->cut.lower_bound({r, 0}), d->cut.lower_bound({r + count, 0}));
        d->cut.insert(copiedCut.begin(), copiedCut.end());
    }

    std::vector<Range> merges = d->merges();
    std::vector<Range> kept;
    std::vector<Range> copied;
    // Only merges lying wholly inside the source are copied; with a=5 and r=20, A5:C6 becomes
    // A20:C21. A merge only partly in the source is not copied.
    for (const Range& m : merges) {
        if (m.r1 >= a && m.r2 <= b)
            copied.push_back(Range{m.c1, m.r1 - a + r, m.c2, m.r2 - a + r});
        // Merges the destination rows held go with those rows.
        if (!(m.r2 >= r && m.r1 <= r + count - 1))
            kept.push_back(m);
    }
    kept.insert(kept.end(), copied.begin(), copied.end());
    d->setMerges(kept);
    // The break after row r-1 makes the block start a page. With r=1 there is no row above, so no
    // break is added.
    if (pageBreak && r > 1) {
        std::set<int> br = d->breaks();
        br.insert(r - 1);
        d->setBreaks(br);
    }
    // The print area grows even when r is 1.
    if (pageBreak)
        d->extendPrintArea(a, b, r + count - 1);
}

// The rows from a onwards move down by count. The new rows a..b are not created; they are simply
// absent until written.
void WorkbookEditor::InsertRows(int a, int b)
{
    if (a < 1 || b < a || b > kMaxRow)
        throw PrintError(QStringLiteral("无效的行范围: %1:%2").arg(a).arg(b));
    const int count = b - a + 1;
    // Checked only when some row actually moves. Example: with a last row of 1048570, inserting 10
    // rows at or above it throws.
    if (!d->rows.empty() && d->rows.rbegin()->first >= a && qint64(d->rows.rbegin()->first) + count > kMaxRow)
        throw PrintError(QStringLiteral("行数超出工作表的范围: %1").arg(qint64(d->rows.rbegin()->first) + count));
    std::map<int, Row> moved;
    // The moved keys are at least a+count and the remaining keys are below a, so merging the maps
    // never collides.
    for (auto it = d->rows.lower_bound(a); it != d->rows.end();)
        moved.emplace(it->first + count, std::move(it->second)), it = d->rows.erase(it);
    d->rows.merge(moved);
    if (!d->cut.empty()) {
        std::set<std::pair<int, int>> shifted;
        for (const auto& [row, col] : d->cut)
            shifted.insert({row >= a ? row + count : row, col});
        d->cut.swap(shifted);
    }

    std::vector<Range> merges = d->merges();
    // A merge starting at or below a moves, and one spanning a grows. With 2 rows inserted at 5,
    // A3:B6 becomes A3:B8.
    for (Range& m : merges) {
        if (m.r1 >= a)
            m.r1 += count;
        if (m.r2 >= a)
            m.r2 += count;
    }
    if (!merges.empty())
        d->setMerges(merges);
    // Breaks shift only when a rowBreaks element exists, so inserting never creates one. A break
    // at a-1 stays, keeping it above the new rows.
    if (d->sheetChild(QStringLiteral("rowBreaks"))) {
        std::set<int> br;
        for (int id : d->breaks())
            br.insert(id >= a ? id + count : id);
        d->setBreaks(br);
    }
    auto shiftAttr = [&](XNode& n, const QString& name) {
        if (hasAttr(n.attrs, name))
            setAttr(n.attrs, name, shiftRef(attr(n.attrs, name), a, count));
    };
    // The refs of dimension, conditionalFormatting, dataValidations and hyperlinks shift the same
    // way; shiftAttr skips attributes that are absent.
    for (auto& k : d->worksheet().kids) {
        if (k.kind != XNode::Element)
            continue;
        if (k.name == QLatin1String("dimension"))
            shiftAttr(k, QStringLiteral("ref"));
        else if (k.name == QLatin1String("conditionalFormatting"))
            shiftAttr(k, QStringLiteral("sqref"));
        else if (k.name == QLatin1String("dataValidations") || k.name == QLatin1String("hyperlinks"))
            for (auto& c : k.kids)
                if (c.kind == XNode::Element) {
                    shiftAttr(c, QStringLiteral("sqref"));
                    shiftAttr(c, QStringLiteral("ref"));
                }
    }
    // The print area and the print titles of this sheet.
    XNode& root = d->workbook.kids.front();
    // Every defined name scoped to this sheet shifts, not only the print area and titles.
    // Workbook-scope names, which lack localSheetId, are left untouched.
    if (XNode* names = root.child(QStringLiteral("definedNames"))) {
        for (auto& n : names->kids) {
            if (n.kind != XNode::Element || attr(n.attrs, QStringLiteral("localSheetId")).toInt() != d->sheetIndex
                || !hasAttr(n.attrs, QStringLiteral("localSheetId")))
                continue;
            const QString text = n.innerText();
            const QString shifted = shiftFormula(text, a, count);
            if (shifted != text) {
                n.kids.clear();
                XNode t;
                t.kind = XNode::Text;
                t.text = shifted;
                n.kids.push_back(t);
                d->workbookChanged = true;
            }
        }
    }
}

// Clears the values of rows a..b, keeping the cells, their styles and the row attributes; dropping
// "t" leaves no stale type. When a > b nothing changes.
void WorkbookEditor::ClearContents(int a, int b)
{
    if (!d->cut.empty() && a <= b)
        d->cut.erase(d->cut.lower_bound({a, 0}), d->cut.lower_bound({b + 1, 0}));
    for (auto it = d->rows.lower_bound(a); it != d->rows.end() && it->first <= b; ++it)
        for (auto& [col, cell] : it->second.cells) {
            Q_UNUSED(col);
            cell.kids.clear();
            removeAttr(cell.attrs, QStringLiteral("t"));
        }
}

void WorkbookEditor::SelectA1()
{
    // Works on the first sheetView, creating sheetViews and a sheetView with workbookViewId 0 when
    // missing. Every selection in that view, one per pane, is set to A1, and one is added when
    // there is none.
    XNode& views = d->ensureSheetChild(QStringLiteral("sheetViews"));
    XNode* view = views.child(QStringLiteral("sheetView"));
    if (!view) {
        XNode v;
        v.name = QStringLiteral("sheetView");
        v.attrs = {{QStringLiteral("workbookViewId"), QStringLiteral("0")}};
        views.kids.push_back(v);
        view = &views.kids.back();
    }
    bool any = false;
    for (auto& k : view->kids)
        if (k.kind == XNode::Element && k.name == QLatin1String("selection")) {
            setAttr(k.attrs, QStringLiteral("activeCell"), QStringLiteral("A1"));
            setAttr(k.attrs, QStringLiteral("sqref"), QStringLiteral("A1"));
            any = true;
        }
    if (!any) {
        XNode s;
        s.name = QStringLiteral("selection");
        s.attrs = {{QStringLiteral("activeCell"), QStringLiteral("A1")}, {QStringLiteral("sqref"), QStringLiteral("A1")}};
        view->kids.push_back(s);
    }
}

QString WorkbookEditor::PasswordHash(const QString& password)
{
    // toLatin1 turns characters outside Latin-1 into '?'. Only the first 255 bytes are hashed, but
    // the full byte count is XORed in afterwards.
    const QByteArray bytes = password.toLatin1();
    quint32 hash = 0;
    for (int i = 0; i < bytes.size() && i < 255; ++i) {
        // Each character rotated left within 15 bits by its place (1 for the first).
        quint32 letter = quint8(bytes[i]);
        for (int k = 0; k <= i % 15; ++k)
            letter = ((letter << 1) & 0x7fff) | (letter >> 14);
        hash ^= letter;
    }
    // Example for "A" (65): one rotation gives 130 (0x82), XOR with the length 1 gives 0x83, and
    // XOR with 0xCE4B gives 0xCEC8, written "CEC8". The result is always four uppercase hex
    // digits.
    hash ^= quint32(bytes.size());
    hash ^= 0xCE4B;
    return QStringLiteral("%1").arg(hash & 0xffff, 4, 16, QLatin1Char('0')).toUpper();
}

void WorkbookEditor::Protect(const QString& password)
{
    // Replaces all earlier protection attributes and children. An empty password protects the
    // sheet without a password attribute.
    XNode& p = d->ensureSheetChild(QStringLiteral("sheetProtection"));
    p.kids.clear();
    p.attrs.clear();
    if (!password.isEmpty())
        p.attrs.emplace_back(QStringLiteral("password"), PasswordHash(password));
    p.attrs.emplace_back(QStringLiteral("sheet"), QStringLiteral("1"));
    p.attrs.emplace_back(QStringLiteral("objects"), QStringLiteral("1"));
}

// The sheet is rebuilt on every call, the workbook only after a change, and other parts are
// returned as read. An unknown name gives an empty array. Can throw through checkWritten.
QByteArray WorkbookEditor::Part(const QString& name) const
{
    if (name == d->sheetPart)
        return d->sheetBytes();
    if (name == d->workbookPart && d->workbookChanged)
        return writePart(d->workbookHead, d->workbook, name);
    for (const auto& e : d->entries)
        if (e.name == name)
            return e.bytes;
    return QByteArray();
}

QStringList WorkbookEditor::PartNames() const
{
    QStringList n;
    for (const auto& e : d->entries)
        n << e.name;
    return n;
}

// Writes every part in the order read, deflated at level 1, with the same permissions for all.
// Every write, entry close and the final close is checked, and any failure throws instead of
// returning a partial package.
QByteArray WorkbookEditor::SaveBytes() const
{
    QByteArray out;
    QBuffer buffer(&out);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate))
        throw PrintError(QStringLiteral("工作簿无法保存"));
    for (const auto& e : d->entries) {
        QuaZipFile file(&zip);
        QuaZipNewInfo info(e.name);
        info.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, 1))
            throw PrintError(QStringLiteral("工作簿无法保存: ") + e.name);
        const QByteArray bytes = Part(e.name);
        if (file.write(bytes) != bytes.size())
            throw PrintError(QStringLiteral("工作簿无法保存: ") + e.name);
        file.close();
        if (file.getZipError() != ZIP_OK)
            throw PrintError(QStringLiteral("工作簿无法保存: ") + e.name);
    }
    zip.close();
    if (zip.getZipError() != ZIP_OK)
        throw PrintError(QStringLiteral("工作簿无法保存"));
    return out;
}

void WorkbookEditor::Save(const QString& path) const
{
    const QByteArray bytes = SaveBytes();
    QSaveFile out(path);
    // QSaveFile writes to a temporary file and replaces `path` only on commit, so a failed save
    // leaves the earlier file as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw PrintError(out.errorString() + QStringLiteral(": ") + path);
}

// The first "is" or "v" child decides the value; any "f" child is skipped. An inline string joins
// its t and r runs. An "s" cell takes the shared string at its index, and an index out of range
// gives "". "str" values are unescaped, and other types return the raw v text. A missing cell
// gives "".
QString WorkbookEditor::Value(const QString& address) const
{
    const CellAddress a = CellAddress::Parse(address);
    const auto r = d->rows.find(a.row);
    if (r == d->rows.end())
        return QString();
    const auto c = r->second.cells.find(a.col);
    if (c == r->second.cells.end())
        return QString();
    const Cell& cell = c->second;
    const QString type = attr(cell.attrs, QStringLiteral("t"));
    for (const auto& k : cell.kids) {
        if (k.name == QLatin1String("is")) {
            QString t;
            for (const auto& part : k.kids)
                if (part.kind == XNode::Element && part.name == QLatin1String("t"))
                    t += part.innerText();
                else if (part.kind == XNode::Element && part.name == QLatin1String("r"))
                    if (const XNode* rt = part.child(QStringLiteral("t")))
                        t += rt->innerText();
            return XlsxText::Unescape(t);
        }
        if (k.name == QLatin1String("v")) {
            const QString v = k.innerText();
            if (type == QLatin1String("s"))
                return XlsxText::Unescape(d->sharedStrings.value(v.toInt()));
            return type == QLatin1String("str") ? XlsxText::Unescape(v) : v;
        }
    }
    return QString();
}

// Looks only at a written cell's own "s". An unwritten cell gives 0 even when its row or column
// carries a style, unlike IsTextCell.
int WorkbookEditor::StyleOf(const QString& address) const
{
    const CellAddress a = CellAddress::Parse(address);
    const auto r = d->rows.find(a.row);
    if (r == d->rows.end())
        return 0;
    const auto c = r->second.cells.find(a.col);
    return c == r->second.cells.end() ? 0 : attr(c->second.attrs, QStringLiteral("s")).toInt();
}

// Uses a written cell's "s" (absent reads as 0), else the style the cell would inherit. An index
// outside textStyles gives false. Example: s="3" with textStyles[3] true gives true.
bool WorkbookEditor::IsTextCell(const QString& address) const
{
    const CellAddress a = CellAddress::Parse(address);
    QString style;
    bool written = false;
    if (const auto r = d->rows.find(a.row); r != d->rows.end())
        if (const auto c = r->second.cells.find(a.col); c != r->second.cells.end()) {
            style = attr(c->second.attrs, QStringLiteral("s"));
            written = true;
        }
    if (!written)
        style = d->inheritedStyle(a);
    const int index = style.toInt();
    return index >= 0 && size_t(index) < d->textStyles.size() && d->textStyles[size_t(index)];
}

double WorkbookEditor::RowHeight(int row) const
{
    const auto r = d->rows.find(row);
    // 0 when the row is absent or has no "ht".
    return r == d->rows.end() ? 0 : attr(r->second.attrs, QStringLiteral("ht")).toDouble();
}

QStringList WorkbookEditor::Merges() const
{
    QStringList out;
    for (const Range& r : d->merges())
        out << r.ToString();
    return out;
}

QList<int> WorkbookEditor::RowBreaks() const
{
    QList<int> out;
    // id+1 is the first row of the page after each break, so a break after row 43 reports 44.
    for (int id : d->breaks())
        out << id + 1;
    return out;
}

QString WorkbookEditor::SheetPart() const { return d->sheetPart; }

QList<CellAddress> WorkbookEditor::CutCells() const
{
    QList<CellAddress> out;
    // The set orders (row, column) pairs, so cells come row by row, then by column.
    for (const auto& [row, col] : d->cut)
        out.append(CellAddress{col, row});
    return out;
}

// Counts rows that hold no cells too; 0 when the sheet has no rows.
int WorkbookEditor::LastRow() const { return d->rows.empty() ? 0 : d->rows.rbegin()->first; }
