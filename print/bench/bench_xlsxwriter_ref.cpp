// The reference of bench_fill: libxlsxwriter writes the 140,000 values of the 10,000-row ledger
// into a new workbook; prints the seconds it took.
#include <chrono>
#include <cstdio>
#include <string>
#include <xlsxwriter.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const auto start = std::chrono::steady_clock::now();
    lxw_workbook* wb = workbook_new(argv[1]);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* border = workbook_add_format(wb);
    format_set_border(border, LXW_BORDER_THIN);
    for (int i = 0; i < 10000; ++i) {
        const lxw_row_t row = lxw_row_t(3 + i);
        for (int c = 0; c < 5; ++c) {
            const std::string text = "货品" + std::to_string(i) + "-" + std::to_string(c);
            worksheet_write_string(ws, row, lxw_col_t(c), text.c_str(), border);
        }
        for (int c = 5; c < 14; ++c)
            worksheet_write_number(ws, row, lxw_col_t(c), i * 0.5 + c, border);
    }
    if (workbook_close(wb) != LXW_NO_ERROR)
        return 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.4f\n", seconds);
    return 0;
}
