/*
 * Keeps one table for the whole process, built on first use, that maps entry keys to a factory and
 * an optional after-show step, along with one live window per key and the main window's show
 * handler. Register fills the table. Create, Instance and Show act only for entries whose factory
 * is non-empty. Show also needs a handler installed by SetShowHandler.
 */
#include "ScreenRegistry.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace ScreenRegistry {
namespace {

struct Screen {
    Factory create;
    AfterShow afterShow;
};

struct Table {
    QHash<QString, Screen> screens;
    QHash<QString, QPointer<QWidget>> instances;
    std::function<QWidget*(const QString&)> showHandler;
};

Table& table()
{
    // A function-local static, so the table exists before any room's Register call, whatever order
    // static initialisation takes.
    static Table t;
    return t;
}

}  // namespace

void Register(const QString& entry, Factory create, AfterShow afterShow)
{
    table().screens.insert(entry, Screen{std::move(create), std::move(afterShow)});
}

bool IsRegistered(const QString& entry)
{
    const auto it = table().screens.constFind(entry);
    // An entry registered with an empty factory counts as unregistered, so it opens nothing.
    return it != table().screens.constEnd() && it->create;
}

QWidget* Create(const QString& entry, QWidget* parent)
{
    if (!IsRegistered(entry))
        return nullptr;
    return table().screens.value(entry).create(parent);
}

void AfterShown(const QString& entry, QWidget* screen)
{
    const auto it = table().screens.constFind(entry);
    if (screen && it != table().screens.constEnd() && it->afterShow)
        it->afterShow(screen);
}

QWidget* Instance(const QString& entry)
{
    // QPointer turns null once its window is destroyed, so the next call makes a new one. An
    // unregistered entry leaves a null pointer in the map and yields nullptr.
    QPointer<QWidget>& live = table().instances[entry];
    if (!live)
        live = Create(entry, nullptr);
    return live;
}

QWidget* Show(const QString& entry)
{
    if (!table().showHandler || !IsRegistered(entry))
        return nullptr;
    return table().showHandler(entry);
}

void SetShowHandler(std::function<QWidget*(const QString&)> handler)
{
    table().showHandler = std::move(handler);
}

void Clear()
{
    table().screens.clear();
    // QPointer does not own its window, so windows that are still open stay alive after the map is
    // cleared.
    table().instances.clear();
    table().showHandler = nullptr;
}

}  // namespace ScreenRegistry
