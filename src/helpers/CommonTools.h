#pragma once

#include "model/Program.h"
#include "platform/ui/text/AttributedText.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QJsonValue>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

namespace platform::ui {
class Button;
class Image;
class Label;
class View;
class GradientLayer;  // scroll and mask helpers
class ScrollView;     // scroll and mask helpers
}

// Shared rules and text helpers as class operations without state. Callers normally go
// through Tools, which inherits all of them and pins the channel operations to the app's one
// channel. "Now" is always the main loop's clock at the moment of the call; times in
// milliseconds become dates by dividing by 1000 as floating point.
class CommonTools {
public:
    CommonTools() = delete;

    // ---- Availability (CommonToolsAvailability.cpp) ----

    // Whether the programme's rights are limited to Norway: never without usage rights;
    // always for the live channel and event broadcasts; else the rights' "geoblocked" flag.
    // Callers hide such a programme while the device is outside Norway.
    static bool isGeoblocked(const Program& program);
    // Whether the programme can be played now: always for "live", inside the window for
    // "event", else when it has started ("availableFrom" present, not 0, not in the future)
    // and has not expired.
    static bool isProgramAvailable(const Program& program);
    // For an event broadcast: whether now lies strictly inside its whole-second window.
    static bool isEventProgramInLiveBuffer(const Program& program);
    // Whether "availableTo" (present and not 0) lies strictly before now.
    static bool isProgramExpired(const Program& program);
    // The availability text of the player: the first day of a coming programme, "rights
    // expired", "always available" or the time left. With `useDaysLimit` more than four days
    // left already reads as "always available".
    static QString getAvailabilityText(const Program& program, bool useDaysLimit);
    // An ordinary programme without a media address whose "availableFrom" lies in the future.
    static bool isProgramNotAvailableYet(const Program& program);
    static bool isProgramSeries(const Program& program);
    // Rated for all: no rating, an empty one, or "A" in any case.
    static bool isProgramRatedA(const QString& legalAge);

    // ---- Programme guide and live buffer (CommonToolsSchedule.cpp) ----

    // The answer of the live-buffer operations when they have no value.
    static constexpr std::int32_t noValueInLiveBuffer = std::numeric_limits<std::int32_t>::max();

    // Length in whole minutes, rounded up; a programme without a duration spans from its
    // planned start to the end of its last guide entry.
    static std::int64_t getProgramDurationInMinutes(const Program& program);
    // That length rounded up to a multiple of 5 minutes, in milliseconds.
    static std::int64_t getRoundedProgramDuration(const Program& program);

    // The three states of a programme in the guide; exactly one holds at any moment. The end
    // is the following programme's planned start, or without one the planned start plus the
    // rounded length.
    static bool isProgramEnded(const Program& program, const Program* nextProgram = nullptr);
    static bool isProgramNow(const Program& program, const Program* nextProgram = nullptr);
    static bool isProgramLater(const Program& program, const Program* nextProgram = nullptr);
    // The guide test of a channel: "event_alle" ignores the following programme.
    static bool isProgramNow(const Program& program, const Program* nextProgram, const QString& channelId);

    // Seconds from the start of the three-hour live buffer to the programme's actual start,
    // or noValueInLiveBuffer when there is no programme or the start is outside the buffer.
    static std::int32_t secondsPassedThreeHoursToNow(const Program* program);
    // Seconds from the start of the live buffer to the programme's actual end, or
    // noValueInLiveBuffer when there is no programme or the end is not inside the buffer.
    static std::int32_t secondsRemainingInLiveBuffer(const Program* program);

    // The time in Norwegian time ("Europe/Oslo", locale "no_NO") with a date pattern such as
    // "HH:mm". A value that is not a number reads as 0.
    static QString getLocalFormatedTimeFromTimeInMS(double timeInMS, const QString& format);
    static QString getLocalFormatedTimeFromTimeInMS(const QJsonValue& timeInMS, const QString& format);
    static QString getLocalFormatedTimeFromDate(const QDateTime& date, const QString& format);

    // Whether the channel is on air now by its fixed hours: strictly between 06:30 and 19:30
    // of today in the device's time zone.
    static bool isPobboBroadcasting();

    // ---- Ids and channels (CommonToolsIdentity.cpp) ----

    // Four letters and eight digits.
    static bool isStringAProgramId(const QString& text);
    // One letter and four or five digits.
    static bool isStringAnEventBroadcast(const QString& text);

    // The channel table: 0 "zul1", 1 "zul2", 2 "zul3", 3 "zulpobbo", 4 "event_alle".
    // The index of the id, -1 when unknown.
    static int getChannelIndex(const QString& channelId);
    // The id of channel 0 to 3; empty otherwise.
    static QString getChannelId(int index);
    // The localized display name of channel 0 to 3; empty otherwise.
    static QString getChannelName(int index);

    // ---- Parental PIN, not used at present (CommonToolsParentalControl.cpp) ----
    // The user defaults hold "parentalControlSetting" (0 off, 1 up to 15 years, 2 up to 18
    // years) and "parentalControlPinCode" (the salted hash of the PIN); the salt is the setting
    // "pinHashSalt".

    static bool isParentalControlEnabled();
    // "15" is locked at setting 1, "18" at any setting above 0; other ratings never.
    static bool isParentalControlEnabledForProgram(const Program& program);
    // "15" for 1, "18" for any other value above 0, else "Off".
    static QString stringForParentalControlInt(qint64 value);
    // The digest of the text followed by the salt.
    static QString saltAndHashString(const QString& text);
    // Whether the PIN's salted hash equals the stored one.
    static bool validateInputForTextHash(qint64 pin);
    // SHA-256 of the text's UTF-8 bytes as 64 lower-case hexadecimal digits.
    static QString computeSHA256DigestForString(const QString& text);

    // ---- Analytics labels (CommonToolsLabels.cpp) ----
    // A missing text part is written as empty text.

    static QString makeLogLabelSource(const QString& source, const QString& size, qint64 tenth, qint64 maxTenth);
    static QString makeLogLabelTenth(qint64 tenth, qint64 maxTenth);
    static QString makeLogLabelSeriesId(const QString& seriesId);
    static QString makeLogLabelFromProgram(const Program& fromProgram, const Program& toProgram);
    static QString makeLogLabelSeriesId(const QString& seriesId, const QString& programId, const QString& programTitle);
    static QString makeLogLabelProgramId(const QString& programId, const QString& programTitle);
    static QString makeLogLabelColorId(const QString& colorId, const QString& themeId);
    static QString makeLogLabelNumberOfProfilesConstant(const QString& constant, qint64 numberOfProfiles);
    static QString makeLogLabelSectionName(const QString& sectionName, qint64 positionNumber);
    static QString makeLogLabelClickSuggestionSearch(const QString& suggestionTitle, const QString& query);
    // 0 "Automatic", 1 "Low", 2 "High", empty for anything else.
    static QString makeLogLabelSelectedQuality(int quality);
    // "edited: " and the given parts joined with ";".
    static QString makeLogLabelPicture(const std::optional<QString>& picture, const std::optional<QString>& name,
                                       const std::optional<QString>& birthday,
                                       const std::optional<QString>& deleted);
    static QString makeLogLabelAutoplayStopStatus(const QString& status);

    // Label forms no screen uses at present.
    static QString makeLogLabelTenth(qint64 tenth);
    static QString makeLogLabelChapterNumber(qint64 chapterNumber);
    static QString makeLogLabelDaysFromNow(qint64 days);
    static QString makeLogLabelQuality(qint64 quality);
    static QString makeLogLabelCategoryDisplayName(const QString& name);
    static QString makeLogLabelSortingDisplayName(const QString& name);
    static QString makeLogLabelChannelId(const QString& channelId);
    static QString makeLogLabelAge(const QString& age);
    static QString makeLogLabelMenuItemTitle(const QString& title);
    static QString makeLogLabelSource(const QString& source, const QString& size);
    static QString makeLogLabelChannelId(const QString& channelId, const QString& source);
    static QString makeLogLabelProgramId(const QString& programId, const QString& programTitle,
                                         const QString& channelDisplayName);
    static QString makeLogLabelQuery(const QString& query, const QString& seriesId, const QString& programId,
                                     const QString& title);
    // "id: <PROGRAM ID> title: <title>", empty when either is missing.
    static QString getGAIdAndTitle(const Program& program);

    // ---- Texts (CommonToolsTexts.cpp) ----

    // "Episode <text>" for an episode number (digits, possibly with ":", or nothing); any
    // other text, such as a date, unchanged.
    static QString formatEpisodeNumber(const QString& episodeNumberOrDate);

    // The text in the named bundle font (platform::ui::Fonts) at `size` points and in `color`,
    // with the shadow when one is given. Meant for texts with figures in them; old-style figures
    // cannot be asked of the fonts here, so the figures keep the font's own form.
    static platform::ui::AttributedText makeAttributedStringWithText(const QString& text, const QString& fontName,
                                                                     double size, const QColor& color);
    static platform::ui::AttributedText makeAttributedStringWithText(
        const QString& text, const QString& fontName, double size, const QColor& color,
        const std::optional<platform::ui::TextShadow>& shadow);

    // Text helpers no screen uses at present.
    // Percent-escapes in UTF-8, then also "/" "." ":" "," "?" "=" "&".
    static QString urlEncodeString(const QString& text);
    // As urlEncodeString, with the escaped slash escaped once more ("%252F").
    static QString urlEncodeStringWithSpecialHandlingForSlash(const QString& text);
    static QString stringByReplacingLatin1SupplementWithURLEncoding(const QString& text);
    // The first character of the text, an accented Latin-1 capital folded to its base letter
    // (Ä, Å, Æ, Ö and Ø stay).
    static QString stripCombiningMarksFromString(const QString& text);
    // The display name of a catalogue filter.
    static QString stringForFilter(const QString& filter);

    // ---- Images (CommonToolsImages.cpp) ----
    // Images carry their scale as the device pixel ratio: points = pixels / ratio.

    // Aspect fill, then the centre cut to `targetSize` points: the image is scaled by the larger
    // of the two size ratios and centred on the axis where it overflows. The result is
    // `targetSize` pixels at scale 1. A null image or an empty target gives a null image.
    static QImage imageByScalingAndCroppingForSize(const QSizeF& targetSize, const QImage& sourceImage);
    // The image drawn into `size` points at the device's scale (proportions not kept).
    static QImage resizeImageWithImage(const QImage& image, const QSizeF& size);

    // ---- Image cache files (CommonToolsCacheFile.cpp) ----

    // Writes a file of the image cache in one step and marks it as excluded from backup; a
    // file that cannot be marked is deleted again. So the file either exists with the mark or
    // not at all. The path is used as given: escapes in it are never decoded. False when
    // nothing was written (for instance into a folder that does not exist).
    static bool writeCacheData(const QByteArray& data, const QString& filePath);
    // The same for `fileName` directly inside `cacheFolder`; refused (false, nothing written)
    // when the name is not a plain file name, so no name can leave the folder.
    static bool writeCacheData(const QByteArray& data, const QString& cacheFolder, const QString& fileName);
    // The cache's file name of an image: "<id>@<width>.jpeg" from the id's first 22 characters,
    // with the characters that could change a path replaced.
    static QString cacheFileNameForImage(const QString& imageId, qint64 width);

    // ---- Screen geometry and orientation (CommonToolsScreen.cpp) ----

    // Interface orientations as the status bar reports them.
    enum InterfaceOrientation : int {
        OrientationPortrait = 1,
        OrientationPortraitUpsideDown = 2,
        OrientationLandscapeRight = 3,
        OrientationLandscapeLeft = 4,
    };

    // The main screen's size in points in the interface orientation; the app runs in
    // landscape, so the width is the longer side.
    static QSizeF screenSizeOrientationIndependent();
    // The screen's rectangle at (0, 0) with the shorter side as width.
    static QRectF getScreenBoundsFixedToPortraitOrientation();
    // A 16:9 screen: the portrait height over the width lies strictly between 1.76 and 1.78.
    static bool isWideScreen();
    // A screen of at least two pixels per point.
    static bool isDeviceRetina();

    // Stop and restart following the device's orientation (the colour and theme chooser locks
    // while it is shown).
    static void lockOrientation();
    static void unlockOrientation();
    static bool isOrientationLocked();
    // The interface orientation: landscape right unless the interface was turned.
    static InterfaceOrientation getCurrentOrientation();
    static bool isPortraitOrientation();   // 1 or 2
    static bool isLandscapeOrientation();  // 3 or 4

    // ---- Values (CommonToolsValues.cpp) ----

    // Equal, or no further apart than `tolerance`.
    static bool isValue(float value, float almostEqualTo, int tolerance);
    static bool isStringNilOrEmpty(const QString& text);
    // Only the digits 0-9; the empty text counts.
    static bool isStringOnlyDigits(const QString& text);
    // A copy of `array` without any element equal to `object`.
    static QVariantList arrayByRemovingObject(const QVariant& object, const QVariantList& array);
    // "RRGGBB" in upper-case hexadecimal; a null QString for an invalid colour.
    static QString stringFromColor(const QColor& color);

    // ---- View helpers no screen uses at present (CommonToolsViews.cpp) ----
    // A null view is ignored.

    static void removeSubViewsFromView(const std::shared_ptr<platform::ui::View>& view);
    // Fades the view out when `isVisible` is true and in when it is false.
    static void animateShowOrHideView(const std::shared_ptr<platform::ui::View>& view, bool isVisible,
                                      double duration);
    static std::shared_ptr<platform::ui::View> makeOverlayInRect(const QRectF& rect, const QColor& color, double alpha);
    // A border of `size` points in the colour at alpha 0.1, clipped to the bounds.
    static void setFrameBorderOnView(const std::shared_ptr<platform::ui::View>& view, double size, const QColor& color);
    static void setRoundedFrameBorderOnView(const std::shared_ptr<platform::ui::View>& view, double size,
                                            const QColor& color, double radius);
    // Gradient layers added to the view's layer (top to bottom unless stated), sized from
    // the view and the screen.
    static void addRightAndLeftGradientToView(const std::shared_ptr<platform::ui::View>& view);
    static void addBottomGradientToView(const std::shared_ptr<platform::ui::View>& view);
    static void addBottomGradientToView(const std::shared_ptr<platform::ui::View>& view, double height);
    static void addTopGradientToView(const std::shared_ptr<platform::ui::View>& view);
    // Replaces every layer added to the view's layer with one gradient, black at the bottom.
    static void addGradientToView(const std::shared_ptr<platform::ui::View>& view);
    // An 86 x 86 point round button showing `image` (aspect fill) with a white 3-point border,
    // 15 points (30 on a pad) from the bottom-right corner of the screen.
    static std::shared_ptr<platform::ui::Button> setupExternalScreenRemoteButtonWithImage(
        const platform::ui::Image& image);
    // Shrinks the label's font in steps of 2 points from its own size until its text fits the
    // label's width; returns the first size that fits, but at least 14, or 14 when none does
    // (the label keeps the last size tried). 0 for a label without text.
    static double getResizedFontSizeForLabel(const std::shared_ptr<platform::ui::Label>& label);

    // ---- Scroll and mask helpers no screen uses at present (CommonToolsScrolling.cpp,
    // CommonToolsGradientMask.cpp). A null view is ignored. ----

    // Scrolls so that the rectangle's centre (content coordinates) comes to the centre of the
    // scroll view, as far as the content's range allows.
    static void scrollRectToVisibleCenteredOn(const QRectF& visibleRect,
                                              const std::shared_ptr<platform::ui::ScrollView>& scrollView,
                                              bool animated);
    // The mask that fades a view of `viewSize` out at both sides: a horizontal gradient layer at
    // (10, 0, width - 20, height), white at alpha 0, 1, 1, 0 at the locations 0, 0.1, 0.9, 1.
    static std::shared_ptr<platform::ui::GradientLayer> rightAndLeftGradientMask(const QSizeF& viewSize);
    // Masks the view with that gradient, so it fades out at both sides.
    static void addRightAndLeftGradientMaskToView(const std::shared_ptr<platform::ui::View>& view);
    // ---- end of scroll and mask helpers ----
};
