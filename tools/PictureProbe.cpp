// Reads screenshots of the game for the scripts that drive it, so that no script depends on how
// another program words its output:
//   plimbs-picture grab WINDOW FILE           saves what X11 window WINDOW shows (needs $DISPLAY)
//   plimbs-picture compare A B [X Y W H]      prints how many pixels differ, in the whole picture
//                  [--tolerance LEVELS]       or in a rectangle, by more than LEVELS in a channel
//   plimbs-picture colour FILE X Y            prints the colour of a pixel as #rrggbb
//   plimbs-picture menu FILE                  prints MENU_START, MENU_ABOUT and MENU_QUIT
//   plimbs-picture game FILE                  prints GAME_TOP_LEFT_DIAL, GAME_TOP_LEFT_PEG,
//                                             GAME_BODY_TOP, GAME_FLIP
//   plimbs-picture about FILE                 prints ABOUT_OK
// menu, game and about print bash assignments of (x y) points in the picture's coordinates, for
// eval. Exits with 2 on a usage error and 1 when a picture cannot be read or written, or a control
// is not found.

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// The front face's body, as the clock widget paints it.
constexpr QRgb FrontBody = qRgb(127, 127, 196);
// The game's clock is never smaller than 300 pixels, so its body's colour spans at least this much
// inside the outline; the menu's picture of the puzzle is smaller.
constexpr int LeastGameBody = 290;
// Darker than this in grey is ink: text, outlines and hands.
constexpr int InkGrey = 64;
// The dialogs' gradient runs from blue to white, blue always the stronger; buttons' faces are grey
// or white. A pixel this much bluer than red is the gradient.
constexpr int GradientTint = 24;
// Rows of ink closer than this belong to one line of text or one picture.
constexpr int InkGap = 5;
// Windows' styles mark the button that has the keyboard with a dotted frame: single pixels of ink
// two apart along a row or a column. A run of this many such dots is no text.
constexpr int LeastFocusDots = 4;
// The top-left peg's centre, as a fraction of the body's side: a margin of a tenth and one cell of
// the dials' grid, four fifteenths.
constexpr double PegCrossing = 11.0 / 30.0;

QTextStream out(stdout);
QTextStream err(stderr);

[[noreturn]] void Fail(const QString& message, int status = 1)
{
    err << "plimbs-picture: " << message << Qt::endl;
    std::exit(status);
}

int Number(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) Fail("not a number: " + text, 2);
    return value;
}

QImage Load(const QString& path)
{
    QImage image(path);
    if (image.isNull()) Fail("cannot read " + path);
    return image.convertToFormat(QImage::Format_RGB32);
}

bool IsInk(QRgb pixel) { return qGray(pixel) < InkGrey; }

// Whether the ink at a point is one dot of a run of dots two apart along the step (dx, dy).
bool IsFocusDot(const QImage& image, int x, int y, int dx, int dy)
{
    const auto ink = [&](int i) {
        const QPoint at(x + i * dx, y + i * dy);
        return image.rect().contains(at) && IsInk(image.pixel(at));
    };
    if (ink(-1) || ink(1)) return false;
    int dots = 1;
    for (const int way : {1, -1}) {
        for (int i = 2 * way; ink(i) && !ink(i + way); i += 2 * way) ++dots;
    }
    return dots >= LeastFocusDots;
}

// The picture without the dotted frame of a focused button, which would be taken for text.
QImage WithoutFocusFrame(const QImage& image)
{
    QImage clean = image;
    for (int y = 0; y != image.height(); ++y) {
        for (int x = 0; x != image.width(); ++x) {
            if (IsInk(image.pixel(x, y)) &&
                (IsFocusDot(image, x, y, 1, 0) || IsFocusDot(image, x, y, 0, 1)))
                clean.setPixel(x, y, qRgb(255, 255, 255));
        }
    }
    return clean;
}

// The smallest rectangle that holds every pixel of the region that passes the test.
template <typename Test>
std::optional<QRect> Bounds(const QImage& image, const QRect& region, Test test)
{
    QRect bounds;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            if (test(image.pixel(x, y))) bounds |= QRect(x, y, 1, 1);
        }
    }
    if (bounds.isNull()) return std::nullopt;
    return bounds;
}

void PrintPoint(const char* name, QPoint point)
{
    out << name << "=(" << point.x() << ' ' << point.y() << ")\n";
}

int Grab(const QStringList& args)
{
    if (args.size() != 2) Fail("usage: grab WINDOW FILE", 2);
    bool ok = false;
    const WId window = args.at(0).toULongLong(&ok, 0);
    if (!ok) Fail("not a window id: " + args.at(0), 2);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window);
    if (shot.isNull() || !shot.save(args.at(1), "PNG")) Fail("cannot save window " + args.at(0));
    return 0;
}

int Compare(QStringList args)
{
    int tolerance = 0;
    if (const qsizetype at = args.indexOf("--tolerance"); at >= 0 && at + 1 < args.size()) {
        tolerance = Number(args.at(at + 1));
        args.remove(at, 2);
    }
    if (args.size() != 2 && args.size() != 6) Fail("usage: compare A B [X Y W H]", 2);
    const QImage a = Load(args.at(0));
    const QImage b = Load(args.at(1));
    if (a.size() != b.size()) Fail("the pictures differ in size");
    QRect region = a.rect();
    if (args.size() == 6) {
        region =
            QRect(Number(args.at(2)), Number(args.at(3)), Number(args.at(4)), Number(args.at(5))) &
            a.rect();
    }
    const auto apart = [tolerance](int x, int y) { return std::abs(x - y) > tolerance; };
    int differing = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (apart(qRed(p), qRed(q)) || apart(qGreen(p), qGreen(q)) || apart(qBlue(p), qBlue(q)))
                ++differing;
        }
    }
    out << differing << '\n';
    return 0;
}

int Colour(const QStringList& args)
{
    if (args.size() != 3) Fail("usage: colour FILE X Y", 2);
    const QImage image = Load(args.at(0));
    const QPoint at(Number(args.at(1)), Number(args.at(2)));
    if (!image.rect().contains(at)) Fail("the point lies outside the picture");
    out << QColor(image.pixel(at)).name() << '\n';
    return 0;
}

// The menu shows, across its middle, the word Start as the first run of ink rows, the picture, and
// the words About and Quit as the last two runs.
int Menu(const QStringList& args)
{
    if (args.size() != 1) Fail("usage: menu FILE", 2);
    const QImage image = WithoutFocusFrame(Load(args.at(0)));
    const int left = image.width() / 4;
    const int right = image.width() * 3 / 4;
    std::vector<std::pair<int, int>> runs;  // first and last row of each run of ink
    for (int y = 0; y != image.height(); ++y) {
        bool ink = false;
        for (int x = left; x != right && !ink; ++x) ink = IsInk(image.pixel(x, y));
        if (!ink) continue;
        if (!runs.empty() && y - runs.back().second < InkGap) {
            runs.back().second = y;
        } else {
            runs.emplace_back(y, y);
        }
    }
    if (runs.size() < 3) Fail("no menu in " + args.at(0));
    const auto middle = [&](std::pair<int, int> run) {
        return QPoint(image.width() / 2, (run.first + run.second) / 2);
    };
    PrintPoint("MENU_START", middle(runs.front()));
    PrintPoint("MENU_ABOUT", middle(runs[runs.size() - 2]));
    PrintPoint("MENU_QUIT", middle(runs.back()));
    return 0;
}

// The game shows the body of the front face as a disc of its own colour; a quarter of the way into
// it lies the top-left dial, and Flip is the word in the bottom left corner, below the body.
int Game(const QStringList& args)
{
    if (args.size() != 1) Fail("usage: game FILE", 2);
    const QImage image = Load(args.at(0));
    const auto found = Bounds(image, image.rect(), [](QRgb pixel) { return pixel == FrontBody; });
    if (!found || found->width() < LeastGameBody) Fail("no game's front face in " + args.at(0));
    // The disc is as tall as it is wide, up from its lowest row: a scaled page's status line above
    // it can blend a stray pixel of the body's colour.
    const int side = found->width();
    const QRect body(found->left(), found->bottom() - side + 1, side, side);
    const int below = body.top() + side + 4;
    const QRect corner(0, below, image.width() / 3, image.height() - below);
    const auto flip = Bounds(image, corner & image.rect(), IsInk);
    if (!flip) Fail("no Flip button in " + args.at(0));
    PrintPoint("GAME_TOP_LEFT_DIAL", body.topLeft() + QPoint(side / 4, side / 4));
    const int peg = qRound(side * PegCrossing);
    PrintPoint("GAME_TOP_LEFT_PEG", body.topLeft() + QPoint(peg, peg));
    PrintPoint("GAME_BODY_TOP", body.topLeft() + QPoint(side / 2, side / 20));
    PrintPoint("GAME_FLIP", flip->center());
    return 0;
}

// The About box's buttons are its last run of ink rows: two labels, OK and Show Details. The gap
// between the buttons shows the dialog's blue gradient between their grey or white faces; where
// the buttons touch, it is the widest gap between columns of ink. OK is the shorter label.
int About(const QStringList& args)
{
    if (args.size() != 1) Fail("usage: about FILE", 2);
    const QImage image = WithoutFocusFrame(Load(args.at(0)));
    const auto ink_in = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                if (IsInk(image.pixel(x, y))) return true;
            }
        }
        return false;
    };
    const int last_x = image.width() - 1;
    int bottom = image.height() - 1;
    while (bottom >= 0 && !ink_in(0, last_x, bottom, bottom)) --bottom;
    if (bottom < 0) Fail("no About box in " + args.at(0));
    int top = bottom;
    while (top > 0 && ink_in(0, last_x, top - 1, top - 1)) --top;
    std::vector<int> columns;  // the columns with ink in the buttons' row
    for (int x = 0; x <= last_x; ++x) {
        if (ink_in(x, x, top, bottom)) columns.push_back(x);
    }
    if (columns.size() < 2) Fail("no buttons in " + args.at(0));
    const int middle = (top + bottom) / 2;
    const auto shows_gradient = [&](int x0, int x1) {
        for (int x = x0 + 1; x < x1; ++x) {
            const QRgb pixel = image.pixel(x, middle);
            if (qBlue(pixel) - qRed(pixel) > GradientTint) return true;
        }
        return false;
    };
    std::size_t split = 0;  // the last column of ink before the gap between the buttons
    for (std::size_t i = 1; i < columns.size(); ++i) {
        if (columns[i] - columns[i - 1] > columns[split + 1] - columns[split]) split = i - 1;
    }
    for (std::size_t i = 1; i < columns.size(); ++i) {
        if (shows_gradient(columns[i - 1], columns[i])) {
            split = i - 1;
            break;
        }
    }
    const int left = columns[split] - columns.front();
    const int right = columns.back() - columns[split + 1];
    const int x = left < right ? (columns.front() + columns[split]) / 2
                               : (columns[split + 1] + columns.back()) / 2;
    PrintPoint("ABOUT_OK", QPoint(x, middle));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    if (args.isEmpty()) Fail("usage: plimbs-picture grab|compare|colour|menu|game|about ...", 2);
    const QString command = args.takeFirst();
    if (command == "grab") {
        // Only grabbing needs the window system.
        QGuiApplication application(argc, argv);
        return Grab(args);
    }
    if (command == "compare") return Compare(args);
    if (command == "colour") return Colour(args);
    if (command == "menu") return Menu(args);
    if (command == "game") return Game(args);
    if (command == "about") return About(args);
    Fail("unknown command " + command, 2);
}
