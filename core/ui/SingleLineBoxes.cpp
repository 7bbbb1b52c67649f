/*
 * Keeps single-line text boxes to one line by watching each QLineEdit's user edits and cutting
 * what follows the first inserted line break. Install puts an event filter on the application that
 * calls Watch for each box as it is polished, and calls Watch directly for boxes that already
 * exist. Watch connects to textEdited, and TakeFirstLine computes the resulting text and cursor.
 */
#include "SingleLineBoxes.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>

namespace SingleLineBoxes {

namespace {

// Property that marks a box as watched, so Watch connects at most once per box even when both
// Install and Polish reach it.
const char* const kWatched = "lindaroSingleLine";

// Watches every text box as it is first polished (before it is first shown).
class Watcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Polish arrives for each widget before it is first shown. Returning false lets the event
        // go on to the widget.
        if (event->type() == QEvent::Polish)
            if (auto* box = qobject_cast<QLineEdit*>(watched))
                Watch(box);
        return false;
    }
};

}  // namespace

bool IsLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x85:
    case 0x2028:
    case 0x2029: return true;
    default: return false;
    }
}

QString TakeFirstLine(const QString& text, int cursor, int* newCursor)
{
    cursor = qBound(0, cursor, int(text.size()));
    QString out = text;
    int at = cursor;
    // Only breaks before the cursor belong to the inserted text. Example: "xy" with "1\n2" pasted
    // at its end gives text "xy1\n2" with cursor 5. The break at 3 keeps "xy1" plus the text after
    // the cursor, which is empty, and the cursor goes to 3.
    for (int i = 0; i < cursor; ++i) {
        if (IsLineBreak(text[i])) {
            out = text.left(i) + text.mid(cursor);  // the inserted text from its first break on
            at = i;
            break;
        }
    }
    // Breaks after the cursor are removed, and the cursor moves back only for removals before it.
    // Example: "ab\ncd" with cursor 2 becomes "abcd" and the cursor stays at 2.
    for (int i = int(out.size()) - 1; i >= 0; --i) {
        if (IsLineBreak(out[i])) {
            out.remove(i, 1);
            if (i < at)
                --at;
        }
    }
    if (newCursor)
        *newCursor = at;
    return out;
}

void Watch(QLineEdit* box)
{
    if (!box || box->property(kWatched).toBool())
        return;
    box->setProperty(kWatched, true);
    // textEdited fires only for user edits, so the setText below does not run this handler again.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        bool hasBreak = false;
        for (const QChar c : text)
            hasBreak = hasBreak || IsLineBreak(c);
        if (!hasBreak)
            return;
        int cursor = 0;
        const QString oneLine = TakeFirstLine(text, box->cursorPosition(), &cursor);
        box->setText(oneLine);
        box->setCursorPosition(cursor);  // textChanged has told the screen what stays
    });
}

void Install()
{
    // The static pointer makes later calls do nothing. The filter's parent is qApp, which deletes
    // it.
    static Watcher* watcher = nullptr;
    if (watcher || !qApp)
        return;
    watcher = new Watcher(qApp);
    qApp->installEventFilter(watcher);
    for (QWidget* w : QApplication::allWidgets())
        if (auto* box = qobject_cast<QLineEdit*>(w))
            Watch(box);
}

}  // namespace SingleLineBoxes
