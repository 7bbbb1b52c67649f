// qvPrint: takes one print command from Mostrel, shows the window it names and fills or prints.
#include "DesktopFiles.h"
#include "QtLanguage.h"
#include "PrintLauncher.h"
#include "PrintMessages.h"
#include "SubMain.h"
#include "frm_print_bill.h"
#include "frm_print_dialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qvPrint"));
    QtLanguage::InstallChinese();
    PrintMessages::Install();
    // filled bills and label files open in the desktop's program for their type
    DesktopFiles::SetOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });

    const QStringList arguments = QApplication::arguments().mid(1);
    std::unique_ptr<QWidget> window;
    switch (SubMain::Start(arguments)) {
    case SubMain::Choice::EmptyCommand:
    case SubMain::Choice::WrongType:
        return 1;
    case SubMain::Choice::Bill:
        window = std::make_unique<frm_print_bill>();
        break;
    case SubMain::Choice::BillGroup:
        window = std::make_unique<frm_print_bill_Group>();
        break;
    case SubMain::Choice::Labels:
        window = std::make_unique<frm_print_dialog>();
        break;
    }
    window->show();
    return app.exec();
}
