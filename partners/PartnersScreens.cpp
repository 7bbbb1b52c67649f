#include "PartnersScreens.h"

#include "PartnersSelectKinds.h"
#include "ScreenRegistry.h"
#include "frm_customer.h"

namespace PartnersScreens {

void Register()
{
    ScreenRegistry::RegisterForm<frm_customer>(QStringLiteral("menu_MyCustomer"));
    // The lookup dialog's kinds that this room owns.
    PartnersSelectKinds::Register();
}

}  // namespace PartnersScreens
