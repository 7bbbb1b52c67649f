// The formatter, Val, the INI reader and code page 936: the pieces every program shares.
#include "Cp936.h"
#include "Ini.h"
#include "ProcessFuntion.h"
#include "VbFormat.h"

#include <QTemporaryDir>
#include <QTest>

// Qt Test class whose private slots are the tests. A slot named X_data fills a table of rows, and
// X runs once for each row, reading the row's columns with QFETCH.
class TstFormatter : public QObject {
    Q_OBJECT
private slots:
    void numbers_data()
    {
        // numbers() fetches these columns by name, and the types given here must match its QFETCH
        // types exactly, or the row fails.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("keeps one decimal") << 24.0 << "#0.0##" << "24.0";
        // With at most three decimals, 1.23456 rounds at the third place to 1.235. Row 19 shows
        // that optional '#' places are dropped when they would only hold zeros.
        QTest::newRow("three decimals at most") << 1.23456 << "#0.0##" << "1.235";
        // A half at the last optional place rounds away from zero, so 2.0005 gives 2.001.
        QTest::newRow("half away from zero") << 2.0005 << "#0.0##" << "2.001";
        // As a double, 1.005 lies just below 1.005. The expected 1.01 shows that rounding works on
        // a decimal form of the number, not on its exact binary value.
        QTest::newRow("decimal view of the double") << 1.005 << "#0.0#" << "1.01";
        QTest::newRow("below one") << 0.5 << "#0.0#" << "0.5";
        QTest::newRow("zero") << 0.0 << "#0.0#" << "0.0";
        QTest::newRow("negative") << -3.456 << "#0.0#" << "-3.46";
        // Rounding 9.9996 to three places gives 10.000, so the carry reaches the integer part. The
        // zero optional places are then dropped, which leaves 10.0.
        QTest::newRow("carry into integer") << 9.9996 << "#0.0##" << "10.0";
        // The currency sign is copied as a literal before the number. A ',' in the pattern groups
        // the integer part by thousands, so 1234567.891 with two optional decimals gives
        // 1,234,567.89.
        QTest::newRow("money") << 1234567.891 << "￥#,##0.0#" << "￥1,234,567.89";
        QTest::newRow("money small") << 5.0 << "￥#,##0.0#" << "￥5.0";
        // A run of '0' places pads the integer part to at least five digits. Row 30 shows this is
        // a minimum width and never cuts digits: 100000 keeps all six.
        QTest::newRow("five zeros") << 42.0 << "00000" << "00042";
        QTest::newRow("five zeros overflow") << 100000.0 << "00000" << "100000";
        QTest::newRow("two fixed") << 3.0 << "0.00" << "3.00";
        // A large value keeps every integer digit and does not switch to exponent form.
        QTest::newRow("large") << 123456789012.5 << "#0.0#" << "123456789012.5";
    }
    void numbers()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        // FormatNumber takes a plain double, while Format (tested next) takes a QVariant and works
        // from its content.
        QCOMPARE(VbFormat::FormatNumber(value, pattern), expected);
    }

    void formatReadsTextAndNull()
    {
        // A null QVariant gives an empty QString, not a formatted zero.
        QCOMPARE(VbFormat::Format(QVariant(), "#0.0#"), QString());
        QCOMPARE(VbFormat::Format(QVariant(QStringLiteral("12.5")), "#0.0##"), QStringLiteral("12.5"));
        // Text that cannot be read as a number comes back unchanged instead of failing.
        QCOMPARE(VbFormat::Format(QVariant(QStringLiteral("abc")), "#0.0##"), QStringLiteral("abc"));
        // An int is formatted like a double, so 7 gives 7.0.
        QCOMPARE(VbFormat::Format(QVariant(7), "#0.0#"), QStringLiteral("7.0"));
    }

    void dates_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bill date") << "yyyy-MM-dd" << "2024-01-05";
        // hh gives the hour on a 24-hour clock, so 17 stays 17 and does not become 05.
        QTest::newRow("moment, hours 00-23") << "yyyy-MM-dd hh:mm:ss" << "2024-01-05 17:08:09";
        // Upper-case YY and MM give a two-digit year and month: January 2024 becomes 2401.
        QTest::newRow("YYMM") << "YYMM" << "2401";
        // Lower-case mm depends on where it stands. Right after hh it means minutes (08);
        // elsewhere it means the month (01).
        QTest::newRow("backup stamp, m after h is minutes") << "yyyymmddhhmmss" << "20240105170809";
        // Upper-case MM right after HH means minutes and SS means seconds, while the MM after yyyy
        // is still the month.
        QTest::newRow("export stamp") << "yyyyMMdd-HHMMSS" << "20240105-170809";
        QTest::newRow("month") << "yyyy-MM" << "2024-01";
        // A single d prints the day without padding: 5, not 05.
        QTest::newRow("day without zero") << "d" << "5";
    }
    void dates()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        // One moment serves every row. Hour 17 would expose a 12-hour clock, and the single-digit
        // month, day, minute and second would expose missing padding.
        const QDateTime t(QDate(2024, 1, 5), QTime(17, 8, 9));
        QCOMPARE(VbFormat::FormatDate(t, pattern), expected);
        // Format receives the moment as text, so it must first read it as a date-time. Both paths
        // must give the same string for every pattern.
        QCOMPARE(VbFormat::Format(QVariant(QStringLiteral("2024-01-05 17:08:09")), pattern), expected);
    }

    void val_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        // Val reads a number from the start of the text, and empty text gives 0.
        QTest::newRow("empty") << "" << 0.0;
        // Leading zeros count as digits, and reading stops at the first character that cannot
        // continue the number: 00042abc gives 42.
        QTest::newRow("leading digits") << "00042abc" << 42.0;
        // Blanks are skipped even between digits, so "  1 2.5" reads as 12.5, not 1.
        QTest::newRow("blanks skipped") << "  1 2.5" << 12.5;
        // A digit followed by 127 NUL characters: reading stops at the first NUL and gives 1.
        QTest::newRow("stops at NUL") << QString(QStringLiteral("1")) + QString(127, QChar(0)) << 1.0;
        QTest::newRow("all NUL") << QString(128, QChar(0)) << 0.0;
        QTest::newRow("negative") << "-3.5x" << -3.5;
        // An exponent is accepted, so 1e3 reads as 1000.
        QTest::newRow("exponent") << "1e3" << 1000.0;
        // Text that does not begin with a number gives 0.
        QTest::newRow("no digits") << "rk-" << 0.0;
    }
    void val()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // QCOMPARE on doubles compares fuzzily, so a result a few units in the last place away
        // from the expected value still passes.
        QCOMPARE(VbFormat::Val(text), expected);
    }

    void iniReadsLikeTheProfileCalls()
    {
        // QTemporaryDir deletes the folder and its files when it goes out of scope at the end of
        // the test.
        QTemporaryDir dir;
        const QString file = dir.path() + "/linkDB.ini";
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file mixes a comment line, CRLF line ends, a section and a key in a different case,
        // blanks around key and value, and a quoted value. The lookups below check each of these.
        f.write("; comment\r\n[Other]\r\nLinkType=9\r\n[db_link]\r\n linktype = 1 \r\nDBPath=\"/data/x/\"\r\n");
        f.close();
        int n = -1;
        // Section and key names match without regard to case, and blanks around key and value are
        // trimmed, so " linktype = 1 " under [db_link] answers DB_Link/LinkType with "1". The
        // argument 127 is the buffer size, and n receives the length of the text returned.
        QCOMPARE(Ini::GetProfileString("DB_Link", "LinkType", "", file, 127, &n), QStringLiteral("1"));
        QCOMPARE(n, 1);
        // The double quotes around the value are removed.
        QCOMPARE(Ini::GetProfileString("DB_LINK", "dbpath", "", file, 127, &n), QStringLiteral("/data/x/"));
        // A key that is not in the section returns the given default.
        QCOMPARE(Ini::GetProfileString("DB_Link", "Missing", "dflt", file, 127, &n), QStringLiteral("dflt"));
        // A file that does not exist gives empty text and sets n to 0.
        QCOMPARE(Ini::GetProfileString("DB_Link", "DBPath", "", dir.path() + "/none.ini", 127, &n), QString());
        QCOMPARE(n, 0);
        // a long value is cut to the buffer
        QVERIFY(Ini::WriteProfileString("DB_Link", "DBPath", QString(200, 'a'), file));
        // The buffer size counts a terminating NUL, so a buffer of 127 returns only 126 of the 200
        // characters written.
        QCOMPARE(Ini::GetProfileString("DB_Link", "DBPath", "", file, 127, &n).size(), 126);
    }

    void iniWritesKeepOtherLines()
    {
        QTemporaryDir dir;
        const QString file = dir.path() + "/a.ini";
        // The file does not exist yet, so the first write creates it.
        QVERIFY(Ini::WriteProfileString("DB_Link", "LinkType", "0", file));
        QVERIFY(Ini::WriteProfileString("DB_Link", "DBPath", "/srv/db/", file));
        QVERIFY(Ini::WriteProfileString("Other", "k", "v", file));
        // A section and key that differ only in case replace the existing line in place. The first
        // spelling of the section and key is kept, and so is the order of the other lines.
        QVERIFY(Ini::WriteProfileString("db_link", "linktype", "1", file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is written with CRLF line ends, no blanks around '=', and no blank line between
        // sections.
        QCOMPARE(QString::fromUtf8(f.readAll()),
                 QStringLiteral("[DB_Link]\r\nLinkType=1\r\nDBPath=/srv/db/\r\n[Other]\r\nk=v\r\n"));
    }

    void cp936()
    {
        // FromUnicode encodes to code page 936: a Chinese character takes two bytes and an ASCII
        // letter takes one.
        QCOMPARE(Cp936::FromUnicode(QStringLiteral("中a")), QByteArray("\xD6\xD0" "a"));
        // CharCode packs a character's two bytes into one number with the lead byte high, so D6 D0
        // becomes 0xD6D0.
        QCOMPARE(Cp936::CharCode(QChar(0x4E2D)), 0xD6D0);
        QCOMPARE(Cp936::ToUnicode(QByteArray("\xD6\xD0")), QStringLiteral("中"));
        // 未 (CE B4) sorts before 已 (D2 D1): pinyin order, not Unicode order
        QVERIFY(Cp936::Compare(QStringLiteral("未审核"), QStringLiteral("已审核")) < 0);
        // QString's own operator compares UTF-16 code units, and 未 (U+672A) is above 已 (U+5DF2).
        // This is why ordering by pinyin needs Cp936::Compare.
        QVERIFY(QStringLiteral("未审核") > QStringLiteral("已审核"));
        // Equal texts compare as 0, and a text sorts before any longer text that begins with it.
        QCOMPARE(Cp936::Compare(QStringLiteral("ab"), QStringLiteral("ab")), 0);
        QVERIFY(Cp936::Compare(QStringLiteral("a"), QStringLiteral("ab")) < 0);
    }

    // Blank means spaces only: whatever else the user typed is a value.
    void blankIsSpacesOnly_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("blank");
        QTest::newRow("null") << QVariant() << true;
        QTest::newRow("empty") << QVariant(QString()) << true;
        QTest::newRow("spaces") << QVariant(QStringLiteral("   ")) << true;
        // Only the plain space counts as blank. A tab, line breaks and the full-width space U+3000
        // each make the value non-blank.
        QTest::newRow("tab") << QVariant(QStringLiteral("\t")) << false;
        QTest::newRow("spaces and a tab") << QVariant(QStringLiteral(" \t ")) << false;
        QTest::newRow("line break") << QVariant(QStringLiteral("\n")) << false;
        QTest::newRow("CR LF") << QVariant(QStringLiteral("\r\n")) << false;
        QTest::newRow("full-width space") << QVariant(QStringLiteral("\u3000")) << false;
        QTest::newRow("text between spaces") << QVariant(QStringLiteral(" a ")) << false;
        // The text "0" and the number 0 are both values, not blanks.
        QTest::newRow("zero text") << QVariant(QStringLiteral("0")) << false;
        QTest::newRow("zero") << QVariant(0) << false;
    }
    void blankIsSpacesOnly()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, blank);
        QCOMPARE(ProcessFuntion::IsBlank(value), blank);
        // IsBlank also has a QString overload, which must agree with the QVariant form for every
        // text row.
        if (value.typeId() == QMetaType::QString)
            QCOMPARE(ProcessFuntion::IsBlank(value.toString()), blank);
    }

    // A number as text: 15 significant digits, as the original's conversion gives it.
    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // 0.1 + 0.2 is slightly above 0.3 as a double, but at 15 significant digits it prints as
        // 0.3.
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.3";
        QTest::newRow("a third") << 1.0 / 3.0 << "0.333333333333333";
        // A whole number prints with no decimal point and no trailing zeros.
        QTest::newRow("whole") << 24.0 << "24";
        QTest::newRow("negative") << -2.5 << "-2.5";
        QTest::newRow("zero") << 0.0 << "0";
        // Negative zero prints as 0, with no sign.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
        // Past 15 integer digits the text switches to exponent form, rounded to 15 digits, with E,
        // a sign and at least two exponent digits.
        QTest::newRow("16 digits") << 1234567890123456.0 << "1.23456789012346E+15";
        QTest::newRow("ten to the 16") << 1e16 << "1E+16";
        QTest::newRow("small") << 0.0001 << "0.0001";
        // 0.0001 stays in plain form, but 0.00001 switches to exponent form: 1E-05.
        QTest::newRow("smaller") << 0.00001 << "1E-05";
        // 19.99 * 3 is not exactly 59.97 as a double, but 15 digits hide the error.
        QTest::newRow("sum of prices") << 19.99 * 3 << "59.97";
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(VbFormat::NumberText(value), text);
        // Three paths must give the same text: NumberText on the double, ValueText on a QVariant,
        // and NullToDefault, whose default is used only for a null value.
        QCOMPARE(VbFormat::ValueText(QVariant(value)), text);
        QCOMPARE(ProcessFuntion::NullToDefault(QVariant(value), "x"), text);
    }

    // The one order of texts: Latin letters without case, a text before its extensions, Chinese
    // in code page 936 (pinyin) order. Each list is in that order already.
    void textOrder_data()
    {
        // Each row lists texts already in the required order, and textOrder checks every ordered
        // pair, both ways round.
        QTest::addColumn<QStringList>("ordered");
        // Texts are compared character by character, not as numbers, so A10 sorts before A2, and a
        // text comes before any text that extends it.
        QTest::newRow("prefix before extension") << QStringList{"A", "A1", "A10", "A2"};
        QTest::newRow("letters without case") << QStringList{"ab", "ABC", "abd", "B", "Banana", "c"};
        // Digits sort before Latin letters, and Latin letters before Chinese. "10" comes before
        // "9" because '1' is below '9'.
        QTest::newRow("digits, letters, Chinese") << QStringList{"10", "9", "a", "Z", "已审核", "中"};
        QTest::newRow("pinyin order") << QStringList{"啊", "波", "未审核", "已审核", "中国"};
        // A character outside code page 936, here one written as a surrogate pair, sorts after
        // every text inside the code page.
        QTest::newRow("outside the code page last") << QStringList{"z", "中", "\U0001F600"};
    }
    void textOrder()
    {
        QFETCH(QStringList, ordered);
        for (int i = 0; i < ordered.size(); ++i)
            for (int j = 0; j < ordered.size(); ++j) {
                // The sign is checked exactly as -1, 0 or 1, so Compare must return only those
                // three values, not just any negative or positive number.
                const int expected = i < j ? -1 : (i > j ? 1 : 0);
                QCOMPARE(Cp936::Compare(ordered[i], ordered[j]), expected);
                // Comparing the SortKey strings directly must give the same order as Compare, so
                // lists can be sorted by stored keys. The result of compare is reduced to its
                // sign.
                const int byKey = Cp936::SortKey(ordered[i]).compare(Cp936::SortKey(ordered[j]));
                QCOMPARE(byKey < 0 ? -1 : (byKey > 0 ? 1 : 0), expected);
            }
        // the same letters in another case are equal; the case-keeping key puts capitals first
        QCOMPARE(Cp936::Compare("Banana", "bANANA"), 0);
        // With false as the second argument the key keeps case, and a capital sorts before its
        // small letter.
        QVERIFY(Cp936::SortKey("Banana", false) < Cp936::SortKey("banana", false));
    }

    void plainHelpers()
    {
        QVERIFY(ProcessFuntion::IsBlank(QVariant()));
        QVERIFY(ProcessFuntion::IsBlank(QVariant(QString())));
        QVERIFY(ProcessFuntion::IsBlank(QVariant(QStringLiteral("   "))));
        QVERIFY(!ProcessFuntion::IsBlank(QVariant(QStringLiteral("0"))));
        QVERIFY(!ProcessFuntion::IsBlank(QVariant(0)));
        // CeilDivide rounds up: 21 / 10 gives 3, 9 / 10 gives 1, and 0 / 10 gives 0.
        QCOMPARE(ProcessFuntion::CeilDivide(20, 10), 2);
        QCOMPARE(ProcessFuntion::CeilDivide(21, 10), 3);
        QCOMPARE(ProcessFuntion::CeilDivide(0, 10), 0);
        QCOMPARE(ProcessFuntion::CeilDivide(9, 10), 1);
        // A divisor of zero throws std::domain_error instead of returning a value.
        QVERIFY_THROWS_EXCEPTION(std::domain_error, ProcessFuntion::CeilDivide(1, 0));
        // FirstDayOfMonth sets only the day to 1 and keeps the time, so 2024-02-29 14:30 becomes
        // 2024-02-01 14:30.
        QCOMPARE(ProcessFuntion::FirstDayOfMonth(QDateTime(QDate(2024, 2, 29), QTime(14, 30))),
                 QDateTime(QDate(2024, 2, 1), QTime(14, 30)));
        QCOMPARE(ProcessFuntion::NullToDefault(QVariant(), "x"), QStringLiteral("x"));
        // Text that is not null comes back unchanged, blanks included.
        QCOMPARE(ProcessFuntion::NullToDefault(QVariant(QStringLiteral(" a ")), "x"), QStringLiteral(" a "));
        ProcessFuntion::SetAppFolder("/opt/lindaro");
        // SetAppFolder adds a trailing slash when it is missing, and row 235 shows it does not add
        // a second one.
        QCOMPARE(ProcessFuntion::AppFolder(), QStringLiteral("/opt/lindaro/"));
        ProcessFuntion::SetAppFolder("/opt/lindaro/");
        QCOMPARE(ProcessFuntion::AppFolder(), QStringLiteral("/opt/lindaro/"));
        // The folder setting is process-wide, so the test clears it to keep later tests from
        // seeing this folder.
        ProcessFuntion::SetAppFolder(QString());
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication with no GUI before running the tests.
QTEST_GUILESS_MAIN(TstFormatter)
#include "tst_formatter.moc"
