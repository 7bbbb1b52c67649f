#pragma once
// The table through which the main window opens the screens of every room.
//
// The main window knows its entries (key, caption, function code) but no screen class: each room
// registers a factory for the entries whose screens it owns, one line per screen, from its own
// registration function, which Mostrel's start calls:
//
//     ScreenRegistry::Register(QStringLiteral("menu_goods"), [](QWidget* p) { return new frmGoods(p); });
//     ScreenRegistry::RegisterReport<frm_rpt_stock>(QStringLiteral("menu_kcbill"));  // LoadData after show
//
// Mostrel's start calls `<Room>Screens::Register()` of every room that has the header
// "<Room>Screens.h" (RecordsScreens.h, PartnersScreens.h, BillsScreens.h, ReportsScreens.h,
// CalendarScreens.h, SettingsScreens.h), declared as `namespace RecordsScreens { void Register(); }`.
//
// An entry without a factory still stands in its menu and tests its right; it opens nothing.
// Windows that are no menu entry but that a lower room must open (the floating window, the lock
// screen, the older calendar window) are registered here by their class names in the same way.
#include <QString>
#include <functional>

class QWidget;

namespace ScreenRegistry {

// Makes the screen with the given parent (the main window); the caller owns it.
using Factory = std::function<QWidget*(QWidget* parent)>;
// Runs after the screen is shown, also when it was open already (the reports' LoadData).
using AfterShow = std::function<void(QWidget* screen)>;

// Registers (or replaces) the screen of an entry key ("menu_goods") or of a window name.
void Register(const QString& entry, Factory create, AfterShow afterShow = AfterShow());

// A screen class with a constructor taking the parent widget.
template <class Form>
void RegisterForm(const QString& entry)
{
    Register(entry, [](QWidget* parent) -> QWidget* { return new Form(parent); });
}

// A report screen: made like a form; its LoadData() runs after every show.
template <class Report>
void RegisterReport(const QString& entry)
{
    Register(entry, [](QWidget* parent) -> QWidget* { return new Report(parent); },
             [](QWidget* screen) { static_cast<Report*>(screen)->LoadData(); });
}

bool IsRegistered(const QString& entry);

// A new window made by the entry's factory; nullptr when none is registered.
QWidget* Create(const QString& entry, QWidget* parent = nullptr);

// Runs the entry's after-show step on its screen (nothing when it has none).
void AfterShown(const QString& entry, QWidget* screen);

// The one window of that name for the whole program, made on first use (and again after it has
// been destroyed); nullptr when none is registered.
QWidget* Instance(const QString& entry);

// Shows the entry's screen the way the main window does after a granted rights test: a maximised
// child window of the main window, one per entry, kept with its content while it is open, its
// after-show step run, brought to the front. Tests no right. Returns the screen, or nullptr when
// the entry has no screen or no main window is running.
QWidget* Show(const QString& entry);

// The main window installs how a screen is shown (nullptr removes it).
void SetShowHandler(std::function<QWidget*(const QString& entry)> handler);

// Forgets every registration and the handler (tests).
void Clear();

}  // namespace ScreenRegistry
