#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>

class ButtonWithBackground;
class CustomButton;
namespace platform::ui {
class ImageView;
class Label;
class Screen;
class ScreenView;
class View;
}

// Where the new-profile wizard was started, fixed by the name step from its presenter's class
// and handed on unchanged to the last step. Neither: the main screen, for the built-in default
// profile.
struct NewProfileOrigin {
    bool fromSettings = false;
    bool fromSelectUser = false;
    bool isSet() const { return fromSettings || fromSelectUser; }
};

// What the wizard's three steps share.
namespace NewProfileWizard {

// The steps' fixed accent colour (RGB 14, 87, 100).
QColor accentColor();

// The storyboard the step came from (the app's main one for a step made in code).
QString storyboardOf(const platform::ui::Screen& step);

// The end of the wizard, by the step that creates the profile: stores it (colour and theme
// left to the defaults), makes it current when it is the only profile, then either tells the
// starter (picker or settings) with "notificationDoneAddingNewUser" (object: the step) or, when
// started from the main screen, logs "Settings"/"Profile created"/"1" if asked and shows a new
// profile picker over the step, without animation.
void createProfileAndEnd(platform::ui::Screen& step, const QImage& image, const QString& name, int dayBirthday,
                         int monthBirthday, NewProfileOrigin origin, bool logProfileCreated);

// The round exit button of the steps, top right: a white cross on a disc of the accent colour.
std::shared_ptr<CustomButton> makeExitButton(const QRectF& frame);

// A step's root view: the size of the screen, named by the step's scene for the accessibility
// tree.
std::shared_ptr<platform::ui::ScreenView> makeStepRootView(const QString& sceneId);
// The dots that say which step shows, from the bundle picture `imageName`, drawn to fit.
std::shared_ptr<platform::ui::ImageView> makePageIndicator(const QString& imageName);
// The steps' margin at the screen's edges.
double stepMargin();
// A step's header in `bounds`: the exit button top right, and the page indicator (when the step
// has one) centred on the exit button's line.
void layoutHeader(const QRectF& bounds, platform::ui::View& exitButton, platform::ui::View* pageIndicator = nullptr);
// A white, centred text, which every colour behind the steps carries; touches go through it.
std::shared_ptr<platform::ui::Label> makeStepLabel(const QString& text);
// A round button showing the bundle picture `iconName`, spoken as `accessibilityLabel`.
std::shared_ptr<ButtonWithBackground> makeIconButton(const QString& iconName, const QString& accessibilityLabel);

} // namespace NewProfileWizard
