#pragma once

#include "platform/ui/input/SwipeGestureRecognizer.h"

#include <QColor>
#include <QSizeF>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>

namespace platform::ui {
class Label;
class View;
}
class BackgroundView;
class ButtonWithBackground;

// What the parents' gate asks for: a two-finger swipe in one of four directions, each named in
// the popover's instruction. Shared by the gate's hosts (the profile picker, My page).
class ParentalGate {
public:
    struct Challenge {
        platform::ui::SwipeDirection direction;
        QString instruction;
    };

    // The challenge for a draw of 0 to 3 (higher bits are ignored): right, left, up, down.
    static Challenge challengeForDraw(unsigned draw);

    // The popover's views: a hidden veil over the whole screen (the swipe may start anywhere)
    // with the box in its middle, holding the title, the instruction and the close button.
    struct Popover {
        std::shared_ptr<platform::ui::View> veil;
        std::shared_ptr<BackgroundView> box;
        std::shared_ptr<platform::ui::Label> title;
        std::shared_ptr<platform::ui::Label> instruction;
        std::shared_ptr<ButtonWithBackground> closeButton;
    };

    // Builds the popover for a screen of `screenSize`; the caller adds its veil to its view.
    static Popover makePopover(const QSizeF& screenSize);
    // Its look, once its host is loaded: the rounded box, the fonts and the close button's colour.
    static void stylePopover(const Popover& popover);

    // Shows the popover with a fresh challenge: a two-finger swipe in a drawn direction, named
    // in its instruction, on the box's theme colour; `passed` runs when the swipe is made.
    static void openPopover(const Popover& popover, std::function<void(platform::ui::GestureRecognizer&)> passed);

    // The popover's texts in white on a dark box, in near-black on a light one, whichever
    // reads better on `background`.
    static void colourTexts(const QColor& background,
                            std::initializer_list<std::shared_ptr<platform::ui::Label>> labels);
};
