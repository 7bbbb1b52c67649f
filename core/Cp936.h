#pragma once
// Code page 936 (GBK) through iconv: the password digest, the pinyin initials, the label printer
// and the Chinese sort order all read text as these bytes.
#include <QByteArray>
#include <QString>

namespace Cp936 {

// The bytes of the text in code page 936; a character the code page lacks becomes "?".
QByteArray FromUnicode(const QString& text);

// The text of code page 936 bytes.
QString ToUnicode(const QByteArray& bytes);

// The code of one UTF-16 unit in code page 936: one byte (0..255), lead*256+trail for two bytes,
// or -1 when the code page has no such character.
int CharCode(QChar c);

// The one order of texts in the whole system (the `gbk` collation of every connection, paged
// lists, reports and grid sorts): Latin letters without regard to case (A..Z read as a..z, as the
// schema's NOCASE compares them), a text before its own extensions ("A1" before "A10", "ab" before
// "abc"), Chinese by its code page 936 bytes (pinyin order for the common characters). Characters
// outside the code page sort after all others. Texts that differ only in the case of Latin
// letters are equal; callers that need a fixed order break such ties themselves (by id).
int Compare(const QString& a, const QString& b);

// The bytes whose plain byte order is the order of Compare, for sorting many texts at once.
// With foldCase false the Latin letters keep their case (upper before lower, as the code page
// orders them); everything else is as Compare orders it.
QByteArray SortKey(const QString& text, bool foldCase = true);

}  // namespace Cp936
