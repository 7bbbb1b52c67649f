#include "RecordsScreens.h"

#include "RecordsSelectKinds.h"
#include "ScreenRegistry.h"
#include "frmLocation.h"

namespace RecordsScreens {

void Register()
{
    ScreenRegistry::RegisterForm<frmLocation>(QStringLiteral("menu_location"));

    // The lookup dialog's kinds that this room owns.
    RecordsSelectKinds::Register();
}

}  // namespace RecordsScreens
