#pragma once

#include "platform/net/HttpError.h"

#include <QUrl>

namespace platform::media {

// Errors of the media layer have the shape of every other error in the platform layer (domain,
// code, user info with "description" and "url"). A stream that cannot be fetched keeps the HTTP
// client's error as it came (domain "platform.net.http").
using Error = platform::net::Error;

inline constexpr const char* mediaErrorDomain = "platform.media";

enum MediaErrorCode : int {
    NoMediaError = 0,
    LoadingCancelled = -11001,   // the load was cancelled before it finished
    NotAStream = -11002,         // the answer is not a playlist or media the backends can play
    PlaybackFailed = -11003,     // the backend could not open or decode the stream
    StreamInterrupted = -11004,  // playback stopped before the end (network lost, damaged segment)
    TimedOut = -11005,           // the stream did not become ready in time
};

// An error of the media domain about `url`.
Error mediaError(MediaErrorCode code, const QUrl& url, const QString& description);

} // namespace platform::media
