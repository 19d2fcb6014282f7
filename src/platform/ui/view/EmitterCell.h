#pragma once

#include "platform/ui/image/Image.h"

#include <QColor>
#include <QString>
#include <QVariant>

#include <memory>

namespace platform::ui {

// One kind of particle an emitter layer gives off: how many per second, how long they live, how
// they move, turn, grow and fade, and what they look like (the contents picture multiplied by
// the colour). A "range" spreads a value evenly by up to that much either way; a "speed" changes
// a value per second. Angles are in radians (longitude 0 points right, π/2 down), lengths in
// points, times in seconds.
class EmitterCell {
public:
    static std::shared_ptr<EmitterCell> make(const QString& name = {}) { auto cell = std::make_shared<EmitterCell>(); cell->name = name; return cell; }

    QString name;
    bool enabled = true;
    double birthRate = 0;
    double lifetime = 0;
    double lifetimeRange = 0;
    double beginTime = 0;
    double velocity = 0;
    double velocityRange = 0;
    double xAcceleration = 0;
    double yAcceleration = 0;
    double emissionLongitude = 0;
    double emissionRange = 0;
    double spin = 0;
    double spinRange = 0;
    double scale = 1;
    double scaleRange = 0;
    double scaleSpeed = 0;
    double alphaRange = 0;
    double alphaSpeed = 0;
    QColor color {Qt::white};
    Image contents;

    // Key-value access by the property names above ("birthRate", "color", ...), for key paths
    // such as "emitterCells.Confetti1.birthRate"; false for an unknown key or a wrong value.
    QVariant valueForKey(const QString& key) const;
    bool setValueForKey(const QString& key, const QVariant& value);
};

} // namespace platform::ui
