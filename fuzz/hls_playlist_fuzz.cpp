// libFuzzer entry point for the HLS master-playlist parser: any bytes must give either a
// playlist whose variants all carry a usable URI and bandwidth, or an error text; never a
// crash, an out-of-bounds access, undefined behaviour or a leak.
#include "platform/media/HlsPlaylist.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QUrl playlistUrl(QStringLiteral("https://media.example.test/vod/master.m3u8?b=300-900"));
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));

    QString error;
    const auto playlist = platform::media::parseMasterPlaylist(text, playlistUrl, &error);
    if (!playlist) {
        if (error.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    for (const auto& variant : playlist->variants) {
        if (variant.bandwidth < 0 || variant.averageBandwidth < 0 || !variant.uri.isValid())
            std::abort();
        if (variant.resolution.isValid() && variant.resolution.isEmpty())
            std::abort();
    }
    const auto sorted = playlist->variantsByBandwidth();
    if (sorted.size() != playlist->variants.size())
        std::abort();
    for (qsizetype i = 1; i < sorted.size(); ++i) {
        if (sorted[i - 1].bandwidth > sorted[i].bandwidth)
            std::abort();
    }
    return 0;
}
