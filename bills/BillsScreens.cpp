/*
 * Wires the bill screens into the application. The two bill forms are registered under their menu
 * entries, and the BillStart handlers let the partner screen start a bill here. The lookup kinds
 * are registered last. StartBillForPartner and OpenBill both show the entry's screen through
 * ScreenRegistry, cast it to frmBill and call into it.
 */
#include "BillsScreens.h"

#include "BillStart.h"
#include "BillsSelectKinds.h"
#include "ScreenRegistry.h"
#include "frmExport.h"
#include "frmImport.h"

namespace BillsScreens {

void Register()
{
    ScreenRegistry::RegisterForm<frmImport>(QStringLiteral("menu_rk"));
    ScreenRegistry::RegisterForm<frmExport>(QStringLiteral("menu_ck"));
    // The partner screen's bill entries start a bill here.
    BillStart::SetImportHandler([](int partnerId, const QString& partnerName) {
        StartBillForPartner(BillKind::StockIn, partnerId, partnerName);
    });
    BillStart::SetExportHandler([](int partnerId, const QString& partnerName) {
        StartBillForPartner(BillKind::StockOut, partnerId, partnerName);
    });
    // The lookup dialog's kinds that this room owns.
    BillsSelectKinds::Register();
}

QString Entry(BillKind kind)
{
    // Any kind other than StockIn maps to the stock-out entry.
    return kind == BillKind::StockIn ? QStringLiteral("menu_rk") : QStringLiteral("menu_ck");
}

QWidget* StartBillForPartner(BillKind kind, int partnerId, const QString& partnerName)
{
    auto* screen = qobject_cast<frmBill*>(ScreenRegistry::Show(Entry(kind)));
    // qobject_cast gives null both when Show returns null and when the widget is not a frmBill. In
    // either case no bill is started.
    if (!screen)
        return nullptr;
    screen->Bill_Add(partnerId, partnerName);
    return screen;
}

QWidget* OpenBill(BillKind kind, int billId)
{
    auto* screen = qobject_cast<frmBill*>(ScreenRegistry::Show(Entry(kind)));
    if (!screen)
        return nullptr;
    screen->OpenBill(billId);
    return screen;
}

}  // namespace BillsScreens
