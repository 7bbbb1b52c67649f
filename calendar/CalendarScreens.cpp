/*
 * Registers the calendar dialog with the screen registry under "menu_Calendar".
 */
#include "CalendarScreens.h"

#include "FrmCalendar.h"
#include "ScreenRegistry.h"

namespace CalendarScreens {

void Register()
{
    ScreenRegistry::RegisterForm<FrmCalendar>(QStringLiteral("menu_Calendar"));  // modal
}

}  // namespace CalendarScreens
