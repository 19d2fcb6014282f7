/*
 * A white-backed emitter layer whose single cell sends sprite particles out from a 1 × 1 circle
 * outline at the layer's origin, and keeps a pointer to that cell. Particles are blended
 * additively, drift downwards under y acceleration and shrink as they age.
 */
#include "Views/PPEmitterLayer.h"

#include "platform/core/Device.h"

#include <QtMath>

using platform::ui::EmitterCell;

PPEmitterLayer::PPEmitterLayer()
{
    setEmitterPosition(QPointF(0, 0));
    setEmitterMode(Mode::Outline);
    setEmitterShape(Shape::Circle);
    setRenderMode(RenderMode::Additive);
    setEmitterSize(QSizeF(1, 1));
    setBackgroundColor(Qt::white);

    auto cell = EmitterCell::make();
    cell->emissionLongitude = M_PI;
    cell->emissionRange = M_PI;
    // A pad emits twice as many particles per second as a phone.
    cell->birthRate = platform::Device::current().isPad() ? 150 : 75;
    cell->lifetime = 0;
    cell->lifetimeRange = 1;
    cell->velocity = 50;
    cell->velocityRange = 110;
    cell->yAcceleration = 60;
    cell->scaleSpeed = -0.3;
    cell->color = QColor::fromRgbF(1, 1, 1, 0.87f);
    cell->contents = platform::ui::Image::named(QStringLiteral("mysprite.png"));
    emitterCell_ = cell;
    setEmitterCells({cell});
}
