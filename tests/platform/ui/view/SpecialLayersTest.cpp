#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/ui/view/EmitterLayer.h"
#include "platform/media/Player.h"
#include "platform/media/ScriptedMedia.h"
#include "platform/ui/view/GradientLayer.h"
#include "platform/ui/view/PlayerLayer.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/view/ShapeLayer.h"
#include "platform/ui/view/VideoLayer.h"
#include "platform/ui/view/View.h"

#include <map>

using namespace platform::ui;

namespace {

QImage paint(const std::shared_ptr<Layer>& layer, const QSizeF& size)
{
    View holder(QRectF(QPointF(0, 0), size));
    holder.layer()->addSublayer(layer);
    return Renderer::snapshot(holder, 1.0);
}

std::shared_ptr<EmitterLayer> confetti(double birthRate, double lifetime)
{
    auto layer = EmitterLayer::make();
    layer->setEmitterShape(EmitterLayer::Shape::Line);
    layer->setEmitterSize(QSizeF(100, 0));
    layer->setEmitterPosition(QPointF(50, 0));
    auto cell = EmitterCell::make("Confetti1");
    cell->birthRate = birthRate;
    cell->lifetime = lifetime;
    cell->velocity = 10;
    cell->emissionLongitude = M_PI / 2;
    cell->contents = Image::solidColor(Qt::white, QSizeF(4, 4));
    cell->color = Qt::red;
    layer->setEmitterCells({cell});
    return layer;
}

} // namespace

TEST(GradientLayer, GoesFromStartToEndThroughItsLocations)
{
    auto gradient = GradientLayer::make();
    gradient->setFrame(QRectF(0, 0, 100, 100));
    gradient->setColors({QColor(0, 0, 0, 255), QColor(0, 0, 0, 0)});
    gradient->setStartPoint(QPointF(0, 1));  // black at the bottom
    gradient->setEndPoint(QPointF(0, 0));
    QImage image = paint(gradient, QSizeF(100, 100));
    EXPECT_GT(image.pixelColor(50, 98).alpha(), 245);
    EXPECT_LT(image.pixelColor(50, 1).alpha(), 10);
    EXPECT_NEAR(image.pixelColor(50, 50).alpha(), 128, 4);

    gradient->setLocations({0.0, 0.2});
    image = paint(gradient, QSizeF(100, 100));
    EXPECT_LT(image.pixelColor(50, 50).alpha(), 5) << "all clear above the 20% mark from the bottom";
    EXPECT_EQ(gradient->valueForKey("colors").toList().size(), 2);
}

TEST(ShapeLayer, FillsAndStrokesUpToItsStrokeEnd)
{
    auto shape = ShapeLayer::make();
    shape->setFrame(QRectF(0, 0, 100, 20));
    QPainterPath line;
    line.moveTo(0, 10);
    line.lineTo(100, 10);
    shape->setPath(line);
    shape->setFillColor(QColor());
    shape->setStrokeColor(Qt::blue);
    shape->setLineWidth(4);
    shape->setStrokeEnd(0.5);
    const QImage image = paint(shape, QSizeF(100, 20));
    EXPECT_EQ(image.pixelColor(25, 10), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(75, 10).alpha(), 0);
    EXPECT_EQ(ShapeLayer::trimmedPath(line, 0.25, 0.75).boundingRect(), QRectF(25, 10, 50, 0));
}

TEST(EmitterLayer, EmitsAtItsBirthRateStopsByKeyPathAndEmptiesWithinTheLifetime)
{
    TestLoop loop;
    auto layer = confetti(10, 2);
    layer->setBirthRate(2);  // multiplies the cell's
    loop.advance(1.0);
    EXPECT_NEAR(double(layer->particles().size()), 20, 1);
    EXPECT_TRUE(layer->needsContinuousFrames());

    EXPECT_TRUE(layer->setValueForKeyPath("emitterCells.Confetti1.birthRate", 0));
    EXPECT_EQ(layer->valueForKeyPath("emitterCells.Confetti1.birthRate").toDouble(), 0);
    EXPECT_FALSE(layer->setValueForKeyPath("emitterCells.Missing.birthRate", 0));
    const std::size_t inFlight = layer->particles().size();
    loop.advance(1.0);
    EXPECT_LT(layer->particles().size(), inFlight + 1) << "no new ones";
    EXPECT_GT(layer->particles().size(), 0u) << "the old ones fall on";
    loop.advance(1.1);
    EXPECT_TRUE(layer->particles().empty());
    EXPECT_FALSE(layer->needsContinuousFrames());
}

TEST(EmitterLayer, TheSameSeedGivesTheSameParticlesAndTheRendererDrawsThem)
{
    TestLoop loop;
    auto first = confetti(30, 5);
    auto second = confetti(30, 5);
    loop.advance(0.5);
    ASSERT_EQ(first->particles().size(), second->particles().size());
    for (std::size_t i = 0; i < first->particles().size(); ++i)
        EXPECT_EQ(first->particles()[i].position, second->particles()[i].position);
    for (const auto& particle : first->particles()) {
        EXPECT_GE(particle.position.x(), 0);
        EXPECT_LE(particle.position.x(), 100);
        EXPECT_GE(particle.position.y(), 0) << "moving down";
    }
    EXPECT_GT(first->particles().front().position.y(), 3) << "the oldest has fallen for about half a second";

    const QImage image = paint(first, QSizeF(100, 100));
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 50;
    EXPECT_GT(red, 20) << "white pictures multiplied by the cell's red";
}

TEST(VideoLayer, FitsTheFrameIntoItsBounds)
{
    auto video = VideoLayer::make();
    video->setFrame(QRectF(0, 0, 200, 200));
    EXPECT_TRUE(video->videoRect().isEmpty());
    QImage frame(160, 90, QImage::Format_RGB32);
    frame.fill(Qt::green);
    video->setCurrentFrame(frame);
    EXPECT_EQ(video->videoRect(), QRectF(0, 43.75, 200, 112.5));
    const QImage image = paint(video, QSizeF(200, 200));
    EXPECT_EQ(image.pixelColor(100, 100), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(100, 10).alpha(), 0);
}

namespace {

// Shaped like a player's video output: observers told of new frames, the latest on demand.
class FakeVideoOutput {
public:
    using ObserverId = std::uint64_t;
    ObserverId addFrameObserver(std::function<void()> observer)
    {
        observers[next] = std::move(observer);
        return next++;
    }
    void removeFrameObserver(ObserverId id) { observers.erase(id); }
    std::uint64_t frameCount() const { return presented; }
    QImage latestImage() const
    {
        ++conversions;
        return latest;
    }
    void present(const QColor& color)
    {
        latest = QImage(16, 9, QImage::Format_RGB32);
        latest.fill(color);
        ++presented;
    }
    void notify()
    {
        for (auto& [id, observer] : observers)
            observer();
    }

    std::map<ObserverId, std::function<void()>> observers;
    ObserverId next = 1;
    std::uint64_t presented = 0;
    QImage latest;
    mutable int conversions = 0;
};

} // namespace

TEST(VideoLayer, FollowsAVideoOutputTakingOnlyTheLatestFrameWhenPainted)
{
    auto output = std::make_shared<FakeVideoOutput>();
    output->present(Qt::red);
    auto video = VideoLayer::make();
    video->setFrame(QRectF(0, 0, 160, 90));
    video->followVideoOutput(output);
    EXPECT_EQ(output->observers.size(), 1u);
    EXPECT_EQ(paint(video, QSizeF(160, 90)).pixelColor(80, 45), QColor(Qt::red)) << "the frame it already had";

    // Three frames between two paints: one conversion, of the last.
    const int before = output->conversions;
    for (const QColor& color : {QColor(Qt::yellow), QColor(Qt::green), QColor(Qt::blue)}) {
        output->present(color);
        output->notify();
    }
    EXPECT_EQ(output->conversions, before);
    EXPECT_EQ(paint(video, QSizeF(160, 90)).pixelColor(80, 45), QColor(Qt::blue));
    EXPECT_EQ(output->conversions, before + 1);

    // A picture set by hand ends the following; so does the layer going away.
    video->setCurrentFrame(QImage());
    EXPECT_TRUE(output->observers.empty());
    EXPECT_FALSE(video->isFollowing());
    video->followVideoOutput(output);
    video.reset();
    EXPECT_TRUE(output->observers.empty());
}

TEST(EmitterLayer, ParticlesAreBornWhereAnAnimationMovesTheEmitter)
{
    TestLoop loop;
    auto layer = confetti(60, 5);
    layer->setEmitterShape(EmitterLayer::Shape::Point);
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(1000, 0);
    auto along = std::make_shared<KeyframeAnimation>("emitterPosition");
    along->setPath(path);
    along->setDuration(1.0);
    layer->addAnimation(along, "emitterPosition");
    loop.advance(1.0);
    const auto& particles = layer->particles();
    ASSERT_GT(particles.size(), 30u);
    EXPECT_LT(particles.front().position.x(), 100) << "the first were born near the start";
    double furthest = 0;
    for (const auto& particle : particles)
        furthest = std::max(furthest, particle.position.x());
    EXPECT_GT(furthest, 900) << "the last ones near the end";
}

TEST(PlayerLayer, ShowsThePicturesOfThePlayerItHolds)
{
    TestLoop loop;
    platform::media::ScriptedMedia::Installation media;
    auto layer = PlayerLayer::make();
    layer->setFrame(QRectF(0, 0, 160, 90));
    const auto picture = [](const QColor& color) {
        QImage image(16, 9, QImage::Format_RGB32);
        image.fill(color);
        return image;
    };

    auto first = std::make_shared<platform::media::Player>();
    layer->setPlayer(first);
    EXPECT_EQ(layer->player(), first);
    auto* firstPlayback = platform::media::ScriptedMedia::instance().latest();
    firstPlayback->presentFrame(picture(Qt::green));
    loop.drainPosted();
    EXPECT_EQ(layer->currentFrame().pixelColor(0, 0), QColor(Qt::green));

    // Another player: the old picture goes at once, the new one's frames show.
    auto second = std::make_shared<platform::media::Player>();
    layer->setPlayer(second);
    EXPECT_TRUE(layer->currentFrame().isNull());
    firstPlayback->presentFrame(picture(Qt::red));
    loop.drainPosted();
    EXPECT_TRUE(layer->currentFrame().isNull()) << "the old player is no longer followed";
    platform::media::ScriptedMedia::instance().latest()->presentFrame(picture(Qt::blue));
    loop.drainPosted();
    EXPECT_EQ(paint(layer, QSizeF(160, 90)).pixelColor(80, 45), QColor(Qt::blue));

    // No player: empty, and the layer no longer keeps the player alive.
    const std::weak_ptr<platform::media::Player> weakSecond = second;
    second.reset();
    layer->setPlayer(nullptr);
    EXPECT_TRUE(layer->currentFrame().isNull());
    EXPECT_FALSE(layer->isFollowing());
    EXPECT_TRUE(weakSecond.expired());
}
