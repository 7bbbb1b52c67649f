#pragma once
// The screens of the calendar notes, registered with the main window's table of entries.
namespace CalendarScreens {
void Register();
}
