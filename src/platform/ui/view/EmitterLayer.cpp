/*
 * Simulates and draws the particles of an emitter layer. Setting cells starts the clock. From then
 * on, particles() and needsContinuousFrames() call simulateUntil, which walks the main loop's time
 * in fixed steps through advance. advance moves the living particles, then turns each cell's
 * accumulated birth fraction into whole births through spawn, birthPlace and spread, all drawing
 * from the one seeded random source. Setters that change what is born first simulate up to now, so
 * earlier births keep the old values. drawContents paints this layer's particles with each cell's
 * tinted picture.
 */
#include "platform/ui/view/EmitterLayer.h"

#include "platform/core/MainLoop.h"
#include "platform/ui/animation/Animator.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>

namespace platform::ui {

namespace {

// A cell's picture multiplied by its colour (alpha aside), kept while neither changes.
struct TintCache {
    // The picture's pixel cache key and the opaque colour the tinted image was made from; both
    // must match for the image to be reused.
    qint64 key = 0;
    QRgb color = 0;
    QImage tinted;
};

// Multiplies each pixel by the cell colour while keeping the picture's own alpha. The colour's
// alpha is left out because spawn uses it as each particle's starting alpha instead. A cell with
// no picture gives a null image.
QImage tintedContents(const EmitterCell& cell)
{
    // One entry per cell address, shared by every emitter layer in the process.
    static std::map<const EmitterCell*, TintCache> caches;
    if (cell.contents.isNull())
        return {};
    const QColor opaque(cell.color.red(), cell.color.green(), cell.color.blue());
    TintCache& cache = caches[&cell];
    // Reused only while the same pixels and the same colour apply; a cell whose colour changes
    // gets a fresh image on its next draw.
    if (cache.key == cell.contents.pixels().cacheKey() && cache.color == opaque.rgb() && !cache.tinted.isNull())
        return cache.tinted;
    QImage tinted = cell.contents.pixels().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        // The painter lives in its own block so it has finished with the image before the image is
        // stored and returned.
        QPainter painter(&tinted);
        // Multiplying with an opaque fill leaves every pixel fully opaque, so the next pass puts
        // the original alpha back by keeping the tinted colour only where the picture has
        // coverage.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(tinted.rect(), opaque);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, cell.contents.pixels());
    }
    cache = {cell.contents.pixels().cacheKey(), opaque.rgb(), tinted};
    return tinted;
}

} // namespace

// random_ is declared after seed_, so it starts from the default seed.
EmitterLayer::EmitterLayer()
    : random_(seed_)
{
}

// The random source, the particles, the owed fractions and the clock stay at their defaults in the
// copy, and simulateUntil does nothing for it.
EmitterLayer::EmitterLayer(const EmitterLayer& other, bool presentationCopy)
    : Layer(other, presentationCopy)
    , cells_(other.cells_)
    , emitterPosition_(other.emitterPosition_)
    , emitterSize_(other.emitterSize_)
    , shape_(other.shape_)
    , mode_(other.mode_)
    , renderMode_(other.renderMode_)
    , birthRate_(other.birthRate_)
    , lifetime_(other.lifetime_)
    , velocity_(other.velocity_)
    , scale_(other.scale_)
    , spin_(other.spin_)
    , seed_(other.seed_)
{
    // The presentation copy carries values only; the particles live in the model layer.
}

std::shared_ptr<Layer> EmitterLayer::makePresentationCopy() const
{
    return std::shared_ptr<Layer>(new EmitterLayer(*this, true));
}

// Every cell's owed fraction restarts at zero. The clock starts on the first call only, so a
// cell's beginTime counts from when cells were first set, not from this call.
void EmitterLayer::setEmitterCells(std::vector<std::shared_ptr<EmitterCell>> cells)
{
    cells_ = std::move(cells);
    pending_.assign(cells_.size(), 0.0);
    if (simulatedUntil_ < 0) {
        startedAt_ = MainLoop::nowSeconds();
        simulatedUntil_ = startedAt_;
    }
    keepFramesComing();
}

std::shared_ptr<EmitterCell> EmitterLayer::cellNamed(const QString& name) const
{
    for (const auto& cell : cells_) {
        if (cell->name == name)
            return cell;
    }
    return nullptr;
}

void EmitterLayer::setEmitterPosition(const QPointF& position)
{
    changeProperty(QLatin1String("emitterPosition"), emitterPosition_, position);
}

void EmitterLayer::setBirthRate(double rate)
{
    // Brings the simulation up to now first, so births already due are counted at the old rate; a
    // negative rate is stored as zero.
    simulateUntil(MainLoop::nowSeconds());
    birthRate_ = std::max(0.0, rate);
    keepFramesComing();
}

void EmitterLayer::setSeed(quint32 seed)
{
    // Only later random draws change; particles already alive stay as they are.
    seed_ = seed;
    random_.seed(seed);
}

void EmitterLayer::keepFramesComing()
{
    // Only the model layer registers for frames, passing a weak reference to itself.
    if (!isPresentationCopy())
        Animator::shared().layerIsAnimating(weak_from_this());
}

QVariant EmitterLayer::valueForKey(const QString& key) const
{
    if (key == QLatin1String("emitterPosition"))
        return emitterPosition_;
    if (key == QLatin1String("emitterSize"))
        return emitterSize_;
    if (key == QLatin1String("birthRate"))
        return birthRate_;
    if (key == QLatin1String("lifetime"))
        return lifetime_;
    if (key == QLatin1String("velocity"))
        return velocity_;
    if (key == QLatin1String("scale"))
        return scale_;
    if (key == QLatin1String("spin"))
        return spin_;
    return Layer::valueForKey(key);
}

// Positions and sizes must arrive as exactly QPointF and QSizeF. The five numbers accept anything
// QVariant converts to a double and go through their setters, so birthRate and lifetime are
// clamped at zero. Unknown keys go on to Layer.
bool EmitterLayer::setValueForKey(const QString& key, const QVariant& value)
{
    if (key == QLatin1String("emitterPosition")) {
        if (value.typeId() != QMetaType::QPointF)
            return false;
        setEmitterPosition(value.toPointF());
        return true;
    }
    if (key == QLatin1String("emitterSize")) {
        if (value.typeId() != QMetaType::QSizeF)
            return false;
        setEmitterSize(value.toSizeF());
        return true;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (key == QLatin1String("birthRate") || key == QLatin1String("lifetime") || key == QLatin1String("velocity")
        || key == QLatin1String("scale") || key == QLatin1String("spin")) {
        if (!ok)
            return false;
        if (key == QLatin1String("birthRate"))
            setBirthRate(number);
        else if (key == QLatin1String("lifetime"))
            setLifetime(number);
        else if (key == QLatin1String("velocity"))
            setVelocity(number);
        else if (key == QLatin1String("scale"))
            setScale(number);
        else
            setSpin(number);
        return true;
    }
    return Layer::setValueForKey(key, value);
}

QVariant EmitterLayer::valueForKeyPath(const QString& keyPath) const
{
    const QStringList parts = keyPath.split(QLatin1Char('.'));
    // Only paths of exactly three parts are taken as cell paths; an unknown cell gives an invalid
    // value, and any other path is handled by Layer.
    if (parts.size() == 3 && parts[0] == QLatin1String("emitterCells")) {
        auto cell = cellNamed(parts[1]);
        return cell ? cell->valueForKey(parts[2]) : QVariant();
    }
    return Layer::valueForKeyPath(keyPath);
}

bool EmitterLayer::setValueForKeyPath(const QString& keyPath, const QVariant& value)
{
    const QStringList parts = keyPath.split(QLatin1Char('.'));
    // An unknown cell gives false without touching the simulation.
    if (parts.size() == 3 && parts[0] == QLatin1String("emitterCells")) {
        auto cell = cellNamed(parts[1]);
        if (!cell)
            return false;
        // What was born until now was born under the old values.
        simulateUntil(MainLoop::nowSeconds());
        const bool changed = cell->setValueForKey(parts[2], value);
        keepFramesComing();
        return changed;
    }
    return Layer::setValueForKeyPath(keyPath, value);
}

// Spreads evenly over [value − range, value + range), since generateDouble gives [0, 1). For
// example, value 10 with range 2 gives 8 up to just under 12. A zero range draws nothing from the
// random source.
double EmitterLayer::spread(double value, double range) const
{
    return range == 0 ? value : value + range * (random_.generateDouble() * 2 - 1);
}

QPointF EmitterLayer::birthPlace() const
{
    // The emitter may be moving along an animation: particles are born where it is shown.
    const QPointF centre = hasAnimations()
        ? static_cast<const EmitterLayer&>(*presentationAt(simulatedUntil_)).emitterPosition_
        : emitterPosition_;
    const double w = emitterSize_.width(), h = emitterSize_.height();
    // Both numbers are drawn for every shape, so each birth place takes two draws whatever the
    // shape.
    const double u = random_.generateDouble(), v = random_.generateDouble();
    switch (shape_) {
    case Shape::Point:
        return centre;
    // The line runs horizontally across the emitter width; the height is not used.
    case Shape::Line:
        return centre + QPointF((u - 0.5) * w, 0);
    // Points mode is handled as the surface here and for circles, since only Outline is checked.
    case Shape::Rectangle:
        if (mode_ == Mode::Outline) {
            // A point on the perimeter, evenly by length.
            const double perimeter = 2 * (w + h);
            // Walks the perimeter clockwise with y growing downward: the top edge left to right,
            // the right edge down, the bottom edge right to left, then the left edge up. With w
            // 100 and h 50 the perimeter is 300. u 0.5 gives 150, which passes the top (100) and
            // right (50) edges with 0 left, landing on the bottom-right corner.
            double along = u * perimeter;
            if (along < w)
                return centre + QPointF(along - w / 2, -h / 2);
            along -= w;
            if (along < h)
                return centre + QPointF(w / 2, along - h / 2);
            along -= h;
            if (along < w)
                return centre + QPointF(w / 2 - along, h / 2);
            along -= w;
            return centre + QPointF(-w / 2, h / 2 - along);
        }
        return centre + QPointF((u - 0.5) * w, (v - 0.5) * h);
    case Shape::Circle: {
        // Only the width sets the radius; the height is ignored.
        const double radius = w / 2;
        const double angle = u * 2 * M_PI;
        // On the surface, the square root of v spreads points evenly by area; without it they
        // would crowd the centre.
        const double r = mode_ == Mode::Outline ? radius : radius * std::sqrt(v);
        return centre + QPointF(std::cos(angle) * r, std::sin(angle) * r);
    }
    }
    return centre;
}

void EmitterLayer::spawn(const EmitterCell& cell, double count) const
{
    // Any fraction in count is dropped; advance passes only whole numbers.
    const int whole = int(count);
    // Once the cap is reached, the remaining births of this call are dropped, not saved for later.
    for (int i = 0; i < whole && particles_.size() < maximumParticles; ++i) {
        Particle particle;
        particle.cell = &cell;
        particle.position = birthPlace();
        // Each cell value is spread by its own range, then multiplied by the layer's factor.
        // Longitude π/2 with velocity 100 and no ranges gives a velocity of (0, 100), straight
        // down.
        const double speed = spread(cell.velocity, cell.velocityRange) * velocity_;
        const double direction = spread(cell.emissionLongitude, cell.emissionRange);
        particle.velocity = QPointF(std::cos(direction) * speed, std::sin(direction) * speed);
        particle.acceleration = QPointF(cell.xAcceleration, cell.yAcceleration);
        particle.age = 0;
        // Negative spread lifetimes become zero before the layer factor. A particle with no
        // lifetime still takes its random draws but is never added.
        particle.lifetime = std::max(0.0, spread(cell.lifetime, cell.lifetimeRange)) * lifetime_;
        particle.scale = spread(cell.scale, cell.scaleRange) * scale_;
        particle.scaleSpeed = cell.scaleSpeed;
        particle.angle = 0;
        particle.spin = spread(cell.spin, cell.spinRange) * spin_;
        // The starting alpha comes from the colour's alpha, spread and kept within 0..1.
        particle.alpha = std::clamp(spread(cell.color.alphaF(), cell.alphaRange), 0.0, 1.0);
        particle.alphaSpeed = cell.alphaSpeed;
        if (particle.lifetime > 0)
            particles_.push_back(particle);
    }
}

void EmitterLayer::advance(double seconds) const
{
    // Move, grow, turn and fade what lives; drop what has had its time.
    for (Particle& p : particles_) {
        // Velocity is updated before position, so each step moves a particle by its new velocity.
        p.velocity += p.acceleration * seconds;
        p.position += p.velocity * seconds;
        p.age += seconds;
        // Scale stops at zero and alpha stays within 0..1; angle and position have no bounds.
        p.scale = std::max(0.0, p.scale + p.scaleSpeed * seconds);
        p.angle += p.spin * seconds;
        p.alpha = std::clamp(p.alpha + p.alphaSpeed * seconds, 0.0, 1.0);
    }
    // A particle goes at the step its age reaches its lifetime, so it lives whole steps: a
    // lifetime of 0.5 s lasts about 30 steps.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    // Keeps one owed fraction per cell if cells_ and pending_ fall out of size.
    if (pending_.size() != cells_.size())
        pending_.assign(cells_.size(), 0.0);
    // Time since the clock started, as of this step. A cell gives off nothing until this passes
    // its beginTime, and its owed fraction does not grow meanwhile.
    const double elapsed = simulatedUntil_ - startedAt_;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const EmitterCell& cell = *cells_[i];
        if (!cell.enabled || elapsed < cell.beginTime)
            continue;
        // Fractions of a particle carry over between steps. A cell rate of 30 with layer rate 1
        // owes about 0.5 per 1/60 s step, so a particle is born about every second step. Negative
        // products owe nothing.
        pending_[i] += std::max(0.0, cell.birthRate * birthRate_) * seconds;
        const double born = std::floor(pending_[i]);
        pending_[i] -= born;
        // Newborns are not moved in the step they are born; they start moving from the next step.
        spawn(cell, born);
    }
}

void EmitterLayer::simulateUntil(double now) const
{
    // Presentation copies never simulate, and nothing happens before cells are first set.
    if (isPresentationCopy() || simulatedUntil_ < 0)
        return;
    // Long gaps (nothing drew it for a while) are caught up over at most a minute.
    if (now - simulatedUntil_ > 60)
        simulatedUntil_ = now - 60;
    // After a long gap, at most 3600 steps run in one call. Steps are whole: time short of a step
    // waits for a later call, so the particles trail the clock by less than one step. The 1e-9
    // lets a step run when rounding leaves the step total a hair past now.
    while (simulatedUntil_ + step <= now + 1e-9) {
        simulatedUntil_ += step;
        advance(step);
    }
}

const std::vector<EmitterLayer::Particle>& EmitterLayer::particles() const
{
    simulateUntil(MainLoop::nowSeconds());
    return particles_;
}

bool EmitterLayer::isEmitting() const
{
    // A layer rate of zero stops all births, and disabled cells or cells with zero rate do not
    // count. beginTime is not looked at, so a cell still waiting to begin counts as emitting.
    if (birthRate_ <= 0)
        return false;
    return std::any_of(cells_.begin(), cells_.end(), [](const auto& cell) { return cell->enabled && cell->birthRate > 0; });
}

bool EmitterLayer::needsContinuousFrames() const
{
    // Steps the simulation to the time on every frame, so that births follow a moving emitter.
    const bool alive = !particles().empty();
    // Frames stop once the last particle has died and nothing is emitting.
    return alive || isEmitting();
}

void EmitterLayer::drawContents(QPainter& painter, const Layer& presentation) const
{
    Layer::drawContents(painter, presentation);
    // The particles come from this layer's own simulation; the presentation layer is not read for
    // them.
    const auto& shown = static_cast<const EmitterLayer&>(presentation);
    Q_UNUSED(shown);
    const auto& alive = particles();
    if (alive.empty())
        return;
    painter.save();
    // In additive mode, overlapping particles add their colours together.
    if (renderMode_ == RenderMode::Additive)
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
    // Each particle's alpha multiplies the opacity the painter already had.
    const double baseOpacity = painter.opacity();
    for (const Particle& p : alive) {
        const QImage picture = tintedContents(*p.cell);
        if (picture.isNull() || p.scale <= 0 || p.alpha <= 0)
            continue;
        // The picture is drawn centred on the particle position and turned about it: a 20 × 20
        // picture at scale 0.5 fills the rectangle from (−5, −5) to (5, 5) around the position.
        const QSizeF size = p.cell->contents.size() * p.scale;
        painter.save();
        painter.translate(p.position);
        if (p.angle != 0)
            painter.rotate(p.angle * 180 / M_PI);
        painter.setOpacity(baseOpacity * p.alpha);
        painter.drawImage(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), picture);
        painter.restore();
    }
    painter.restore();
}

} // namespace platform::ui
