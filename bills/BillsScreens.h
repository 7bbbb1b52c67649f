#pragma once
// The screens of the warehouse bills, registered with the main window's table of entries, and the
// bills' kinds of the lookup dialog; and the doors through which other screens open a bill screen.
#include <QString>

class QWidget;

namespace BillsScreens {

void Register();

enum class BillKind { StockIn, StockOut };

// The entry of the bill screen of that direction: "menu_rk" / "menu_ck".
QString Entry(BillKind kind);

// Shows the direction's bill screen (the one window of its entry, brought to the front) with a new
// bill for the partner (0 and "" for none), as the partner screen and the bill lists start one.
// Tests no right. Returns the screen, or nullptr when no main window shows screens.
QWidget* StartBillForPartner(BillKind kind, int partnerId, const QString& partnerName);

// Shows the direction's bill screen with the stored bill: its id into txt_id, then the load. A bill
// that cannot be loaded leaves a new, empty bill after the message.
QWidget* OpenBill(BillKind kind, int billId);

}  // namespace BillsScreens
