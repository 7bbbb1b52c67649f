#include "ProcessFuntion.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdlib>
#include <stdexcept>

namespace ProcessFuntion {
namespace {
QString& appFolderOverride()
{
    static QString folder;
    return folder;
}
std::function<void(int)>& endHandler()
{
    static std::function<void(int)> h;
    return h;
}
}  // namespace

bool IsBlank(const QString& value) { return value.trimmed().isEmpty(); }

bool IsBlank(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    if (!value.canConvert<QString>())
        return false;
    return IsBlank(value.toString());
}

QString NullToDefault(const QVariant& value, const QString& defaultValue)
{
    if (!value.isValid() || value.isNull())
        return defaultValue;
    return value.toString();
}

QString AppFolder()
{
    QString folder = appFolderOverride();
    if (folder.isEmpty())
        folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void SetAppFolder(const QString& folder) { appFolderOverride() = folder; }

QDateTime FirstDayOfMonth(const QDateTime& date)
{
    return date.addDays(1 - date.date().day());
}

int CeilDivide(int a, int b)
{
    if (b == 0)
        throw std::domain_error("Division by zero");
    const int q = a / b;
    return (a % b != 0) ? q + 1 : q;
}

void EndProgram(int code)
{
    if (endHandler())
        endHandler()(code);
    std::exit(code);
}

void SetEndProgramHandler(std::function<void(int)> handler) { endHandler() = std::move(handler); }

}  // namespace ProcessFuntion
