// Draws the pictures that ship in the program folder's "Ico/" folder: "flg.ico", the mark of a
// calendar day with notes. Run by the build: mkicons <Ico folder>.
#include "FlagMark.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageWriter>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: mkicons <Ico folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    QImageWriter writer(folder + QStringLiteral("/flg.ico"), "ico");
    if (!writer.write(FlagMark::Draw(16))) {
        std::fprintf(stderr, "mkicons: %s\n", qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
