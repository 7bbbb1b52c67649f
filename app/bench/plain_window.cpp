// The bare reference of the start-up benchmark: an empty Qt Widgets window, with the same probe
// that tells the benchmark when Mostrel's first window is shown.
#include "StartupProbe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    StartupProbe::InstallIfAsked();
    QWidget window;
    window.setObjectName(QStringLiteral("plain"));
    window.resize(400, 300);
    window.show();
    return app.exec();
}
