// Hostile texts in the filter boxes of every report, on a generated database: no error, the bill
// tables untouched, and the rows that literally match (a test program of its own: the detail lists
// alone take most of a minute).
#include "ReliabilitySuite.h"

#include <QTest>

using namespace TestSupport;
using namespace ReliabilitySuite;

class TstReportFilters : public QObject, private SuiteFiles {
    Q_OBJECT

private slots:
    void initTestCase() { generate(); }
    void cleanup() { folder.reset(); }

    // Hostile texts in every filter box: no error, the bill tables untouched, and the result the
    // rows that literally match.
    void hostileFilters_data() { reports_data(); }
    void hostileFilters()
    {
        QFETCH(QString, report);
        freshFolder();
        const Report& r = *reportNamed(report);
        writeTemplate(folder->path(), r);
        const QStringList hostile = {QStringLiteral("'"), QStringLiteral("N:1) or (1=1"), QStringLiteral("C:x"), QStringLiteral("%"),
                                     QStringLiteral("_"), QStringLiteral("|"), QStringLiteral("@accountId@"),
                                     QStringLiteral("@sumCondition@"), QStringLiteral("'; drop table tb_rk_head; --"),
                                     QStringLiteral("货品名称很长的一段中文文字用来测试过滤框里的三十个汉字不出错"), QString(),
                                     QStringLiteral("   ")};
        QCOMPARE(hostile.at(9).size(), 30);
        const QString bills = billFingerprint();
        std::unique_ptr<ReportWindow> window = r.open();
        int matched = 0;
        for (const QString& box : r.textBoxes) {
            for (const QString& text : hostile) {
                const Search s{ReportDbGenerator::AllAccounts(), {{box, text}, {QStringLiteral("zero"), QStringLiteral("1")}}};
                const QString error = window->Find(s);
                QVERIFY2(error.isEmpty(), qPrintable(box + QLatin1Char(' ') + text + QStringLiteral(": ") + error));
                const QStringList expected = sorted(window->Expected(s));
                QCOMPARE(sorted(window->Listed()), expected);
                QCOMPARE(sorted(window->Exported()), expected);
                matched += int(expected.size());
                QCOMPARE(billFingerprint(), bills);
            }
        }
        QVERIFY(matched > 0);  // "%", "_", the empty and the blank text match rows
    }
};

QTEST_GUILESS_MAIN(TstReportFilters)
#include "tst_report_filters.moc"
