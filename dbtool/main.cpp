// Dabrel: sets in which folder Mostrel finds its database.
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dabrel"));
    return 0;
}
