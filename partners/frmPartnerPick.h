#pragma once
// The partner pick of every screen with a partner box and its "..." button: the lookup dialog of
// the kind "supplier" or "customer", one row taken (no check column).
#include "m_customer.h"

#include <QString>
#include <optional>

class QWidget;

namespace frmPartnerPick {

// Runs the dialog and returns the chosen partner (id, uname and customerCode set). Nothing when the
// dialog closes without a choice or the chosen row has a blank customerCode. A database error shows
// the engine's text and gives nothing.
std::optional<m_customer> Pick(QWidget* parent, const QString& kind);

}  // namespace frmPartnerPick
