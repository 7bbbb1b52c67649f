#pragma once
// The print of a report: the rows of the last search written as a qvPrint data file and the print
// program started on it. One action serves the stock ledger and the two summaries; each passes its
// right, template, no-row message and command prefix.
#include "PrintHandoff.h"

#include <QString>
#include <functional>

namespace ReportPrint {

struct Job {
    QString right;          // function code tested first; empty: none (the summaries)
    QString templateName;   // "qv_stock_bill" ...
    QString noRowMessage;   // "当前库存表信息不存在!" ...
    QString commandPrefix;  // SysVar.Sys_stockBill ...
    QString caption;        // the screen's caption: the title of the no-row message
};

// The three reports that print, with the screen's caption.
Job StockLedger(const QString& caption);
Job ImportSum(const QString& caption);
Job ExportSum(const QString& caption);

// Tests the right (its message when missing), reads the rows (no node: the no-row message, a
// warning titled with the caption), writes the data file into "Content/DataDetail/DataRecord" and
// starts the print program with the prefix + the file's name. A missing template, DataCols or bound
// field is reported and nothing starts; a database error shows the engine's text titled "System".
// Returns true when the print program was started.
bool PrintReport(const Job& job, const std::function<DataRecordNode()>& rows);

// Starts the print program; tests put a stand-in here (null restores RunPrintProgram).
void SetLauncher(std::function<void(const QString& command)> launcher);

}  // namespace ReportPrint
