/*
 * Checks the three particle layers on four points: their emitter and cell settings against a phone
 * and a pad table, how confetti picks colours from the colour sets and the random source, how
 * stopped confetti dies out, and what each layer draws. renderAfter puts a layer over a
 * screen-sized view, runs the virtual clock, takes a snapshot and also writes it as a PNG.
 * pixelsNear then counts pixels close to a colour to judge the drawing.
 */
#include "ViewsTestSupport.h"

#include "Views/BirthdayEmitterLayer.h"
#include "platform/core/Random.h"
#include "Views/DeleteCellEmitterLayer.h"
#include "Views/PPEmitterLayer.h"

#include "platform/ui/view/View.h"

#include <QSet>

#include <functional>

using namespace platform::ui;

namespace {

class ParticleLayersTest : public viewstest::ViewsTest {
protected:
    // The layer over a screen-sized view of `background` after `seconds`, kept as a PNG.
    QImage renderAfter(const std::shared_ptr<Layer>& layer, const QColor& background, double seconds, const QString& name)
    {
        // The holder lives only for this call. The layer becomes its sublayer, and the clock is
        // advanced before the snapshot so particles have been emitted and have moved.
        View holder(QRectF(QPointF(0, 0), Tools::screenSizeOrientationIndependent()));
        holder.setBackgroundColor(background);
        holder.layer()->addSublayer(layer);
        loop.advance(seconds);
        const QImage image = Renderer::snapshot(holder, 1.0);
        // PNGs go to views-png beside the test executable; mkpath creates the folder when it is
        // missing.
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/views-png");
        QDir().mkpath(folder);
        Renderer::writePng(image, folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        return image;
    }

    // Counts pixels whose summed red, green and blue distance to colour is below tolerance; alpha
    // is ignored. Against (20, 24, 48) with tolerance 6, a pixel (25, 24, 48) differs by 5 and
    // counts, while (26, 24, 48) differs by 6 and does not.
    static int pixelsNear(const QImage& image, const QColor& colour, int tolerance = 40)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                count += std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                             + std::abs(pixel.blue() - colour.blue())
                         < tolerance;
            }
        return count;
    }

    // The colour of emitter cell i, in the layer's own cell order.
    static QColor cellColour(const EmitterLayer& layer, int i) { return layer.emitterCells().at(i)->color; }
};

// One row of a settings table: a label for the failure message, a getter, and the value expected
// on phone and on pad.
struct Expected {
    const char* what;
    std::function<double(const EmitterLayer&)> actual;
    double phone;
    double pad;
};

} // namespace

TEST_F(ParticleLayersTest, LayersAreSetUpWithTheirValuesOnPhoneAndPad)
{
    // Cell rows read the first emitter cell.
    const auto cell = [](const EmitterLayer& layer) -> const EmitterCell& { return *layer.emitterCells().front(); };
    // On phone-667, emitterSize is 667 × 375 and the position is half the width across and half
    // the height above the top, (333.5, −187.5). The pad gives 1024 × 768 and (512, −384).
    const std::vector<Expected> birthday {
        {"velocity", [](auto& l) { return l.velocity(); }, 2.354896, 2.354896},
        {"birthRate", [](auto& l) { return l.birthRate(); }, 2.272902, 2.272902},
        {"scale", [](auto& l) { return l.scale(); }, 0.2, 0.2},
        {"lifetime", [](auto& l) { return l.lifetime(); }, 0.3461191, 0.3461191},
        {"emitterSize.width", [](auto& l) { return l.emitterSize().width(); }, 667, 1024},
        {"emitterSize.height", [](auto& l) { return l.emitterSize().height(); }, 375, 768},
        {"emitterPosition.x", [](auto& l) { return l.emitterPosition().x(); }, 333.5, 512},
        {"emitterPosition.y", [](auto& l) { return l.emitterPosition().y(); }, -187.5, -384},
        {"cell birthRate", [&](auto& l) { return cell(l).birthRate; }, 1, 2},
        {"cell lifetime", [&](auto& l) { return cell(l).lifetime; }, 20, 20},
        {"cell lifetimeRange", [&](auto& l) { return cell(l).lifetimeRange; }, 1, 1},
        {"cell spin", [&](auto& l) { return cell(l).spin; }, 1.5707964, 1.5707964},
        {"cell spinRange", [&](auto& l) { return cell(l).spinRange; }, 6.395089, 6.395089},
        {"cell yAcceleration", [&](auto& l) { return cell(l).yAcceleration; }, 157.41356, 157.41356},
        {"cell scale", [&](auto& l) { return cell(l).scale; }, 6, 6},
        {"cell scaleRange", [&](auto& l) { return cell(l).scaleRange; }, 1.9981027, 1.9981027},
    };
    // Sparkles differ between devices only in cell birthRate: 75 against 150.
    const std::vector<Expected> sparkles {
        {"emitterPosition.x", [](auto& l) { return l.emitterPosition().x(); }, 0, 0},
        {"emitterSize.width", [](auto& l) { return l.emitterSize().width(); }, 1, 1},
        {"cell emissionLongitude", [&](auto& l) { return cell(l).emissionLongitude; }, M_PI, M_PI},
        {"cell emissionRange", [&](auto& l) { return cell(l).emissionRange; }, M_PI, M_PI},
        {"cell birthRate", [&](auto& l) { return cell(l).birthRate; }, 75, 150},
        {"cell lifetime", [&](auto& l) { return cell(l).lifetime; }, 0, 0},
        {"cell lifetimeRange", [&](auto& l) { return cell(l).lifetimeRange; }, 1, 1},
        {"cell velocity", [&](auto& l) { return cell(l).velocity; }, 50, 50},
        {"cell velocityRange", [&](auto& l) { return cell(l).velocityRange; }, 110, 110},
        {"cell yAcceleration", [&](auto& l) { return cell(l).yAcceleration; }, 60, 60},
        {"cell scaleSpeed", [&](auto& l) { return cell(l).scaleSpeed; }, -0.3, -0.3},
        {"cell alpha", [&](auto& l) { return cell(l).color.alphaF(); }, 0.87, 0.87},
    };
    // The deletion band's emitterSize width differs by device, 667 against 1024, but its height is
    // 110 on both.
    const std::vector<Expected> deletion {
        {"velocity", [](auto& l) { return l.velocity(); }, 2.354896, 2.354896},
        {"birthRate", [](auto& l) { return l.birthRate(); }, 13.1732, 13.1732},
        {"scale", [](auto& l) { return l.scale(); }, 0.2, 0.2},
        {"lifetime", [](auto& l) { return l.lifetime(); }, 0.1461191, 0.1461191},
        {"emitterSize.width", [](auto& l) { return l.emitterSize().width(); }, 667, 1024},
        {"emitterSize.height", [](auto& l) { return l.emitterSize().height(); }, 110, 110},
        {"cell emissionLongitude", [&](auto& l) { return cell(l).emissionLongitude; }, M_PI, M_PI},
        {"cell emissionRange", [&](auto& l) { return cell(l).emissionRange; }, 0.2853982, 0.2853982},
        {"cell lifetime", [&](auto& l) { return cell(l).lifetime; }, 1, 1},
        {"cell lifetimeRange", [&](auto& l) { return cell(l).lifetimeRange; }, 1, 1},
        {"cell alphaRange", [&](auto& l) { return cell(l).alphaRange; }, 0.3, 0.3},
        {"cell alphaSpeed", [&](auto& l) { return cell(l).alphaSpeed; }, -0.8, -0.8},
        {"cell yAcceleration", [&](auto& l) { return cell(l).yAcceleration; }, -446.14362, -446.14362},
        {"cell velocity", [&](auto& l) { return cell(l).velocity; }, 80, 80},
        {"cell velocityRange", [&](auto& l) { return cell(l).velocityRange; }, 20, 20},
        {"cell birthRate", [&](auto& l) { return cell(l).birthRate; }, 80, 80},
        {"cell scale", [&](auto& l) { return cell(l).scale; }, 2.5, 2.5},
        {"cell scaleRange", [&](auto& l) { return cell(l).scaleRange; }, 0.2, 0.2},
        {"cell scaleSpeed", [&](auto& l) { return cell(l).scaleSpeed; }, -0.7, -0.7},
    };

    for (const bool pad : {false, true}) {
        // The device is chosen before the layers are made, since their values follow the device
        // they are made on.
        useDevice(pad ? QStringLiteral("pad") : QStringLiteral("phone-667"));
        // Every row is compared within 1e-5, so the long decimals need match only to about five
        // places.
        const auto check = [pad](const char* layerName, const EmitterLayer& layer, const std::vector<Expected>& rows) {
            for (const auto& row : rows)
                EXPECT_NEAR(row.actual(layer), pad ? row.pad : row.phone, 1e-5)
                    << layerName << " " << row.what << (pad ? " on pad" : " on phone");
        };
        const auto confetti = BirthdayEmitterLayer::make();
        check("confetti", *confetti, birthday);
        const auto sparkle = PPEmitterLayer::make();
        check("sparkles", *sparkle, sparkles);
        const auto band = DeleteCellEmitterLayer::make();
        check("deletion", *band, deletion);

        EXPECT_EQ(confetti->emitterShape(), EmitterLayer::Shape::Line);
        EXPECT_EQ(confetti->emitterMode(), EmitterLayer::Mode::Surface);
        QStringList names;
        // All four confetti cells, not just the first, carry a picture and the device's birthRate.
        for (const auto& each : confetti->emitterCells()) {
            names << each->name;
            EXPECT_FALSE(each->contents.isNull()) << "the bundle's confetti picture";
            EXPECT_EQ(each->birthRate, pad ? 2 : 1);
        }
        EXPECT_EQ(names, QStringList({"Confetti1", "Confetti2", "Confetti3", "Confetti4"}));

        EXPECT_EQ(sparkle->emitterShape(), EmitterLayer::Shape::Circle);
        EXPECT_EQ(sparkle->emitterMode(), EmitterLayer::Mode::Outline);
        EXPECT_EQ(sparkle->renderMode(), EmitterLayer::RenderMode::Additive);
        EXPECT_EQ(sparkle->backgroundColor(), QColor(Qt::white));
        ASSERT_EQ(sparkle->emitterCells().size(), 1u);
        // emitterCell() is the same object as the single entry in emitterCells().
        EXPECT_EQ(sparkle->emitterCells().front(), sparkle->emitterCell());
        EXPECT_FALSE(sparkle->emitterCell()->contents.isNull()) << "the bundle's sprite";

        EXPECT_EQ(band->emitterShape(), EmitterLayer::Shape::Rectangle);
        EXPECT_EQ(band->emitterMode(), EmitterLayer::Mode::Surface);
        EXPECT_EQ(band->renderMode(), EmitterLayer::RenderMode::Additive);
        ASSERT_EQ(band->emitterCells().size(), 1u);
        EXPECT_EQ(band->emitterCells().front(), band->emitterCell());
        EXPECT_FALSE(band->emitterCell()->contents.isNull());
    }
}

TEST_F(ParticleLayersTest, ConfettiTakesFourDifferentColourSetsNeverTheChildsAndDeletionAlwaysTheDefault)
{
    const QStringList palette = Tools::getAllColorSets()->keys();
    // At least five sets, so four remain once the current one is left out.
    ASSERT_GE(palette.size(), 5);
    // No profile counts as the default colour set; then each colour set in turn.
    QStringList childs {QString()};
    childs << palette;
    for (const QString& child : childs) {
        if (!child.isEmpty())
            chooseColors(child);
        // With no colour set chosen, colorset-1 counts as the current one.
        const QString own = child.isEmpty() ? QStringLiteral("colorset-1") : child;
        QSet<QString> others;
        for (const QString& id : palette)
            if (id != own)
                others << mainOf(id).name();
        // Ten rounds, because the choice is random and a single layer could pass by chance.
        for (int round = 0; round < 10; ++round) {
            const auto confetti = BirthdayEmitterLayer::make();
            QSet<QString> colours;
            for (int i = 0; i < BirthdayEmitterLayer::confettiCount; ++i) {
                colours << cellColour(*confetti, i).name();
                EXPECT_TRUE(others.contains(cellColour(*confetti, i).name())) << qPrintable(own);
            }
            EXPECT_EQ(colours.size(), 4) << "four different colour sets for " << qPrintable(own);
        }
        // The deletion band keeps colorset-1's main colour whichever set is chosen.
        EXPECT_EQ(DeleteCellEmitterLayer::make()->emitterCell()->color, mainOf("colorset-1")) << qPrintable(own);
    }

    // The array gives up what it hands out, and white once it is empty.
    QVariantList two {QVariantMap {{"mainColor", "0xFF0000"}}, QVariantMap {{"mainColor", "0x00FF00"}}};
    // Each draw removes the chosen entry from the list it is given. Two draws from two entries
    // yield both colours and leave the list empty, and a third draw then gives white.
    QSet<QRgb> drawn {BirthdayEmitterLayer::getRandomColorFromArray(two).rgb(),
                      BirthdayEmitterLayer::getRandomColorFromArray(two).rgb()};
    EXPECT_EQ(drawn, QSet<QRgb>({QColor(Qt::red).rgb(), QColor(Qt::green).rgb()}));
    EXPECT_TRUE(two.isEmpty());
    EXPECT_EQ(BirthdayEmitterLayer::getRandomColorFromArray(two), QColor(Qt::white));
}

TEST_F(ParticleLayersTest, ConfettiColoursComeFromTheAppsRandomSource)
{
    // Fixed draws pick fixed colour sets: 0 always takes the first colour set still left, in the
    // palette's id order, and 1 the second.
    QStringList others = Tools::getAllColorSets()->keys();
    // No colour set is chosen here, so colorset-1 is the current one and is never offered.
    others.removeAll(QStringLiteral("colorset-1"));
    const struct {
        std::vector<std::uint32_t> draws;
        QList<int> picked;
    } cases[] = {{{0}, {0, 1, 2, 3}}, {{1}, {1, 2, 3, 4}}};
    for (const auto& c : cases) {
        // The scoped sequence supplies the app's random draws only while this case runs.
        platform::ScopedRandomSequence fixed(c.draws);
        const auto confetti = BirthdayEmitterLayer::make();
        for (int i = 0; i < BirthdayEmitterLayer::confettiCount; ++i)
            EXPECT_EQ(cellColour(*confetti, i), mainOf(others[c.picked[i]])) << "cell " << i;
    }
}

TEST_F(ParticleLayersTest, StoppedConfettiBearsNoMoreAndIsGoneWithinItsLifetime)
{
    const auto confetti = BirthdayEmitterLayer::make();
    loop.advance(3);
    const std::size_t inFlight = confetti->particles().size();
    // After 3 s: 4 cells × 2 × 2.272902 × 3 s ≈ 54.5 particles, within 3.
    EXPECT_NEAR(double(inFlight), 4 * 2 * 2.272902 * 3, 3) << "four cells at 2 a second on pad, times the multiplier";

    // Stopping sets every Confetti cell's birthRate to 0, read back by key path.
    confetti->stopCellsEmitting();
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(confetti->valueForKeyPath(QStringLiteral("emitterCells.Confetti%1.birthRate").arg(i)).toDouble(), 0);
    loop.advance(3);
    EXPECT_GT(confetti->particles().size(), 0u) << "what is falling falls on";
    EXPECT_LE(confetti->particles().size(), inFlight);
    // A particle lives at most (20 + 1) × 0.3461191 ≈ 7.27 s. With 3 s already gone, this step
    // ends 0.1 s past that, about 7.37 s after the stop.
    loop.advance(21 * 0.3461191 - 3 + 0.1);
    EXPECT_TRUE(confetti->particles().empty()) << "gone within 21 x 0.3461191 seconds of the stop";
}

TEST_F(ParticleLayersTest, EachLayerDrawsItsParticles)
{
    // colorset-3 fixes which colour sets the confetti may draw from.
    chooseColors("colorset-3");
    const QColor night(20, 24, 48);

    const auto confetti = BirthdayEmitterLayer::make();
    const QImage fall = renderAfter(confetti, Qt::white, 4.5, QStringLiteral("particles-birthday-pad"));
    int coloured = 0;
    for (int i = 0; i < 4; ++i)
        coloured += pixelsNear(fall, cellColour(*confetti, i));
    // More than 500 pixels near the four confetti colours after 4.5 s of falling over white.
    EXPECT_GT(coloured, 500) << "confetti in the four colours over the screen";

    const auto sparkle = PPEmitterLayer::make();
    // The centre of a 1024 × 768 screen; the 200 × 200 crop starting at (412, 284) is centred on
    // it.
    sparkle->setEmitterPosition(QPointF(512, 384));
    const QImage glow = renderAfter(sparkle, night, 0.8, QStringLiteral("particles-sparkles-pad"));
    EXPECT_GT(pixelsNear(glow.copy(412, 284, 200, 200), Qt::white, 120), 100) << "white sparkles around the point";
    // Tolerance 6 on the top-left corner: every one of its 40,000 pixels must be the plain
    // background.
    EXPECT_EQ(pixelsNear(glow.copy(0, 0, 200, 200), night, 6), 200 * 200) << "nothing far away";

    const auto band = DeleteCellEmitterLayer::make();
    band->setEmitterPosition(QPointF(512, 600));
    const QImage rising = renderAfter(band, night, 0.6, QStringLiteral("particles-deletion-pad"));
    int lit = 0;
    for (int y = 0; y < rising.height(); ++y)
        for (int x = 0; x < rising.width(); ++x)
            lit += rising.pixelColor(x, y) != night;
    EXPECT_GT(lit, 2000) << "a band of particles";
    // The strip from y = 700 down stays plain, so with the emitter at y = 600 nothing moved
    // downward.
    EXPECT_EQ(pixelsNear(rising.copy(0, 700, 1024, 68), night, 6), 1024 * 68) << "they rise, not fall";
}
