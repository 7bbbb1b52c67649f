// The label window with a recording printer: the jobs and their files, copies, placeholders,
// failing printers, the copies box, and the saved copy of the data file.
#include "DesktopFiles.h"
#include "DesktopStandIn.h"
#include "Develop_Tool.h"
#include "LabelJobs.h"
#include "PrintFiles.h"
#include "PrintTests.h"
#include "Raw_print.h"
#include "SubMain.h"
#include "Cp936.h"
#include "frm_print_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

using namespace PrintTests;

namespace {

// Raw_print sink that records instead of printing. Printers and DefaultPrinter return the editable
// fields. Send logs every target printer but keeps the job bytes only when answer is Sent, so
// failures can be simulated while attempts are still counted.
class FakeSink : public Raw_print::Sink {
public:
    QStringList printers{QStringLiteral("office"), QStringLiteral("label")};
    QString defaultPrinter = QStringLiteral("label");
    Result answer = Sent;
    QList<QByteArray> jobs;
    QStringList targets;
    QStringList Printers() override { return printers; }
    QString DefaultPrinter() override { return defaultPrinter; }
    Result Send(const QString& printer, const QByteArray& job) override
    {
        targets << printer;
        if (answer == Sent)
            jobs << job;
        return answer;
    }
};

// Job lines are CR LF separated throughout, and both the file bytes and the printer bytes are
// compared against this.
const QString kCrLf = QStringLiteral("\r\n");

// A label data file of n labels; `rows` replaces the rows when given.
QByteArray labelFile(int n, const QString& printSpace, const QString& rows = QString())
{
    QString data;
    for (int i = 1; i <= n; ++i)
        data += QStringLiteral("<DataRow><code>C%1</code><name>名%1</name><qty>%1</qty></DataRow>").arg(i);
    if (!rows.isNull())
        data = rows;
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Content>"
                           "<colhead><cols><code/></cols></colhead>"
                           "<printConfig><printSpace>%1</printSpace></printConfig>"
                           "<barcodeHead><template>HEAD $speed$</template><params><speed>5</speed></params></barcodeHead>"
                           "<barcodeDetail><template>^XA^FD{code}^FS^FD{name}^FS{qty}^PF 1^XZ</template>"
                           "<params><code>{code}</code><name>{name}</name></params></barcodeDetail>"
                           "<barcodeFooter><template>END $x$</template><params><x>9</x></params></barcodeFooter>"
                           "<datatable>%2</datatable></Content>")
                .arg(printSpace, data))
        .toUtf8();
}

// One rendered detail: code and name filled in, {qty} left as written, and pf carrying the copies
// count ("PF 1" by default).
QString label(int i, const QString& pf = QStringLiteral("PF 1"))
{
    return QStringLiteral("^XA^FDC%1^FS^FD名%1^FS{qty}^").arg(i) + pf + QStringLiteral("^XZ");
}

// The head line comes first, then each label preceded by CR LF, then CR LF, the footer and a final
// CR LF. For example, job({1, 2}) is "HEAD 5\r\n\r\n<label 1>\r\n<label 2>\r\nEND 9\r\n".
QString job(const QList<int>& labels, const QString& pf = QStringLiteral("PF 1"))
{
    QString t = QStringLiteral("HEAD 5") + kCrLf;
    for (int i : labels)
        t += kCrLf + label(i, pf);
    return t + kCrLf + QStringLiteral("END 9") + kCrLf;
}

// Each case gets a fresh print folder, sink, message and launch recorders, and a dialog started on
// labels.xml with TypeId 1001. The sink is installed before the dialog is built, so the dialog's
// printer list comes from FakeSink.
struct Window {
    PrintFolder folder;
    FakeSink sink;
    MessageRecorder messages;
    LaunchRecorder launches;
    std::unique_ptr<frm_print_dialog> w;
    explicit Window(const QByteArray& data)
    {
        Raw_print::SetSink(&sink);
        WriteFile(folder.dataFolder() + QStringLiteral("labels.xml"), data);
        PrintCommand() = QStringLiteral("obrPrint:TypeId=1001&FileName=labels.xml");
        w = std::make_unique<frm_print_dialog>();
        w->show();
    }
    // Clears the global sink so that nothing reaches this FakeSink after it is destroyed.
    ~Window() { Raw_print::SetSink(nullptr); }
    void ok() { QTest::mouseClick(w->OKButton, Qt::LeftButton); }
    QStringList files() const
    {
        // Sorted by name, so test2.txt comes before test4.txt. Only job files match, not data
        // copies.
        return QDir(folder.path()).entryList({QStringLiteral("test*.txt")}, QDir::Files, QDir::Name);
    }
};

}  // namespace

class TstLabels : public QObject {
    Q_OBJECT
private slots:
    // The combo lists both recorded printers and selects the sink's default "label". Copies start
    // at 1, and the scroll bar spans 1 to 32767.
    void controls()
    {
        Window t(labelFile(1, QStringLiteral("1")));
        QCOMPARE(t.w->windowTitle(), QStringLiteral("打印条码"));
        QCOMPARE(t.w->size(), QSize(422, 148));
        QVERIFY(t.w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(t.w->cobo_print->count(), 2);
        QCOMPARE(t.w->cobo_print->currentText(), QStringLiteral("label"));
        QCOMPARE(t.w->txt_copies->text(), QStringLiteral("1"));
        QCOMPARE(t.w->VScroll1->minimum(), 1);
        QCOMPARE(t.w->VScroll1->maximum(), 32767);
        const struct { const char* name; const char* text; } buttons[] = {
            {"OKButton", "确定"}, {"BrowseButton", "查看"}, {"CancelButton", "取消"}};
        for (const auto& b : buttons)
            QCOMPARE(t.w->findChild<QPushButton*>(QLatin1String(b.name))->text(), QString::fromUtf8(b.text));
        QVERIFY(t.w->OKButton->isDefault());
        QCOMPARE(t.w->findChild<QCheckBox*>(QStringLiteral("chk_printfile"))->text(), QStringLiteral("输出到文件"));
    }

    // A job file is named after the number of its last label, so five labels at two per job give
    // test2, test4 and test5. A printSpace above the label count yields a single job.
    void jobsToFiles_data()
    {
        QTest::addColumn<int>("labels");
        QTest::addColumn<QString>("printSpace");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QList<QList<int>>>("jobs");
        QTest::newRow("5 by 2") << 5 << "2" << QStringList{"test2.txt", "test4.txt", "test5.txt"}
                                << QList<QList<int>>{{1, 2}, {3, 4}, {5}};
        QTest::newRow("one each") << 3 << "1" << QStringList{"test1.txt", "test2.txt", "test3.txt"}
                                  << QList<QList<int>>{{1}, {2}, {3}};
        QTest::newRow("more than the labels") << 3 << "10" << QStringList{"test3.txt"} << QList<QList<int>>{{1, 2, 3}};
    }
    // Answering No to the first closing question keeps the window open, so the same window then
    // prints to the printer.
    void jobsToFiles()
    {
        QFETCH(int, labels);
        QFETCH(QString, printSpace);
        QFETCH(QStringList, files);
        QFETCH(QList<QList<int>>, jobs);
        Window t(labelFile(labels, printSpace));
        t.w->chk_printfile->setChecked(true);
        t.messages.answers << MsgBox::AnsNo;
        t.ok();
        QCOMPARE(t.files(), files);
        for (int i = 0; i < files.size(); ++i) {
            // Each file holds the Cp936 bytes of its job followed by one extra CR LF.
            const QByteArray expected = Cp936::FromUnicode(job(jobs[i]) + kCrLf);
            QCOMPARE(ReadFile(t.folder.path() + files[i]), expected);
        }
        QStringList opened;
        for (const QString& f : files)
            opened << t.folder.path() + f;
        QCOMPARE(t.launches.opened, opened);
        // Printing to file never contacts a printer.
        QVERIFY(t.sink.targets.isEmpty());
        QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("打印内容已发送到指定打印机!\r\n\r\n是否关闭打印窗口?")});
        QCOMPARE(t.messages.messages[0].title, QStringLiteral("打印条码"));
        QCOMPARE(t.messages.messages[0].icon, MsgBox::Question);

        // The printer receives the same bytes, without the file's last CR LF.
        t.w->chk_printfile->setChecked(false);
        t.ok();
        // There is one printer job per file, all sent to the combo's selected printer.
        QCOMPARE(t.sink.jobs.size(), files.size());
        for (int i = 0; i < files.size(); ++i)
            QCOMPARE(t.sink.jobs[i], ReadFile(t.folder.path() + files[i]).chopped(2));
        QCOMPARE(t.sink.targets.first(), QStringLiteral("label"));
        QCOMPARE(t.launches.endings, QList<int>{0});  // the second question answered Yes
    }

    // Label files the desktop cannot show (no program for texts, or an opener that fails): after
    // the question, a second message says where they lie; the question keeps its words and its
    // answer still decides whether the window closes.
    void labelFilesTellWhereTheDesktopCannotShowThem_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("shown");
        QTest::newRow("opener fails, the window closes") << QStringLiteral("org.gnome.TextEditor.desktop") << false
                                                          << int(MsgBox::AnsYes) << false;
        QTest::newRow("no program for texts, the window stays") << QString() << true << int(MsgBox::AnsNo) << false;
        QTest::newRow("shown") << QStringLiteral("org.gnome.TextEditor.desktop") << true << int(MsgBox::AnsNo) << true;
    }
    void labelFilesTellWhereTheDesktopCannotShowThem()
    {
        QFETCH(QString, program);
        QFETCH(bool, opens);
        QFETCH(int, answer);
        QFETCH(bool, shown);
        Window t(labelFile(3, QStringLiteral("2")));
        // Empty handlers make the launcher take the desktop path, which DesktopStandIn intercepts.
        // asked records the MIME type looked up for each file, and opened records the URLs handed
        // to the opener.
        PrintLauncher::SetHandlers({});  // the desktop's own road, through the stand-ins below
        DesktopStandIn desktop(program, opens);
        t.w->chk_printfile->setChecked(true);
        t.messages.answers << answer;
        t.ok();
        const QStringList asked = desktop.asked;
        const QList<QUrl> opened = desktop.opened;
        const QStringList files{t.folder.path() + QStringLiteral("test2.txt"), t.folder.path() + QStringLiteral("test3.txt")};
        QCOMPARE(t.files(), (QStringList{QStringLiteral("test2.txt"), QStringLiteral("test3.txt")}));
        QCOMPARE(asked, (QStringList{QStringLiteral("text/plain"), QStringLiteral("text/plain")}));
        // With no program for text/plain, nothing reaches the opener. With one, both files do,
        // whether or not opening succeeds.
        QCOMPARE(opened.size(), program.isEmpty() ? 0 : 2);
        QStringList expected{QStringLiteral("打印内容已发送到指定打印机!\r\n\r\n是否关闭打印窗口?")};
        // The second message joins both file paths with newlines in native separators. It shares
        // the question's title and uses an information icon.
        if (!shown)
            expected << QStringLiteral("无法打开文件,文件保存在:\n") + QDir::toNativeSeparators(files.join(QLatin1Char('\n')));
        QCOMPARE(t.messages.texts(), expected);
        if (!shown) {
            QCOMPARE(t.messages.messages[1].icon, MsgBox::Information);
            QCOMPARE(t.messages.messages[1].title, QStringLiteral("打印条码"));
        }
        // The program ends only when the question was answered Yes.
        QCOMPARE(t.launches.endings, answer == MsgBox::AnsYes ? QList<int>{0} : QList<int>{});
    }

    // A printSpace of 0 gives one critical "error" message and sends nothing. The OK button
    // returns to its text and enabled state, so the window stays usable.
    void printSpaceZeroSendsNothing()
    {
        Window t(labelFile(3, QStringLiteral("0")));
        t.ok();
        QCOMPARE(t.messages.messages.size(), 1);
        QCOMPARE(t.messages.messages[0].title, QStringLiteral("error"));
        QCOMPARE(t.messages.messages[0].icon, MsgBox::Critical);
        QVERIFY(t.sink.targets.isEmpty());
        QCOMPARE(t.w->OKButton->text(), QStringLiteral("确定"));
        QVERIFY(t.w->OKButton->isEnabled());
    }

    // An empty box and 0 both produce PF 1. Other values go into the PF part unchanged.
    void copies_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("pf");
        QTest::newRow("empty") << "" << "PF 1";
        QTest::newRow("0") << "0" << "PF 1";
        QTest::newRow("3") << "3" << "PF 3";
        QTest::newRow("12") << "12" << "PF 12";
    }
    void copies()
    {
        QFETCH(QString, box);
        QFETCH(QString, pf);
        // A printSpace of 5 exceeds the two labels, so both go into one job and a single send is
        // expected.
        Window t(labelFile(2, QStringLiteral("5")));
        t.w->txt_copies->setText(box);
        t.messages.answers << MsgBox::AnsNo;
        t.ok();
        QCOMPARE(t.sink.jobs, QList<QByteArray>{Cp936::FromUnicode(job({1, 2}, pf))});
    }

    // 40000 exceeds the 32767 limit of the copies bar, so the error names the limit and nothing is
    // sent.
    void tooManyCopies()
    {
        Window t(labelFile(2, QStringLiteral("5")));
        t.w->txt_copies->setText(QStringLiteral("40000"));
        t.ok();
        QVERIFY(t.sink.targets.isEmpty());
        QCOMPARE(t.messages.messages.size(), 1);
        QCOMPARE(t.messages.messages[0].title, QStringLiteral("error"));
        QVERIFY(t.messages.messages[0].text.contains(QLatin1String("32767")));
    }

    void placeholdersStayWithinTheirLabel()
    {
        // The second row lacks "name": its label keeps the placeholder, not the third's value.
        const QString rows = QStringLiteral("<DataRow><code>C1</code><name>名1</name></DataRow>"
                                            "<!-- a comment --><other/>"
                                            "<DataRow><code>C2</code></DataRow>"
                                            "<DataRow><code>C3</code><name>名3</name></DataRow>");
        // The comment and the <other/> element are not labels. At two per job, C1 and C2 share the
        // first job and C3 forms the second.
        Window t(labelFile(0, QStringLiteral("2"), rows));
        t.messages.answers << MsgBox::AnsNo;
        t.ok();
        QCOMPARE(t.sink.jobs.size(), 2);
        const QString first = Cp936::ToUnicode(t.sink.jobs[0]);
        QVERIFY(first.contains(QLatin1String("^FDC2^FS^FD{name}^FS")));
        QVERIFY(first.contains(QStringLiteral("^FDC1^FS^FD名1^FS{qty}")));  // qty has no params child
        QVERIFY(Cp936::ToUnicode(t.sink.jobs[1]).contains(QStringLiteral("^FDC3^FS^FD名3^FS")));
    }

    // Five labels at two per job make three jobs. Each failed send gives its own "system" message
    // with an exclamation icon, and the closing question then counts the unsent jobs.
    void failingPrinter()
    {
        Window t(labelFile(5, QStringLiteral("2")));
        t.sink.answer = Raw_print::Sink::WriteFailed;
        t.messages.answers << MsgBox::AnsNo;
        t.ok();
        QCOMPARE(t.messages.texts(), (QStringList{QStringLiteral("打印出错!"), QStringLiteral("打印出错!"), QStringLiteral("打印出错!"),
                                                  QStringLiteral("有3个打印任务未能发送!\r\n\r\n是否关闭打印窗口?")}));
        QCOMPARE(t.messages.messages[0].title, QStringLiteral("system"));
        QCOMPARE(t.messages.messages[0].icon, MsgBox::Exclamation);
        QVERIFY(t.launches.endings.isEmpty());
        // No kept the window and its document: the same labels again, the file not read again.
        const int reads = PrintFiles::ReadsSoFar();
        t.sink.answer = Raw_print::Sink::Sent;
        t.messages.messages.clear();
        t.messages.answers << MsgBox::AnsNo;
        t.ok();
        QCOMPARE(PrintFiles::ReadsSoFar(), reads);
        QCOMPARE(t.sink.jobs.size(), 3);
        // NoPrinter gives one message per job. With no No queued this time, the closing question
        // ends the program.
        t.sink.answer = Raw_print::Sink::NoPrinter;
        t.messages.messages.clear();
        t.ok();
        QCOMPARE(t.messages.texts().count(QStringLiteral("未正确安装打印机!")), 3);
        QCOMPARE(t.launches.endings, QList<int>{0});
    }

    // Four checks, each in its own window: no data rows, no columns in colhead, no printers, and a
    // data file that does not exist.
    void checksBeforeSending()
    {
        {
            Window t(labelFile(0, QStringLiteral("2")));
            t.ok();
            QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("没有行记录...")});
            QCOMPARE(t.messages.messages[0].title, QStringLiteral("打印条码"));
            QVERIFY(t.sink.targets.isEmpty());
        }
        {
            Window t(labelFile(1, QStringLiteral("2")).replace("<cols><code/></cols>", "<cols></cols>"));
            t.ok();
            QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("没有列记录...")});
        }
        {
            Window t(labelFile(1, QStringLiteral("2")));
            t.sink.printers.clear();
            // LoadPrinters reads the list from the sink again, so clearing the sink's list empties
            // the combo.
            t.w->LoadPrinters();
            QCOMPARE(t.w->cobo_print->count(), 0);
            t.ok();
            QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("没有选择打印机...")});
            t.messages.messages.clear();
            // Output to file still works with no printer selected, giving test1.txt for the single
            // label.
            t.w->chk_printfile->setChecked(true);
            t.messages.answers << MsgBox::AnsNo;
            t.ok();
            QCOMPARE(t.files(), QStringList{QStringLiteral("test1.txt")});
        }
        {
            Window t(labelFile(1, QStringLiteral("2")));
            // The command changes after the window is built, and OK then reports that no data was
            // loaded, with a critical icon.
            PrintCommand() = QStringLiteral("obrPrint:TypeId=1001&FileName=missing.xml");
            t.ok();
            QCOMPARE(t.messages.texts(), QStringList{QStringLiteral("未加载数据...")});
            QCOMPARE(t.messages.messages[0].icon, MsgBox::Critical);
        }
    }

    // The box accepts only digits: A, Backspace and minus all leave "1", while 7 appends to give
    // "17".
    void copiesBox()
    {
        Window t(labelFile(1, QStringLiteral("1")));
        QTest::keyClick(t.w->txt_copies, Qt::Key_End);
        QTest::keyClick(t.w->txt_copies, Qt::Key_A);
        QTest::keyClick(t.w->txt_copies, Qt::Key_Backspace);
        QTest::keyClick(t.w->txt_copies, Qt::Key_Minus);
        QCOMPARE(t.w->txt_copies->text(), QStringLiteral("1"));
        QTest::keyClick(t.w->txt_copies, Qt::Key_7);
        QCOMPARE(t.w->txt_copies->text(), QStringLiteral("17"));
        QCOMPARE(t.w->VScroll1->value(), 1);  // typing leaves the bar alone
        // The bar steps from its own value, not the typed text: two steps up from 1 give 3, and
        // one step down gives 2.
        t.w->VScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        t.w->VScroll1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(t.w->txt_copies->text(), QStringLiteral("3"));
        t.w->VScroll1->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(t.w->txt_copies->text(), QStringLiteral("2"));
        // FilterDigitKey keeps digit key codes and sets any other, such as 8 here, to 0.
        int key = '5';
        mod_public::FilterDigitKey(key);
        QCOMPARE(key, int('5'));
        key = 8;
        mod_public::FilterDigitKey(key);
        QCOMPARE(key, 0);
    }

    // Browse writes one copy of the data, named with a three-digit number and a yyyyMMdd-HHmmss
    // stamp, and opens it. The copy parses back to the same two labels, and the button returns to
    // its normal text and state.
    void browseSavesACopy()
    {
        Window t(labelFile(2, QStringLiteral("1")));
        QTest::mouseClick(t.w->BrowseButton, Qt::LeftButton);
        const QStringList copies = QDir(t.folder.path()).entryList({QStringLiteral("*.xml")}, QDir::Files);
        static const QRegularExpression name(QStringLiteral("^0[0-9]{2}_[0-9]{8}-[0-9]{6}\\.xml$"));
        QStringList matching;
        for (const QString& c : copies)
            if (name.match(c).hasMatch())
                matching << c;
        QCOMPARE(matching.size(), 1);
        QCOMPARE(t.launches.opened, QStringList{t.folder.path() + matching[0]});
        QDomDocument saved;
        QVERIFY(Develop_Tool::ParseXml(saved, ReadFile(t.folder.path() + matching[0])));
        QCOMPARE(LabelJobs::CountLabels(saved), 2);
        QCOMPARE(t.w->BrowseButton->text(), QStringLiteral("查看"));
        QVERIFY(t.w->BrowseButton->isEnabled());
    }

    // The copy's name is claimed, never overwritten: with every number of these seconds taken
    // (another qvPrint's copies), the copy gets "-2" and the other copies stay as they were.
    void browseNeverOverwritesACopy()
    {
        // Every number from 000 to 099 is taken for this second and the four after it, so all
        // plain names are in use whichever of those seconds the click falls in.
        Window t(labelFile(2, QStringLiteral("1")));
        const QDateTime now = QDateTime::currentDateTime();
        QStringList taken;
        for (int second = 0; second < 5; ++second)
            for (int n = 0; n < 100; ++n) {
                taken << QStringLiteral("%1_%2.xml").arg(n, 3, 10, QLatin1Char('0')).arg(now.addSecs(second).toString(QStringLiteral("yyyyMMdd-HHmmss")));
                WriteFile(t.folder.path() + taken.last(), "another's copy");
            }
        QTest::mouseClick(t.w->BrowseButton, Qt::LeftButton);
        for (const QString& name : taken)
            QCOMPARE(ReadFile(t.folder.path() + name), QByteArray("another's copy"));
        QCOMPARE(t.launches.opened.size(), 1);
        const QString copy = QFileInfo(t.launches.opened[0]).fileName();
        // The copy therefore gets the "-2" suffix instead of replacing any existing file.
        QVERIFY2(QRegularExpression(QStringLiteral("^0[0-9]{2}_[0-9]{8}-[0-9]{6}-2\\.xml$")).match(copy).hasMatch(), qPrintable(copy));
        QDomDocument saved;
        QVERIFY(Develop_Tool::ParseXml(saved, ReadFile(t.launches.opened[0])));
        QCOMPARE(LabelJobs::CountLabels(saved), 2);
    }

    // Cancel ends the program with code 0.
    void cancelEndsTheProgram()
    {
        Window t(labelFile(1, QStringLiteral("1")));
        QTest::mouseClick(t.w->CancelButton, Qt::LeftButton);
        QCOMPARE(t.launches.endings, QList<int>{0});
    }

    // $name$ takes the text of the element's child of that name, and names with no such child,
    // like $c$, stay as written. A null element or a blank template returns the template
    // unchanged.
    void replaceValues()
    {
        QDomDocument doc;
        QVERIFY(doc.setContent(QByteArray("<p><a>1</a><b>2</b></p>")));
        QCOMPARE(LabelJobs::GetReplaceValue(doc.documentElement(), QStringLiteral("$a$-$b$-$c$")), QStringLiteral("1-2-$c$"));
        QCOMPARE(LabelJobs::GetReplaceValue(QDomElement(), QStringLiteral("$a$")), QStringLiteral("$a$"));
        QCOMPARE(LabelJobs::GetReplaceValue(doc.documentElement(), QStringLiteral("  ")), QStringLiteral("  "));
    }
};

QTEST_MAIN(TstLabels)
#include "tst_labels.moc"
