#pragma once
// A text as a workbook's cell holds it: one rule for the Excel export (libxlsxwriter) and qvPrint's
// workbook editor. The format reads "_xHHHH_" inside a cell's text as the character of that UTF-16
// code, which is how a cell carries a character that XML cannot, and a cell holds at most 32,767
// characters.
#include <QString>
#include <QStringList>

namespace XlsxText {

// The most UTF-16 units a cell holds.
constexpr int kCellLimit = 32767;

// The text as it is written into a cell: each character that XML 1.0 does not allow (the control
// characters other than tab, line feed and carriage return; U+FFFE and U+FFFF; a surrogate without
// its partner) as "_xHHHH_", and the "_" of every literal "_x" followed by a hexadecimal digit as
// "_x005F_", so that every text reads back as it was: such a "_x" reads as the start of an escape
// (LibreOffice also reads "_x" with one to three digits and "_", as in "_x4_") wherever a "_"
// follows its digits, be it the text's own or the first of the next character's escape. A text
// that needs none of this comes back as it is.
QString Escape(const QString& text);

// What a reader of the cell sees: every "_xHHHH_" of the written text as its character.
QString Unescape(const QString& written);

// The written form (Escape) of the text, cut first to the cell's limit of 32,767 units, never between
// the two units of one character; *cut tells whether anything was left out. With `writtenLimit`, the
// written form itself stays within 32,767 characters too (libxlsxwriter counts the characters it is
// handed, escapes included, and refuses more): a text whose kept part holds escapes is then cut
// earlier by what they take.
QString ForCell(const QString& text, bool writtenLimit, bool* cut);

// The column letters of a column counted from 1 ("A", "AA").
QString ColumnLetters(int column);

// A cut cell as the clerk is told of it: "第3行[备注]", or "第3行[C列]" where it has no caption.
QString CutCellName(int row, int column, const QString& caption);

// The one message after a workbook with cut cells is written: the names of the first ten, and
// how many were cut where there were more.
QString CutMessage(const QStringList& names, int total);

}  // namespace XlsxText
