// Renders the game's images from the clock widget itself, so they always match what the game draws:
//   plimbs-render-images ROOT
// writes the menu picture and window icon under ROOT/resources/images, the desktop icons under
// ROOT/data/icons/hicolor, the page's home-screen icons under ROOT/packaging/web and the
// Windows installer's pictures under ROOT/packaging/windows. Run it through script/images.

#include "QtPlimbsClockWidget.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// The widget never gets smaller than this; smaller pictures are drawn large and scaled down.
constexpr int SmallestDrawing = 300;
// Drawn at least this many times larger than saved, for smooth edges.
constexpr int MinSupersampling = 4;

constexpr int IconSizes[] = {16, 22, 32, 48, 64, 128, 256};
// The sizes that a page's web app manifest names for a phone's home screen.
constexpr int WebIconSizes[] = {192, 512};

// The installer's pictures, at the sizes its pages show them unscaled: the side of its first and
// last pages, and the header of the others, where the face sits at the right on the page's white.
constexpr QSize InstallerSide(164, 314);
constexpr QSize InstallerHeader(150, 57);
// The face on the side picture spans this much of its width, a little above the middle.
constexpr double SideFace = 0.8;
constexpr double SideFaceCentre = 0.4;
// The header's face leaves this margin above, below and to the right.
constexpr int HeaderMargin = 4;
// The menu's gradient, from its top-left corner to its bottom-right one.
constexpr QColor GradientStart(0x80, 0x80, 0xff);
constexpr QColor GradientEnd(0xff, 0xff, 0xff);

enum class Layout { Face, InstallerSide, InstallerHeader };

struct Picture {
    QString path;  // relative to ROOT
    QSize size;
    Layout layout = Layout::Face;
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
    for (const int size : WebIconSizes)
        pictures.push_back({QString("packaging/web/icon-%1.png").arg(size), QSize(size, size)});
    // NSIS shows only BMP files, which have no transparency.
    pictures.push_back({"packaging/windows/installer-side.bmp", InstallerSide, Layout::InstallerSide});
    pictures.push_back(
        {"packaging/windows/installer-header.bmp", InstallerHeader, Layout::InstallerHeader});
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

// The face on the menu's gradient, or at the right of a white header, without transparency.
QImage RenderInstallerPicture(QSize size, Layout layout)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    QRect face;
    if (layout == Layout::InstallerSide) {
        QLinearGradient gradient(QPointF(0, 0), QPointF(size.width(), size.height()));
        gradient.setColorAt(0, GradientStart);
        gradient.setColorAt(1, GradientEnd);
        painter.fillRect(picture.rect(), gradient);
        const int side = qRound(size.width() * SideFace);
        face = QRect(0, 0, side, side);
        face.moveCenter(QPoint(size.width() / 2, qRound(size.height() * SideFaceCentre)));
    } else {
        picture.fill(Qt::white);
        const int side = size.height() - 2 * HeaderMargin;
        face = QRect(size.width() - HeaderMargin - side, HeaderMargin, side, side);
    }
    painter.drawImage(face.topLeft(), RenderFace(face.size()));
    return picture;
}

QImage Render(const Picture& picture)
{
    if (picture.layout == Layout::Face) return RenderFace(picture.size);
    return RenderInstallerPicture(picture.size, picture.layout);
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
            !Render(picture).save(path)) {
            err << "cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
