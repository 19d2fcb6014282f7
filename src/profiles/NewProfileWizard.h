#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>

class CustomButton;
namespace platform::ui {
class Screen;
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

} // namespace NewProfileWizard
