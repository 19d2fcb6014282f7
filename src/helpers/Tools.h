#pragma once

#include "helpers/CommonTools.h"

#include <QVariant>

#include <memory>
#include <optional>
#include <type_traits>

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
