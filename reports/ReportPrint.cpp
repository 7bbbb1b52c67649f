/*
 * Describes the three printable reports as jobs and runs one. PrintReport checks the job's right,
 * gets the rows from the caller's callback, writes them into a print data file and passes the
 * command prefix plus that file's name to the launcher. A launcher set through SetLauncher
 * replaces RunPrintProgram for every later print, because it is held in a single function-local
 * static.
 */
#include "ReportPrint.h"

#include "GetvalueFunction.h"
#include "MsgBox.h"
#include "SqlValue.h"
#include "m_SysVar.h"

namespace ReportPrint {

namespace {
std::function<void(const QString&)>& launcher()
{
    // Being a function-local static, it is built on first use, whatever the order of static
    // initialisation.
    static std::function<void(const QString&)> l;
    return l;
}
}  // namespace

Job StockLedger(const QString& caption)
{
    // Only the stock ledger carries a right code and a first field. The summaries pass an empty
    // right, so the check at the start of PrintReport is skipped for them.
    return {QStringLiteral("rpt_kczz_print"), QStringLiteral("qv_stock_bill"), QStringLiteral("当前库存表信息不存在!"),
            SysVar.Sys_stockBill, caption};
}

Job ImportSum(const QString& caption)
{
    return {QString(), QStringLiteral("qv_rpt_rkSum"), QStringLiteral("当前入库汇总信息不存在!"),
            SysVar.Sys_importSumBill, caption};
}

Job ExportSum(const QString& caption)
{
    return {QString(), QStringLiteral("qv_rpt_ckSum"), QStringLiteral("当前出库汇总信息不存在!"),
            SysVar.Sys_exportSumBill, caption};
}

bool PrintReport(const Job& job, const std::function<DataRecordNode()>& rows)
{
    // A missing right stops the print here, before any row is read.
    if (!job.right.isEmpty() && !GetvalueFunction::HasFunction(job.right, true))
        return false;
    QString file;
    try {
        const DataRecordNode node = rows();
        if (node.IsNothing()) {
            MsgBox::Warn(job.noRowMessage, job.caption);
            return false;
        }
        PrintNodes nodes;
        nodes.AddItem(QStringLiteral("Content/DataDetail/DataRecord"), node);
        // file is set only when no exception was thrown, so the command below always names a
        // written file.
        file = ProcessFuntion::CreatePrintXml(job.templateName, nodes);
    } catch (const DbError& e) {
        // A database error is shown without the job's caption. Print errors below are titled with
        // it.
        MsgBox::Warn(e.description());
        return false;
    } catch (const PrintError& e) {
        MsgBox::Warn(e.description(), job.caption);
        return false;
    }
    const QString command = job.commandPrefix + file;
    // An empty std::function tests false, so a null launcher falls back to RunPrintProgram.
    if (launcher())
        launcher()(command);
    else
        ProcessFuntion::RunPrintProgram(command);
    return true;
}

void SetLauncher(std::function<void(const QString& command)> l) { launcher() = std::move(l); }

}  // namespace ReportPrint
