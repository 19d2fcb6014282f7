#include "profiles/ParentalGate.h"

#include "platform/ui/text/Label.h"

#include <algorithm>
#include <cmath>

using platform::ui::SwipeDirection;

namespace {

double relativeLuminance(const QColor& colour)
{
    auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

ParentalGate::Challenge ParentalGate::challengeForDraw(unsigned draw)
{
    switch (draw & 3) {
    case 0: return {SwipeDirection::Right, QStringLiteral("For å gjøre endringer, dra med to fingre til høyre")};
    case 1: return {SwipeDirection::Left, QStringLiteral("For å gjøre endringer, dra med to fingre til venstre")};
    case 2: return {SwipeDirection::Up, QStringLiteral("For å gjøre endringer, dra med to fingre oppover")};
    default: return {SwipeDirection::Down, QStringLiteral("For å gjøre endringer, dra med to fingre nedover")};
    }
}

void ParentalGate::colourTexts(const QColor& background,
                               std::initializer_list<std::shared_ptr<platform::ui::Label>> labels)
{
    const QColor light(Qt::white), dark(0x1A, 0x1A, 0x1A);
    const QColor text = contrast(background, light) >= contrast(background, dark) ? light : dark;
    for (const auto& label : labels)
        if (label)
            label->setTextColor(text);
}
