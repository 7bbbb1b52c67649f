#pragma once
// The reports room's screens in the main window's table of entries.
namespace ReportsScreens {
void Register();
}
