/*
 * Builds, styles and opens the parents' gate popover. makePopover creates the hidden veil and its
 * centred box, and stylePopover sets the look once the host is loaded. Each openPopover draws a
 * new direction and rewrites the instruction. It also recolours the texts for the box's theme and
 * replaces the veil's swipe recognizer with one that calls the caller's callback.
 */
#include "profiles/ParentalGate.h"

#include "Views/BackgroundView.h"
#include "Views/ButtonWithBackground.h"
#include "app/AppConstants.h"
#include "platform/core/Device.h"
#include "platform/core/Random.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/Layer.h"

#include <algorithm>
#include <cmath>

using platform::ui::SwipeDirection;

namespace {

double relativeLuminance(const QColor& colour)
{
    // Turns a 0–1 sRGB channel into linear light, then weights the three channels; white comes out
    // at 1 and black at 0.
    auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // The ratio runs from 1 (equal luminance) to 21 (black against white); the added 0.05 keeps it
    // finite when one colour is black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

ParentalGate::Challenge ParentalGate::challengeForDraw(unsigned draw)
{
    // Only the two low bits choose, so a draw of 6 gives case 2, Up.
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
    // Ties go to white. The near-black has luminance about 0.010, so dark text wins once the
    // background passes about 0.20: pure red, at 0.2126, scores 4.35 against near-black and 4.0
    // against white, and gets near-black.
    const QColor text = contrast(background, light) >= contrast(background, dark) ? light : dark;
    for (const auto& label : labels)
        if (label)
            label->setTextColor(text);
}

namespace {

bool isPad()
{
    return platform::Device::current().isPad();
}

} // namespace

ParentalGate::Popover ParentalGate::makePopover(const QSizeF& size)
{
    using namespace platform::ui;
    Popover popover;
    popover.veil = std::make_shared<View>(QRectF(QPointF(0, 0), size));
    popover.veil->setBackgroundColor(QColor(0, 0, 0, 140));
    // The veil starts hidden and takes no touches, so it swallows nothing until openPopover shows
    // it.
    popover.veil->setHidden(true);
    popover.veil->setUserInteractionEnabled(false);
    popover.veil->setAccessibilityIdentifier(QStringLiteral("parentPopoverView"));
    // While the gate is up nothing behind it can be used, by touch or by the screen reader.
    popover.veil->setAccessibilityViewIsModal(true);
    // Raises the veil above sibling layers with a lower z position, so subviews the host adds
    // later do not cover it.
    popover.veil->layer()->setZPosition(10);

    const QSizeF box = isPad() ? QSizeF(600, 300) : QSizeF(420, 200);
    // Centred on the screen: a 1024×768 pad puts the 600×300 box at x 212, y 234.
    popover.box = std::make_shared<BackgroundView>(
        QRectF(QPointF((size.width() - box.width()) / 2, (size.height() - box.height()) / 2), box));
    popover.veil->addSubview(popover.box);

    const double margin = isPad() ? 40 : 24;
    popover.title = std::make_shared<Label>(QRectF(margin, isPad() ? 70 : 44, box.width() - 2 * margin, isPad() ? 48 : 32));
    popover.title->setText(QStringLiteral("Bare for voksne"));
    popover.title->setTextAlignment(Qt::AlignCenter);
    popover.box->addSubview(popover.title);

    popover.instruction = std::make_shared<Label>(
        QRectF(margin, isPad() ? 140 : 92, box.width() - 2 * margin, isPad() ? 90 : 64));
    popover.instruction->setTextAlignment(Qt::AlignCenter);
    popover.instruction->setNumberOfLines(0);
    popover.box->addSubview(popover.instruction);

    ButtonWithBackground::Setup close;
    close.icon = BundleImages::named(QStringLiteral("ProfilesExitIcon"));
    const double closeSide = isPad() ? 54 : 40;
    const double closeMargin = isPad() ? 14 : 10;
    // Top-right corner of the box: on a pad, 600 − 14 − 54 gives x 532, with y 14.
    popover.closeButton = std::make_shared<ButtonWithBackground>(
        close, QRectF(box.width() - closeMargin - closeSide, closeMargin, closeSide, closeSide));
    popover.closeButton->setAccessibilityIdentifier(QStringLiteral("closePopoverButton"));
    popover.closeButton->setAccessibilityLabel(QStringLiteral("Lukk"));
    popover.box->addSubview(popover.closeButton);
    return popover;
}

void ParentalGate::stylePopover(const Popover& popover)
{
    popover.box->layer()->setCornerRadius(10);
    popover.box->setClipsToBounds(true);
    popover.title->setFont(platform::ui::Fonts::font(kFontLFTEticaLight, isPad() ? 32 : 22));
    popover.instruction->setFont(platform::ui::Fonts::font(kFontLFTEticaLight, isPad() ? 20 : 14));
    // The close button keeps the fixed accent colour whatever the theme.
    popover.closeButton->setNewTintColor(QColor(14, 87, 100));
}

void ParentalGate::openPopover(const Popover& popover, std::function<void(platform::ui::GestureRecognizer&)> passed)
{
    using namespace platform::ui;
    popover.veil->setHidden(false);
    popover.veil->setUserInteractionEnabled(true);
    // The list is copied first because removing recognizers changes the list being walked.
    // Removing them means a swipe set up by an earlier opening, in an old direction, can no longer
    // pass the gate.
    for (const auto& recognizer : std::vector(popover.veil->gestureRecognizers()))
        popover.veil->removeGestureRecognizer(recognizer);

    auto swipe = std::make_shared<SwipeGestureRecognizer>(std::move(passed));
    swipe->setNumberOfTouchesRequired(2);
    const Challenge challenge = challengeForDraw(platform::Random::next() & 3);
    swipe->setDirection(challenge.direction);
    popover.instruction->setText(challenge.instruction);
    // The box takes its theme colour before colourTexts reads it back, so the texts are chosen for
    // the colour shown now.
    popover.box->setBackgroundColorFromTheme();
    colourTexts(popover.box->backgroundColor(), {popover.title, popover.instruction});
    popover.veil->addGestureRecognizer(swipe);
}
