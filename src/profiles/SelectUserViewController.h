#pragma once

#include "Views/CommonViewController.h"

// The profile picker, scene "SelectUser" of the storyboard "Main" and the app's first screen.
// For now a plain start screen; the picker's tiles and greetings replace it later.
class SelectUserViewController : public CommonViewController {
public:
    SelectUserViewController();

    // Asks the next picker to select the current profile by itself once its tiles are shown
    // (a birthday notification was opened). Class-wide; the picker clears it when it acts on it.
    static void setShouldLoadBirthdayUserProfile();
    static bool shouldLoadBirthdayUserProfile();
    static void clearShouldLoadBirthdayUserProfile();

protected:
    void viewDidLoad() override;
};
