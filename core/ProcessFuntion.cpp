/*
 * Small shared helpers: blank and Null tests, the program folder with an override, month and
 * division arithmetic, and a program end that runs a hook before exiting. The override and the
 * hook are kept in function-local statics.
 */
#include "ProcessFuntion.h"

#include "VbFormat.h"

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

// Only the space counts as blank: a tab, a line break or the full-width space is something the
// user typed and stays a value.
bool IsBlank(const QString& value)
{
    for (const QChar c : value)
        if (c != QLatin1Char(' '))
            return false;
    return true;
}

bool IsBlank(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    // A value with no text form counts as a value, not a blank; an empty string is blank because
    // no character fails the test.
    if (!value.canConvert<QString>())
        return false;
    return IsBlank(value.toString());
}

QString NullToDefault(const QVariant& value, const QString& defaultValue)
{
    if (!value.isValid() || value.isNull())
        return defaultValue;
    return VbFormat::ValueText(value);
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
    // Day 17 gives addDays(-16), which lands on day 1 and keeps the time of day.
    return date.addDays(1 - date.date().day());
}

int CeilDivide(int a, int b)
{
    if (b == 0)
        throw std::domain_error("Division by zero");
    const int q = a / b;
    // For positive operands a nonzero remainder rounds up: 7 and 2 give 4, and 8 and 2 give 4.
    return (a % b != 0) ? q + 1 : q;
}

void EndProgram(int code)
{
    if (endHandler())
        endHandler()(code);
    // exit runs even when the hook returns.
    std::exit(code);
}

void SetEndProgramHandler(std::function<void(int)> handler) { endHandler() = std::move(handler); }

}  // namespace ProcessFuntion
