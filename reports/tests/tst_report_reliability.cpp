// The reports on a generated database (1,000 goods, 20,000 approved bill rows over two years):
// two programs searching at once, bill saves beside rebuilds, programs killed in the middle of a
// write, hostile filter texts, the fast forms against the literal ones, and the generator itself.
// Each report joins the suite with one entry in Reports(): a window of it as the suite drives it.
// All seven reports search at once, take hostile texts and meet their literal forms; the ledger, the
// stock-in detail list and the stock-in summary are rebuilt beside saves; the ledger is killed in
// the middle (a detail rebuild outlasts the kill's moments, so no save would ever be hit).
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

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <functional>
#include <memory>
#include <sqlite3.h>

using namespace TestSupport;

namespace {

const ReportDbGenerator::Size kFileSize{1000, 20000, 40};
const QString kTemplate = QStringLiteral("rel_report");

using Filters = QHash<QString, QString>;  // a filter box's name -> the text typed into it

// One search of a report: the account list and the filter texts.
struct Search {
    QString accounts;
    Filters filters;
};

// A report window as the suite drives it, on a report connection of its own.
class ReportWindow {
public:
    virtual ~ReportWindow() = default;
    // The screen's search; the engine's text when it failed, else empty.
    virtual QString Find(const Search& search) = 0;
    // The last search's rows as its pages show them, as its export writes them and as its print
    // gets them, each row the same few fields joined; the order is the test's own.
    virtual QStringList Listed() = 0;
    virtual QStringList Exported() = 0;
    virtual QStringList Printed() = 0;
    // The same fields of the rows the test itself finds literally matching the search (the
    // literal form is computed once per account list: the bills must not change meanwhile).
    virtual QStringList Expected(const Search& search) = 0;
    // The rebuild alone, as a search begins.
    virtual bool Rebuild(const QString& accounts) = 0;
    // Every cell of every row, after a rebuild (fast) and by the literal form, ordered alike.
    virtual QStringList FastCells(const QString& accounts) = 0;
    virtual QStringList LiteralCells(const QString& accounts) = 0;
};

struct Report {
    QString name;
    QStringList textBoxes;       // the filter boxes and typed combos a user types into
    QList<Search> searches;      // what the two searching programs take turns with
    QString printTemplate;       // the DataCols of the suite's print template
    std::function<std::unique_ptr<ReportWindow>()> open;
    int rounds = 50;             // the rounds of each searching program
    bool rebuiltBesideSaves = false;  // one of the reports rebuilt beside saves and killed in the middle
};

// SQLite's LIKE over texts: % any run, _ any one character, ASCII letters in either case.
bool likeMatches(const QString& text, const QString& pattern)
{
    QString re;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('%'))
            re += QStringLiteral(".*");
        else if (c == QLatin1Char('_'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(c).toLower());
    }
    QString lowered;
    for (const QChar c : text)
        lowered += c.unicode() < 0x80 ? c.toLower() : c;
    return QRegularExpression(QRegularExpression::anchoredPattern(re), QRegularExpression::DotMatchesEverythingOption)
        .match(lowered)
        .hasMatch();
}

bool equalsNoCase(const QString& a, const QString& b)
{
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
QStringList nodeRows(const DataRecordNode& node)
{
    QStringList rows;
    if (node.IsNothing())
        return rows;
    const QDomDocument record = DomOf(node.Element());
    for (QDomElement row = record.documentElement().firstChildElement(); !row.isNull(); row = row.nextSiblingElement()) {
        QStringList cells;
        for (QDomElement c = row.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            cells << c.text();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList sorted(QStringList rows)
{
    rows.sort();
    return rows;
}

// A literal row of a recordset, its fields by name (or by their place in `names` when given).
struct LiteralRow {
    const Recordset& rs;
    int r;
    const QStringList* names = nullptr;

    int index(const QString& f) const { return names ? int(names->indexOf(f)) : rs.FieldIndex(f); }
    QVariant value(const QString& f) const { return rs.Value(r, index(f)); }
    QString text(const QString& f) const { return VbFormat::ValueText(value(f)); }
    // A box matching a field by its whole name: a blank box matches every row.
    bool exact(const QString& box, const QString& f) const
    {
        return ProcessFuntion::IsBlank(box) || (!value(f).isNull() && equalsNoCase(text(f), box));
    }
    // A box matching a field by any part: a blank box matches every row, a Null field none.
    bool part(const QString& box, const QString& f) const
    {
        return ProcessFuntion::IsBlank(box)
               || (!value(f).isNull() && likeMatches(text(f), QLatin1Char('%') + box + QLatin1Char('%')));
    }
    // A box matching any part of the fields joined, a Null field read as empty.
    bool joined(const QString& box, const QStringList& fields) const
    {
        if (ProcessFuntion::IsBlank(box))
            return true;
        QString all;
        for (const QString& f : fields)
            all += text(f);
        return likeMatches(all, QLatin1Char('%') + box + QLatin1Char('%'));
    }
    QString cells(const QStringList& fields) const
    {
        QStringList out;
        for (const QString& f : fields)
            out << text(f);
        return out.join(QLatin1Char('|'));
    }
};

// "3,4,0" as an account picker's tag: "3,4,".
QString tagOf(const QString& accounts)
{
    QString tag = accounts;
    if (tag.endsWith(QStringLiteral(",0")))
        tag.chop(1);
    return tag;
}

// A window over a report's scratch rows: its pages, its export and its print read alike for every
// report; the report gives its search, its rebuild and its literal form.
class ScratchWindow : public ReportWindow {
public:
    ScratchWindow(ReportScratch& scratch, QStringList fields, const QString& sortField)
        : m_scratch(scratch), m_fields(std::move(fields))
    {
        m_sort.str_orderBy = sortField;
    }

    QString Find(const Search& s) override
    {
        m_accounts = s.accounts;
        try {
            m_last = search(s);
        } catch (const DbError& e) {  // what the screen would show
            m_last = m_rptRecordSet();
            return e.description();
        }
        return m_last.str_MsgBox;
    }
    QStringList Listed() override
    {
        QStringList rows;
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
    QStringList Printed() override { return nodeRows(m_scratch.PrintRows(m_last.condition, &m_sort, kTemplate)); }

protected:
    virtual m_rptRecordSet search(const Search& s) = 0;
    virtual QStringList exportedColumns() const = 0;

    // The listed fields of the literal rows that `keep` keeps.
    QStringList literalMatches(const Recordset& all, const std::function<bool(const LiteralRow&)>& keep,
                               const QStringList* names = nullptr) const
    {
        QStringList rows;
        for (int r = 0; r < all.RecordCount(); ++r) {
            const LiteralRow row{all, r, names};
            if (keep(row))
                rows << row.cells(m_fields);
        }
        return rows;
    }

    ReportScratch& m_scratch;
    const QStringList m_fields;
    ReportConnection m_literal;
    m_rptRecordSet m_last;
    m_PageInfor m_sort;
    QString m_accounts;
};

// ---- the stock ledger ------------------------------------------------------------------------

const QStringList kLedgerFields = {QStringLiteral("goodsCode"),      QStringLiteral("unit"),
                                   QStringLiteral("totalImportQty"), QStringLiteral("totalExportQty"),
                                   QStringLiteral("totalBlanceQty"), QStringLiteral("totalBlanceWeight")};

class LedgerWindow : public ScratchWindow {
public:
    LedgerWindow() : ScratchWindow(m_dal, kLedgerFields, QStringLiteral("goodsName")) {}

    QStringList Printed() override
    {
        return nodeRows(m_dal.GetDetailRowNode(m_accounts, m_last.condition, &m_sort, kTemplate));
    }
    QStringList Expected(const Search& s) override
    {
        RecordsetPtr& all = m_literalRows[s.accounts];
        if (!all)
            all = LedgerLiteral::Rows(m_literal, s.accounts);
        const QString type = s.filters.value(QStringLiteral("type"));
        const QString keyword = s.filters.value(QStringLiteral("keyword"));
        const bool zero = s.filters.value(QStringLiteral("zero")) == QLatin1String("1");
        return literalMatches(*all, [&](const LiteralRow& row) {
            return row.exact(type, QStringLiteral("goodsTypeName")) && row.joined(keyword, kGoodsKeyword)
                   && (zero || row.value(QStringLiteral("totalBlanceQty")).toDouble() != 0);
        });
    }
    bool Rebuild(const QString& accounts) override { return m_dal.insert_temp_rpt_stock(accounts).isResult; }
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
        return LedgerLiteral::AllCells(*LedgerLiteral::Rows(m_literal, accounts));
    }

    static const QStringList kGoodsKeyword;

private:
    m_rptRecordSet search(const Search& s) override
    {
        const Filters& f = s.filters;
        return m_dal.GetListForCondition(dal_rpt_stock::LedgerConditions(f.value(QStringLiteral("type")),
                                                                         f.value(QStringLiteral("keyword")),
                                                                         f.value(QStringLiteral("zero")) == QLatin1String("1")),
                                         s.accounts, m_sort, QString(), QString());
    }
    QStringList exportedColumns() const override { return dal_rpt_stock::kExportColumns.split(QLatin1Char(',')); }

    dal_rpt_stock m_dal;
    QHash<QString, RecordsetPtr> m_literalRows;
};

// The goods keyword's fields: code, name, initials, description and type name.
const QStringList LedgerWindow::kGoodsKeyword = {QStringLiteral("goodsCode"), QStringLiteral("goodsName"), QStringLiteral("pinyin"),
                                                 QStringLiteral("goodsDesc"), QStringLiteral("goodsTypeName")};

// ---- the bill lists --------------------------------------------------------------------------

class BillListWindow : public ScratchWindow {
public:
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
        if (!all)
            all = HeadLiteral::Rows(m_literal, m_dal.Direction(), sqlHelper::GetConditionSql(heads(s.accounts)));
        const QString partner = m_dal.Direction().partnerName();
        const QString type = s.filters.value(QStringLiteral("type"));
        const QString name = s.filters.value(QStringLiteral("partner"));
        const QString keyword = s.filters.value(QStringLiteral("keyword"));
        return literalMatches(*all, [&](const LiteralRow& row) {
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
        return LedgerLiteral::AllCells(*m_dal.GetDataTable(ConditionSql(), &byId, false));
    }
    QStringList LiteralCells(const QString& accounts) override
    {
        return LedgerLiteral::AllCells(*HeadLiteral::Rows(m_literal, m_dal.Direction(), sqlHelper::GetConditionSql(heads(accounts))));
    }

private:
    static ConditionList heads(const QString& accounts)
    {
        return dal_rpt_billHead::HeadConditions(QDate(), QDate(), tagOf(accounts), true, true);
    }
    m_rptRecordSet search(const Search& s) override
    {
        const Filters& f = s.filters;
        return m_dal.GetListForCondition(heads(s.accounts),
                                         dal_rpt_billHead::ListConditions(m_dal.Direction(), f.value(QStringLiteral("type")),
                                                                          f.value(QStringLiteral("partner")),
                                                                          f.value(QStringLiteral("keyword"))),
                                         m_sort, QString(), QString());
    }
    QStringList exportedColumns() const override { return m_dal.Direction().report.exportColumns.split(QLatin1Char(',')); }

    dal_rpt_billHead m_dal;
    QHash<QString, RecordsetPtr> m_literalRows;
};

// ---- the detail lists ------------------------------------------------------------------------

class DetailWindow : public ScratchWindow {
public:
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
        const QString partner = QLatin1String(m_dal.Direction().bills.partnerNameColumn);
        const Filters& f = s.filters;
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
    bool Rebuild(const QString& accounts) override { return m_dal.RebuildRows(heads(accounts)).isResult; }
    QStringList FastCells(const QString& accounts) override
    {
        if (!Rebuild(accounts))
            return {QStringLiteral("rebuild failed")};
        return LedgerLiteral::AllCells(
            *m_dal.Connection()->Execute(QStringLiteral("select * from %1 order by id").arg(m_dal.Direction().table.table)));
    }
    QStringList LiteralCells(const QString& accounts) override
    {
        return LedgerLiteral::AllCells(
            *DetailLiteral::Rows(m_literal, m_dal.Direction(), sqlHelper::GetConditionSql(heads(accounts))));
    }

private:
    static ConditionList heads(const QString& accounts)
    {
        return dal_rpt_detail::HeadConditions(QDate(), QDate(), tagOf(accounts), true, true);
    }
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
    explicit SumWindow(const SumDirection& d)
        : ScratchWindow(m_dal, {QStringLiteral("goodsCode"), QStringLiteral("unit"), d.qty, d.defaultQty, d.weight},
                        QStringLiteral("goodsName")),
          m_dal(d), m_names(d.table.fullColumns.split(QLatin1Char(',')))
    {
    }

    QStringList Expected(const Search& s) override
    {
        const QString partnerText = s.filters.value(QStringLiteral("partner"));
        RecordsetPtr& all = m_literalRows[s.accounts + QLatin1Char('\n') + partnerText];
        if (!all)
            all = SumLiteral::Rows(m_literal, m_dal.Direction(), s.accounts, partnerCondition(partnerText));
        const QString type = s.filters.value(QStringLiteral("type"));
        const QString keyword = s.filters.value(QStringLiteral("keyword"));
        const bool zero = s.filters.value(QStringLiteral("zero")) == QLatin1String("1");
        return literalMatches(
            *all,
            [&](const LiteralRow& row) {
                return row.exact(type, QStringLiteral("goodsTypeName")) && row.joined(keyword, LedgerWindow::kGoodsKeyword)
                       && (zero || row.value(m_dal.Direction().qty).toDouble() != 0);
            },
            &m_names);
    }
    bool Rebuild(const QString& accounts) override { return m_dal.insert_temp(accounts, {}).isResult; }
    QStringList FastCells(const QString& accounts) override
    {
        if (!Rebuild(accounts))
            return {QStringLiteral("rebuild failed")};
        m_PageInfor byId;
        byId.str_orderBy = QStringLiteral("id");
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
        ConditionSql c;
        if (ProcessFuntion::IsBlank(text))
            return c;
        c.sql = QStringLiteral(" and (%1.%2 like @partner)")
                    .arg(QLatin1String(m_dal.Direction().bills.headTable), QLatin1String(m_dal.Direction().bills.partnerNameColumn));
        c.params.Add(QStringLiteral("@partner"), SqlValue(QLatin1Char('%') + text + QLatin1Char('%')));
        return c;
    }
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
    QStringList exportedColumns() const override { return m_dal.Direction().table.exportColumns.split(QLatin1Char(',')); }

    dal_rpt_sum m_dal;
    const QStringList m_names;
    QHash<QString, RecordsetPtr> m_literalRows;
};

// The DataCols of a print template binding the fields.
QString printColumns(const QStringList& fields)
{
    QString cols;
    for (int i = 0; i < fields.size(); ++i)
        cols += QStringLiteral("<c%1 BindField=\"%2\"/>").arg(i + 1).arg(fields.at(i));
    return cols;
}

// Every report of the suite. A report joins with one entry.
const QList<Report>& Reports()
{
    const auto str = [](const char* text) { return QString::fromUtf8(text); };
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
    return reports;
}

const Report* reportNamed(const QString& name)
{
    for (const Report& r : Reports())
        if (r.name == name)
            return &r;
    return nullptr;
}

// The data layer of a program started by the suite, on the folder's database.
void pointAt(const QString& folder)
{
    ProcessFuntion::SetAppFolder(folder);
    SysVar.Sys_dbName = QStringLiteral("zdx.db");
    CurrentUser.user = QStringLiteral("admin");
    CurrentUser.id = 1;
}

void writeTemplate(const QString& folder, const Report& report)
{
    QDir().mkpath(folder + QStringLiteral("qvPrint/templeteXml/"));
    QFile tpl(folder + QStringLiteral("qvPrint/templeteXml/") + kTemplate + QStringLiteral(".xml"));
    if (tpl.open(QIODevice::WriteOnly))
        tpl.write((QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Content><DataDetail><DataCols>") + report.printTemplate
                   + QStringLiteral("</DataCols><DataRecord/></DataDetail></Content>"))
                      .toUtf8());
}

// ---- the programs the suite starts ----------------------------------------------------------

// A searching program: the report's rounds (50 for the ledger) over its searches (every other one, from `first`);
// each round's list, export and print hold exactly the rows of its own search.
int runSearcher(const QString& folder, const QString& name, int first)
{
    pointAt(folder);
    const Report& report = *reportNamed(name);
    std::unique_ptr<ReportWindow> window = report.open();
    QHash<int, QStringList> expected;
    for (int round = 0; round < report.rounds; ++round) {
        const int k = (first + 2 * round) % int(report.searches.size());
        const Search& s = report.searches.at(k);
        if (!expected.contains(k)) {
            expected.insert(k, sorted(window->Expected(s)));
            if (expected[k].isEmpty()) {  // a search finding nothing would prove nothing
                std::fprintf(stderr, "%s, search %d finds no row\n", qPrintable(name), k);
                return 1;
            }
        }
        // a user reads the list a moment before turning its pages and again before the export,
        // so that the other program's searches fall between
        const QString error = window->Find(s);
        QThread::msleep(10 * (round % 5));
        const QStringList listed = sorted(window->Listed());
        QThread::msleep(10 * ((round + 2) % 5));
        const QStringList exported = sorted(window->Exported());
        const QStringList printed = sorted(window->Printed());
        if (!error.isEmpty() || listed != expected[k] || exported != expected[k] || printed != expected[k]) {
            std::fprintf(stderr, "%s, search %d, round %d: %s; %d listed, %d exported, %d printed, %d expected\n",
                         qPrintable(name), k, round, qPrintable(error), int(listed.size()), int(exported.size()),
                         int(printed.size()), int(expected[k].size()));
            return 1;
        }
    }
    return 0;
}

struct SaveGoods {
    int id, typeId;
    QString typeName, code, detailCode, name, unit;
    double packQty, weight;
};

QList<SaveGoods> goodsToSave()
{
    QList<SaveGoods> goods;
    sqlHelper::ReadRows(QStringLiteral("select g.id,g.goodsTypeId,t.uname,g.goodsCode,d.goodsDetailCode,g.goodsName,d.unit,"
                                       "d.packQty,d.weight from tb_goods_head g join tb_goods_detail d on d.headId=g.id"
                                       " left join tb_dictionary t on t.id=g.goodsTypeId where d.isDefault=1 and g.id<=@n order by g.id"),
                        {{QStringLiteral("@n"), 200}}, [&](const Recordset& rs) {
                            goods << SaveGoods{rs.Fields(0).toInt(), rs.Fields(1).toInt(), rs.Fields(2).toString(),
                                               rs.Fields(3).toString(), rs.Fields(4).toString(), rs.Fields(5).toString(),
                                               rs.Fields(6).toString(), rs.Fields(7).toDouble(), rs.Fields(8).toDouble()};
                        });
    return goods;
}

// One bill saved and approved as the bill screen does it; its remark tells how many rows it has.
bool saveBill(QRandomGenerator& rnd, const QList<SaveGoods>& goods, QString* error)
{
    const bool stockIn = rnd.bounded(2) == 0;
    const std::unique_ptr<BillWriter> writer = stockIn ? BillWriter::StockIn() : BillWriter::StockOut();
    BillStoreHead head;
    head.accountId = rnd.bounded(2) ? 3 : 4;
    head.utypeId = stockIn ? 5 : 7;
    head.partnerId = 1;
    head.partnerName = QStringLiteral("测试伙伴");
    const int n = 1 + int(rnd.bounded(30));
    head.remark = QStringLiteral("whole:%1").arg(n);
    head.creator = head.updateLastUser = QStringLiteral("admin");
    head.createTime = QStringLiteral("2024-06-01");
    head.updateLastTime = QStringLiteral("2024-06-01 10:00:00");
    head.userId = 1;
    QList<BillSaveRow> rows;
    for (int r = 0; r < n; ++r) {
        const SaveGoods& g = goods.at(int(rnd.bounded(int(goods.size()))));
        BillSaveRow row;
        row.rowNo = r + 1;
        row.goodsTypeId = g.typeId;
        row.goodsTypeName = g.typeName;
        row.goodsId = g.id;
        row.goodsCode = g.code;
        row.goodsDetailCode = g.detailCode;
        row.goodsName = g.name;
        row.unit = g.unit;
        row.packQty = g.packQty;
        row.weight = g.weight;
        row.qty = double(1 + rnd.bounded(500)) / 10.0;
        row.inPrice = row.salePrice = 2.5;
        row.locationId = 5;
        rows << row;
    }
    const BillSaveResult saved = writer->Save(head, rows);
    m_DBresult result = saved.result;
    if (result.isResult)
        result = writer->Update_pass(saved.id, 1, QStringLiteral("admin"), QStringLiteral("2024-06-01 10:00:01"));
    if (!result.isResult)
        *error = result.str_MsgBox;
    return result.isResult;
}

// A program saving bills without pause until the stop file is there; the busy handler of its
// connection must never be called.
int runSaver(const QString& folder, const QString& stopFile)
{
    pointAt(folder);
    int busy = 0;
    sqlHelper::SetBusyObserver([&busy] { ++busy; });
    QRandomGenerator rnd(7);
    const QList<SaveGoods> goods = goodsToSave();
    int saves = 0;
    while (!QFile::exists(stopFile) || saves < 20) {
        QString error;
        if (!saveBill(rnd, goods, &error)) {
            std::fprintf(stderr, "save %d failed: %s\n", saves, qPrintable(error));
            return 1;
        }
        ++saves;
    }
    std::fprintf(stderr, "%d saves, busy handler called %d times\n", saves, busy);
    return busy == 0 ? 0 : 1;
}

// A program rebuilding the report in a loop; it leaves the stop file when done.
int runRebuilder(const QString& folder, const QString& name, const QString& stopFile)
{
    pointAt(folder);
    std::unique_ptr<ReportWindow> window = reportNamed(name)->open();
    int failed = 0;
    for (int round = 0; round < 30; ++round)
        if (!window->Rebuild(ReportDbGenerator::AllAccounts()))
            ++failed;
    QFile stop(stopFile);
    stop.open(QIODevice::WriteOnly);
    if (failed)
        std::fprintf(stderr, "%d rebuilds failed\n", failed);
    return failed ? 1 : 0;
}

// A program that rebuilds and saves in turn until it is killed.
int runVictim(const QString& folder, const QString& name, quint32 seed)
{
    pointAt(folder);
    std::unique_ptr<ReportWindow> window = reportNamed(name)->open();
    QRandomGenerator rnd(seed);
    const QList<SaveGoods> goods = goodsToSave();
    for (;;) {
        window->Rebuild(ReportDbGenerator::AllAccounts());
        QString error;
        if (saveBill(rnd, goods, &error)) {
            std::printf("saved\n");  // the test's clock for its kill
            std::fflush(stdout);
        }
    }
}

// ---- checks on the file ---------------------------------------------------------------------

QString integrity(const QString& path)
{
    sqlite3* db = nullptr;
    QString out;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        sqlite3_exec(db, "PRAGMA integrity_check", [](void* o, int, char** v, char**) {
            *static_cast<QString*>(o) += QString::fromUtf8(v[0]);
            return 0;
        }, &out, nullptr);
    sqlite3_close(db);
    return out;
}

// A copy of the database as a program reads it now (VACUUM INTO); the engine's text on failure.
QString copyAsRead(const QString& from, const QString& to)
{
    QFile::remove(to);
    sqlite3* db = nullptr;
    QString error;
    sqlite3_open_v2(from.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    const QByteArray target = to.toUtf8();
    if (sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &st, nullptr) != SQLITE_OK
        || sqlite3_bind_text(st, 1, target.constData(), int(target.size()), SQLITE_TRANSIENT) != SQLITE_OK
        || sqlite3_step(st) != SQLITE_DONE)
        error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return error;
}

// Every table's rows, cell by cell, table by table.
QStringList everyTable(const QString& path)
{
    sqlite3* db = nullptr;
    QStringList out;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QStringList tables;
    sqlite3_exec(db, "select name from sqlite_master where type='table' order by name", [](void* o, int, char** v, char**) {
        *static_cast<QStringList*>(o) << QString::fromUtf8(v[0]);
        return 0;
    }, &tables, nullptr);
    for (const QString& t : tables) {
        out << t;
        const QByteArray sql = QStringLiteral("select * from \"%1\" order by rowid").arg(t).toUtf8();
        sqlite3_exec(db, sql.constData(), [](void* o, int n, char** v, char**) {
            QStringList cells;
            for (int i = 0; i < n; ++i)
                cells << (v[i] ? QString::fromUtf8(v[i]) : QStringLiteral("<null>"));
            *static_cast<QStringList*>(o) << cells.join(QLatin1Char('|'));
            return 0;
        }, &out, nullptr);
    }
    sqlite3_close(db);
    return out;
}

// What the bill tables hold, in a few figures that any change moves.
QString billFingerprint()
{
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

// Bills saved by the suite (remark "whole:n") that lack rows, and rows without a head.
QStringList brokenBills()
{
    QStringList broken;
    for (const QString& dir : {QStringLiteral("rk"), QStringLiteral("ck")}) {
        sqlHelper::ReadRows(QStringLiteral("select h.id, h.remark, (select count(*) from tb_%1_detail d where d.headId=h.id)"
                                           " from tb_%1_head h where h.remark like 'whole:%'")
                                .arg(dir),
                            {}, [&](const Recordset& rs) {
                                if (rs.Fields(1).toString().mid(6).toInt() != rs.Fields(2).toInt())
                                    broken << dir + rs.Fields(0).toString();
                            });
        const int orphans = int(sqlHelper::GetCount(QStringLiteral("*"), QStringLiteral("tb_%1_detail").arg(dir),
                                                    QStringLiteral(" and headId not in (select id from tb_%1_head)").arg(dir)));
        if (orphans)
            broken << QStringLiteral("%1 rows without head: %2").arg(dir).arg(orphans);
    }
    return broken;
}

}  // namespace

class TstReportReliability : public QObject {
    Q_OBJECT

    QTemporaryDir m_gen;
    QString m_file;
    std::unique_ptr<ProgramFolder> folder;

    // A fresh program folder on a copy of the generated file.
    void freshFolder()
    {
        folder = std::make_unique<ProgramFolder>();
        QFile::remove(folder->dbPath());
        QVERIFY(QFile::copy(m_file, folder->dbPath()));
        ActAsDepartment(1);
    }

    void reports_data()
    {
        QTest::addColumn<QString>("report");
        for (const Report& r : Reports())
            QTest::newRow(qPrintable(r.name)) << r.name;
    }
    // The ledger, a detail list and a summary: the reports rebuilt beside saves.
    void rebuiltReports_data()
    {
        QTest::addColumn<QString>("report");
        for (const Report& r : Reports())
            if (r.rebuiltBesideSaves)
                QTest::newRow(qPrintable(r.name)) << r.name;
    }

private slots:
    void initTestCase()
    {
        m_file = m_gen.path() + QStringLiteral("/report.db");
        const ReportDbGenerator::Summary s = ReportDbGenerator::Generate(m_file, kFileSize);
        QCOMPARE(s.approvedRows, kFileSize.rows);
        QVERIFY(s.unapprovedBills > 0);
    }
    void cleanup() { folder.reset(); }

    // Two programs search the same report at once, 50 rounds each, with different account types
    // and filters: every list, export and print holds the rows of its own search only.
    void twoProgramsSearchAtOnce_data() { reports_data(); }
    void twoProgramsSearchAtOnce()
    {
        QFETCH(QString, report);
        freshFolder();
        writeTemplate(folder->path(), *reportNamed(report));
        sqlHelper::CloseConnection();
        const QList<ProcessRun> runs = RunTogether(QCoreApplication::applicationFilePath(),
                                                   {{"--searcher", folder->path(), report, "0"},
                                                    {"--searcher", folder->path(), report, "1"}});
        for (const ProcessRun& run : runs) {
            QVERIFY(run.finished);
            QVERIFY2(run.exitCode == 0, run.errors.constData());
        }
    }

    // One program saves bills without pause while another rebuilds the report in a loop: no save
    // and no rebuild fails, and no save ever waits for the file (its busy handler is never called).
    void savesBesideRebuilds_data() { rebuiltReports_data(); }
    void savesBesideRebuilds()
    {
        QFETCH(QString, report);
        freshFolder();
        const double before = sqlHelper::GetCount(QStringLiteral("*"), QStringLiteral("tb_rk_head"))
                              + sqlHelper::GetCount(QStringLiteral("*"), QStringLiteral("tb_ck_head"));
        sqlHelper::CloseConnection();
        const QString stop = folder->path() + QStringLiteral("stop");
        const QList<ProcessRun> runs = RunTogether(QCoreApplication::applicationFilePath(),
                                                   {{"--saver", folder->path(), stop},
                                                    {"--rebuilder", folder->path(), report, stop}});
        for (const ProcessRun& run : runs) {
            QVERIFY(run.finished);
            QVERIFY2(run.exitCode == 0, run.errors.constData());
        }
        const double after = sqlHelper::GetCount(QStringLiteral("*"), QStringLiteral("tb_rk_head"))
                             + sqlHelper::GetCount(QStringLiteral("*"), QStringLiteral("tb_ck_head"));
        QVERIFY(after >= before + 20);
        QVERIFY(brokenBills().isEmpty());
    }

    // A program killed at random moments of its rebuilds and bill saves (up to 200 ms after its
    // first save), 50 times: the file stays
    // sound, every bill is there whole or not at all, and the next search shows what a search on
    // an untouched copy of the file shows.
    void killedInTheMiddle_data()
    {
        QTest::addColumn<QString>("report");
        QTest::newRow("ledger") << QStringLiteral("ledger");
    }
    void killedInTheMiddle()
    {
        QFETCH(QString, report);
        freshFolder();
        sqlHelper::CloseConnection();
        QRandomGenerator rnd(40);
        const QString copyFolder = folder->path() + QStringLiteral("copy/");
        QVERIFY(QDir().mkpath(copyFolder));
        std::unique_ptr<ReportWindow> window = reportNamed(report)->open();
        for (int kill = 0; kill < 50; ++kill) {
            QProcess victim;
            victim.start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--victim"), folder->path(), report, QString::number(kill)});
            // killed at a spread of moments after its first save, inside its rebuilds and saves
            // however fast the machine runs it
            QVERIFY(victim.waitForStarted());
            QVERIFY(victim.waitForReadyRead(60000));
            QThread::msleep(rnd.bounded(200));
            victim.kill();
            QVERIFY(victim.waitForFinished());
            QCOMPARE(integrity(folder->dbPath()), QStringLiteral("ok"));
            QCOMPARE(brokenBills(), QStringList());
            // the untouched copy: what the file holds now, as every program reads it
            QCOMPARE(copyAsRead(folder->dbPath(), copyFolder + QStringLiteral("zdx.db")), QString());
            const QStringList here = window->FastCells(ReportDbGenerator::AllAccounts());
            sqlHelper::CloseConnection();
            ProcessFuntion::SetAppFolder(copyFolder);
            const QStringList there = reportNamed(report)->open()->FastCells(ReportDbGenerator::AllAccounts());
            sqlHelper::CloseConnection();
            ProcessFuntion::SetAppFolder(folder->path());
            QCOMPARE(here, there);
        }
        QVERIFY(sqlHelper::GetCount(QStringLiteral("*"), QStringLiteral("tb_rk_head"), QStringLiteral(" and remark like 'whole:%'"))
                    + sqlHelper::GetCount(QStringLiteral("*"), QStringLiteral("tb_ck_head"), QStringLiteral(" and remark like 'whole:%'"))
                > 0);
    }

    // Hostile texts in every filter box: no error, the bill tables untouched, and the result the
    // rows that literally match.
    void hostileFilters_data() { reports_data(); }
    void hostileFilters()
    {
        QFETCH(QString, report);
        freshFolder();
        const Report& r = *reportNamed(report);
        writeTemplate(folder->path(), r);
        const QStringList hostile = {QStringLiteral("'"), QStringLiteral("N:1) or (1=1"), QStringLiteral("C:x"), QStringLiteral("%"),
                                     QStringLiteral("_"), QStringLiteral("|"), QStringLiteral("@accountId@"),
                                     QStringLiteral("@sumCondition@"), QStringLiteral("'; drop table tb_rk_head; --"),
                                     QStringLiteral("货品名称很长的一段中文文字用来测试过滤框里的三十个汉字不出错"), QString(),
                                     QStringLiteral("   ")};
        QCOMPARE(hostile.at(9).size(), 30);
        const QString bills = billFingerprint();
        std::unique_ptr<ReportWindow> window = r.open();
        int matched = 0;
        for (const QString& box : r.textBoxes) {
            for (const QString& text : hostile) {
                const Search s{ReportDbGenerator::AllAccounts(), {{box, text}, {QStringLiteral("zero"), QStringLiteral("1")}}};
                const QString error = window->Find(s);
                QVERIFY2(error.isEmpty(), qPrintable(box + QLatin1Char(' ') + text + QStringLiteral(": ") + error));
                const QStringList expected = sorted(window->Expected(s));
                QCOMPARE(sorted(window->Listed()), expected);
                QCOMPARE(sorted(window->Exported()), expected);
                matched += int(expected.size());
                QCOMPARE(billFingerprint(), bills);
            }
        }
        QVERIFY(matched > 0);  // "%", "_", the empty and the blank text match rows
    }

    // The fast form equals the literal one, cell by cell, on the generated file.
    void fastEqualsLiteral_data() { reports_data(); }
    void fastEqualsLiteral()
    {
        QFETCH(QString, report);
        freshFolder();
        std::unique_ptr<ReportWindow> window = reportNamed(report)->open();
        for (const QString& accounts : {ReportDbGenerator::AllAccounts(), QStringLiteral("4,12,0")}) {
            const QStringList fast = window->FastCells(accounts);
            QVERIFY(fast.size() > 300);
            QCOMPARE(fast, window->LiteralCells(accounts));
        }
    }

    // Two runs with one seed give the same file, table by table; another seed another file.
    void generatorIsDeterministic()
    {
        QTemporaryDir dir;
        const ReportDbGenerator::Size size{150, 2000, 7};
        ReportDbGenerator::Generate(dir.path() + QStringLiteral("/a.db"), size);
        ReportDbGenerator::Generate(dir.path() + QStringLiteral("/b.db"), size);
        ReportDbGenerator::Generate(dir.path() + QStringLiteral("/c.db"), {150, 2000, 8});
        const QStringList a = everyTable(dir.path() + QStringLiteral("/a.db"));
        QVERIFY(a.size() > 4000);
        QCOMPARE(everyTable(dir.path() + QStringLiteral("/b.db")), a);
        QVERIFY(everyTable(dir.path() + QStringLiteral("/c.db")) != a);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--searcher"))
        return runSearcher(args[2], args[3], args[4].toInt());
    if (args.size() == 4 && args[1] == QLatin1String("--saver"))
        return runSaver(args[2], args[3]);
    if (args.size() == 5 && args[1] == QLatin1String("--rebuilder"))
        return runRebuilder(args[2], args[3], args[4]);
    if (args.size() == 5 && args[1] == QLatin1String("--victim"))
        return runVictim(args[2], args[3], args[4].toUInt());
    TstReportReliability t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_report_reliability.moc"
