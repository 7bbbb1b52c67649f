// The bare references of the start-up benchmark: an empty Qt Widgets window, with the same probe
// that tells the benchmark when Mostrel's first window is shown. With --text the window also shows
// one line of Chinese text, as a login must: the text stack's own start (the fonts' configuration
// and database, a Chinese face, shaping and drawing) and nothing of the program's.
#include "StartupProbe.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    StartupProbe::InstallIfAsked();
    QWidget window;
    window.setObjectName(QStringLiteral("plain"));
    window.resize(400, 300);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        (new QLabel(QStringLiteral("用户名称(&U):"), &window))->move(20, 20);
    window.show();
    return app.exec();
}
