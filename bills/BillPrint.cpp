#include "BillPrint.h"

#include "GetvalueFunction.h"
#include "MsgBox.h"
#include "PrintHandoff.h"
#include "VbFormat.h"
#include "dal_ck_detail.h"
#include "dal_ck_head.h"
#include "dal_rk_detail.h"
#include "dal_rk_head.h"
#include "m_SysVar.h"
#include "m_funCode.h"

#include <cmath>

namespace BillPrint {

namespace {

// What the two bill screens' prints differ in.
struct PrintSide {
    QString (m_funCode::*right)() const;
    const char* templateCode;
    QString m_SysVar::*command;
    const char* noRows;
    const char* noHead;
};

const PrintSide kStockInPrint = {&m_funCode::import_print, "qv_import_bill", &m_SysVar::Sys_importBill,
                                 "当前入库明细信息不存在!", "当前入库主表信息不存在!"};
const PrintSide kStockOutPrint = {&m_funCode::export_print, "qv_export_bill", &m_SysVar::Sys_exportBill,
                                  "当前出库明细信息不存在!", "当前出库主表信息不存在!"};

// The id as a number to bind: a whole id as an integer, anything else as it reads (it then
// matches no bill).
SqlValue IdValue(double id)
{
    if (id == std::floor(id) && id < 9007199254740992.0)
        return SqlValue(qint64(id));
    return SqlValue(id);
}

template <class RowDal, class HeadDal>
void PrintBill(const PrintSide& side, const QString& idText, const QString& caption, const BillFingerprint& shown)
{
    if (!GetvalueFunction::HasFunction((FunCode.*side.right)()))
        return;
    const double id = VbFormat::Val(idText);
    if (!(id >= 1)) {
        MsgBox::Warn(QStringLiteral("当前记录不存在!"), caption);
        return;
    }
    const QString templateCode = QString::fromUtf8(side.templateCode);
    try {
        // The stored bill, read at one moment without waiting for anybody's write: one the screen
        // does not show is not printed. A bill deleted goes on to the copies, which find nothing.
        // An id that is no whole number names no bill and is read by none.
        HeadDal headDal;
        const SqlValue billId = IdValue(id);
        BillAsRead asRead;
        if (billId.kind() == SqlValue::Kind::Integer) {
            asRead = headDal.ReadForPrint(billId.toInt());
            if (asRead.isStored && !shown.isEmpty() && asRead.fingerprint != shown) {
                MsgBox::Warn(BillRefusal::ChangedPrint(), caption);
                return;
            }
        }
        const BillAsRead* sameBill = asRead.id > 0 ? &asRead : nullptr;

        ConditionList ilstPara;
        ilstPara.append(m_condition(QStringLiteral("headId"), QStringLiteral("="), billId));
        RowDal rowDal;
        const DataRecordNode rows = rowDal.GetDetailRowNode(ilstPara, templateCode, sameBill);
        if (rows.IsNothing()) {
            MsgBox::Warn(QString::fromUtf8(side.noRows), caption);
            return;
        }

        ilstPara.clear();
        ilstPara.append(m_condition(QStringLiteral("id"), QStringLiteral("="), billId));
        const DataRecordNode head = headDal.GetGroupHeadRowNode(ilstPara, templateCode, sameBill);
        if (head.IsNothing()) {
            MsgBox::Warn(QString::fromUtf8(side.noHead), caption);
            return;
        }

        PrintNodes nodes;
        nodes.AddItem(QStringLiteral("Content/DataGroupHead/DataRecord"), head);
        nodes.AddItem(QStringLiteral("Content/DataDetail/DataRecord"), rows);
        const QString fileName = ProcessFuntion::CreatePrintXml(templateCode, nodes);
        ProcessFuntion::RunPrintProgram(SysVar.*side.command + fileName);
    } catch (const DbError& e) {
        if (e.description() == BillRefusal::ChangedPrint())
            MsgBox::Warn(e.description(), caption);  // written between the read and a copy
        else
            MsgBox::Warn(e.description());
    } catch (const PrintError& e) {
        MsgBox::Warn(e.description());
    }
}

}  // namespace

void Form_Print(Side side, const QString& idText, const QString& caption, const BillFingerprint& shown)
{
    if (side == Side::StockIn)
        PrintBill<dal_rk_detail, dal_rk_head>(kStockInPrint, idText, caption, shown);
    else
        PrintBill<dal_ck_detail, dal_ck_head>(kStockOutPrint, idText, caption, shown);
}

}  // namespace BillPrint
