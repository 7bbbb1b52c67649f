// Qt's own texts in Chinese: the translation installed from the system's Qt, and a program that
// finds none goes on in English without a message.
#include "QtLanguage.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

class TstQtLanguage : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function and data row. Deleting a translator also removes it from the
    // application, so a Chinese translation installed for one row never changes what the next row
    // or missingTranslationLeavesEnglish reads.
    void cleanup()
    {
        for (QTranslator* t : findTranslators())
            delete t;
    }

    void translatesQtsOwnTexts_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("standard button") << "QPlatformTheme" << "Cancel" << "取消";
        QTest::newRow("folder picker") << "QFileDialog" << "Look in:" << "查找范围：";
        QTest::newRow("text box menu") << "QLineEdit" << "&Copy" << "复制(&C)";
    }

    void translatesQtsOwnTexts()
    {
        QFETCH(QString, context);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        // Called with no folder, so it looks in Qt's own translations folder. When no file is
        // found it returns null, and the test stops at the next line.
        QTranslator* installed = QtLanguage::InstallChinese();
        QVERIFY2(installed, "qtbase_zh_CN.qm not found in Qt's translations folder");
        // The translator must be a child of the application: that is how cleanup finds it and
        // deletes it.
        QCOMPARE(installed->parent(), QCoreApplication::instance());
        QCOMPARE(QCoreApplication::translate(qPrintable(context), qPrintable(english)), chinese);
    }

    void missingTranslationLeavesEnglish()
    {
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        // An existing but empty folder: the call returns null and must leave no translator behind.
        QCOMPARE(QtLanguage::InstallChinese(empty.path()), nullptr);
        QVERIFY(findTranslators().isEmpty());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }

private:
    static QList<QTranslator*> findTranslators()
    {
        // Direct children only, so only translators parented to the application itself are found.
        return QCoreApplication::instance()->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly);
    }
};

QTEST_GUILESS_MAIN(TstQtLanguage)
#include "tst_qtlanguage.moc"
