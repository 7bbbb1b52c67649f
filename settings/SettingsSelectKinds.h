#pragma once
// The kinds of the lookup dialog that the system settings own: "dictionary" (the enabled items of
// the data dictionary, narrowed by the caller's extra condition, handed back as m_dictionary with
// id and uname set).
namespace SettingsSelectKinds {
void Register();
}
