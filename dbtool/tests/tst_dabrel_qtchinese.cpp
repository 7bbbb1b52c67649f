// Dabrel's folder picker ("...") speaks Chinese once Qt's translation is loaded, as Dabrel's
// start loads it.
#include "QtLanguage.h"
#include "TestSupport.h"
#include "TestSupportUi.h"
#include "frmMain.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace TestSupport;

class TstDabrelQtChinese : public QObject {
    Q_OBJECT
private slots:
    void folderPickerShowsChinese()
    {
        // Loads Qt's Chinese translation first, as the program's start does; false stops the test
        // here.
        QVERIFY(QtLanguage::InstallChinese());
        ProgramFolder folder(false);
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        QString title, lookIn, cancel, type;
        bool picker = false;
        // The handler gets the modal that opens from the click, reads its texts and rejects it,
        // which ends the dialog so the click can return.
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            picker = dialog != nullptr;
            if (!dialog)
                return;
            title = dialog->windowTitle();
            // lookInLabel, buttonBox and fileTypeLabel are names inside Qt's own file dialog; if
            // one is absent its text stays empty and the comparison below fails.
            if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("lookInLabel")))
                lookIn = label->text();
            if (auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
                if (QPushButton* b = box->button(QDialogButtonBox::Cancel))
                    cancel = b->text();
            if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("fileTypeLabel")))
                type = label->text();
            dialog->reject();
        });
        QTest::mouseClick(Child<QPushButton>(&w, QStringLiteral("cmdPath")), Qt::LeftButton);
        // False when the modal that opened was not a QFileDialog.
        QVERIFY(picker);
        QCOMPARE(title, QStringLiteral("请选择文件夹"));
        QCOMPARE(lookIn, QStringLiteral("查找范围："));
        QCOMPARE(cancel, QStringLiteral("取消"));
        QCOMPARE(type, QStringLiteral("文件类型："));
    }
};

QTEST_MAIN(TstDabrelQtChinese)
#include "tst_dabrel_qtchinese.moc"
