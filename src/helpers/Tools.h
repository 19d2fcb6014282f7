#pragma once

#include "helpers/CommonTools.h"
#include "platform/core/MainLoop.h"

#include <QPainterPath>
#include <QVariant>
// Theme, colour sets and age limits
#include <QColor>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class WatchedEpisode; // Theme, colour sets and age limits
class QObject;        // Generic helpers

namespace platform::ui {
class ShapeLayer;  // Generic helpers
class CollectionView;  // Collection views
struct IndexPath;      // Collection views
}

// The app's own shared rules: every operation of CommonTools, with the channel operations
// pinned to the one channel the app shows. Callers address Tools.
class Tools : public CommonTools {
public:
    Tools() = delete;

    // The app shows one channel whatever id it is asked about: index 3, "zulpobbo",
    // "ZUL Pobbo" (a fixed name, not a localized one).
    static int getChannelIndex(const QString& channelId);
    static QString getChannelId(int index);
    static QString getChannelName(int index);

    // Whether a stored watched episode is still available, from the availability window
    // copied into its record (milliseconds since 1970; an invalid QVariant is a missing value,
    // read as 0). Both values negative means always available; otherwise the record is judged
    // like an ordinary programme with that window, so without an "availableFrom" it is not
    // available.
    static bool checkIfWatchedEpisodeIsAvailable(const QVariant& availableFrom, const QVariant& availableTo);

    // The same for a stored record (or a pointer to one) with `availableFrom` and
    // `availableTo`, as accessors or as members, holding a QVariant, a number or an optional
    // number. A null pointer is a record without a window.
    template <typename Episode>
    static bool checkIfWatchedEpisodeIsAvailable(const Episode& episode);

    // ---- Theme, colour sets and age limits (ToolsTheme*.cpp) ----
    // The colour sets and themes are the bundle lists "ColorsPalette" and "ThemesData", read
    // afresh at every call, and the current profile's choice among them. A missing or damaged
    // list reads as none: its colours are then black and the theme lookups answer none. Main
    // thread only (they read the store).

    // A theme: element 0 its id (also the name of its tile picture), 1 the name of its
    // background picture, 2 (optional) the name of the picture of its light-colour layer.
    using ThemeRow = QStringList;
    static constexpr qsizetype themeRowIdIndex = 0;
    static constexpr qsizetype themeRowBackgroundImageIndex = 1;
    static constexpr qsizetype themeRowLightImageIndex = 2;

    // Colour-set id -> colour set ("mainColor", "secondaryColor", "isLight", "colorName",
    // "phoneOrder", "padOrder"); none when the list is missing or not a dictionary.
    static std::optional<QVariantMap> getAllColorSets();
    // The theme rows in the list's order (the first is the default theme); rows that are not a
    // list of texts with an id are left out. None when the list is missing or not an array.
    static std::optional<QList<ThemeRow>> getAllThemes();
    // The current profile's colour set, "colorset-1" when it has none or there is no profile.
    static QString currentSelectedColorId();
    // The current profile's theme (kept even when the list no longer has it), else the first
    // row's id; none when neither exists.
    static std::optional<QString> currentSelectedThemeId();
    // The first row with that id, else the first row; none without rows.
    static std::optional<ThemeRow> currentSelectedThemeInfo();
    // The row "theme_birthday".
    static std::optional<ThemeRow> getBirthdayTheme();
    // Colours of the current colour set; black when the set or the value is missing.
    static QColor getThemeMainColor();
    static QColor getThemeSecondaryColor();
    // The same of "colorset-1", whatever the profile.
    static QColor getDefaultMainColor();
    static QColor getDefaultSecondaryColor();
    // "isLight" of the current colour set; false when missing.
    static bool isTheSelectedColorLight();
    // Six hexadecimal digits, optionally after "0x" (any case), blanks and line ends around
    // them allowed; anything else, "#ff8800" included, and none are black.
    static QColor colorWithHexString(const std::optional<QString>& hex);
    // Red, green and blue each 0.1 lower (not below 0), alpha kept; clear for an invalid colour.
    static QColor getDarkerColor(const QColor& color);
    // Each 0.1 higher (bounded below by 0 only); kept for symmetry, nothing uses it.
    static QColor getLighterColor(const QColor& color);

    // The age limits a profile can have: their texts and their values (0, 6, 9), index by index.
    static QStringList getAgeLimitArray();
    static QList<int> getAgeLimitValuesArray();
    // The current profile's limit; 0 (nothing hidden) when unset or without a profile.
    static int getCurrentUserProgramsBlockedAge();
    // A programme's "legalAge" as a number: -1 for none, empty or "A" (all ages); otherwise the
    // number the text begins with, 0 when it does not begin with one.
    static int getProgramAgeRate(const std::optional<QString>& rating);
    // Whether the current profile's limit hides a programme of this rating.
    static bool shouldBlockProgramFromUser(const std::optional<QString>& rating);

    // The birthday pickers: "1" to "31" and "januar" to "desember"; a profile stores the indexes.
    static QStringList getDaysArray();
    static QStringList getMonthsArray();
    // The day index to use instead when the zero-based day and month make no date (29 February
    // is allowed), or -1 when the date is valid.
    static int validateBirthdayWithDayIndex(int dayIndex, int monthIndex);

    // The newest watched episode of the series in the current profile's list; none for none or
    // empty text.
    static std::shared_ptr<WatchedEpisode> isSeriesInWatchedList(const std::optional<QString>& seriesId);
    // The fully-watched rule for a duration in milliseconds and a watched time in seconds, both
    // truncated to whole seconds.
    static bool isProgramFullyWatched(float duration, float watchedTime);
    // ---- end of theme, colour sets and age limits ----

    // ---- Generic helpers: crash reports, images, layers, screen, timing ----

    // Crash reports (ToolsCrashReport.cpp): straight through to the crash reporter; nothing is
    // buffered or filtered here, so callers must never pass secrets or personal data.
    // Every breadcrumb of the app reads "+[Tools logCrashlytics:] line 455 $ <message>".
    static constexpr const char* crashlyticsLogFunction = "+[Tools logCrashlytics:]";
    static constexpr int crashlyticsLogLine = 455;
    static void logCrashlytics(const QString& message);
    // Custom keys; each holds the last value set.
    static void logCrashlyticsObject(const QVariant& object, const QString& key);
    static void logCrashlyticsBool(bool value, const QString& key);
    static void logCrashlyticsInt(std::int32_t value, const QString& key);

    // Images (ToolsImages.cpp). An image's scale is its device pixel ratio.
    // A 1 x 1 pixel image of the colour.
    static QImage imageWithColor(const QColor& color);
    // The same steps as the CommonTools operation; callers use this one.
    static QImage imageByScalingAndCroppingForSize(const QSizeF& targetSize, const QImage& sourceImage);
    // The current profile's photo cut to its central 1/zoomFactor part (factor 1.5 for the
    // round my-page button). A factor of 0 or less gives the whole photo unzoomed; no profile
    // or no readable photo gives a null image.
    static QImage getZoomedProfileImage(float zoomFactor);
    // The central 1/zoomFactor part of `photo` at the device's scale; the photo itself for a
    // factor of 0 or less. Null when the result would be larger than an image can be.
    static QImage zoomedImage(const QImage& photo, float zoomFactor);
    // A picture of the view and its subviews at the device's scale, on a clear background. Views
    // carry no opaque flag, so the picture always keeps its transparency.
    static QImage imageFromView(const std::shared_ptr<platform::ui::View>& view);

    // Layers (ToolsLayers.cpp). A null view is ignored.
    // Makes the view a circle: border of `borderWidth` (its colour set only when the width is
    // above 0), corner radius half the frame's width, clipped, rasterized at the screen's scale.
    static void makeRoundedView(const std::shared_ptr<platform::ui::View>& view, int borderWidth,
                                const QColor& borderColor);
    // White 1-point border, 5-point corners, clipped, rasterized at the screen's scale.
    static void makeRoundedEdgeButtonWithBorderFromButton(const std::shared_ptr<platform::ui::View>& button);
    // Adds a named shape layer on top of the view's layer that strokes a progress arc: from 12
    // o'clock clockwise through `progress` (clamped to 0..1) of the circle around `arcCenter`
    // (view coordinates), `lineWidth` x 2 wide, not filled. Callers find and remove it by its
    // name. Returns the layer (null for a null view).
    static std::shared_ptr<platform::ui::ShapeLayer> addRoundedLayer(const std::shared_ptr<platform::ui::View>& view,
                                                                     const QPointF& arcCenter, double radius,
                                                                     double progress, double lineWidth,
                                                                     const QColor& color, const QString& name);
    // The arc's start and end angles in radians (0 along +x, growing clockwise on screen):
    // -pi/2 and (progress x 360 - 90) degrees, the progress clamped to 0..1.
    static std::pair<double, double> progressArcAngles(double progress);
    // The arc's path; empty (nothing to stroke) for no progress.
    static QPainterPath progressArcPath(const QPointF& arcCenter, double radius, double progress);

    // Screen (ToolsScreen.cpp): the main screen's size with the longer side as width,
    // whatever the orientation.
    static QSizeF screenSizeOrientationIndependent();

    // Timing (ToolsTiming.cpp): runs `callback` once on the main thread after `totalSeconds`
    // (on the main loop's clock); a negative delay counts as none. With an `owner`, the call is
    // dropped when the owner is gone by then, so a screen's delayed step never runs on a closed
    // screen; the owner is a shared pointer (held weakly here) or a QObject, and a null QObject
    // schedules nothing. The handle may cancel the call; dropping it does not.
    static platform::DelayedCall delayCallback(std::function<void()> callback, double totalSeconds);
    static platform::DelayedCall delayCallback(std::function<void()> callback, double totalSeconds,
                                               std::weak_ptr<const void> owner);
    static platform::DelayedCall delayCallback(std::function<void()> callback, double totalSeconds,
                                               const QObject* owner);

    // Values (ToolsValues.cpp): "m:s" or "h:m:s" in seconds, each part read as its leading
    // whole number; 0 for any other number of parts.
    static int secondsForTimeString(const QString& timeString);

    // Collection views (ToolsCollectionViews.cpp): whether the item's frame, as the collection
    // view shows it now, lies wholly inside the collection view's frame (an edge on the edge
    // counts). False for a null collection view or an item the layout does not place.
    static bool isCellAtIndexPathFullyVisibleInCollectionView(
        const std::shared_ptr<platform::ui::CollectionView>& collectionView, const platform::ui::IndexPath& indexPath);
    // ---- end of generic helpers ----

private:
    template <typename T>
    static QVariant toVariant(const T& value)
    {
        if constexpr (std::is_same_v<T, QVariant>)
            return value;
        else if constexpr (requires { value.has_value(); *value; })
            return value.has_value() ? toVariant(*value) : QVariant();
        else
            return QVariant::fromValue(value);
    }
};

template <typename Episode>
bool Tools::checkIfWatchedEpisodeIsAvailable(const Episode& episode)
{
    if constexpr (requires { episode.get(); } || std::is_pointer_v<Episode>) {
        if (!episode)
            return checkIfWatchedEpisodeIsAvailable(QVariant(), QVariant());
        return checkIfWatchedEpisodeIsAvailable(*episode);
    } else if constexpr (requires { episode.availableFrom(); episode.availableTo(); }) {
        return checkIfWatchedEpisodeIsAvailable(toVariant(episode.availableFrom()), toVariant(episode.availableTo()));
    } else {
        return checkIfWatchedEpisodeIsAvailable(toVariant(episode.availableFrom), toVariant(episode.availableTo));
    }
}
