// Scrolling the main screen's quilt: 500 tiles in the block layout of a 1024 × 768 pad (four
// rows of 341.33 × 192 blocks, a large 2 × 2 tile every few tiles, 1-point seams from the
// insets). A frame of scrolling is one step of the content offset: the layout answers the tiles
// in the new bounds, tiles that left are put aside and the ones that came in are dequeued and
// filled. The budget is one frame at 60 Hz, 16.7 ms; the counters give the time per frame and the
// share of the budget it takes. The painted measure adds painting each frame as the window host
// paints it (pad, scale 2), with tiles that hold a picture, a gradient, a title and a badge.

#include <benchmark/benchmark.h>

#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/collection/QuiltLayout.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/GradientLayer.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/window/Window.h"
#include "platform/ui/window/WindowPainter.h"

#include <QPainter>


#include <chrono>
#include <memory>

using namespace platform::ui;

namespace {

constexpr double kFrameBudgetSeconds = 1.0 / 60.0;
constexpr int kTiles = 500;
constexpr int kFramesPerScreen = 60;  // one screen width in a second of frames
const QSizeF kScreen(1024, 768);
const QSizeF kBlock(192.0 * 16 / 9, 192);

// A tile with the layers a programme tile has: picture, gradient, plug box, live badge.
class BenchTile : public CollectionViewCell {
public:
    BenchTile()
    {
        for (auto* part : {&picture, &gradient, &plug, &badge}) {
            *part = std::make_shared<View>();
            contentView()->addSubview(*part);
        }
        picture->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        gradient->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
    }
    void prepareForReuse() override { picture->setBackgroundColor(QColor()); }

    std::shared_ptr<View> picture, gradient, plug, badge;
};

// A tile as the quilt shows it: a picture filling it, a shade at its foot, a title and a live badge.
class PaintedTile : public CollectionViewCell {
public:
    PaintedTile()
    {
        picture->setContentMode(ContentMode::ScaleAspectFill);
        picture->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        contentView()->addSubview(picture);
        shade->setColors({QColor(0, 0, 0, 200), QColor(0, 0, 0, 0)});
        shade->setStartPoint(QPointF(0, 1));
        shade->setEndPoint(QPointF(0, 0));
        picture->layer()->addSublayer(shade);
        title->setFont(Fonts::font("LFTEtica-SemiBold", 22));
        title->setTextColor(Qt::white);
        title->setTextAlignment(Qt::AlignHCenter);
        contentView()->addSubview(title);
        badge->setBackgroundColor(QColor(230, 60, 90));
        badge->layer()->setCornerRadius(12);
        contentView()->addSubview(badge);
        setClipsToBounds(true);
    }

    std::shared_ptr<ImageView> picture = std::make_shared<ImageView>();
    std::shared_ptr<GradientLayer> shade = GradientLayer::make();
    std::shared_ptr<Label> title = std::make_shared<Label>();
    std::shared_ptr<View> badge = std::make_shared<View>();
};

// Tile pictures as the image service sends them (480 px wide), a few to go round.
const std::vector<Image>& tilePictures()
{
    static const std::vector<Image> pictures = [] {
        std::vector<Image> made;
        for (int i = 0; i < 8; ++i) {
            QImage image(480, 270, QImage::Format_RGB32);
            QPainter painter(&image);
            painter.fillRect(image.rect(), QColor::fromHsv(i * 45, 150, 210));
            painter.setBrush(QColor::fromHsv((i * 45 + 120) % 360, 120, 240));
            painter.drawEllipse(QRectF(60 + i * 20, 40, 200, 160));
            made.emplace_back(image, 1.0);
        }
        return made;
    }();
    return pictures;
}

// The main screen's answers: large tiles at its slots, seams between tiles and none at the edges.
class QuiltScreen : public CollectionViewDataSource, public CollectionViewDelegate, public QuiltLayoutDelegate {
public:
    std::weak_ptr<QuiltLayout> layout;

    int numberOfItemsInSection(CollectionView&, int) override { return kTiles; }
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& view, const IndexPath& path) override
    {
        auto tile = std::static_pointer_cast<BenchTile>(view.dequeueReusableCell(QStringLiteral("ProgramCell"), path));
        tile->setAccessibilityLabel(QStringLiteral("Cell%1").arg(path.item));
        tile->picture->setFrame(tile->contentView()->bounds());
        tile->picture->setBackgroundColor(QColor::fromHsv((path.item * 37) % 360, 120, 200));
        tile->gradient->setFrame(QRectF(0, tile->bounds().height() / 2, tile->bounds().width(), tile->bounds().height() / 2));
        tile->plug->setHidden(path.item % 3 != 0);
        tile->badge->setHidden(path.item != 11);
        return tile;
    }
    QSize blockSizeForItemAtIndexPath(CollectionView&, QuiltLayout&, const IndexPath& path) override
    {
        const int slot = path.item;
        const bool large = slot == 0 || (slot > 6 && (slot + 1) % 4 == 0);
        return large ? QSize(2, 2) : QSize(1, 1);
    }
    QMarginsF insetsForItemAtIndexPath(CollectionView& view, QuiltLayout& quilt, const IndexPath& path) override
    {
        const QRectF mine = quilt.blockFrameForItemAtIndexPath(path);
        const QRectF last = quilt.blockFrameForItemAtIndexPath(IndexPath(0, kTiles - 1));
        const QRectF frame = view.frame();
        return QMarginsF(mine.left() == frame.left() ? 0 : 1, mine.top() - 3 > frame.top() ? 1 : 0,
                         mine.right() == last.right() ? 0 : 1, mine.bottom() + 3 < frame.bottom() ? 1 : 0);
    }
};

// The same quilt with painted tiles.
class PaintedQuiltScreen : public QuiltScreen {
public:
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& view, const IndexPath& path) override
    {
        auto tile = std::static_pointer_cast<PaintedTile>(view.dequeueReusableCell(QStringLiteral("PaintedCell"), path));
        tile->setAccessibilityLabel(QStringLiteral("Cell%1").arg(path.item));
        const QRectF bounds = tile->contentView()->bounds();
        tile->picture->setFrame(bounds);
        tile->picture->setImage(tilePictures()[std::size_t(path.item) % tilePictures().size()]);
        tile->shade->setFrame(QRectF(0, bounds.height() / 2, bounds.width(), bounds.height() / 2));
        tile->title->setFrame(QRectF(12, bounds.height() / 2 - 16, bounds.width() - 24, 32));
        tile->title->setText(QStringLiteral("Programme %1").arg(path.item + 1));
        tile->badge->setFrame(QRectF(bounds.width() - 36, 12, 24, 24));
        tile->badge->setHidden(path.item % 5 != 0);
        return tile;
    }
};

struct Quilt {
    std::shared_ptr<QuiltScreen> screen = std::make_shared<QuiltScreen>();
    std::shared_ptr<QuiltLayout> layout = std::make_shared<QuiltLayout>();
    std::shared_ptr<CollectionView> view;

    Quilt()
    {
        layout->setScrollDirection(ScrollDirection::Horizontal);
        layout->setBlockSize(kBlock);
        screen->layout = layout;
        view = std::make_shared<CollectionView>(QRectF(QPointF(0, 0), kScreen), layout);
        view->registerCellClass<BenchTile>(QStringLiteral("ProgramCell"));
        view->setDataSource(screen);
        view->setDelegate(screen);
        view->layoutIfNeeded();
    }
};

void reportBudget(benchmark::State& state, double seconds, long frames)
{
    if (frames <= 0)
        return;
    const double perFrame = seconds / double(frames);
    state.counters["ms_per_frame"] = perFrame * 1000.0;
    state.counters["budget_pct"] = 100.0 * perFrame / kFrameBudgetSeconds;
    state.SetLabel("budget 16.7 ms per frame");
}

// One screen width of scrolling, frame by frame, back and forth over the middle of the quilt.
void BM_QuiltScrollOneScreenWidth(benchmark::State& state)
{
    Quilt quilt;
    const double start = quilt.view->contentSize().width() / 2;
    quilt.view->setContentOffset(QPointF(start, 0));
    const double step = kScreen.width() / kFramesPerScreen;
    bool forward = true;
    long frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        for (int frame = 1; frame <= kFramesPerScreen; ++frame) {
            const double x = forward ? start + frame * step : start + kScreen.width() - frame * step;
            quilt.view->setContentOffset(QPointF(x, 0));
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        frames += kFramesPerScreen;
        forward = !forward;
        benchmark::DoNotOptimize(quilt.view->visibleCells().size());
    }
    reportBudget(state, seconds, frames);
    state.counters["cells_made"] = quilt.view->numberOfViewsCreated();
}
BENCHMARK(BM_QuiltScrollOneScreenWidth)->Unit(benchmark::kMillisecond);

// The same scrolling laid out and painted: each frame the quilt moves, lays out its cells and the
// window is painted as the window host paints it, into a pad's screen at scale 2.
void BM_QuiltScrollPaintedOneScreenWidth(benchmark::State& state)
{
    auto screen = std::make_shared<PaintedQuiltScreen>();
    auto layout = std::make_shared<QuiltLayout>();
    layout->setScrollDirection(ScrollDirection::Horizontal);
    layout->setBlockSize(kBlock);
    screen->layout = layout;
    auto window = std::make_shared<Window>(kScreen);
    window->setBackgroundColor(QColor(20, 30, 60));
    auto view = std::make_shared<CollectionView>(QRectF(QPointF(0, 0), kScreen), layout);
    view->registerCellClass<PaintedTile>(QStringLiteral("PaintedCell"));
    view->setDataSource(screen);
    view->setDelegate(screen);
    window->addSubview(view);
    window->layoutIfNeeded();

    QImage frame(QSize(2048, 1536), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2.0);
    WindowPainter painter;
    const double start = view->contentSize().width() / 2;
    view->setContentOffset(QPointF(start, 0));
    {
        QPainter first(&frame);
        painter.paintFrame(first, *window);
    }
    const double step = kScreen.width() / kFramesPerScreen;
    bool forward = true;
    long frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        for (int step_ = 1; step_ <= kFramesPerScreen; ++step_) {
            const double x = forward ? start + step_ * step : start + kScreen.width() - step_ * step;
            view->setContentOffset(QPointF(x, 0));
            QPainter devicePainter(&frame);
            Renderer::setUpPainter(devicePainter);
            painter.paintFrame(devicePainter, *window);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        frames += kFramesPerScreen;
        forward = !forward;
        benchmark::DoNotOptimize(frame.constBits());
    }
    reportBudget(state, seconds, frames);
    state.counters["pictures"] = painter.pictureCount();
    state.counters["picture_MB"] = double(painter.pictureBytes()) / (1024 * 1024);
}
BENCHMARK(BM_QuiltScrollPaintedOneScreenWidth)->Unit(benchmark::kMillisecond);

// The same after every screen width the quilt is laid out anew (a new feed), the worst frame:
// packing and insets of all 500 tiles plus the visible-cell update.
void BM_QuiltRelayoutThenScroll(benchmark::State& state)
{
    Quilt quilt;
    const double step = kScreen.width() / kFramesPerScreen;
    long frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        quilt.layout->invalidateLayout();
        quilt.view->setContentOffset(QPointF(0, 0));
        for (int frame = 1; frame <= kFramesPerScreen; ++frame)
            quilt.view->setContentOffset(QPointF(frame * step, 0));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        frames += kFramesPerScreen;
        benchmark::DoNotOptimize(quilt.view->visibleCells().size());
    }
    reportBudget(state, seconds, frames);
}
BENCHMARK(BM_QuiltRelayoutThenScroll)->Unit(benchmark::kMillisecond);

// Packing 500 tiles alone.
void BM_QuiltLayoutOf500Tiles(benchmark::State& state)
{
    Quilt quilt;
    for (auto _ : state) {
        quilt.layout->invalidateLayout();
        benchmark::DoNotOptimize(quilt.view->layoutAttributesForItemAtIndexPath(IndexPath(0, kTiles - 1)));
    }
}
BENCHMARK(BM_QuiltLayoutOf500Tiles)->Unit(benchmark::kMicrosecond);

} // namespace
