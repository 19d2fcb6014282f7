#pragma once

#include "platform/ui/View.h"

#include <QString>

namespace platform::ui {

// A view that takes text input, so it can become the first responder.
class TextField : public View {
public:
    using View::View;

    bool canBecomeFirstResponder() const override { return true; }

    QString text() const { return text_; }
    void setText(const QString& text) { text_ = text; }

private:
    QString text_;
};

} // namespace platform::ui
