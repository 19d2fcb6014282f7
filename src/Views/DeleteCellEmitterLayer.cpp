/*
 * Sets up a particle emitter with a single kind of particle. The emitter is a rectangle as wide as
 * the screen, and its particles are drawn with additive blending and tinted with the default main
 * colour.
 */
#include "Views/DeleteCellEmitterLayer.h"

#include "helpers/Tools.h"

#include <QtMath>

using platform::ui::EmitterCell;

DeleteCellEmitterLayer::DeleteCellEmitterLayer()
{
    setVelocity(2.354896);
    setRenderMode(RenderMode::Additive);
    setEmitterShape(Shape::Rectangle);
    setEmitterMode(Mode::Surface);
    setBirthRate(13.1732);
    // The width uses the screen size independent of orientation, so it does not depend on how the
    // device is held.
    setEmitterSize(QSizeF(Tools::screenSizeOrientationIndependent().width(), 110));
    setScale(0.2);
    setLifetime(0.1461191);

    auto cell = EmitterCell::make();
    cell->emissionLongitude = M_PI;
    cell->emissionRange = 0.2853982;
    cell->lifetime = 1;
    cell->lifetimeRange = 1;
    cell->contents = platform::ui::Image::named(QStringLiteral("mysprite.png"));
    cell->alphaRange = 0.3;
    cell->alphaSpeed = -0.8;
    cell->yAcceleration = -446.14362;
    cell->velocity = 80;
    cell->velocityRange = 20;
    cell->birthRate = 80;
    // Always the default colour, whatever the current profile's colour set.
    cell->color = Tools::getDefaultMainColor();
    cell->beginTime = 2.775557561562891e-17;
    cell->scale = 2.5;
    cell->scaleRange = 0.2;
    cell->scaleSpeed = -0.7;
    emitterCell_ = cell;
    // The cell is also kept in emitterCell_.
    setEmitterCells({cell});
}
