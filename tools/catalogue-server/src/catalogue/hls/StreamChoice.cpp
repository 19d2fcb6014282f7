/*
 * Maps a media id and part to a stream folder name after checking that the catalogue knows the id
 * and the part. The checks run in a fixed order: channel first, then the birthday song, then
 * multi-part programmes, then every other programme.
 */
#include "catalogue/hls/StreamChoice.h"

#include "catalogue/demo/Channels.h"
#include "catalogue/demo/MediaElements.h"
#include "catalogue/hls/StreamFolder.h"

namespace catalogue::hls {

std::optional<QString> streamForMedia(const demo::DemoCatalogue& catalogue, const QString& mediaId, int part)
{
    const auto parts = demo::mediaPartCount(catalogue, mediaId);
    if (!parts || part < 0 || part >= *parts)
        return std::nullopt;
    if (demo::findChannel(mediaId))
        return QString::fromLatin1(liveStream);
    if (mediaId == QLatin1String(demo::birthdaySongMediaId))
        return QString::fromLatin1(birthdayStream);
    // Parts alternate: parts 0 and 2 play the first stream, part 1 plays the second.
    if (*parts > 1)
        return QString::fromLatin1(part % 2 == 0 ? firstPartStream : secondPartStream);
    return QString::fromLatin1(onDemandStream);
}

}  // namespace catalogue::hls
