#pragma once
// Registers what the trading partners offer the rest of Mostrel: for now the lookup dialog's
// supplier and customer kinds.
namespace PartnersScreens {
void Register();
}
