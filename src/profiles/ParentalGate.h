#pragma once

#include "platform/ui/input/SwipeGestureRecognizer.h"

#include <QColor>
#include <QString>

#include <initializer_list>
#include <memory>

namespace platform::ui {
class Label;
}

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

    // The popover's texts in white on a dark box, in near-black on a light one, whichever
    // reads better on `background`.
    static void colourTexts(const QColor& background,
                            std::initializer_list<std::shared_ptr<platform::ui::Label>> labels);
};
