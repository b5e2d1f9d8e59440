#include "QtPlimbsClockMainDialog.h"
#include "QtPlimbsClockWidget.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using qelo::vexo::QtPlimbsClockWidget;

// Opens the press handler to the benchmark, so it runs without event dispatch.
class OpenClockWidget : public QtPlimbsClockWidget {
public:
    using QtPlimbsClockWidget::mousePressEvent;
};

// Renders the widget into the image for every iteration.
void RenderRepeatedly(benchmark::State& state, QWidget& widget, QImage& image)
{
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());  // warm caches
    for (auto _ : state) {
        widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        benchmark::ClobberMemory();
    }
}

void BM_PaintFace(benchmark::State& state)
{
    const int side = int(state.range(0));
    QtPlimbsClockWidget widget;
    widget.resize(side, side);
    std::mt19937 engine(7);
    widget.Scramble(engine);  // hands at all angles, pegs mixed
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    RenderRepeatedly(state, widget, image);
}
BENCHMARK(BM_PaintFace)->Arg(300)->Arg(1000)->Arg(2160)->Unit(benchmark::kMicrosecond);

// The clock as the game window lays it out at the window's default size.
void BM_PaintGameWindowClock(benchmark::State& state)
{
    qelo::vexo::QtPlimbsClockMainDialog game;
    game.layout()->activate();
    auto* clock = game.findChild<QtPlimbsClockWidget*>("clock");
    QImage image(clock->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    state.SetLabel(QString("%1x%2").arg(clock->width()).arg(clock->height()).toStdString());
    RenderRepeatedly(state, *clock, image);
}
BENCHMARK(BM_PaintGameWindowClock)->Unit(benchmark::kMicrosecond);

// The least a paint of that area can cost: one fill with one colour.
void BM_FillBaseline(benchmark::State& state)
{
    const int side = int(state.range(0));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(127, 127, 196));
        painter.end();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillBaseline)->Arg(300)->Arg(1000)->Arg(2160)->Unit(benchmark::kMicrosecond);

void BM_PressCornerDial(benchmark::State& state)
{
    OpenClockWidget widget;
    widget.resize(400, 400);
    const QPointF dial = widget.GetDialRect(0, 0).center();
    QMouseEvent press(QEvent::MouseButtonPress, dial, dial, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    for (auto _ : state) {
        widget.mousePressEvent(&press);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PressCornerDial);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
