/*
 * Loads the browser module on demand and hands out its window factory: RegisterScreen files Create
 * under "menu_web", and the first successful Create resolves the module's create function into
 * g_create, so later calls only call it; IsLoaded reports whether that has happened.
 */
#include "frmBrowserLoader.h"

#include "ScreenRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QWidget>

namespace frmBrowserLoader {

namespace {

using CreateFunction = QWidget* (*)(QWidget* parent);
// Set only by a successful resolve, so a module that failed to load is tried again on the next
// call.
CreateFunction g_create = nullptr;

}  // namespace

void RegisterScreen()
{
    ScreenRegistry::Register(QStringLiteral("menu_web"), [](QWidget* parent) { return Create(parent); });
}

QWidget* Create(QWidget* parent, const QString& folder)
{
    if (!g_create) {
        const QString where = folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
        // the module stays loaded for the rest of the process: the web engine cannot be unloaded
        QLibrary module(QDir(where).filePath(QStringLiteral("frmBrowser")));
        module.setLoadHints(QLibrary::PreventUnloadHint);
        g_create = reinterpret_cast<CreateFunction>(module.resolve("lindaro_create_frmBrowser"));
        if (!g_create) {
            qWarning("frmBrowser: %s", qUtf8Printable(module.errorString()));
            return nullptr;
        }
    }
    return g_create(parent);
}

bool IsLoaded() { return g_create != nullptr; }

}  // namespace frmBrowserLoader
