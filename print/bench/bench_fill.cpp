// Fills the qv_stock_bill template with a 10,000-row ledger through the workbook editor (249 block
// copies, 140,000 values, saved) and has libxlsxwriter write the same values into a new workbook
// in a process of its own (QuaZip and libxlsxwriter never share one); best of three each, and
// the ratio of the two.
//   bench_fill [template.xlsx]
#include "WorkbookEditor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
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
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    const QString templ = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir + QStringLiteral("/qvPrint/templeteXls/qv_stock_bill.xlsx");
    QTemporaryDir temp;
    double editor = 1e9, reference = 1e9;
    for (int run = 0; run < 3; ++run) {
        editor = std::min(editor, fillOnce(templ, temp.path() + QStringLiteral("/fill.xlsx")));
        QProcess ref;
        ref.start(dir + QStringLiteral("/bench_xlsxwriter_ref"), {temp.path() + QStringLiteral("/ref.xlsx")});
        if (!ref.waitForFinished(600000) || ref.exitCode() != 0) {
            std::fprintf(stderr, "reference failed\n");
            return 1;
        }
        reference = std::min(reference, QString::fromLatin1(ref.readAllStandardOutput()).trimmed().toDouble());
    }
    std::printf("| what | best of 3 (s) |\n|---|---|\n");
    std::printf("| editor fill, 10,000 rows, 249 block copies, 140,000 values | %.3f |\n", editor);
    std::printf("| libxlsxwriter, the same 140,000 values | %.3f |\n", reference);
    std::printf("| ratio (at most 2.0) | %.2f |\n", editor / reference);
    return editor / reference <= 2.0 ? 0 : 1;
}
