// Renders the game's images from the clock widget itself, so they always match what the game draws:
//   plimbs-render-images ROOT
// writes the menu picture and window icon under ROOT/resources/images and the desktop icons under
// ROOT/data/icons/hicolor. Run it through script/images.

#include "QtPlimbsClockWidget.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// The widget never gets smaller than this; smaller pictures are drawn large and scaled down.
constexpr int SmallestDrawing = 300;
// Drawn at least this many times larger than saved, for smooth edges.
constexpr int MinSupersampling = 4;

constexpr int IconSizes[] = {16, 22, 32, 48, 64, 128, 256};

struct Picture {
    QString path;  // relative to ROOT
    QSize size;
};

std::vector<Picture> Pictures()
{
    std::vector<Picture> pictures{
        {"resources/images/GamePlimbsClockTransparent.png", QSize(282, 285)},
        {"resources/images/GamePlimbsClockIcon14x14.png", QSize(14, 14)},
    };
    for (const int size : IconSizes) {
        pictures.push_back(
            {QString("data/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(PLIMBS_APP_ID),
             QSize(size, size)});
    }
    return pictures;
}

// The solved front face on a transparent background, at the given size.
QImage RenderFace(QSize size)
{
    const int shorter = std::min(size.width(), size.height());
    const int supersampling = std::max(MinSupersampling, (SmallestDrawing + shorter - 1) / shorter);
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
        err << "usage: plimbs-render-images ROOT\n";
        return 2;
    }
    const QDir root(arguments.at(1));
    for (const Picture& picture : Pictures()) {
        const QString path = root.filePath(picture.path);
        if (!root.mkpath(QFileInfo(picture.path).path()) ||
            !RenderFace(picture.size).save(path, "PNG")) {
            err << "cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
