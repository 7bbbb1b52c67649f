#include "ReportsScreens.h"

#include "ScreenRegistry.h"

namespace ReportsScreens {

// Each report screen is registered here through ScreenRegistry::RegisterReport as it is built; the
// frame they share (frmReportFrame) registers nothing of its own.
void Register() {}

}  // namespace ReportsScreens
