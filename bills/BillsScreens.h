#pragma once
// The screens of the warehouse bills, registered with the main window's table of entries, and the
// bills' kinds of the lookup dialog.
namespace BillsScreens {
void Register();
}
