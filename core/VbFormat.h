#pragma once
// The one formatter of the system: numbers and dates written the way VB's Format writes them,
// and Val's reading of a number. Screens, reports and the SQL functions vbformat()/val() all use it.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <string>
#include <vector>

namespace VbFormat {

// Format(value, pattern): a number pattern ("#0.0##", "#0.0#", "￥#,##0.0#", "00000") or a date
// pattern ("yyyy-MM-dd", "YYMM", "yyyyMMdd-HHMMSS", "yyyy-MM-dd hh:mm:ss"). Null gives "".
// A text that reads as a number (or, for date patterns, as a date) is formatted as one;
// any other text comes back unchanged.
QString Format(const QVariant& value, const QString& pattern);

QString FormatNumber(double value, const QString& pattern);

// A number pattern read once and applied to many numbers (the SQL function vbformat() over the rows
// of a rebuild): the same text as FormatNumber, written as UTF-8 without a QString on the way.
class NumberFormatter {
public:
    explicit NumberFormatter(const QString& pattern);
    ~NumberFormatter();
    NumberFormatter(const NumberFormatter&) = delete;
    NumberFormatter& operator=(const NumberFormatter&) = delete;

    void Write(double value, std::string* out) const;
    QString Format(double value) const;

private:
    struct Section;
    std::vector<Section> m_sections;
};
QString FormatDate(const QDateTime& value, const QString& pattern);

// A number as the system's own number-to-text conversion writes it (VB's CStr): at most 15
// significant digits, no trailing zeros, an exponent from 1E+15 and below 1E-04 ("1E+16",
// "1E-05"). 0.1 + 0.2 reads "0.3".
QString NumberText(double value);

// Any value as text the same way: Null gives "", a floating number NumberText, a Boolean "True"
// or "False", anything else its own text. Every reader of the data layer converts through here.
QString ValueText(const QVariant& value);

// True when the pattern holds date or time codes and no digit placeholders.
bool IsDatePattern(const QString& pattern);

// Val(text): leading blanks skipped, an optional sign, digits (blanks between them ignored),
// a decimal point and an exponent; reading stops at the first other character. "" gives 0.
double Val(const QString& text);

// Reads a text the way a date conversion does: "2024-01-15", "2024/1/5", "2024-01-15 08:30:00",
// "20240115". Returns an invalid QDateTime when the text is no date.
QDateTime ToDateTime(const QString& text);

}  // namespace VbFormat
