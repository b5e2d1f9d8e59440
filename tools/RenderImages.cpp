// Renders the game's images from the clock widget itself, so they always match what the game draws:
//   plimbs-render-images OUTPUT_DIRECTORY
// writes the menu picture and the window icon into OUTPUT_DIRECTORY. Run it through script/images.

#include "QtPlimbsClockWidget.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTextStream>

namespace {

struct Picture {
    const char* file;
    QSize size;
    int supersampling;  // drawn this many times larger, then scaled down smoothly
};

const Picture Pictures[] = {
    {"GamePlimbsClockTransparent.png", QSize(282, 285), 4},
    {"GamePlimbsClockIcon14x14.png", QSize(14, 14), 32},
};

// The solved front face on a transparent background, at the given size.
QImage RenderFace(QSize size, int supersampling)
{
    qelo::vexo::QtPlimbsClockWidget widget;
    widget.resize(size * supersampling);
    QImage large(widget.size(), QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::transparent);
    widget.render(&large, QPoint(), QRegion(), QWidget::RenderFlags());
    return large.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QTextStream err(stderr);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        err << "usage: plimbs-render-images OUTPUT_DIRECTORY\n";
        return 2;
    }
    const QDir output(arguments.at(1));
    if (!output.exists()) {
        err << "no such directory: " << output.path() << '\n';
        return 1;
    }
    for (const Picture& picture : Pictures) {
        const QString path = output.filePath(picture.file);
        if (!RenderFace(picture.size, picture.supersampling).save(path, "PNG")) {
            err << "cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
