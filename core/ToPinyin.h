#pragma once
// Pinyin initials of a name, stored beside goods and partner names so that users find a record by
// typing the initials: 中国 gives ZG, 螺丝 M6 gives LSM. The initial comes from the character's
// place in the code page 936 order (the first level of GB2312 is ordered by reading), through a
// table of 23 boundary characters; no dictionary of readings is asked.
#include <QString>

namespace ToPinyin {

// The key of a name: GetFirstLetters of the text with every space removed.
QString GetPinyin(const QString& text);

// GetFirstLetter of each character in turn, joined without separator.
QString GetFirstLetters(const QString& text);

// The initial of the first character of ch:
// - a two-byte character of code page 936 below 啊 (full-width punctuation, symbols, letters):
//   three spaces, which GetPinyin removes;
// - any other two-byte character: its upper-case letter from the boundary table (from 匝 up: Z);
// - any other character: its upper-case form when it is a letter A-Z or a-z, else the empty text
//   (digits, blanks, punctuation, and characters the code page lacks).
QString GetFirstLetter(const QString& ch);

}  // namespace ToPinyin
