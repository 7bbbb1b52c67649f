#include "frmPartnerPick.h"

#include "MsgBox.h"
#include "frm_select.h"
#include "sqlHelper.h"

namespace frmPartnerPick {

std::optional<m_customer> Pick(QWidget* parent, const QString& kind)
{
    try {
        frm_select dialog(parent);
        dialog.utbName = kind;
        dialog.isHideCheckCol = true;
        dialog.RunSearch();
        dialog.exec();
        const m_result& result = dialog.resultVal;
        if (!result.isHasObject || !result.resultValue || result.resultValue->isEmpty())
            return std::nullopt;
        const auto* partner = std::any_cast<m_customer>(&result.resultValue->first());
        if (!partner || partner->customerCode.trimmed().isEmpty())
            return std::nullopt;
        return *partner;
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
    return std::nullopt;
}

}  // namespace frmPartnerPick
