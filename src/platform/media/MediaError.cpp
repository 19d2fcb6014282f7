/*
 * Media-domain errors keep the HTTP error's shape; only the domain is replaced.
 */
#include "platform/media/MediaError.h"

namespace platform::media {

Error mediaError(MediaErrorCode code, const QUrl& url, const QString& description)
{
    Error error = Error::http(code, url, description);
    error.domain = mediaErrorDomain;
    return error;
}

} // namespace platform::media
