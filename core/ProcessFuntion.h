#pragma once
// Shared helpers of every screen: blank tests, the program folder, page counts, bill numbers.
// The helpers that work on windows and grids are in core/ui; bill numbers in BillNo.h.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

namespace ProcessFuntion {

// True when the value is null, or its text is empty or spaces only (a tab, a line break or the
// full-width space is not blank).
bool IsBlank(const QVariant& value);
bool IsBlank(const QString& value);

// The default when the value is null, else the value as text (not trimmed).
QString NullToDefault(const QVariant& value, const QString& defaultValue);

// The program folder with one trailing "/". It is the folder of the running program unless a
// tool or a test has placed it elsewhere with SetAppFolder.
QString AppFolder();
void SetAppFolder(const QString& folder);

// The first day of the date's month, the time of day unchanged.
QDateTime FirstDayOfMonth(const QDateTime& date);

// a \ b, plus 1 when a / b is not whole. b = 0 throws std::domain_error.
int CeilDivide(int a, int b);

// Ends the program at once (after a fatal message). Tests replace the ending with their own.
[[noreturn]] void EndProgram(int code = 1);
void SetEndProgramHandler(std::function<void(int)> handler);


}  // namespace ProcessFuntion
