#pragma once
// The print of a bill screen (入库业务, 出库业务): the stored bill handed to qvPrint as a grouped bill.
// The bill screens' toolbar key "print" and Ctrl+P call Form_Print with the hidden box txt_id, the
// screen's caption and the fingerprint the screen holds of the bill. Widget-free: its messages go
// through MsgBox.
#include "BillRecords.h"

#include <QString>

namespace BillPrint {

enum class Side { StockIn, StockOut };

// Prints the stored bill whose id the text starts with; the screen stays as it was and unsaved
// edits are not printed. In order: the print right (import_print / export_print; the rights test
// says "功能受限,请与系统管理联系!" itself); an id below 1 (a bill not saved) -> "当前记录不存在!"; the
// stored bill read in one read transaction, and a bill still stored that is no longer the one
// `shown` (the screen's fingerprint of it) -> BillRefusal::ChangedPrint(); the bill's rows copied
// to the row scratch table and made the DataDetail record of the template (qv_import_bill /
// qv_export_bill), none (a bill deleted too) -> "当前入库明细信息不存在!" / "当前出库明细信息不存在!";
// then the head, none -> "当前入库主表信息不存在!" / "当前出库主表信息不存在!"; the print data file
// written and qvPrint started with SysVar.Sys_importBill / Sys_exportBill followed by the file's
// name. Each copy is kept only while the stored bill is the one read: one written in between is
// refused the same way. These messages are warnings titled with the caption; success says
// nothing. A refusal, a database error, or a missing or broken template (its text titled
// "System") ends the print: then no data file stays behind and qvPrint is not started. An empty
// `shown` is not compared.
void Form_Print(Side side, const QString& idText, const QString& caption,
                const BillFingerprint& shown = BillFingerprint());

}  // namespace BillPrint
