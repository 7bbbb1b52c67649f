// The reference of bench_fill: libxlsxwriter writes the 140,000 values of the 10,000-row ledger
// into a new workbook; with a data file, that file is first loaded by qvPrint's loader and its
// values written. Prints the seconds it took.
#include "Develop_Tool.h"
#include "ExcelNumber.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <xlsxwriter.h>

int main(int argc, char** argv)
{
    // Without an output path there is nothing to write. Exit code 2 marks that, and bench_fill's
    // reference() reports any non-zero exit as a failure.
    if (argc < 2)
        return 2;
    // The clock starts before the workbook is created, so the seconds cover loading the data,
    // writing and closing the file.
    const auto start = std::chrono::steady_clock::now();
    lxw_workbook* wb = workbook_new(argv[1]);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    // A single thin-border format is shared by every cell this program writes.
    lxw_format* border = workbook_add_format(wb);
    format_set_border(border, LXW_BORDER_THIN);
    if (argc > 2) {
        QDomDocument doc;
        if (!Develop_Tool::LoadXmlFile(doc, QString::fromLocal8Bit(argv[2])))
            return 1;
        const QDomElement record = doc.documentElement().firstChildElement(QStringLiteral("DataDetail")).firstChildElement(QStringLiteral("DataRecord"));
        // Rows are zero-based here, so row 3 is the sheet's fourth row. That is where bench_fill's
        // ledger starts (kBegin = 4).
        lxw_row_t row = 3;
        for (QDomElement r = record.firstChildElement(QStringLiteral("DataRow")); !r.isNull(); r = r.nextSiblingElement(), ++row) {
            lxw_col_t col = 0;
            for (QDomElement f = r.firstChildElement(); !f.isNull(); f = f.nextSiblingElement(), ++col) {
                double number = 0;
                int decimals = 0;
                const QString text = f.text();
                // A field that ReadPlainNumber accepts goes in as a number. Any other field goes
                // in as a UTF-8 string.
                if (ExcelNumber::ReadPlainNumber(text, &number, &decimals))
                    worksheet_write_number(ws, row, col, number, border);
                else
                    worksheet_write_string(ws, row, col, text.toUtf8().constData(), border);
            }
        }
    }
    // With a data file this loop runs zero times. Without one it writes 10,000 rows of 5 texts and
    // 9 numbers: for i = 2, column F (c = 5) gets 2 * 0.5 + 5 = 6.
    for (int i = 0; i < (argc > 2 ? 0 : 10000); ++i) {
        const lxw_row_t row = lxw_row_t(3 + i);
        for (int c = 0; c < 5; ++c) {
            const std::string text = "货品" + std::to_string(i) + "-" + std::to_string(c);
            worksheet_write_string(ws, row, lxw_col_t(c), text.c_str(), border);
        }
        for (int c = 5; c < 14; ++c)
            worksheet_write_number(ws, row, lxw_col_t(c), i * 0.5 + c, border);
    }
    // workbook_close writes the file. If it fails, the program exits with 1 before printing any
    // seconds.
    if (workbook_close(wb) != LXW_NO_ERROR)
        return 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Only the seconds go to stdout, because bench_fill reads them as its answer and needs a
    // positive number.
    std::printf("%.4f\n", seconds);
    return 0;
}
