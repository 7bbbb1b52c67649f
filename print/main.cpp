// qvPrint: fills the print templates with the data Mostrel hands over.
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qvPrint"));
    return 0;
}
