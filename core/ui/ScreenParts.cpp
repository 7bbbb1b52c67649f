#include "ScreenParts.h"

#include "VbUi.h"

#include <QAction>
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
    QAction* action = toolbar->addAction(toolbar->style()->standardIcon(icon), QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(key));
    return action;
}

TitleStrip NewTitleStrip(QWidget* parent, const QString& caption)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("pic_title"));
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
    return {frame, label, row};
}

QString ArrayName(const QString& name, int index) { return name + QLatin1Char('_') + QString::number(index); }

void InstallKeyPreview(QWidget* form, const QList<QWidget*>& ownKeys)
{
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (qobject_cast<QMenu*>(w))
            continue;
        bool own = false;
        for (const QWidget* keeper : ownKeys)
            if (keeper && (w == keeper || keeper->isAncestorOf(w)))
                own = true;
        if (!own)
            w->installEventFilter(form);
    }
}

}  // namespace ScreenParts
