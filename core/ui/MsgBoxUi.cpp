#include "MsgBoxUi.h"

#include "MsgBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpacerItem>

namespace MsgBoxUi {

int TitleWidth(const QString& title)
{
    // The title bar's face is the desktop's; taken bold, with room for the bar's icon and its
    // three buttons, it is no narrower than what the usual window managers draw.
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + 160;
}

QWidget* BoxOwner(Owner owner)
{
    QWidget* active = QApplication::activeWindow();
    if (active || owner == Owner::ActiveWindow)
        return active;
    QWidget* open = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (!w->isVisible() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
            continue;
        if (w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return w;
        if (!open)
            open = w;
    }
    return open;
}

void Install(Owner owner)
{
    MsgBox::SetHandler([owner](const QString& text, MsgBox::Icon icon, MsgBox::Buttons buttons, const QString& title) {
        QMessageBox box(BoxOwner(owner));
        box.setWindowTitle(title);
        // Messages carry data texts (names, engine errors, data files): shown as typed, never as markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        switch (icon) {
        case MsgBox::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgBox::Question: box.setIcon(QMessageBox::Question); break;
        case MsgBox::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MsgBox::Information: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
        }
        switch (buttons) {
        case MsgBox::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MsgBox::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case MsgBox::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        default: box.setStandardButtons(QMessageBox::Ok); break;
        }
        const struct { QMessageBox::StandardButton button; const char* text; } captions[] = {
            {QMessageBox::Yes, "是(&Y)"}, {QMessageBox::No, "否(&N)"},
            {QMessageBox::Ok, "确定"}, {QMessageBox::Cancel, "取消"}};
        for (const auto& c : captions)
            if (QAbstractButton* b = box.button(c.button))
                b->setText(QString::fromUtf8(c.text));
        // A short text under a long title: the box is made wide enough that the title bar shows
        // the whole title (the box sizes itself to its layout's minimum width).
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
            grid->addItem(new QSpacerItem(TitleWidth(title), 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0,
                          1, grid->columnCount());
        switch (box.exec()) {
        case QMessageBox::Yes: return int(MsgBox::AnsYes);
        case QMessageBox::No: return int(MsgBox::AnsNo);
        case QMessageBox::Cancel: return int(MsgBox::AnsCancel);
        default: return int(MsgBox::AnsOk);
        }
    });
    MsgBox::SetInputHandler([owner](const QString& prompt, const QString& title, const QString& defaultText) {
        bool ok = false;
        const QString text = QInputDialog::getText(BoxOwner(owner), title, prompt, QLineEdit::Normal,
                                                   defaultText, &ok);
        return ok ? text : QString();
    });
}

}  // namespace MsgBoxUi
