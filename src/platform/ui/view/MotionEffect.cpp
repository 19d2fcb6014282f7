/*
 * Builds interpolating motion effects and maps a viewer offset onto each effect's
 * minimum-to-maximum range. It also keeps the view's list of effects, which skips null and
 * repeated effects when adding.
 */
#include "platform/ui/view/MotionEffect.h"

#include "platform/ui/view/View.h"

#include <algorithm>

namespace platform::ui {

InterpolatingMotionEffect::InterpolatingMotionEffect(const QString& keyPath, MotionEffectType type)
    : keyPath_(keyPath)
    , type_(type)
{
}

std::shared_ptr<InterpolatingMotionEffect> InterpolatingMotionEffect::make(const QString& keyPath,
                                                                           MotionEffectType type,
                                                                           double minimumRelativeValue,
                                                                           double maximumRelativeValue)
{
    auto effect = std::make_shared<InterpolatingMotionEffect>(keyPath, type);
    effect->setMinimumRelativeValue(minimumRelativeValue);
    effect->setMaximumRelativeValue(maximumRelativeValue);
    return effect;
}

double InterpolatingMotionEffect::relativeValueForViewerOffset(double offset) const
{
    // The offset is clamped to -1..1 and turned into a share of 0..1. With minimum -10 and maximum
    // 10, an offset of 0.5 gives share 0.75 and so 5; an offset of 3 clamps to 1 and gives 10.
    const double share = (std::clamp(offset, -1.0, 1.0) + 1) / 2;
    return minimum_ + (maximum_ - minimum_) * share;
}

// The view's list of effects lives with the view; nothing reads tilt here, so adding one
// changes nothing on screen.

void View::addMotionEffect(const std::shared_ptr<InterpolatingMotionEffect>& effect)
{
    // Pointers are compared, not key paths, so two distinct effects on the same key path are both
    // kept.
    if (!effect || std::find(motionEffects_.begin(), motionEffects_.end(), effect) != motionEffects_.end())
        return;
    motionEffects_.push_back(effect);
}

void View::removeMotionEffect(const std::shared_ptr<InterpolatingMotionEffect>& effect)
{
    // Removes every entry equal to the pointer; an effect that is not in the list leaves it
    // unchanged.
    motionEffects_.erase(std::remove(motionEffects_.begin(), motionEffects_.end(), effect), motionEffects_.end());
}

} // namespace platform::ui
