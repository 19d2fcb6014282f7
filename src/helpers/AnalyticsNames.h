/*
 * Holds the fixed strings sent to usage analytics. Each is an inline const QString, so every
 * translation unit that includes the header shares one object per name. The values are the
 * reported text itself: editing one changes what is sent. Two constants with the same text cannot
 * be told apart once reported. Screen names come first, categories reuse them, and actions and
 * labels follow.
 */
#pragma once

#include <QString>

// The names the app reports to usage analytics (ZULGoogleAnalyticsLogger): screen names,
// event categories, actions and fixed labels. Callers pass them as they stand; labels made of
// parts come from the label builders of CommonTools.

// Screen names (logTag). Each is also the event category of its screen.
inline const QString kGAScreenFrontpage = QStringLiteral("Frontpage");
// Plural, and reported the same way through its category copy below.
inline const QString kGAScreenProfiles = QStringLiteral("Profiles");
// Shares its text with kGAActionHappyBirthday. This screen and the next one have no kGACategory
// copy below.
inline const QString kGAScreenHappyBirthday = QStringLiteral("Happy Birthday");
// One word with a lower-case n, unlike the spaced names around it; it must stay exactly so to
// match what was already reported.
inline const QString kGAScreenBirthdayNotification = QStringLiteral("Birthdaynotification");
inline const QString kGAScreenMyPage = QStringLiteral("My page");
inline const QString kGAScreenProgramInfo = QStringLiteral("Program Info");
inline const QString kGAScreenSearch = QStringLiteral("Search");
inline const QString kGAScreenSettings = QStringLiteral("Settings");
inline const QString kGAScreenPlayer = QStringLiteral("Player");
// Hyphenated, and its category copy below reports it the same way.
inline const QString kGAScreenLiveTV = QStringLiteral("Live-TV");

// Event categories.
inline const QString kGACategoryFrontpage = kGAScreenFrontpage;
// Copies of the screen constants defined above in this header. They are therefore initialized
// first, and each category equals its screen's text.
inline const QString kGACategoryProfiles = kGAScreenProfiles;
inline const QString kGACategoryMyPage = kGAScreenMyPage;
inline const QString kGACategoryProgramInfo = kGAScreenProgramInfo;
inline const QString kGACategorySearch = kGAScreenSearch;
inline const QString kGACategorySettings = kGAScreenSettings;
inline const QString kGACategoryPlayer = kGAScreenPlayer;
inline const QString kGACategoryLiveTV = kGAScreenLiveTV;

// Event actions. Two names share "Show info page": the second is used for taps on the rows of
// recommended programmes.
inline const QString kGAActionPlayProgress = QStringLiteral("Play progress");
inline const QString kGAActionShowInfoPage = QStringLiteral("Show info page");
inline const QString kGAActionShowInfoPageRecommended = QStringLiteral("Show info page");
inline const QString kGAActionChooseAlsoWatch = QStringLiteral("Choose also watch");
inline const QString kGAActionSetImage = QStringLiteral("Set image");
// Reported with the '@' as written; this header substitutes nothing into it, and the same holds
// for the section action below.
inline const QString kGAActionContentSourceTenth = QStringLiteral("Content source@tenth");
inline const QString kGAActionClickMyPageIcon = QStringLiteral("Click my page icon");
inline const QString kGAActionClickSearchIcon = QStringLiteral("Click search icon");
inline const QString kGAActionClickRegisterProfileTile = QStringLiteral("Click register profile tile");
inline const QString kGAActionStartTime = QStringLiteral("Start time");
inline const QString kGAActionSubtitles = QStringLiteral("Subtitles");
// Capital P, unlike kGAActionAirplaySupport; the two are different strings.
inline const QString kGAActionAirPlay = QStringLiteral("AirPlay");
inline const QString kGAActionProgramPlayed = QStringLiteral("Program played");
inline const QString kGAActionNext = QStringLiteral("Next");
inline const QString kGAActionPrevious = QStringLiteral("Previous");
inline const QString kGAActionPlayAutoplayForce = QStringLiteral("Play autoplay force");
inline const QString kGAActionPlayAutoplay = QStringLiteral("Play autoplay");
inline const QString kGAActionAutoplayStop = QStringLiteral("Autoplay stop");
inline const QString kGAActionPlayEpisode = QStringLiteral("Play episode");
inline const QString kGAActionPlayMain = QStringLiteral("Play main");
inline const QString kGAActionExpandSeason = QStringLiteral("Expand season");
inline const QString kGAActionScrubbedToLive = QStringLiteral("Scrubbed to live");
inline const QString kGAActionChooseQuality = QStringLiteral("Choose quality");
inline const QString kGAActionChooseParentControl = QStringLiteral("Choose parent control");
inline const QString kGAActionEditUser = QStringLiteral("Edit user");
inline const QString kGAActionAddProfile = QStringLiteral("Add profile");
inline const QString kGAActionProfileCreated = QStringLiteral("Profile created");
inline const QString kGAActionVoiceOverActivated = QStringLiteral("VoiceOver activated");
inline const QString kGAActionAirplaySupport = QStringLiteral("Airplay support");
inline const QString kGAActionAnimationSupport = QStringLiteral("Animation support");
inline const QString kGAActionClickAutocompleteSuggestion = QStringLiteral("Click autocomplete suggestion");
inline const QString kGAActionClickLastSearch = QStringLiteral("Click last search");
inline const QString kGAActionClickAlphabetLetter = QStringLiteral("Click alphabet letter");
inline const QString kGAActionClickProgramFromAlphabetLetter = QStringLiteral("Click program from alphabet letter");
inline const QString kGAActionSelectQuery = QStringLiteral("Select query");
inline const QString kGAActionSearchRequest = QStringLiteral("Search request");
inline const QString kGAActionNoResult = QStringLiteral("No result");
// Not the same text as kGALabelLastSeen, which is lower-case and one word;
// kGAActionShowInfoPageNewEpisode and kGALabelNewEpisode differ the same way.
inline const QString kGAActionShowInfoPageLastSeen = QStringLiteral("Show info page last seen");
inline const QString kGAActionChangePhoto = QStringLiteral("Change photo");
inline const QString kGAActionPhotoChanged = QStringLiteral("Photo changed");
inline const QString kGAActionPhotoChangedAllTime = QStringLiteral("Photo changed all time");
inline const QString kGAActionChangeTheme = QStringLiteral("Change theme");
inline const QString kGAActionThemeChanged = QStringLiteral("Theme changed");
inline const QString kGAActionThemeChangedAllTime = QStringLiteral("Theme changed all time");
inline const QString kGAActionThemeSelected = QStringLiteral("Theme selected");
inline const QString kGAActionSwitchProfile = QStringLiteral("Switch profile");
inline const QString kGAActionContentSectionPosition = QStringLiteral("Content section@position");
inline const QString kGAActionChooseSettings = QStringLiteral("Choose settings");
inline const QString kGAActionShowInfoPageNewEpisode = QStringLiteral("Show info page new episode");
inline const QString kGAActionStartup = QStringLiteral("Startup");
inline const QString kGAActionSelectProfile = QStringLiteral("Select profile");
inline const QString kGAActionHappyBirthday = QStringLiteral("Happy Birthday");

// Fixed event labels.
inline const QString kGALabelFromStart = QStringLiteral("FromStart");
// Label styles are mixed, some one camel-cased word and others spaced phrases, and each is sent
// exactly as written.
inline const QString kGALabelFromTime = QStringLiteral("FromTime");
inline const QString kGALabelStarted = QStringLiteral("Started");
inline const QString kGALabelHalfway = QStringLiteral("Halfway");
inline const QString kGALabelCompleted = QStringLiteral("Completed");
inline const QString kGALabelOn = QStringLiteral("On");
inline const QString kGALabelOff = QStringLiteral("Off");
inline const QString kGALabelNoProfile = QStringLiteral("No profile");
inline const QString kGALabelOneProfile = QStringLiteral("One profile");
inline const QString kGALabelMoreProfiles = QStringLiteral("More profiles");
inline const QString kGALabelTouch = QStringLiteral("Touch");
inline const QString kGALabelSuccess = QStringLiteral("Success");
// One camel-cased word, unlike the spaced labels around it.
inline const QString kGALabelLongPressSuccess = QStringLiteral("LongPressSuccess");
inline const QString kGALabelCancel = QStringLiteral("Cancel");
inline const QString kGALabelFromCamera = QStringLiteral("From camera");
inline const QString kGALabelFromAlbum = QStringLiteral("From album");
// Lower-case and unspaced, unlike the capitalised labels around it, so any matching text elsewhere
// must use the same case.
inline const QString kGALabelLastSeen = QStringLiteral("lastseen");
inline const QString kGALabelNewEpisode = QStringLiteral("newepisode");
inline const QString kGALabelPicture = QStringLiteral("Picture");
inline const QString kGALabelName = QStringLiteral("Name");
inline const QString kGALabelBirthday = QStringLiteral("Birthday");
inline const QString kGALabelDelete = QStringLiteral("Delete");
// The only label in camel case that starts with a lower-case letter.
inline const QString kGALabelEndOfPrograms = QStringLiteral("endOfPrograms");
