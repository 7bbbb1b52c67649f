#pragma once
// Texts a record can hold that a workbook's cell needs care to carry, for the tests of both ways
// out: the Excel export (libxlsxwriter) and qvPrint's workbook editor. Header only: qvPrint's tests
// take it without the shared test library.
#include <QList>
#include <QString>

namespace TestSupport {

struct HostileText {
    const char* tag;
    QString text;        // the record's text
    QString readBack;    // the cell's text as a spreadsheet program reads it
    bool cut = false;    // longer than a cell holds: the clerk is told
    QString exportBack;  // where the export reads back otherwise (null: as readBack)
    QString written;     // the cell's text as both ways write it (null: not compared)
};

inline QList<HostileText> HostileTexts()
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600, two UTF-16 units
    const auto same = [](const char* tag, const QString& text) { return HostileText{tag, text, text}; };
    QList<HostileText> texts{
        same("U+FFFF", QStringLiteral("名") + QChar(0xFFFF) + QStringLiteral("称")),
        same("U+FFFE", QStringLiteral("a") + QChar(0xFFFE) + QStringLiteral("b")),
        same("lone high surrogate", QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b")),
        same("lone low surrogate", QStringLiteral("a") + QChar(0xDE00) + QStringLiteral("b")),
        same("surrogates reversed, high one last", QString(QChar(0xDE00)) + QChar(0xD83D)),
        same("NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b")),
        same("control characters", QStringLiteral("a") + QChar(0x01) + QStringLiteral("b") + QChar(0x0B) + QChar(0x1F)),
        same("tab, line feed, carriage return", QStringLiteral("a\tb\nc\r\nd")),
        same("emoji", emoji + QStringLiteral("x")),
        same("literal escape", QStringLiteral("_x0041_")),
        same("literal escape, lower-case digits", QStringLiteral("a_x00e9_b")),
        same("the underscore's own escape", QStringLiteral("_x005F_")),
        same("two literal escapes in a row", QStringLiteral("_x0041__x0042_")),
        same("near escapes", QStringLiteral("_X0041_ _x00G1_ _x00411_ x_ _x_ _x")),
        same("shorter escapes LibreOffice reads", QStringLiteral("_x004_ _x41_ _x1_y")),
        {"a shorter escape", QStringLiteral("_x4_"), QStringLiteral("_x4_"), false, QString(),
         QStringLiteral("_x005F_x4_")},
        // A literal "_x" with its digits is followed by a character whose escape begins with "_",
        // which would close it: the export also writes a carriage return as "_x000D_".
        same("literal escape before a control character", QStringLiteral("_x0041") + QChar(0x01)),
        same("literal escape before U+FFFF", QStringLiteral("_x0041") + QChar(0xFFFF)),
        same("literal escape before a carriage return", QStringLiteral("_x0041\r")),
        same("literal escape of letters before a control character", QStringLiteral("_xABCD") + QChar(0x01)),
        {"shorter literal escape before a control character", QStringLiteral("_x12") + QChar(0x01),
         QStringLiteral("_x12") + QChar(0x01), false, QString(), QStringLiteral("_x005F_x12_x0001_")},
        same("XML specials and formula-like", QStringLiteral("<a>&amp;\"' =1+1 @SUM(1)")),
        same("32,767 characters", QString(32767, QLatin1Char('a'))),
        {"33,000 characters", QString(33000, QChar(0x957F)), QString(32767, QChar(0x957F)), true},
        {"cut before a character of two units", QString(32766, QLatin1Char('a')) + emoji + QStringLiteral("b"),
         QString(32766, QLatin1Char('a')), true},
        // libxlsxwriter counts the written escape's seven characters: the export keeps fewer.
        {"cut after an escaped character",
         QString(32760, QLatin1Char('a')) + QChar(0xFFFF) + QString(100, QLatin1Char('b')),
         QString(32760, QLatin1Char('a')) + QChar(0xFFFF) + QString(6, QLatin1Char('b')), true,
         QString(32760, QLatin1Char('a')) + QChar(0xFFFF)},
    };
    return texts;
}

}  // namespace TestSupport
