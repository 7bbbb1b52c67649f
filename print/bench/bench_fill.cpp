// Fills the qv_stock_bill template with a 10,000-row ledger through the workbook editor (249 block
// copies, 140,000 values, saved) and has libxlsxwriter write the same values into a new workbook
// in a process of its own (QuaZip and libxlsxwriter never share one); best of three each, and
// the ratio of the two. Each ratio ends in its verdict against its target ("met" or "NOT MET"); the
// program exits non-zero when one is missed, and stops with a message and a non-zero exit when a
// run of the reference fails. The reference program lies beside this one; the templates are the
// build's, in its shipped folder's qvPrint/templeteXls/ (never the program folder's, which may be a
// shop's, edited).
//   bench_fill [template.xlsx]
#include "BillFill.h"
#include "Develop_Tool.h"
#include "GroupFill.h"
#include "WorkbookEditor.h"

#include <QFile>
#include <QFileInfo>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr int kRows = 10000;
constexpr int kBegin = 4, kEnd = 43, kCount = 40;

double fillOnce(const QString& templ, const QString& out)
{
    QElapsedTimer t;
    t.start();
    WorkbookEditor e;
    e.Open(templ);
    const int pages = (kRows + kCount - 1) / kCount;
    for (int p = 1; p < pages; ++p)
        e.CopyRows(kBegin, kEnd, kBegin + p * kCount, true);
    for (int i = 0; i < kRows; ++i) {
        const int row = kBegin + (i / kCount) * kCount + i % kCount;
        const QString r = QString::number(row);
        for (int c = 0; c < 5; ++c)
            e.SetText(CellAddress::ColumnName(c + 1) + r, QStringLiteral("货品%1-%2").arg(i).arg(c));
        for (int c = 5; c < 14; ++c)
            e.SetNumber(CellAddress::ColumnName(c + 1) + r, i * 0.5 + c);
    }
    e.SelectA1();
    e.Save(out);
    return t.elapsed() / 1000.0;
}
// A qv_stock_bill data file of 10,000 records as Mostrel writes it: the XML template with its rows.
QString writeDataFile(const QString& folder)
{
    QFile xml(QStringLiteral(LINDARO_SOURCE_DIR "/print/templeteXml/qv_stock_bill.xml"));
    QDomDocument doc;
    if (!xml.open(QIODevice::ReadOnly) || !doc.setContent(&xml))
        return QString();
    const QDomElement cols = doc.documentElement().firstChildElement(QStringLiteral("DataDetail")).firstChildElement(QStringLiteral("DataCols"));
    QDomElement record = doc.documentElement().firstChildElement(QStringLiteral("DataDetail")).firstChildElement(QStringLiteral("DataRecord"));
    for (int i = 0; i < kRows; ++i) {
        QDomElement row = doc.createElement(QStringLiteral("DataRow"));
        int c = 0;
        for (QDomElement col = cols.firstChildElement(); !col.isNull(); col = col.nextSiblingElement(), ++c) {
            QDomElement f = doc.createElement(col.tagName());
            f.appendChild(doc.createTextNode(c < 5 ? QStringLiteral("货品%1-%2").arg(i).arg(c) : QString::number(i * 0.5 + c)));
            row.appendChild(f);
        }
        record.appendChild(row);
    }
    const QString path = folder + QStringLiteral("/data.xml");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    out.write(doc.toByteArray(1));
    return path;
}

// A qv_import_bill data file of one bill of 10,000 rows (500 page blocks of 20 rows).
QString writeGroupedDataFile(const QString& folder)
{
    QFile xml(QStringLiteral(LINDARO_SOURCE_DIR "/print/templeteXml/qv_import_bill.xml"));
    QDomDocument doc;
    if (!xml.open(QIODevice::ReadOnly) || !doc.setContent(&xml))
        return QString();
    const QDomElement root = doc.documentElement();
    const QDomElement heads = root.firstChildElement(QStringLiteral("DataGroupHead")).firstChildElement(QStringLiteral("DataCols"));
    QDomElement group = doc.createElement(QStringLiteral("DataRow"));
    for (QDomElement c = heads.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        QDomElement f = doc.createElement(c.tagName());
        f.appendChild(doc.createTextNode(c.tagName() == QLatin1String("rowsCount") ? QString::number(kRows) : c.tagName()));
        group.appendChild(f);
    }
    root.firstChildElement(QStringLiteral("DataGroupHead")).firstChildElement(QStringLiteral("DataRecord")).appendChild(group);
    const QDomElement cols = root.firstChildElement(QStringLiteral("DataDetail")).firstChildElement(QStringLiteral("DataCols"));
    QDomElement record = root.firstChildElement(QStringLiteral("DataDetail")).firstChildElement(QStringLiteral("DataRecord"));
    for (int i = 0; i < kRows; ++i) {
        QDomElement row = doc.createElement(QStringLiteral("DataRow"));
        int c = 0;
        for (QDomElement col = cols.firstChildElement(); !col.isNull(); col = col.nextSiblingElement(), ++c) {
            QDomElement f = doc.createElement(col.tagName());
            f.appendChild(doc.createTextNode(c < 5 || c > 7 ? QStringLiteral("货品%1-%2").arg(i).arg(c) : QString::number(i * 0.5 + c)));
            row.appendChild(f);
        }
        record.appendChild(row);
    }
    const QString path = folder + QStringLiteral("/bill.xml");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    out.write(doc.toByteArray(1));
    return path;
}

double groupFillOnce(const QString& templ, const QString& data, const QString& out)
{
    QElapsedTimer t;
    t.start();
    QDomDocument doc;
    if (!Develop_Tool::LoadXmlFile(doc, data))
        return 1e9;
    const GroupFill::Settings s = GroupFill::ReadSettings(doc);
    WorkbookEditor e;
    e.Open(templ);
    GroupFill::Apply(GroupFill::Place(doc, s), s, e, QStringLiteral("kelpmur"));
    e.Save(out);
    return t.elapsed() / 1000.0;
}

// The whole fill from the data file: load, settings, block copies, values, save.
double wholeFillOnce(const QString& templ, const QString& data, const QString& out)
{
    QElapsedTimer t;
    t.start();
    QDomDocument doc;
    if (!Develop_Tool::LoadXmlFile(doc, data))
        return 1e9;
    WorkbookEditor e;
    e.Open(templ);
    BillFill::Fill(doc, BillFill::ReadSettings(doc), e, QString());
    e.Save(out);
    return t.elapsed() / 1000.0;
}

// A ratio's line with its target and verdict; false when the ratio is above the target.
bool ratioLine(double ratio, double target)
{
    const bool met = ratio <= target;
    std::printf("| ratio (at most %.1f) | %.2f %s |\n", target, ratio, met ? "met" : "NOT MET");
    return met;
}

// The reference's seconds, or 0 when it failed (it did not start, crashed, gave no answer within
// 600 s, or answered other than a positive number), which it then says on stderr: a ratio without
// its reference means nothing, so the benchmark stops there.
double reference(const QString& dir, const QStringList& args)
{
    const QString program = dir + QStringLiteral("/bench_xlsxwriter_ref");
    QProcess ref;
    ref.start(program, args);
    QString failure;
    if (!ref.waitForStarted()) {
        failure = QStringLiteral("did not start: %1").arg(ref.errorString());
    } else if (!ref.waitForFinished(600000)) {
        ref.kill();
        ref.waitForFinished();
        failure = QStringLiteral("gave no answer within 600 s");
    } else if (ref.exitStatus() != QProcess::NormalExit) {
        failure = QStringLiteral("crashed");
    } else if (ref.exitCode() != 0) {
        failure = QStringLiteral("ended with exit code %1").arg(ref.exitCode());
    } else {
        const QString answer = QString::fromLatin1(ref.readAllStandardOutput()).trimmed();
        bool number = false;
        const double seconds = answer.toDouble(&number);
        if (number && std::isfinite(seconds) && seconds > 0)
            return seconds;
        failure = QStringLiteral("answered \"%1\", not a positive number of seconds").arg(answer);
    }
    const QString said = QString::fromLocal8Bit(ref.readAllStandardError()).trimmed();
    std::fprintf(stderr, "the reference %s %s %s%s%s; the benchmark stops, no ratio is given without it\n",
                 qPrintable(program), qPrintable(args.join(QLatin1Char(' '))), qPrintable(failure),
                 said.isEmpty() ? "" : ": ", qPrintable(said));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    const QString templates = QStringLiteral(LINDARO_SHIPPED_DIR "qvPrint/templeteXls/");
    const QString templ = argc > 1 ? QString::fromLocal8Bit(argv[1]) : templates + QStringLiteral("qv_stock_bill.xlsx");
    const QString billTemplate = templates + QStringLiteral("qv_import_bill.xlsx");
    // Missing files are named before any run; a reference that fails later stops the benchmark.
    for (const QString& file : {templ, billTemplate, dir + QStringLiteral("/bench_xlsxwriter_ref")}) {
        if (!QFileInfo::exists(file)) {
            std::fprintf(stderr, "no %s\n", qPrintable(file));
            return 1;
        }
    }
    QTemporaryDir temp;
    const QString data = writeDataFile(temp.path());
    if (data.isEmpty()) {
        std::fprintf(stderr, "cannot write the data file\n");
        return 1;
    }
    const QString bill = writeGroupedDataFile(temp.path());
    double editor = 1e9, ref = 1e9, whole = 1e9, wholeRef = 1e9, group = 1e9, groupRef = 1e9;
    // The best of a reference's runs; false when one failed (reference() has said how).
    const auto bestReference = [&dir](double& best, const QStringList& args) {
        const double seconds = reference(dir, args);
        if (seconds <= 0)
            return false;
        best = std::min(best, seconds);
        return true;
    };
    for (int run = 0; run < 3; ++run) {
        editor = std::min(editor, fillOnce(templ, temp.path() + QStringLiteral("/fill.xlsx")));
        if (!bestReference(ref, {temp.path() + QStringLiteral("/ref.xlsx")}))
            return 1;
        whole = std::min(whole, wholeFillOnce(templ, data, temp.path() + QStringLiteral("/whole.xlsx")));
        if (!bestReference(wholeRef, {temp.path() + QStringLiteral("/ref2.xlsx"), data}))
            return 1;
        group = std::min(group, groupFillOnce(billTemplate, bill, temp.path() + QStringLiteral("/bill.xlsx")));
        if (!bestReference(groupRef, {temp.path() + QStringLiteral("/ref3.xlsx"), bill}))
            return 1;
    }
    std::printf("| what | best of 3 (s) |\n|---|---|\n");
    std::printf("| editor, 10,000 rows: 249 block copies, 140,000 values, saved | %.3f |\n", editor);
    std::printf("| libxlsxwriter, the same 140,000 values | %.3f |\n", ref);
    const bool editorMet = ratioLine(editor / ref, 2.0);
    std::printf("| whole fill of a 10,000-row qv_stock_bill data file (load, settings, copies, values, save) | %.3f |\n", whole);
    std::printf("| same loader, then libxlsxwriter writing the same values | %.3f |\n", wholeRef);
    const bool wholeMet = ratioLine(whole / wholeRef, 2.0);
    std::printf("| grouped fill of a 10,000-row qv_import_bill (500 page blocks of 20 rows) | %.3f |\n", group);
    std::printf("| same loader, then libxlsxwriter writing the same values | %.3f |\n", groupRef);
    const bool groupMet = ratioLine(group / groupRef, 2.0);
    return editorMet && wholeMet && groupMet ? 0 : 1;
}
