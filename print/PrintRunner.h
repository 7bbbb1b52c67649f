#pragma once
// Printing and showing a filled workbook. Printing hands the workbook to LibreOffice, which turns
// it into a PDF with a private profile, and the PDF to the default CUPS destination; showing opens
// it in the desktop's program. Tests replace the runner.
#include <QString>
#include <QStringList>
#include <functional>

namespace PrintRunner {

// Prints the workbook; the empty text on success, else a message naming the cause (LibreOffice
// missing, no default printer, a failing step). The workbook stays on disk either way.
QString Print(const QString& workbook);
// Opens the workbook in the desktop's program (through PrintLauncher); false when the desktop could
// not show it.
bool Show(const QString& workbook);

// The LibreOffice run that turns the workbook into "<outDir>/<name>.pdf": the program's
// arguments, without a shell.
QStringList ConvertArguments(const QString& workbook, const QString& outDir);
// The PDF LibreOffice writes for the workbook into outDir.
QString PdfOf(const QString& workbook, const QString& outDir);
// Converts the workbook to PDF with `soffice` (found on the PATH); the empty text on success,
// else the cause.
QString ConvertToPdf(const QString& workbook, const QString& outDir, int timeoutMs = 180000);

struct Handlers {
    std::function<QString(const QString&)> print;
    std::function<void(const QString&)> show;
};
void SetHandlers(Handlers handlers);

}  // namespace PrintRunner
