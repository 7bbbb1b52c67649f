/*
 * Defines the harness the reliability suites run every report through. The abstract ReportWindow
 * is what a test drives: Find runs a search, and Listed, Exported and Printed read back what that
 * search produced. Expected, FastCells and LiteralCells give the rows to compare them with.
 * ScratchWindow implements the reading side once over a report's scratch rows, and LedgerWindow,
 * BillListWindow, DetailWindow and SumWindow each add that report's search, rebuild and literal
 * filtering. Reports() lists each report with its filter boxes, sample searches, print columns and
 * a factory for its window. SuiteFiles generates the database once and copies it into a fresh
 * program folder per test function, and pointAt and writeTemplate prepare a started program's
 * folder.
 */
#pragma once
// The reports on a generated database (1,000 goods, 20,000 approved bill rows over two years), as
// the reliability suites drive them: a window of each report on a report connection of its own,
// its pages, export and print read alike, and the literal form its rows are compared with. Each
// report joins with one entry in Reports(). Included by one test program each
// (tst_report_reliability, tst_report_filters).
#include "BillWriter.h"
#include "DetailLiteral.h"
#include "HeadLiteral.h"
#include "LedgerLiteral.h"
#include "ProcessFuntion.h"
#include "ReportConnection.h"
#include "ReportDbGenerator.h"
#include "SumLiteral.h"
#include "TestSupport.h"
#include "VbFormat.h"
#include "dal_rpt_billHead.h"
#include "dal_rpt_ckDetail.h"
#include "dal_rpt_rkDetail.h"
#include "dal_rpt_stock.h"
#include "dal_rpt_sum.h"
#include "m_SysVar.h"
#include "m_user.h"
#include "sqlHelper.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace ReliabilitySuite {

using namespace TestSupport;

// generate() compares the generated file's approved row count with this size's rows figure, so
// changing it changes what every suite reads.
const ReportDbGenerator::Size kFileSize{1000, 20000, 40};
// writeTemplate writes this name into the program folder, and every Printed asks the data layer to
// print with the same name, so the two must agree.
const QString kTemplate = QStringLiteral("rel_report");

using Filters = QHash<QString, QString>;  // a filter box's name -> the text typed into it

// One search of a report: the account list and the filter texts.
struct Search {
    // A comma list of account ids, written in Reports() with a trailing ",0", for example
    // "4,11,0"; tagOf turns it into the pickers' tag form.
    QString accounts;
    // Keys are box names such as "type", "partner", "keyword", "goodsType" or "goodsCode"; "zero"
    // set to "1" keeps the items whose total is zero.
    Filters filters;
};

// A report window as the suite drives it, on a report connection of its own.
class ReportWindow {
public:
    // Windows are owned through the unique_ptr that Report::open returns, so they are deleted
    // through this base.
    virtual ~ReportWindow() = default;
    // The screen's search; the engine's text when it failed, else empty.
    virtual QString Find(const Search& search) = 0;
    // The last search's rows as its pages show them, as its export writes them and as its print
    // gets them, each row the same few fields joined; the order is the test's own.
    virtual QStringList Listed() = 0;
    // In ScratchWindow all three read the condition kept from the last Find, so they must follow a
    // Find to mean anything.
    virtual QStringList Exported() = 0;
    virtual QStringList Printed() = 0;
    // The same fields of the rows the test itself finds literally matching the search (the
    // literal form is computed once per account list: the bills must not change meanwhile).
    virtual QStringList Expected(const Search& search) = 0;
    // The rebuild alone, as a search begins.
    virtual bool Rebuild(const QString& accounts) = 0;
    // Every cell of every row, after a rebuild (fast) and by the literal form, ordered alike.
    virtual QStringList FastCells(const QString& accounts) = 0;
    // SumWindow sorts both its fast and literal cell lists, so for the summaries only the set of
    // rows is compared, not their order.
    virtual QStringList LiteralCells(const QString& accounts) = 0;
};

// One entry of Reports(): everything a suite needs to open, search, print and stress one report.
struct Report {
    // Both the data row name in reports_data and the key reportNamed searches by; reportNamed
    // returns the first match, so names must differ.
    QString name;
    QStringList textBoxes;       // the filter boxes and typed combos a user types into
    QList<Search> searches;      // what the two searching programs take turns with
    // Built by printColumns from the same fields the window lists, so a printed row lines up cell
    // for cell with a listed one.
    QString printTemplate;       // the DataCols of the suite's print template
    // Each call builds a new window with its own literal connection and its own cache of literal
    // rows.
    std::function<std::unique_ptr<ReportWindow>()> open;
    // Reports() lowers this to 20 for the bill lists and summaries and to 10 for the detail lists;
    // the ledger keeps 50.
    int rounds = 50;             // the rounds of each searching program
    // Set for the ledger, the stock-in detail list and the stock-in summary; the others keep
    // false.
    bool rebuiltBesideSaves = false;  // one of the reports rebuilt beside saves and killed in the middle
};

// SQLite's LIKE over texts: % any run, _ any one character, ASCII letters in either case.
inline bool likeMatches(const QString& text, const QString& pattern)
{
    // Translates the LIKE pattern into an anchored regular expression: "%" becomes ".*", "_"
    // becomes ".", and every other character is lowered and escaped, so "%A0%" becomes ".*a0.*".
    QString re;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('%'))
            re += QStringLiteral(".*");
        else if (c == QLatin1Char('_'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(c).toLower());
    }
    // Only ASCII letters are lowered in the text; other characters must match exactly.
    QString lowered;
    for (const QChar c : text)
        lowered += c.unicode() < 0x80 ? c.toLower() : c;
    // Anchoring makes the whole text match, as LIKE does, and DotMatchesEverything lets "%" and
    // "_" also cover line breaks.
    return QRegularExpression(QRegularExpression::anchoredPattern(re), QRegularExpression::DotMatchesEverythingOption)
        .match(lowered)
        .hasMatch();
}

// The equality counterpart of likeMatches, used by LiteralRow::exact: ASCII letters compare in
// either case, every other character exactly, so "A00" equals "a00".
inline bool equalsNoCase(const QString& a, const QString& b)
{
    // Texts of different lengths can never be equal, and checking this first keeps the index
    // within both strings.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QChar x = a[i].unicode() < 0x80 ? a[i].toLower() : a[i];
        const QChar y = b[i].unicode() < 0x80 ? b[i].toLower() : b[i];
        if (x != y)
            return false;
    }
    return true;
}

// The print rows of a node: each DataRow's cells joined.
inline QStringList nodeRows(const DataRecordNode& node)
{
    QStringList rows;
    // A null node, when the print call found nothing, gives an empty list rather than a failure.
    if (node.IsNothing())
        return rows;
    // Each child of the record's root is one data row and each of its children one cell; the cells
    // are joined with '|', as Listed and Exported do, so the three lists compare directly.
    const QDomDocument record = DomOf(node.Element());
    for (QDomElement row = record.documentElement().firstChildElement(); !row.isNull(); row = row.nextSiblingElement()) {
        QStringList cells;
        for (QDomElement c = row.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            cells << c.text();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Takes its argument by value and returns the sorted copy, leaving the caller's list untouched.
inline QStringList sorted(QStringList rows)
{
    rows.sort();
    return rows;
}

// A literal row of a recordset, its fields by name (or by their place in `names` when given).
struct LiteralRow {
    // A reference only: the recordset must outlive the row, which literalMatches ensures by
    // building rows inside its loop.
    const Recordset& rs;
    int r;
    // SumWindow passes its direction's fullColumns here, so fields are found by their place in
    // that column order instead of by the recordset's own field names.
    const QStringList* names = nullptr;

    int index(const QString& f) const { return names ? int(names->indexOf(f)) : rs.FieldIndex(f); }
    QVariant value(const QString& f) const { return rs.Value(r, index(f)); }
    // Uses the same VbFormat::ValueText conversion as Listed and Exported, so literal and report
    // cells only differ when their values differ.
    QString text(const QString& f) const { return VbFormat::ValueText(value(f)); }
    // A box matching a field by its whole name: a blank box matches every row.
    bool exact(const QString& box, const QString& f) const
    {
        // A Null field never equals a non-blank box, because the isNull check stops before the
        // text comparison.
        return ProcessFuntion::IsBlank(box) || (!value(f).isNull() && equalsNoCase(text(f), box));
    }
    // A box matching a field by any part: a blank box matches every row, a Null field none.
    bool part(const QString& box, const QString& f) const
    {
        // The box is wrapped in "%", so "1" matches any text containing a 1; any "%" or "_" typed
        // in the box still acts as a wildcard.
        return ProcessFuntion::IsBlank(box)
               || (!value(f).isNull() && likeMatches(text(f), QLatin1Char('%') + box + QLatin1Char('%')));
    }
    // A box matching any part of the fields joined, a Null field read as empty.
    bool joined(const QString& box, const QStringList& fields) const
    {
        // A blank box keeps every row without reading a single field.
        if (ProcessFuntion::IsBlank(box))
            return true;
        // The fields are joined without a separator, so a keyword can match across two fields:
        // "ab" matches fields "xa" and "by".
        QString all;
        for (const QString& f : fields)
            all += text(f);
        return likeMatches(all, QLatin1Char('%') + box + QLatin1Char('%'));
    }
    // Produces the row in the same '|'-joined shape as Listed, which is what Expected returns.
    QString cells(const QStringList& fields) const
    {
        QStringList out;
        for (const QString& f : fields)
            out << text(f);
        return out.join(QLatin1Char('|'));
    }
};

// "3,4,0" as an account picker's tag: "3,4,".
inline QString tagOf(const QString& accounts)
{
    // Chopping one character removes only the final "0" and keeps its comma, so "3,0" becomes
    // "3,"; a list not ending in ",0", such as "0" alone, stays as it is.
    QString tag = accounts;
    if (tag.endsWith(QStringLiteral(",0")))
        tag.chop(1);
    return tag;
}

// A window over a report's scratch rows: its pages, its export and its print read alike for every
// report; the report gives its search, its rebuild and its literal form.
class ScratchWindow : public ReportWindow {
public:
    // Only stores the reference: the subclass's data layer, which `scratch` refers to, is
    // constructed after this base, so nothing here may call it.
    ScratchWindow(ReportScratch& scratch, QStringList fields, const QString& sortField)
        : m_scratch(scratch), m_fields(std::move(fields))
    {
        m_sort.str_orderBy = sortField;
    }

    // The account list is saved before searching, so LedgerWindow::Printed sees it even when the
    // search fails.
    QString Find(const Search& s) override
    {
        m_accounts = s.accounts;
        // A DbError becomes the returned text, as the screen would show it, and m_last is reset so
        // that Listed returns no rows afterwards.
        try {
            m_last = search(s);
        } catch (const DbError& e) {  // what the screen would show
            m_last = m_rptRecordSet();
            return e.description();
        }
        // On success this text is what the interface expects to be empty; any message the data
        // layer put in the result is passed on as it is.
        return m_last.str_MsgBox;
    }
    // Reads the result the way the screen's pager does, 50 rows a page from page 1 to PageCount,
    // so paging itself is part of what gets compared.
    QStringList Listed() override
    {
        QStringList rows;
        // No recordset, as after a failed search, lists nothing.
        if (!m_last.recordSet)
            return rows;
        KeyedRecordset& pages = *m_last.recordSet;
        pages.SetPageSize(50);
        for (int p = 1; p <= pages.PageCount(); ++p) {
            pages.SetAbsolutePage(p);
            for (; !pages.Eof(); pages.MoveNext()) {
                QStringList cells;
                for (const QString& f : m_fields)
                    cells << VbFormat::ValueText(pages.Fields(f));
                rows << cells.join(QLatin1Char('|'));
            }
        }
        return rows;
    }
    // Export delivers cells by position, so each listed field is looked up by its place in the
    // report's export column list.
    QStringList Exported() override
    {
        const QStringList exportColumns = exportedColumns();
        QStringList rows;
        m_scratch.StreamRows(m_last.condition, &m_sort, true, [&](const ReportRow& row) {
            QStringList cells;
            for (const QString& f : m_fields)
                cells << VbFormat::ValueText(row.Value(int(exportColumns.indexOf(f))));
            rows << cells.join(QLatin1Char('|'));
        });
        return rows;
    }
    // Needs the template written by writeTemplate in the program folder before it is called.
    QStringList Printed() override { return nodeRows(m_scratch.PrintRows(m_last.condition, &m_sort, kTemplate)); }

protected:
    // May throw DbError; Find catches it.
    virtual m_rptRecordSet search(const Search& s) = 0;
    // The column order in which the export stream delivers cells; Exported finds each field by its
    // index here.
    virtual QStringList exportedColumns() const = 0;

    // The listed fields of the literal rows that `keep` keeps.
    QStringList literalMatches(const Recordset& all, const std::function<bool(const LiteralRow&)>& keep,
                               const QStringList* names = nullptr) const
    {
        // Keeps the literal recordset's order; only the rows `keep` accepts are turned into
        // '|'-joined cells.
        QStringList rows;
        for (int r = 0; r < all.RecordCount(); ++r) {
            const LiteralRow row{all, r, names};
            if (keep(row))
                rows << row.cells(m_fields);
        }
        return rows;
    }

    // Refers to the subclass's own data layer, which therefore must be alive whenever any reading
    // method runs.
    ReportScratch& m_scratch;
    const QStringList m_fields;
    // A connection of the window's own for the literal statements, which create private tables on
    // it, so the report's own scratch rows are left as they are.
    ReportConnection m_literal;
    // The last search's result; Listed reads its recordset, and Exported and Printed reuse its
    // condition.
    m_rptRecordSet m_last;
    // Ordered by the sort field given at construction; pages, export and print all use this one
    // order.
    m_PageInfor m_sort;
    // Only LedgerWindow::Printed reads it, because the ledger's print call takes the account list
    // as well.
    QString m_accounts;
};

// ---- the stock ledger ------------------------------------------------------------------------

const QStringList kLedgerFields = {QStringLiteral("goodsCode"),      QStringLiteral("unit"),
                                   QStringLiteral("totalImportQty"), QStringLiteral("totalExportQty"),
                                   QStringLiteral("totalBlanceQty"), QStringLiteral("totalBlanceWeight")};

// Lists goods by code, unit, in and out quantity and balances, sorted by goods name.
class LedgerWindow : public ScratchWindow {
public:
    LedgerWindow() : ScratchWindow(m_dal, kLedgerFields, QStringLiteral("goodsName")) {}

    // The ledger's print node comes from GetDetailRowNode, which needs the last search's account
    // list besides its condition.
    QStringList Printed() override
    {
        return nodeRows(m_dal.GetDetailRowNode(m_accounts, m_last.condition, &m_sort, kTemplate));
    }
    QStringList Expected(const Search& s) override
    {
        // operator[] inserts an empty entry for a new account list, which the next line fills, so
        // each list's literal rows are computed only once per window.
        RecordsetPtr& all = m_literalRows[s.accounts];
        if (!all)
            all = LedgerLiteral::Rows(m_literal, s.accounts);
        const QString type = s.filters.value(QStringLiteral("type"));
        const QString keyword = s.filters.value(QStringLiteral("keyword"));
        // Unless "zero" is "1", a row is kept only when its balance quantity, read as a number, is
        // not 0.
        const bool zero = s.filters.value(QStringLiteral("zero")) == QLatin1String("1");
        return literalMatches(*all, [&](const LiteralRow& row) {
            return row.exact(type, QStringLiteral("goodsTypeName")) && row.joined(keyword, kGoodsKeyword)
                   && (zero || row.value(QStringLiteral("totalBlanceQty")).toDouble() != 0);
        });
    }
    // Success is read from the result's isResult flag alone.
    bool Rebuild(const QString& accounts) override { return m_dal.insert_temp_rpt_stock(accounts).isResult; }
    // On a failed rebuild the single "rebuild failed" entry stands in for the cells, so the
    // comparison with the literal cells shows the failure.
    QStringList FastCells(const QString& accounts) override
    {
        if (!Rebuild(accounts))
            return {QStringLiteral("rebuild failed")};
        m_PageInfor byId;
        byId.str_orderBy = QStringLiteral("id");
        return LedgerLiteral::AllCells(*m_dal.GetDataTable(accounts, ConditionSql(), &byId, false));
    }
    QStringList LiteralCells(const QString& accounts) override
    {
        // Unlike Expected, this runs the literal statement again on every call instead of using
        // the cache.
        return LedgerLiteral::AllCells(*LedgerLiteral::Rows(m_literal, accounts));
    }

    // The goods keyword's fields: code, name, initials, description and type name.
    inline static const QStringList kGoodsKeyword = {QStringLiteral("goodsCode"), QStringLiteral("goodsName"), QStringLiteral("pinyin"),
                                                     QStringLiteral("goodsDesc"), QStringLiteral("goodsTypeName")};

private:
    // The three filters go into LedgerConditions, with "zero" read as true only when it is exactly
    // "1".
    m_rptRecordSet search(const Search& s) override
    {
        const Filters& f = s.filters;
        return m_dal.GetListForCondition(dal_rpt_stock::LedgerConditions(f.value(QStringLiteral("type")),
                                                                         f.value(QStringLiteral("keyword")),
                                                                         f.value(QStringLiteral("zero")) == QLatin1String("1")),
                                         s.accounts, m_sort, QString(), QString());
    }
    // The ledger's export columns are a fixed comma list in its data layer.
    QStringList exportedColumns() const override { return dal_rpt_stock::kExportColumns.split(QLatin1Char(',')); }

    // Constructed after the base, which only keeps a reference to it.
    dal_rpt_stock m_dal;
    QHash<QString, RecordsetPtr> m_literalRows;
};

// ---- the bill lists --------------------------------------------------------------------------

class BillListWindow : public ScratchWindow {
public:
    // The listed fields include the direction's own partner name column, so one class serves both
    // the stock-in and the stock-out lists.
    explicit BillListWindow(const BillListDirection& d)
        : ScratchWindow(m_dal, {QStringLiteral("billNo"), QStringLiteral("utype"), d.partnerName(), QStringLiteral("passName"),
                                QStringLiteral("totalItemRow"), QStringLiteral("totalAmount")},
                        QStringLiteral("billNo")),
          m_dal(d)
    {
    }

    QStringList Expected(const Search& s) override
    {
        RecordsetPtr& all = m_literalRows[s.accounts];
        // The literal rows are narrowed only by the head conditions; the list filters are applied
        // by the predicate below, as the test's own reading.
        if (!all)
            all = HeadLiteral::Rows(m_literal, m_dal.Direction(), sqlHelper::GetConditionSql(heads(s.accounts)));
        const QString partner = m_dal.Direction().partnerName();
        const QString type = s.filters.value(QStringLiteral("type"));
        const QString name = s.filters.value(QStringLiteral("partner"));
        const QString keyword = s.filters.value(QStringLiteral("keyword"));
        return literalMatches(*all, [&](const LiteralRow& row) {
            // The type must equal the bill type name, the partner text may be any part of the
            // partner name, and the keyword any part of bill number, user bill number and partner
            // name joined.
            return row.exact(type, QStringLiteral("utype")) && row.part(name, partner)
                   && row.joined(keyword, {QStringLiteral("billNo"), QStringLiteral("ubillNo"), partner});
        });
    }
    bool Rebuild(const QString& accounts) override { return m_dal.insert_temp(heads(accounts)).isResult; }
    QStringList FastCells(const QString& accounts) override
    {
        if (!Rebuild(accounts))
            return {QStringLiteral("rebuild failed")};
        m_PageInfor byId;
        byId.str_orderBy = QStringLiteral("id");
        // Reads every row of the rebuilt scratch table with no list condition, ordered by id, to
        // compare with the literal statement's rows.
        return LedgerLiteral::AllCells(*m_dal.GetDataTable(ConditionSql(), &byId, false));
    }
    QStringList LiteralCells(const QString& accounts) override
    {
        return LedgerLiteral::AllCells(*HeadLiteral::Rows(m_literal, m_dal.Direction(), sqlHelper::GetConditionSql(heads(accounts))));
    }

private:
    // Built the same way for search, rebuild and literal form, so all three start from the same
    // bills of the given accounts.
    static ConditionList heads(const QString& accounts)
    {
        return dal_rpt_billHead::HeadConditions(QDate(), QDate(), tagOf(accounts), true, true);
    }
    // The head conditions choose the bills to rebuild from; the list conditions built from the
    // boxes narrow the listed rows.
    m_rptRecordSet search(const Search& s) override
    {
        const Filters& f = s.filters;
        return m_dal.GetListForCondition(heads(s.accounts),
                                         dal_rpt_billHead::ListConditions(m_dal.Direction(), f.value(QStringLiteral("type")),
                                                                          f.value(QStringLiteral("partner")),
                                                                          f.value(QStringLiteral("keyword"))),
                                         m_sort, QString(), QString());
    }
    // Taken from the direction's report table, so each direction exports its own columns.
    QStringList exportedColumns() const override { return m_dal.Direction().report.exportColumns.split(QLatin1Char(',')); }

    dal_rpt_billHead m_dal;
    QHash<QString, RecordsetPtr> m_literalRows;
};

// ---- the detail lists ------------------------------------------------------------------------

class DetailWindow : public ScratchWindow {
public:
    // Lists bill rows by bill, goods, unit, quantities, amount and location, sorted by goods name.
    explicit DetailWindow(const DetailDirection& d)
        : ScratchWindow(m_dal, {QStringLiteral("billNo"), QStringLiteral("goodsCode"), QStringLiteral("unit"), QStringLiteral("qty"),
                                QStringLiteral("totalQty"), QStringLiteral("totalDefaultQty"), QStringLiteral("totalAmount"),
                                QStringLiteral("locationCode")},
                        QStringLiteral("goodsName")),
          m_dal(d)
    {
    }

    QStringList Expected(const Search& s) override
    {
        RecordsetPtr& all = m_literalRows[s.accounts];
        if (!all)
            all = DetailLiteral::Rows(m_literal, m_dal.Direction(), sqlHelper::GetConditionSql(heads(s.accounts)));
        // The partner box and the keyword are read against the direction's partner name column.
        const QString partner = QLatin1String(m_dal.Direction().bills.partnerNameColumn);
        const Filters& f = s.filters;
        // The fields the keyword is matched against, joined in this order without separators.
        const QStringList keywordFields = {QStringLiteral("billNo"), QStringLiteral("ubillNo"), partner, QStringLiteral("goodsCode"),
                                           QStringLiteral("goodsName"), QStringLiteral("pinyin"), QStringLiteral("goodsDesc"),
                                           QStringLiteral("goodsTypeName"), QStringLiteral("locationCode"), QStringLiteral("lotNo")};
        return literalMatches(*all, [&](const LiteralRow& row) {
            return row.exact(f.value(QStringLiteral("goodsType")), QStringLiteral("goodsTypeName"))
                   && row.exact(f.value(QStringLiteral("billType")), QStringLiteral("utype"))
                   && row.part(f.value(QStringLiteral("partner")), partner)
                   && row.part(f.value(QStringLiteral("goodsCode")), QStringLiteral("goodsCode"))
                   && row.joined(f.value(QStringLiteral("keyword")), keywordFields);
        });
    }
    // RebuildRows refills the direction's scratch table from the bills these head conditions
    // select.
    bool Rebuild(const QString& accounts) override { return m_dal.RebuildRows(heads(accounts)).isResult; }
    QStringList FastCells(const QString& accounts) override
    {
        if (!Rebuild(accounts))
            return {QStringLiteral("rebuild failed")};
        // Reads the scratch table directly with "select *", which matches DetailLiteral's private
        // table of the same columns, ordered by id alike.
        return LedgerLiteral::AllCells(
            *m_dal.Connection()->Execute(QStringLiteral("select * from %1 order by id").arg(m_dal.Direction().table.table)));
    }
    QStringList LiteralCells(const QString& accounts) override
    {
        return LedgerLiteral::AllCells(
            *DetailLiteral::Rows(m_literal, m_dal.Direction(), sqlHelper::GetConditionSql(heads(accounts))));
    }

private:
    // Built the same way for search, rebuild and literal form, so all three start from the same
    // bills.
    static ConditionList heads(const QString& accounts)
    {
        return dal_rpt_detail::HeadConditions(QDate(), QDate(), tagOf(accounts), true, true);
    }
    // Unlike the other windows, the list conditions come from the data layer object, since they
    // depend on its direction.
    m_rptRecordSet search(const Search& s) override
    {
        const Filters& f = s.filters;
        return m_dal.GetListForCondition(
            heads(s.accounts),
            m_dal.ListConditions(f.value(QStringLiteral("goodsType")), f.value(QStringLiteral("billType")),
                                 f.value(QStringLiteral("partner")), f.value(QStringLiteral("goodsCode")),
                                 f.value(QStringLiteral("keyword"))),
            m_sort, QString(), QString());
    }
    QStringList exportedColumns() const override { return m_dal.Direction().table.exportColumns.split(QLatin1Char(',')); }

    dal_rpt_detail m_dal;
    QHash<QString, RecordsetPtr> m_literalRows;
};

// ---- the summaries ---------------------------------------------------------------------------

class SumWindow : public ScratchWindow {
public:
    // The quantity, default quantity and weight field names come from the direction, so one class
    // serves both summaries.
    explicit SumWindow(const SumDirection& d)
        : ScratchWindow(m_dal, {QStringLiteral("goodsCode"), QStringLiteral("unit"), d.qty, d.defaultQty, d.weight},
                        QStringLiteral("goodsName")),
          m_dal(d), m_names(d.table.fullColumns.split(QLatin1Char(',')))
    {
    }

    // The partner text is part of the cache key because it narrows the counted bill rows inside
    // every total, so each account list and partner pair needs literal rows of its own.
    QStringList Expected(const Search& s) override
    {
        const QString partnerText = s.filters.value(QStringLiteral("partner"));
        // The newline keeps the account list and the partner text apart inside one key.
        RecordsetPtr& all = m_literalRows[s.accounts + QLatin1Char('\n') + partnerText];
        if (!all)
            all = SumLiteral::Rows(m_literal, m_dal.Direction(), s.accounts, partnerCondition(partnerText));
        const QString type = s.filters.value(QStringLiteral("type"));
        const QString keyword = s.filters.value(QStringLiteral("keyword"));
        const bool zero = s.filters.value(QStringLiteral("zero")) == QLatin1String("1");
        return literalMatches(
            *all,
            [&](const LiteralRow& row) {
                // Unless "zero" is "1", an item is kept only when its quantity in the direction's
                // column, read as a number, is not 0.
                return row.exact(type, QStringLiteral("goodsTypeName")) && row.joined(keyword, LedgerWindow::kGoodsKeyword)
                       && (zero || row.value(m_dal.Direction().qty).toDouble() != 0);
            },
            &m_names);
    }
    // Rebuilds with an empty list of sum conditions, so every approved bill of the accounts is
    // counted.
    bool Rebuild(const QString& accounts) override { return m_dal.insert_temp(accounts, {}).isResult; }
    QStringList FastCells(const QString& accounts) override
    {
        if (!Rebuild(accounts))
            return {QStringLiteral("rebuild failed")};
        m_PageInfor byId;
        byId.str_orderBy = QStringLiteral("id");
        // Both sides are sorted before comparing, so only the set of rows has to agree, not their
        // order.
        return sorted(LedgerLiteral::AllCells(*m_dal.GetDataTable(accounts, {}, ConditionSql(), &byId, false)));
    }
    QStringList LiteralCells(const QString& accounts) override
    {
        return sorted(LedgerLiteral::AllCells(*SumLiteral::Rows(m_literal, m_dal.Direction(), accounts, ConditionSql())));
    }

private:
    // The partner box's text inside every total, as the test writes it itself.
    ConditionSql partnerCondition(const QString& text) const
    {
        // A blank box gives an empty condition, so the literal statement counts every bill of the
        // accounts.
        ConditionSql c;
        if (ProcessFuntion::IsBlank(text))
            return c;
        // Otherwise it adds a LIKE on the head table's partner name column, with the text wrapped
        // in "%" as the parameter, so "1" becomes "%1%".
        c.sql = QStringLiteral(" and (%1.%2 like @partner)")
                    .arg(QLatin1String(m_dal.Direction().bills.headTable), QLatin1String(m_dal.Direction().bills.partnerNameColumn));
        c.params.Add(QStringLiteral("@partner"), SqlValue(QLatin1Char('%') + text + QLatin1Char('%')));
        return c;
    }
    // The goods conditions (type, keyword, zero) narrow the listed items; the sum conditions
    // (partner, with an empty type and null dates) narrow the bill rows counted inside the totals.
    m_rptRecordSet search(const Search& s) override
    {
        const Filters& f = s.filters;
        const SumDirection& d = m_dal.Direction();
        return m_dal.GetListForCondition(
            dal_rpt_sum::GoodsConditions(d, f.value(QStringLiteral("type")), f.value(QStringLiteral("keyword")),
                                         f.value(QStringLiteral("zero")) == QLatin1String("1")),
            dal_rpt_sum::SumConditions(d, f.value(QStringLiteral("partner")), QString(), QDate(), QDate()), s.accounts, m_sort,
            QString(), QString());
    }
    // Taken from the direction's table, so each summary exports its own columns.
    QStringList exportedColumns() const override { return m_dal.Direction().table.exportColumns.split(QLatin1Char(',')); }

    dal_rpt_sum m_dal;
    // The direction's full column list, passed to LiteralRow so the literal rows' fields are found
    // by their place in it.
    const QStringList m_names;
    QHash<QString, RecordsetPtr> m_literalRows;
};

// The DataCols of a print template binding the fields.
inline QString printColumns(const QStringList& fields)
{
    // Numbers the bound columns from 1, so {"billNo", "unit"} gives <c1 BindField="billNo"/><c2
    // BindField="unit"/>.
    QString cols;
    for (int i = 0; i < fields.size(); ++i)
        cols += QStringLiteral("<c%1 BindField=\"%2\"/>").arg(i + 1).arg(fields.at(i));
    return cols;
}

// Every report of the suite. A report joins with one entry.
inline const QList<Report>& Reports()
{
    // Decodes the literals as UTF-8, so the non-ASCII type and partner texts in the source reach
    // the filters intact.
    const auto str = [](const char* text) { return QString::fromUtf8(text); };
    // Every bill list gets the same four searches over different account lists and 20 rounds, and
    // is never rebuilt beside saves.
    const auto billList = [&](const char* name, const BillListDirection& d, const char* type) {
        return Report{str(name),
                      {str("type"), str("partner"), str("keyword")},
                      {{str("3,0"), {{str("type"), str(type)}}},
                       {str("4,11,0"), {{str("partner"), str("商贸")}}},
                       {ReportDbGenerator::AllAccounts(), {{str("keyword"), str("1")}}},
                       {str("12,13,14,0"), {{str("partner"), str("1")}, {str("keyword"), str("0")}}}},
                      printColumns({str("billNo"), str("utype"), d.partnerName(), str("passName"), str("totalItemRow"),
                                    str("totalAmount")}),
                      [&d] { return std::make_unique<BillListWindow>(d); },
                      20};
    };
    // The detail lists take 10 rounds; `rebuilt` sets rebuiltBesideSaves.
    const auto detailList = [&](const char* name, const DetailDirection& d, const char* type, bool rebuilt) {
        return Report{str(name),
                      {str("goodsType"), str("billType"), str("partner"), str("goodsCode"), str("keyword")},
                      {{str("3,0"), {{str("billType"), str(type)}}},
                       {str("4,11,0"), {{str("goodsType"), str("饮料")}, {str("partner"), str("1")}}},
                       {ReportDbGenerator::AllAccounts(), {{str("goodsCode"), str("A00")}}},
                       {str("12,13,14,0"), {{str("keyword"), str("5")}}}},
                      printColumns({str("billNo"), str("goodsCode"), str("unit"), str("qty"), str("totalQty"),
                                    str("totalDefaultQty"), str("totalAmount"), str("locationCode")}),
                      [&d] { return std::make_unique<DetailWindow>(d); },
                      10,
                      rebuilt};
    };
    // The summaries take 20 rounds, with searches that combine the type, partner, keyword and zero
    // filters.
    const auto summary = [&](const char* name, const SumDirection& d, bool rebuilt) {
        return Report{str(name),
                      {str("type"), str("keyword"), str("partner")},
                      {{str("3,0"), {{str("type"), str("饮料")}}},
                       {str("4,11,0"), {{str("partner"), str("商贸")}, {str("zero"), str("1")}}},
                       {ReportDbGenerator::AllAccounts(), {{str("keyword"), str("1")}, {str("partner"), str("1")}}},
                       {str("12,13,14,0"), {{str("type"), str("日化")}, {str("zero"), str("1")}}}},
                      printColumns({str("goodsCode"), str("unit"), d.qty, d.defaultQty, d.weight}),
                      [&d] { return std::make_unique<SumWindow>(d); },
                      20,
                      rebuilt};
    };
    // Built once, on the first call, and kept for the whole program, so the pointers reportNamed
    // hands out stay valid.
    static const QList<Report> reports = {
        {str("ledger"),
         {str("type"), str("keyword")},
         {{str("3,0"), {{str("type"), str("饮料")}}},
          {str("4,11,0"), {{str("keyword"), str("A0")}, {str("zero"), str("1")}}},
          {ReportDbGenerator::AllAccounts(), {{str("keyword"), str("1")}}},
          {str("12,13,14,0"), {{str("type"), str("日化")}, {str("zero"), str("1")}}}},
         printColumns(kLedgerFields),
         [] { return std::make_unique<LedgerWindow>(); },
         50,
         true},
        billList("stock-in bill list", StockInBillList(), "调拨入库"),
        billList("stock-out bill list", StockOutBillList(), "调拨出库"),
        detailList("stock-in detail list", dal_rpt_rkDetail::Detail(), "调拨入库", true),
        detailList("stock-out detail list", dal_rpt_ckDetail::Detail(), "调拨出库", false),
        summary("stock-in summary", dal_rpt_sum::StockIn(), true),
        summary("stock-out summary", dal_rpt_sum::StockOut(), false),
    };
    // Seven reports: the ledger, then the bill lists, detail lists and summaries, one for each
    // direction.
    return reports;
}

// Returns nullptr when no report has the name.
inline const Report* reportNamed(const QString& name)
{
    for (const Report& r : Reports())
        if (r.name == name)
            return &r;
    return nullptr;
}

// The data layer of a program started by the suite, on the folder's database.
inline void pointAt(const QString& folder)
{
    // Sets the process-wide folder, database name and current user, so it must run before any
    // window or data layer is created in that program.
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    CurrentUser.user = QStringLiteral("admin");
    CurrentUser.id = 1;
}

// `folder` is joined directly with the subpath, so it must end with a path separator.
inline void writeTemplate(const QString& folder, const Report& report)
{
    QDir().mkpath(folder + QStringLiteral("qvPrint/templeteXml/"));
    QFile tpl(folder + QStringLiteral("qvPrint/templeteXml/") + kTemplate + QStringLiteral(".xml"));
    // The template holds only the report's DataCols and an empty DataRecord; if the file cannot be
    // opened nothing is written.
    if (tpl.open(QIODevice::WriteOnly))
        tpl.write((QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Content><DataDetail><DataCols>") + report.printTemplate
                   + QStringLiteral("</DataCols><DataRecord/></DataDetail></Content>"))
                      .toUtf8());
}

// What the bill tables hold, in a few figures that any change moves.
inline QString billFingerprint()
{
    // For each bill table its row count, the sum of its ids and the summed lengths of its remarks,
    // written as "table:count:ids:lengths"; comparing two fingerprints shows whether the bills
    // changed between them.
    QStringList parts;
    for (const QString& t : {QStringLiteral("tb_rk_head"), QStringLiteral("tb_rk_detail"), QStringLiteral("tb_ck_head"),
                             QStringLiteral("tb_ck_detail")})
        sqlHelper::ReadFirst(QStringLiteral("select count(*), total(id), total(length(ifnull(remark,'')))") + QStringLiteral(" from ") + t,
                             {}, [&](const Recordset& rs) {
                                 parts << QStringLiteral("%1:%2:%3:%4").arg(t, rs.Fields(0).toString(), rs.Fields(1).toString(),
                                                                            rs.Fields(2).toString());
                             });
    return parts.join(QLatin1Char(' '));
}

// The generated file every test function starts from, generated once per test program, and a
// fresh program folder on a copy of it.
class SuiteFiles {
protected:
    // Writes the file into the temporary folder kept by this object, which also removes it when
    // the object is destroyed.
    void generate()
    {
        m_file = m_gen.path() + QStringLiteral("/report.db");
        const ReportDbGenerator::Summary s = ReportDbGenerator::Generate(m_file, kFileSize);
        // On a failed check, QCOMPARE and QVERIFY return from generate and mark the test failed.
        QCOMPARE(s.approvedRows, kFileSize.rows);
        // The file must also hold unapproved bills, which the approved-only totals have to leave
        // out.
        QVERIFY(s.unapprovedBills > 0);
    }

    // A fresh program folder on a copy of the generated file.
    void freshFolder()
    {
        // Replacing the pointer destroys the previous test function's folder.
        folder = std::make_unique<ProgramFolder>();
        // QFile::copy does not overwrite an existing file, so any database already in the folder
        // is removed first.
        QFile::remove(folder->dbPath());
        QVERIFY(QFile::copy(m_file, folder->dbPath()));
        ActAsDepartment(1);
    }

    // One data row per report, named after the report; a test function reads the "report" column
    // and looks the entry up with reportNamed.
    static void reports_data()
    {
        QTest::addColumn<QString>("report");
        for (const Report& r : Reports())
            QTest::newRow(qPrintable(r.name)) << r.name;
    }

    std::unique_ptr<ProgramFolder> folder;

private:
    QTemporaryDir m_gen;
    QString m_file;
};

}  // namespace ReliabilitySuite
