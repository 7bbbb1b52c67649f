/*
 * Runs the lookup dialog for one partner of the given kind, treats a chosen row with a blank
 * customerCode as no choice, and turns a database error into a warning.
 */
#include "frmPartnerPick.h"

#include "MsgBox.h"
#include "frm_select.h"

namespace frmPartnerPick {

std::optional<m_customer> Pick(QWidget* parent, const QString& kind)
{
    try {
        const std::optional<m_customer> partner = frm_select::PickOne<m_customer>(parent, kind);
        if (!partner || partner->customerCode.trimmed().isEmpty())
            return std::nullopt;
        return partner;
    } catch (const DbError& e) {
        MsgBox::Warn(e.description());
    }
    return std::nullopt;
}

}  // namespace frmPartnerPick
