#pragma once

#include <QString>

#include <memory>

namespace platform::ui {

class View;

// One named number of a layout: a view's layoutSubviews reads it (value = base × multiplier +
// constant) to place its subviews. Screens set and animate the constant, swap multipliers or
// switch constraints off; each change marks the owning view for layout, so a layoutIfNeeded
// inside an animation block moves the frames. There is no solver: the layout code decides what
// each constraint means.
class LayoutConstraint {
public:
    explicit LayoutConstraint(QString identifier = {}, double constant = 0, double multiplier = 1);
    static std::shared_ptr<LayoutConstraint> make(const QString& identifier, double constant = 0, double multiplier = 1)
    {
        return std::make_shared<LayoutConstraint>(identifier, constant, multiplier);
    }

    QString identifier() const { return identifier_; }
    void setIdentifier(const QString& identifier) { identifier_ = identifier; }

    double constant() const { return constant_; }
    void setConstant(double constant);
    double multiplier() const { return multiplier_; }
    void setMultiplier(double multiplier);
    bool isActive() const { return active_; }
    void setActive(bool active);

    // base × multiplier + constant.
    double valueFor(double base) const { return base * multiplier_ + constant_; }
    // valueFor(base) when active, `inactiveValue` otherwise.
    double valueFor(double base, double inactiveValue) const { return active_ ? valueFor(base) : inactiveValue; }

    // The view whose layout reads it (set by View::addConstraint).
    View* owner() const { return owner_; }

private:
    friend class View;
    void changed();

    QString identifier_;
    double constant_;
    double multiplier_;
    bool active_ = true;
    View* owner_ = nullptr;
};

} // namespace platform::ui
