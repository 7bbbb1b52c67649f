// Writes the main window's pictures (its toolbar buttons, its own icon and a toolbar's overflow
// arrows) as a C++ source of premultiplied ARGB pixels, at the sizes the window draws them. The
// pictures are Qt's own standard ones; reading them from Qt's image files at every start (a
// decoder and its plug-ins, several sizes of each picture) cost the start more than the rest of the
// toolbar. Run by the build: mkmainpictures <output file>.
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Source {
    const char* key;  // the key the main window's table of entries names the picture by
    QStyle::StandardPixmap picture;
    std::vector<int> sizes;
};

// The toolbar draws its pictures at 24 pixels; the window's icon is offered at 16 and 32.
const std::vector<Source>& sources()
{
    static const std::vector<Source> list = {
        {"customer", QStyle::SP_FileDialogContentsView, {24}},
        {"house", QStyle::SP_DriveHDIcon, {24}},
        {"report", QStyle::SP_FileDialogDetailedView, {24}},
        {"web", QStyle::SP_DriveNetIcon, {24}},
        {"calendar", QStyle::SP_FileDialogInfoView, {24}},
        {"basic", QStyle::SP_DirIcon, {24}},
        {"docset", QStyle::SP_FileIcon, {24}},
        {"sysset", QStyle::SP_ComputerIcon, {24}},
        {"funLimited", QStyle::SP_BrowserReload, {24}},
        {"help", QStyle::SP_DialogHelpButton, {24}},
        {"back", QStyle::SP_DialogCloseButton, {24}},
        {"window", QStyle::SP_ComputerIcon, {16, 32}},
        // the arrows of a toolbar too narrow for its buttons, at the sizes the style offers them
        {"toolbar-ext-h", QStyle::SP_ToolBarHorizontalExtensionButton, {16, 32}},
        {"toolbar-ext-v", QStyle::SP_ToolBarVerticalExtensionButton, {16, 32}},
    };
    return list;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkmainpictures <output file>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Fusion")));
    if (!style) {
        std::fprintf(stderr, "mkmainpictures: no Fusion style\n");
        return 1;
    }

    QByteArray out;
    out += "// Written by mkmainpictures at build time: the main window's pictures as premultiplied\n"
           "// ARGB pixels, row by row.\n"
           "namespace MainPictureData {\n\n"
           "struct Picture {\n    const char* key;\n    int width;\n    int height;\n"
           "    const unsigned int* pixels;\n};\n\n";
    QByteArray table = "const Picture kPictures[] = {\n";
    int n = 0;
    for (const Source& source : sources()) {
        const QIcon icon = style->standardIcon(source.picture);
        QList<QSize> written;
        for (const int size : source.sizes) {
            // a picture whose largest image is smaller than the size stays at its own size, as
            // the toolbar would draw it
            const QImage image = icon.pixmap(QSize(size, size)).toImage().convertToFormat(
                QImage::Format_ARGB32_Premultiplied);
            if (image.isNull()) {
                std::fprintf(stderr, "mkmainpictures: no picture for %s\n", source.key);
                return 1;
            }
            if (written.contains(image.size()))
                continue;  // the picture has no larger image than one already written
            written.append(image.size());
            const QByteArray name = "kPixels" + QByteArray::number(n++);
            out += "const unsigned int " + name + "[] = {";
            for (int y = 0; y < image.height(); ++y) {
                const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    out += ((x + y * image.width()) % 8 ? " 0x" : "\n    0x")
                           + QByteArray::number(line[x], 16).rightJustified(8, '0') + ',';
            }
            out += "\n};\n";
            table += "    {\"" + QByteArray(source.key) + "\", " + QByteArray::number(image.width()) + ", "
                     + QByteArray::number(image.height()) + ", " + name + "},\n";
        }
    }
    out += '\n' + table + "};\n\n}  // namespace MainPictureData\n";

    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size()) {
        std::fprintf(stderr, "mkmainpictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
