#include "PartnersScreens.h"

#include "PartnersSelectKinds.h"

namespace PartnersScreens {

void Register()
{
    // The lookup dialog's kinds that this room owns.
    PartnersSelectKinds::Register();
}

}  // namespace PartnersScreens
