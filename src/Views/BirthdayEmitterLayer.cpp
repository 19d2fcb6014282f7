/*
 * Builds the confetti emitter in the constructor: a line emitter as wide as the screen, with one
 * cell per confetti piece, each coloured from the palette minus the current colour set. The cells
 * are named "Confetti1" to "Confetti4", and stopCellsEmitting reaches them through those same
 * names in key paths, so the two must change together.
 */
#include "Views/BirthdayEmitterLayer.h"

#include "helpers/Tools.h"
#include "platform/core/Device.h"
#include "platform/core/Random.h"


using platform::ui::EmitterCell;

BirthdayEmitterLayer::BirthdayEmitterLayer()
{
    const QSizeF screen = Tools::screenSizeOrientationIndependent();
    setVelocity(2.354896);
    setEmitterShape(Shape::Line);
    setEmitterMode(Mode::Surface);
    setBirthRate(2.272902);
    setEmitterSize(screen);
    setScale(0.2);
    setLifetime(0.3461191);
    // Half a screen above the top edge, so the confetti enters from above rather than popping up.
    setEmitterPosition(QPointF(screen.width() * 0.5, screen.height() * -0.5));

    QVariantMap palette = Tools::getAllColorSets().value_or(QVariantMap());
    // The palette is a local copy, so removing the current id leaves the stored colour sets
    // untouched.
    palette.remove(Tools::currentSelectedColorId());
    const QVariantList others = palette.values();
    QVariantList remaining = others;

    std::vector<std::shared_ptr<EmitterCell>> cells;
    for (int i = 1; i <= confettiCount; ++i) {
        auto cell = EmitterCell::make(QStringLiteral("Confetti%1").arg(i));
        // A palette with fewer than four other colour sets repeats them rather than leaving a
        // cell colourless; the child's own colour still never appears.
        if (remaining.isEmpty())
            remaining = others;
        // Each draw takes its colour out of remaining, so a colour repeats only after all have
        // been used. With two other sets, cells 1 and 2 get both, the list refills, and cells 3
        // and 4 get both again. With no other set, remaining stays empty and every cell is white.
        initEmitterCell(*cell, getRandomColorFromArray(remaining));
        cells.push_back(std::move(cell));
    }
    setEmitterCells(std::move(cells));
}

void BirthdayEmitterLayer::stopCellsEmitting()
{
    for (int i = 1; i <= confettiCount; ++i)
        setValueForKeyPath(QStringLiteral("emitterCells.Confetti%1.birthRate").arg(i), 0);
}

QColor BirthdayEmitterLayer::getRandomColorFromArray(QVariantList& colorSets)
{
    if (colorSets.isEmpty())
        return Qt::white;
    const auto index = qsizetype(platform::Random::next() % quint32(colorSets.size()));
    const QVariantMap colorSet = colorSets.takeAt(index).toMap();
    return Tools::colorWithHexString(colorSet.value(QStringLiteral("mainColor")).toString());
}

void BirthdayEmitterLayer::initEmitterCell(EmitterCell& cell, const QColor& color)
{
    cell.lifetime = 20;
    cell.lifetimeRange = 1;
    cell.contents = platform::ui::Image::named(QStringLiteral("Confetti"));
    cell.spin = 1.5707964;
    cell.spinRange = 6.395089;
    cell.yAcceleration = 157.41356;
    // A pad gets twice the birth rate per cell.
    cell.birthRate = platform::Device::current().isPad() ? 2 : 1;
    cell.scale = 6;
    cell.scaleRange = 1.9981027;
    cell.beginTime = 2.775557561562891e-17;
    cell.color = color;
}
