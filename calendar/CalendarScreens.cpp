#include "CalendarScreens.h"

#include "FrmCalendar.h"
#include "MenuEntries.h"

namespace CalendarScreens {

void Register()
{
    MenuEntries::RegisterForm<FrmCalendar>(QStringLiteral("menu_Calendar"));  // modal
}

}  // namespace CalendarScreens
