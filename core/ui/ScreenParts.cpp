/*
 * Builds the pieces that list-and-editor screens share, and gives object names to the pieces that
 * have one, so a search finds them. InstallKeyPreview puts the form's event filter on its
 * controls; the form's filter can then call MoveFocusByKey, which hands the key to
 * ProcessFuntion's focus and Enter helpers. DeleteGuarded runs a delete callback and routes its
 * refusal text to one of two titles or to a caller's handler.
 */
#include "ScreenParts.h"

#include "FormHelpers.h"
#include "MsgBox.h"
#include "ResultRecords.h"
#include "VbUi.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>

namespace ScreenParts {

QToolBar* NewToolbar(QWidget* parent)
{
    auto* toolbar = new QToolBar(parent);
    toolbar->setObjectName(QStringLiteral("utoolbar"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return toolbar;
}

QAction* AddToolButton(QToolBar* toolbar, const char* key, const char* caption, QStyle::StandardPixmap icon)
{
    // The caption is decoded as UTF-8 and the key becomes the action's objectName, so each button
    // can be found by name.
    QAction* action = toolbar->addAction(toolbar->style()->standardIcon(icon), QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(key));
    return action;
}

TitleStrip NewTitleStrip(QWidget* parent, const QString& caption)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("pic_title"));
    // Without autofill the frame would not paint the palette's window colour.
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, VbUi::Color(0xD5E2E4));
    frame->setPalette(palette);
    auto* label = new QLabel(caption, frame);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    auto* row = new QHBoxLayout(frame);
    row->addWidget(label);
    row->addStretch();
    // Controls a screen adds to row later come after the stretch, so they sit at its right end.
    return {frame, label, row};
}

QString ArrayName(const QString& name, int index) { return name + QLatin1Char('_') + QString::number(index); }

void InstallKeyPreview(QWidget* form, const QList<QWidget*>& ownKeys)
{
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // Menus keep their own keys and get no filter.
        if (qobject_cast<QMenu*>(w))
            continue;
        bool own = false;
        // A control inside an ownKeys widget is also skipped; null entries are ignored.
        for (const QWidget* keeper : ownKeys)
            if (keeper && (w == keeper || keeper->isAncestorOf(w)))
                own = true;
        if (!own)
            w->installEventFilter(form);
    }
}

bool MoveFocusByKey(const QKeyEvent* key)
{
    QWidget* before = QApplication::focusWidget();
    ProcessFuntion::MoveFocusByKey(VbUi::KeyCode(key), false, false);
    int ascii = VbUi::KeyAscii(key);
    ProcessFuntion::SwallowEnter(ascii);
    // True when Enter was swallowed or the focus moved: Down in a text box moves the focus and
    // gives true, while a letter leaves the focus and its code and gives false.
    return (ascii == 0 && VbUi::KeyAscii(key) == VbUi::vbKeyReturn) || QApplication::focusWidget() != before;
}

bool DeleteGuarded(const std::function<m_DBresult()>& remove, const QString& caption, const QString& refusalCaption)
{
    // The lambda holds refusalCaption by reference; it runs only inside this call, while the
    // reference still holds.
    return DeleteGuarded(remove, caption,
                         [&refusalCaption](const QString& text) { MsgBox::Warn(text, refusalCaption); });
}

bool DeleteGuarded(const std::function<m_DBresult()>& remove, const QString& caption,
                   const std::function<void(const QString&)>& showRefusal)
{
    const m_DBresult result = remove();
    if (result.isResult)
        return true;
    // A guard refusal always takes `caption`; any other refusal goes to showRefusal with the raw
    // text.
    if (result.isGuardRefusal)
        MsgBox::Warn(result.str_MsgBox, caption);
    else
        showRefusal(result.str_MsgBox);
    return false;
}

QList<VSFlexGrid::ColSample> BillNoSamples()
{
    // The samples are texts only and carry no picture.
    return {{QStringLiteral("rk-2612-00001"), QPixmap()},
            {QStringLiteral("ck-2612-00001"), QPixmap()},
            {QStringLiteral("ct-2612-00001"), QPixmap()}};
}

QList<VSFlexGrid::ColSample> DateSamples() { return {{QStringLiteral("2026-12-14"), QPixmap()}}; }

}  // namespace ScreenParts
