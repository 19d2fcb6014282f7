/*
 * Keeps a constraint's constant, multiplier and active flag. Each setter returns at once when the
 * value is unchanged; otherwise it stores the value and calls changed, which marks the owning view
 * for layout.
 */
#include "platform/ui/view/LayoutConstraint.h"

#include "platform/ui/view/View.h"

namespace platform::ui {

LayoutConstraint::LayoutConstraint(QString identifier, double constant, double multiplier)
    : identifier_(std::move(identifier)), constant_(constant), multiplier_(multiplier)
{
}

void LayoutConstraint::setConstant(double constant)
{
    if (constant_ == constant)
        return;
    constant_ = constant;
    changed();
}

void LayoutConstraint::setMultiplier(double multiplier)
{
    if (multiplier_ == multiplier)
        return;
    multiplier_ = multiplier;
    changed();
}

void LayoutConstraint::setActive(bool active)
{
    if (active_ == active)
        return;
    active_ = active;
    changed();
}

void LayoutConstraint::changed()
{
    // A constraint not yet added to a view has no owner, so its changes mark nothing for layout.
    if (owner_)
        owner_->setNeedsLayout();
}

} // namespace platform::ui
