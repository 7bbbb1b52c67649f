#pragma once
// The entries of the main window: its toolbar buttons and the entries of its five popup menus,
// each with its key (the objectName of its button or menu entry), caption, the function code that
// guards it and what it does. The screens behind the entries come from ScreenRegistry (core/ui),
// where each room registers its own under the same keys.
#include "m_funCode.h"

#include <QString>
#include <vector>

namespace MainEntries {

enum class Action {
    Screen,     // a maximised child window of the main window, brought to the front
    Dialog,     // a modal dialog
    Popup,      // a toolbar button that pops up its menu
    About,      // the about box of the brand
    Message,    // the message of custom-made software
    Refresh,    // the rights refresh
    Exit,       // closes the main window (the exit question)
    Nothing,    // stands in its place and does nothing
    Separator,
};

// A function code: a property of m_funCode (nullptr: the entry tests no right).
using CodeOf = QString (m_funCode::*)() const;

struct Entry {
    const char* key;      // objectName of the button or menu entry
    const char* caption;
    CodeOf code;
    Action action;
    bool visible;
    const char* image;    // toolbar buttons: the key of their picture
    const char* menu;     // popup buttons: the objectName of the menu they pop up
};

struct Menu {
    const char* name;     // objectName of the menu
    const char* caption;
    std::vector<Entry> entries;
};

// The toolbar buttons, in order.
const std::vector<Entry>& ToolbarButtons();
// The five popup menus, in order, with their entries.
const std::vector<Menu>& Menus();
// The button or menu entry with that key; nullptr when there is none.
const Entry* Find(const QString& key);
// The function code that guards the entry; empty when it tests none.
QString CodeFor(const Entry& entry);

}  // namespace MainEntries
