#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/view/View.h"

// A panel filled with the current profile's main colour, or its secondary colour when told so
// (or, when light-sensitive, whenever the colour set is light). It paints when made and again at
// every "themeChangedNotification", reading the colours afresh each time.
class BackgroundView : public platform::ui::View {
public:
    BackgroundView();
    explicit BackgroundView(const QRectF& frame);
    ~BackgroundView() override;

    bool isSecondaryColor() const { return isSecondaryColor_; }
    void setIsSecondaryColor(bool on) { isSecondaryColor_ = on; }
    bool isLightColorSensitive() const { return isLightColorSensitive_; }
    void setIsLightColorSensitive(bool on) { isLightColorSensitive_ = on; }

    // Follows "themeChangedNotification" (once, however often it is called).
    void addObserver();
    // Switch and repaint.
    void setSecondaryColor();
    void unsetSecondaryColor();
    void setLightColorSensitive();

    void setBackgroundColorFromTheme();
    void themeChangedNotification(const platform::Notification& notification);

private:
    bool isSecondaryColor_ = false;
    bool isLightColorSensitive_ = false;
};
