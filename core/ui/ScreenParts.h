#pragma once
// The parts that every list-and-editor screen opens with: the toolbar of text-and-icon buttons
// and the coloured title strip below it; and the names of control arrays.
#include "ResultRecords.h"
#include "VSFlexGrid.h"

#include <QList>
#include <QString>
#include <QStyle>
#include <functional>

class QAction;
class QKeyEvent;
class QFrame;
class QHBoxLayout;
class QLabel;
class QToolBar;
class QWidget;

namespace ScreenParts {

// The screen's toolbar ("utoolbar"): buttons show their caption beside the icon.
QToolBar* NewToolbar(QWidget* parent);

// Adds a button to the toolbar: `key` is its objectName, `caption` its text (UTF-8).
QAction* AddToolButton(QToolBar* toolbar, const char* key, const char* caption, QStyle::StandardPixmap icon);

// The title strip ("pic_title"): the screen's caption in bold on the screens' title colour, at
// the left of a row that a screen may extend with controls of its own.
struct TitleStrip {
    QFrame* frame;
    QLabel* label;
    QHBoxLayout* row;
};
TitleStrip NewTitleStrip(QWidget* parent, const QString& caption);

// A control array (controls of one kind told apart by their index: the dictionary's type buttons,
// the rights editor's kind buttons, the login's labels) is one control per index, each named
// name + "_" + index ("btn_utype_0", "lblLabels_1"), so that a search or a test finds every one
// of them by its name alone. This gives that name.
QString ArrayName(const QString& name, int index);

// A form's key preview: the form sees the keys of its controls before they do (its eventFilter
// gets them), every control but those in `ownKeys` and the controls inside them (a tree or a grid
// whose keys belong to it), and but the pop-up menus, which keep their own keys. Controls made
// later are not watched.
void InstallKeyPreview(QWidget* form, const QList<QWidget*>& ownKeys = {});

// The editor screens' keys in their key preview: Enter and Down move the focus to the next control
// and Up to the previous one, and Enter never reaches the control (so a remark box takes no new
// line). True when the key is used up.
bool MoveFocusByKey(const QKeyEvent* key);

// The delete of a record once its question is answered. `remove` runs the data class's delete,
// which counts the record's guards inside its own transaction (sqlHelper::Guarded), after the
// record's own comparison: the first guard that holds shows its text titled `caption`, any other
// refusal (the record changed, the engine's text) shows titled `refusalCaption`; nothing else is
// said. True once the record is gone.
bool DeleteGuarded(const std::function<m_DBresult()>& remove, const QString& caption, const QString& refusalCaption);
// The same, with the text of any other refusal shown by `showRefusal`: for a screen that titles a
// refusal of its own otherwise than the engine's texts.
bool DeleteGuarded(const std::function<m_DBresult()>& remove, const QString& caption,
                   const std::function<void(const QString&)>& showRefusal);

// What the lists' bill-number and date columns hold, as samples for the grid's columns
// (VSFlexGrid::SetColSamples): a number of each kind ("rk-2612-00001", "ck-...", the partners'
// "ct-..."), and a bill date ("2026-12-14").
QList<VSFlexGrid::ColSample> BillNoSamples();
QList<VSFlexGrid::ColSample> DateSamples();

}  // namespace ScreenParts
