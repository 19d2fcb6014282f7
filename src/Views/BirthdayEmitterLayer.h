#pragma once

#include "platform/ui/view/EmitterLayer.h"

#include <QColor>
#include <QVariantList>

#include <memory>

// Confetti falling over the whole screen on the child's birthday: four cells ("Confetti1" to
// "Confetti4"), each in a different colour set of the palette, none of them the child's own.
// The colours are fixed when the layer is made.
class BirthdayEmitterLayer : public platform::ui::EmitterLayer {
public:
    BirthdayEmitterLayer();
    static std::shared_ptr<BirthdayEmitterLayer> make() { return std::make_shared<BirthdayEmitterLayer>(); }

    static constexpr int confettiCount = 4;

    // No new confetti is born; the pieces in flight fall on until their lifetime ends.
    void stopCellsEmitting();

    // Takes a colour set at a random index out of `colorSets` and returns its "mainColor"; white
    // when the array is empty.
    static QColor getRandomColorFromArray(QVariantList& colorSets);
    // Sets up one confetti cell in `color`.
    static void initEmitterCell(platform::ui::EmitterCell& cell, const QColor& color);
};
