#include "ExcelExport.h"

#include "DesktopFiles.h"
#include "ExcelNumber.h"
#include "MsgBox.h"
#include "PrintHandoff.h"
#include "ProcessFuntion.h"
#include "XlsxText.h"
#include "XlsxWriterLib.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace GetvalueFunction {

namespace {
OpenFileHandler& openHandler()
{
    static OpenFileHandler h;
    return h;
}

struct ExportFailed {
    QString description;
};

// A free name in the folder, taken at once (the file is created empty) so that a second export
// within the same second, of this or another program, gets the next one.
QString reserveName(const QString& folder, const QString& stamp)
{
    try {
        return ProcessFuntion::ClaimNewFile(folder, stamp, QStringLiteral(".xlsx"));
    } catch (const PrintError& e) {
        throw ExportFailed{e.description()};
    }
}

// Texts that read as plain decimal numbers go in as numbers, shown with as many decimals as the
// text has (the rule is shared with qvPrint's fills).
bool readNumber(const QString& text, double* value, int* decimals)
{
    return ExcelNumber::ReadPlainNumber(text, value, decimals);
}

class Writer {
public:
    // In constant-memory mode each row goes to a temporary file as soon as the next one starts, and
    // texts are written in their cells rather than in a shared table: the rows are never held.
    Writer(const XlsxWriterLib::Functions& lib, const QString& path, bool constantMemory) : m_lib(lib)
    {
        lxw_workbook_options options{};
        options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
        m_wb = m_lib.workbook_new_opt(path.toUtf8().constData(), &options);
        if (!m_wb)
            throw ExportFailed{QStringLiteral("无法创建工作簿: ") + path};
        m_ws = m_lib.workbook_add_worksheet(m_wb, nullptr);
        m_text = m_lib.workbook_add_format(m_wb);
        m_lib.format_set_font_size(m_text, 10);
        // Every cell of the sheet in size 10, the empty ones too.
        check(m_lib.worksheet_set_column(m_ws, 0, LXW_COL_MAX - 1, LXW_DEF_COL_WIDTH, m_text));
    }
    ~Writer()
    {
        if (m_wb)
            m_lib.workbook_close(m_wb);
    }
    void write(int row, int col, const QString& text)
    {
        double number = 0;
        int decimals = 0;
        if (readNumber(text, &number, &decimals)) {
            check(m_lib.worksheet_write_number(m_ws, lxw_row_t(row), lxw_col_t(col), number, numberFormat(decimals)));
            return;
        }
        // Every character reaches the sheet in a form XML allows, and a text past the cell's limit is
        // cut (libxlsxwriter would refuse the whole text, and with it the export).
        bool cut = false;
        const QString written = XlsxText::ForCell(text, true, &cut);
        if (cut)
            m_cut.append({row, col});
        check(m_lib.worksheet_write_string(m_ws, lxw_row_t(row), lxw_col_t(col), written.toUtf8().constData(), m_text));
    }
    // The cells whose texts were cut (row and column from 0), in the order written.
    const QList<QPair<int, int>>& cutCells() const { return m_cut; }
    void close()
    {
        lxw_workbook* wb = m_wb;
        m_wb = nullptr;
        check(m_lib.workbook_close(wb));
    }

private:
    void check(lxw_error err) const
    {
        if (err != LXW_NO_ERROR)
            throw ExportFailed{QString::fromUtf8(m_lib.lxw_strerror(err))};
    }

    lxw_format* numberFormat(int decimals)
    {
        lxw_format*& f = m_numbers[decimals];
        if (!f) {
            f = m_lib.workbook_add_format(m_wb);
            m_lib.format_set_font_size(f, 10);
            const QByteArray pattern = decimals == 0 ? QByteArray("0") : "0." + QByteArray(decimals, '0');
            m_lib.format_set_num_format(f, pattern.constData());
        }
        return f;
    }

    const XlsxWriterLib::Functions& m_lib;
    lxw_workbook* m_wb = nullptr;
    lxw_worksheet* m_ws = nullptr;
    lxw_format* m_text = nullptr;
    QHash<int, lxw_format*> m_numbers;
    QList<QPair<int, int>> m_cut;
};
}  // namespace

RecordArray RecordsetToArray(Recordset& rs)
{
    RecordArray result;
    if (rs.Eof())
        return result;
    const int n = rs.RecordCount();
    const int m = rs.FieldCount();
    result.arr_Data.reserve(n);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        QStringList row;
        row.reserve(m);
        for (int j = 0; j < m; ++j)
            row << ProcessFuntion::FieldText(rs.Fields(j));
        result.arr_Data << row;
    }
    result.isHasRecord = true;
    result.int_Count = n;
    return result;
}

RecordArray RecordsetToArray(const RecordsetPtr& rs)
{
    return rs ? RecordsetToArray(*rs) : RecordArray();
}

namespace {

// The cut cells as the clerk is told of them: the row in the sheet and the column's caption.
QString cutCellsMessage(const QList<QPair<int, int>>& cells, const QStringList& captions)
{
    QStringList names;
    for (const auto& [row, col] : cells) {
        if (names.size() == 10)
            break;
        names << XlsxText::CutCellName(row + 1, col + 1, row >= 2 ? captions.value(col) : QString());
    }
    return XlsxText::CutMessage(names, int(cells.size()));
}

// Writes the workbook: title, captions, then the rows `fill` writes from row 3 (it returns how many
// there were). No row: "无记录导出!" and no file.
QString writeWorkbook(bool constantMemory, const QString& title, const QString& captions,
                      const std::function<int(Writer& writer)>& fill)
{
    QString path;
    int count = 0;
    QString cutMessage;
    try {
        // The library is loaded here, at the first export; without it the export fails before any
        // file is made.
        const XlsxWriterLib::Library& lib = XlsxWriterLib::Get();
        if (!lib.loaded())
            throw ExportFailed{lib.error};
        const QString folder = ProcessFuntion::GenerateXlsFolder();
        if (!QDir().mkpath(folder))
            throw ExportFailed{QStringLiteral("无法创建文件夹: ") + folder};
        path = reserveName(folder, ProcessFuntion::FileTimeStamp(QDateTime::currentDateTime()));
        Writer writer(lib.functions, path, constantMemory);
        writer.write(0, 0, title);
        const QStringList parts = captions.split(QLatin1Char(','));
        for (int k = 0; k < parts.size(); ++k)
            writer.write(1, k, parts[k]);
        count = fill(writer);
        writer.close();
        if (!writer.cutCells().isEmpty())
            cutMessage = cutCellsMessage(writer.cutCells(), parts);
    } catch (const ExportFailed& e) {
        if (!path.isEmpty())
            QFile::remove(path);
        MsgBox::Show(e.description, MsgBox::Critical, MsgBox::Ok, QStringLiteral("Error"));
        return QString();
    } catch (...) {
        // The row source failed (a database error): no half workbook stays behind.
        if (!path.isEmpty())
            QFile::remove(path);
        throw;
    }
    if (count == 0) {
        QFile::remove(path);
        MsgBox::Warn(QStringLiteral("无记录导出!"));
        return QString();
    }
    // The clerk hears of the cut cells before the export is called done.
    if (!cutMessage.isEmpty())
        MsgBox::Warn(cutMessage);
    MsgBox::Info(QStringLiteral("导出完成！"));
    // Where the desktop cannot show the workbook, the user is told where it lies.
    if (openHandler() && !openHandler()(path))
        DesktopFiles::TellWhere({path}, QStringLiteral("System"));
    return path;
}

}  // namespace

QString ExportToExcel(const RecordArray& data, const QString& title, const QString& captions)
{
    if (!data.isHasRecord) {
        MsgBox::Warn(QStringLiteral("无记录导出!"));
        return QString();
    }
    return writeWorkbook(false, title, captions, [&data](Writer& writer) {
        for (int i = 0; i < data.arr_Data.size(); ++i)
            for (int j = 0; j < data.arr_Data[i].size(); ++j)
                writer.write(i + 2, j, data.arr_Data[i][j]);
        return int(data.arr_Data.size());
    });
}

QString ExportRowsToExcel(const RowSource& rows, const QString& title, const QString& captions)
{
    return writeWorkbook(true, title, captions, [&rows](Writer& writer) {
        int i = 0;
        rows([&writer, &i](const QStringList& cells) {
            for (int j = 0; j < cells.size(); ++j)
                writer.write(i + 2, j, cells[j]);
            ++i;
        });
        return i;
    });
}

void SetOpenFileHandler(OpenFileHandler handler) { openHandler() = std::move(handler); }

}  // namespace GetvalueFunction
