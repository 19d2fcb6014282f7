#pragma once

#include "platform/ui/view/EmitterCell.h"
#include "platform/ui/view/Layer.h"

#include <QRandomGenerator>

#include <vector>

namespace platform::ui {

// A particle emitter: its cells give off particles from a point, a line, a rectangle or a circle
// (the emitter shape, centred on the emitter position, sized by the emitter size), from its
// outline or its whole surface. The layer's birth rate, lifetime, velocity, scale and spin
// multiply every cell's.
//
// The particles are simulated on the main loop's clock in fixed steps of 1/60 s with a seeded
// random source, so the same layer at the same time holds the same particles; the renderer draws
// them (each cell's picture multiplied by its colour, added up in the additive render mode).
// While particles live or cells emit, the layer keeps frames coming.
class EmitterLayer : public Layer {
public:
    enum class Shape { Point, Line, Rectangle, Circle };
    enum class Mode { Points, Outline, Surface };
    enum class RenderMode { Unordered, Additive };

    EmitterLayer();
    static std::shared_ptr<EmitterLayer> make() { return std::make_shared<EmitterLayer>(); }

    const std::vector<std::shared_ptr<EmitterCell>>& emitterCells() const { return cells_; }
    void setEmitterCells(std::vector<std::shared_ptr<EmitterCell>> cells);
    std::shared_ptr<EmitterCell> cellNamed(const QString& name) const;

    QPointF emitterPosition() const { return emitterPosition_; }
    void setEmitterPosition(const QPointF& position);
    QSizeF emitterSize() const { return emitterSize_; }
    void setEmitterSize(const QSizeF& size) { emitterSize_ = size; }
    Shape emitterShape() const { return shape_; }
    void setEmitterShape(Shape shape) { shape_ = shape; }
    Mode emitterMode() const { return mode_; }
    void setEmitterMode(Mode mode) { mode_ = mode; }
    RenderMode renderMode() const { return renderMode_; }
    void setRenderMode(RenderMode mode) { renderMode_ = mode; }

    double birthRate() const { return birthRate_; }
    void setBirthRate(double rate);
    double lifetime() const { return lifetime_; }
    void setLifetime(double lifetime) { lifetime_ = std::max(0.0, lifetime); }
    double velocity() const { return velocity_; }
    void setVelocity(double velocity) { velocity_ = velocity; }
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale; }
    double spin() const { return spin_; }
    void setSpin(double spin) { spin_ = spin; }
    quint32 seed() const { return seed_; }
    void setSeed(quint32 seed);

    // "emitterCells.<name>.<property>" reaches a cell's property ("emitterCells.Confetti1.birthRate").
    QVariant valueForKey(const QString& key) const override;
    bool setValueForKey(const QString& key, const QVariant& value) override;
    QVariant valueForKeyPath(const QString& keyPath) const override;
    bool setValueForKeyPath(const QString& keyPath, const QVariant& value) override;

    struct Particle {
        const EmitterCell* cell;
        QPointF position;
        QPointF velocity;
        QPointF acceleration;
        double age;
        double lifetime;
        double scale;
        double scaleSpeed;
        double angle;
        double spin;
        double alpha;
        double alphaSpeed;
    };
    // The particles alive now (simulated up to the clock's time).
    const std::vector<Particle>& particles() const;
    bool isEmitting() const;

    bool needsContinuousFrames() const override;
    void drawContents(QPainter& painter, const Layer& presentation) const override;
    // Particles fly anywhere.
    std::optional<QRectF> drawnArea(const Layer&) const override { return std::nullopt; }
    bool changesOften() const override { return true; }

    static constexpr double step = 1.0 / 60.0;
    static constexpr std::size_t maximumParticles = 4000;

protected:
    EmitterLayer(const EmitterLayer& other, bool presentationCopy);
    std::shared_ptr<Layer> makePresentationCopy() const override;

private:
    void simulateUntil(double now) const;
    void advance(double seconds) const;
    void spawn(const EmitterCell& cell, double count) const;
    QPointF birthPlace() const;
    double spread(double value, double range) const;
    void keepFramesComing();

    std::vector<std::shared_ptr<EmitterCell>> cells_;
    QPointF emitterPosition_;
    QSizeF emitterSize_;
    Shape shape_ = Shape::Point;
    Mode mode_ = Mode::Surface;
    RenderMode renderMode_ = RenderMode::Unordered;
    double birthRate_ = 1;
    double lifetime_ = 1;
    double velocity_ = 1;
    double scale_ = 1;
    double spin_ = 1;
    quint32 seed_ = 1;

    // The simulation: changes as time passes, whatever is drawn.
    mutable std::vector<Particle> particles_;
    mutable std::vector<double> pending_;  // fractions of a particle owed to each cell
    mutable double simulatedUntil_ = -1;
    mutable double startedAt_ = 0;
    mutable QRandomGenerator random_;
};

} // namespace platform::ui
