#pragma once
// The screens of the system settings, registered with the main window's table of entries.
namespace SettingsScreens {
// One line per screen: the entry key of the main window and the screen behind it.
void Register();
}
