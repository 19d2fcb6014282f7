#pragma once

#include <QString>

// Texts the application delegate shares with the rest of the app: user-defaults keys, the
// birthday notification's user-info keys, analytics session control and measurement ids, the
// in-process notification names, the default colour set and the bundle's font names.

// User defaults.
inline const QString kLastCloseDate = QStringLiteral("kLastCloseDate");
inline const QString kNumberOfPhotoChanges = QStringLiteral("kNumberOfPhotoChanges");
inline const QString kNumberOfThemeChanges = QStringLiteral("kNumberOfThemeChanges");
inline const QString kNumberOfProfileChanges = QStringLiteral("kNumberOfProfileChanges");

// The user info of a birthday notification.
inline const QString kLocalPushIdKey = QStringLiteral("localpushid");
inline const QString kBirthdayPushLocalId = QStringLiteral("birthdayPushLocalId");
inline const QString kBirthdayPushUserNameKey = QStringLiteral("userName");
inline const QString kBirthdayPushDayKey = QStringLiteral("day");
inline const QString kBirthdayPushMonthKey = QStringLiteral("month");

// Analytics session control (the other analytics names are in helpers/AnalyticsNames.h).
inline const QString kGASessionControlField = QStringLiteral("&sc");
inline const QString kGASessionStart = QStringLiteral("start");
inline const QString kGASessionEnd = QStringLiteral("end");

// App-usage measurement.
inline const QString kTNSSiteId = QStringLiteral("zul");
inline const QString kTNSApplicationId = QStringLiteral("ZUL-Pobbo");

// In-process notifications.
// A profile or the profile list changed.
inline const QString kProfileEditedNotification = QStringLiteral("profileEditedNotification");
// The new-profile wizard finished (posted only when a profile picker or settings started it).
inline const QString kNotificationDoneAddingNewUser = QStringLiteral("notificationDoneAddingNewUser");
// A nested programme page closes: the root programme page's presenter dismisses everything.
inline const QString kNotificationBackToOcean = QStringLiteral("notificationBackToOcean");

// The colour set of a profile that chose none, and of the screens no profile colours.
inline const QString kDefaultColorSetId = QStringLiteral("colorset-1");

// The bundle's fonts (platform::ui::Fonts maps them to installed faces).
inline const QString kFontLFTEticaLight = QStringLiteral("LFTEtica-Light");
inline const QString kFontLFTEticaRegular = QStringLiteral("LFTEtica-Regular");
inline const QString kFontLFTEticaSemiBold = QStringLiteral("LFTEtica-SemiBold");
inline const QString kFontLFTEticaBold = QStringLiteral("LFTEtica-Bold");
inline const QString kFontLFTEticaBook = QStringLiteral("LFTEtica-Book");
inline const QString kFontLFTEticaDisplayThin = QStringLiteral("LFTEticaDisplay-Thin");

// Storyboards and scenes.
inline const QString kMainStoryboard = QStringLiteral("Main");
inline const QString kSelectUserScene = QStringLiteral("SelectUser");
inline const QString kOceanScene = QStringLiteral("Ocean");
inline const QString kRegisterNameScene = QStringLiteral("RegisterNameViewController");
inline const QString kCaptureImageScene = QStringLiteral("CaptureImageViewController");
inline const QString kBirthdayControllerScene = QStringLiteral("BirthdayController");
inline const QString kSettingsScene = QStringLiteral("Settings");
inline const QString kColorAndThemeSelectorScene = QStringLiteral("ColorAndThemeSelector");
inline const QString kSelectColorSegue = QStringLiteral("SelectColor");

// Geo-IP check.
inline const QString kNorwegianAddressKey = QStringLiteral("norwegianAddress");

// The crash reports' folder, under the Library folder of the data root.
inline const QString kCrashReportsFolderName = QStringLiteral("Crash Reports");

// Posted when the current profile's colour set or theme changed: every themed view recolours.
inline const QString kThemeChangedNotification = QStringLiteral("themeChangedNotification");
