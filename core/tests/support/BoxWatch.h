#pragma once
// The real message boxes watched and answered as they open (header only, so that qvPrint's tests,
// which link no database, take it too): each box's text, the window it belongs to and the window
// that was active as it opened are noted, and the box is answered as soon as its own loop runs, No
// to a question and OK to the rest. Unlike a recorder, the box shown is the one the user sees.
#include <QApplication>
#include <QEvent>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>

class BoxWatch : public QObject {
public:
    struct Box {
        QString text;
        QPointer<QWidget> owner;        // the box's parent window
        QPointer<QWidget> activeBefore;  // the active window as the box opened
    };

    BoxWatch() { qApp->installEventFilter(this); }
    ~BoxWatch() override { qApp->removeEventFilter(this); }
    BoxWatch(const BoxWatch&) = delete;
    BoxWatch& operator=(const BoxWatch&) = delete;

    QList<Box> boxes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::Show && !event->spontaneous()) {
            boxes.append({box->text(), box->parentWidget(), QApplication::activeWindow()});
            QTimer::singleShot(0, box, [box] {
                box->done(box->button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok);
            });
        }
        return false;
    }
};
