// Pinyin initials of names, by the place of each character in the code page 936 order.
#include "Cp936.h"
#include "ToPinyin.h"

#include <QTest>

namespace {
// The character of a two-byte code page 936 code.
QString gbk(int code)
{
    // Builds the two bytes lead byte first, then decodes them as code page 936.
    QByteArray b;
    // code >> 8 is the lead byte, and char() keeps only its low 8 bits.
    b += char(code >> 8);
    b += char(code & 0xFF);
    return Cp936::ToUnicode(b);
}
}  // namespace

class TstPinyin : public QObject {
    Q_OBJECT
private slots:
    void keys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Each character maps to the capital initial of the range its code page 936 code falls in;
        // the boundary codes are listed in boundaries_data.
        QTest::newRow("Z and G rows") << "中国" << "ZG";
        QTest::newRow("warehouse") << "仓库" << "CK";
        QTest::newRow("just below the J boundary") << "货品" << "HP";
        QTest::newRow("supplier") << "供应商" << "GYS";
        // The blank and the digit 6 give nothing, and the Latin letter M is kept as a capital.
        QTest::newRow("blank and digit dropped, letter kept") << "螺丝 M6" << "LSM";
        QTest::newRow("lower case, hyphen and digits") << "abc-12" << "ABC";
        // The full-width brackets give nothing here, although GetFirstLetter gives them three
        // blanks.
        QTest::newRow("full-width brackets") << "（测试）" << "CS";
        // 莞 has a second-level code (see the two rows at the end of boundaries_data) and gets Z.
        QTest::newRow("second level gets Z") << "东莞" << "DZ";
        QTest::newRow("first boundary") << "啊" << "A";
        QTest::newRow("last boundary") << "匝" << "Z";
        QTest::newRow("digits, blanks, punctuation") << "12 3,.-!" << "";
        QTest::newRow("empty") << "" << "";
        // Full-width letters and digits give nothing, unlike their ASCII forms.
        QTest::newRow("full-width letters and digits") << "ＡＢ１" << "";
        QTest::newRow("tone-marked pinyin letters") << "āé" << "";
        QTest::newRow("outside the code page") << QString::fromUtf8("ก😀€?") << "";
        // 0x8140 lies below the first boundary and gives nothing, so only 中 adds its Z.
        QTest::newRow("GBK lead 81 below the table") << gbk(0x8140) + "中" << "Z";
        // Codes with lead bytes FA and FE lie above the last boundary, so each gives Z.
        QTest::newRow("GBK leads FA and FE") << gbk(0xFA40) + gbk(0xFE4F) << "ZZ";
        QTest::newRow("mixed") << "M8螺栓（不锈钢）x20" << "MLSBXGX";
    }
    void keys()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // GetPinyin drops every character that has no letter.
        QCOMPARE(ToPinyin::GetPinyin(text), expected);
    }

    void lettersKeepTheBelowTableMark()
    {
        // GetFirstLetters puts a three-blank mark for each character below the table, the
        // full-width brackets here. Blanks and digits give nothing, so "（测试） a1" becomes "   CS
        // A".
        QCOMPARE(ToPinyin::GetFirstLetters("（测试） a1"), QStringLiteral("   CS   A"));
        QCOMPARE(ToPinyin::GetFirstLetters(""), QString());
        // A single character below the table gives three blanks, a blank or a digit gives empty
        // text, and a Latin letter gives its capital.
        QCOMPARE(ToPinyin::GetFirstLetter("（"), QStringLiteral("   "));
        QCOMPARE(ToPinyin::GetFirstLetter(" "), QString());
        QCOMPARE(ToPinyin::GetFirstLetter("q"), QStringLiteral("Q"));
        QCOMPARE(ToPinyin::GetFirstLetter("7"), QString());
        QCOMPARE(ToPinyin::GetFirstLetter(""), QString());
    }

    // Each boundary character starts its letter; the character just before it still has the
    // letter before.
    void boundaries_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        // Letters and codes are paired by index, so the two lists must stay the same length (23)
        // and in step. I, U and V have no entry.
        const QString letters = QStringLiteral("ABCDEFGHJKLMNOPQRSTWXYZ");
        const QList<int> codes = {0xB0A1, 0xB0C5, 0xB2C1, 0xB4EE, 0xB6EA, 0xB7A2, 0xB8C1, 0xB9FE,
                                  0xBBF7, 0xBFA6, 0xC0AC, 0xC2E8, 0xC4C3, 0xC5B6, 0xC5BE, 0xC6DA,
                                  0xC8BB, 0xC8F6, 0xCBFA, 0xCDDA, 0xCEF4, 0xD1B9, 0xD4D1};
        for (int i = 0; i < codes.size(); ++i) {
            // Each letter gets two rows: one for its boundary code and one for the code just
            // before it.
            QTest::newRow(qPrintable(QStringLiteral("%1 at %2").arg(letters.at(i)).arg(codes[i], 0, 16)))
                << codes[i] << QString(letters.at(i));
            // the character before it (a row of the table begins at xxA1: step back to the last
            // column of the row before; below 啊 lie the user-defined rows, so take a bracket)
            int before = codes[i] - 1;
            // Worked case: for 0xB0A1 the step back gives 0xB0A0, whose low byte is below 0xA1, so
            // it becomes 0xAFFE. Row 626 then replaces that value.
            if ((before & 0xFF) < 0xA1)
                before = (before & 0xFF00) - 0x100 + 0xFE;
            // The code just before the first boundary lies in rows below the table, so a bracket
            // code is used instead, which gives the three-blank mark.
            if (i == 0)
                before = 0xA3A9;
            // The character just before a boundary keeps the previous letter; before A it gets the
            // three-blank mark.
            const QString expected = i == 0 ? QStringLiteral("   ") : QString(letters.at(i - 1));
            QTest::newRow(qPrintable(QStringLiteral("before %1 at %2").arg(letters.at(i)).arg(before, 0, 16)))
                << before << expected;
        }
        // The last level-one code and the first level-two code both give Z.
        QTest::newRow("last of level one") << 0xD7F9 << "Z";
        QTest::newRow("first of level two") << 0xD8A1 << "Z";
    }
    void boundaries()
    {
        QFETCH(int, code);
        QFETCH(QString, expected);
        const QString ch = gbk(code);
        // The code must decode to exactly one character that encodes back to the same code, so a
        // bad table entry fails here rather than as a wrong letter.
        QCOMPARE(ch.size(), 1);
        QCOMPARE(Cp936::CharCode(ch.at(0)), code);
        QCOMPARE(ToPinyin::GetFirstLetter(ch), expected);
    }
};

// QTEST_APPLESS_MAIN runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TstPinyin)
#include "tst_pinyin.moc"
