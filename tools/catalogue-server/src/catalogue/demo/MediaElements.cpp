/*
 * Answers media-element requests and the part questions the stream routes ask. An id is looked up
 * first among the channels, then against the birthday song's id, then in the catalogue. Asset URLs
 * come from masterPlaylistPath, made absolute by the RenderContext, so elements and playlist
 * routes share one part numbering. A refused element still carries its id, title and isLive, with
 * an empty asset list and a reason, whereas an unknown id gets no answer at all.
 */
#include "catalogue/demo/MediaElements.h"

#include "catalogue/demo/Channels.h"
#include "catalogue/demo/DemoJson.h"

#include <QJsonArray>
#include <QUrl>

namespace catalogue::demo {

namespace {

// 95,000 ms is one minute 35 seconds; the element and mediaPartDurationMs both report this figure,
// so they agree on the song's length.
constexpr qint64 birthdaySongMs = 95'000;
// 3 × 60 × 60 = 10,800 seconds, the three hours each channel's stream advertises as
// "liveBufferSeconds".
constexpr int liveWindowSeconds = 3 * 60 * 60;

QJsonObject asset(const QString& mediaId, int part, const RenderContext& context)
{
    return {{"part", part}, {"url", context.url(masterPlaylistPath(mediaId, part))}, {"format", "HLS"}};
}

// The element is taken by value, so the caller's object is left unchanged. An empty "mediaAssets"
// array is still written, so a refused answer has the same key as a playable one.
QJsonObject refusal(QJsonObject element, const char* messageType, const char* message)
{
    element.insert("mediaAssets", QJsonArray{});
    element.insert("messageType", messageType);
    element.insert("message", message);
    return element;
}

QJsonObject liveElement(const ChannelInfo& channel, bool viewerInNorway, const RenderContext& context)
{
    const QString id = QString::fromLatin1(channel.channelId);
    QJsonObject element{{"mediaId", id}, {"title", QString::fromLatin1(channel.title)}, {"isLive", true}};
    // A channel is refused abroad before anything else, and there is no rights window to check:
    // channels count as geo-blocked in every case.
    if (!viewerInNorway)
        return refusal(element, "Geoblocked", "Kanalen kan bare ses i Norge.");
    QJsonObject stream = asset(id, 0, context);
    stream.insert("liveBufferSeconds", liveWindowSeconds);
    element.insert("mediaAssets", QJsonArray{stream});
    element.insert("scoresStatistics", QJsonObject{{"springStreamStream", id + "/direkte"}});
    element.insert("mediaAnalytics", QJsonObject{{"show", QString::fromLatin1(channel.title)},
                                                 {"title", QString::fromLatin1(channel.title) + " direkte"},
                                                 {"category", "direkte"},
                                                 {"device", "app"},
                                                 {"playerId", "pobbo"},
                                                 {"deliveryType", "L"}});
    element.insert("akamaiBeacon", context.url("qos/config"));
    return element;
}

QJsonObject onDemandElement(const DemoCatalogue& catalogue, const DemoProgram& program, bool viewerInNorway,
                            const RenderContext& context)
{
    QJsonObject element{{"mediaId", program.mediaId},
                        {"title", program.title},
                        {"isLive", false},
                        {"duration", double(program.durationMs())}};
    // Availability is checked before geo-blocking, so a programme outside its window that is asked
    // for from abroad reports "NotAvailable", not "Geoblocked".
    if (!program.isAvailableAt(context.nowMs))
        return refusal(element, "NotAvailable", "Programmet er ikke tilgjengelig nå.");
    if (program.rights.geoblocked && !viewerInNorway)
        return refusal(element, "Geoblocked", "Programmet kan bare ses i Norge.");
    QJsonArray assets;
    // There is one asset for each entry of partDurationsMs, numbered from 0. mediaPartCount
    // returns the same size, so the part numbers in the URLs match the parts the server counts.
    for (int part = 0; part < program.partDurationsMs.size(); ++part) {
        QJsonObject stream = asset(program.mediaId, part, context);
        stream.insert("duration", double(program.partDurationsMs[part]));
        assets.append(stream);
    }
    element.insert("mediaAssets", assets);
    // Any measurement other than None gets the stream name and the beacon; only Full adds the
    // analytics dimensions as well.
    if (program.measurement != Measurement::None) {
        element.insert("scoresStatistics", QJsonObject{{"springStreamStream", streamName(program)}});
        element.insert("akamaiBeacon", context.url("qos/config"));
    }
    if (program.measurement == Measurement::Full)
        element.insert("mediaAnalytics", qosDimensions(catalogue, program));
    return element;
}

QJsonObject birthdaySongElement(const RenderContext& context)
{
    QJsonObject stream = asset(birthdaySongMediaId, 0, context);
    stream.insert("duration", double(birthdaySongMs));
    return {{"mediaId", birthdaySongMediaId},
            {"title", "Bursdagssangen"},
            {"isLive", false},
            {"duration", double(birthdaySongMs)},
            {"mediaAssets", QJsonArray{stream}}};
}

}  // namespace

// toPercentEncoding escapes "/" and other reserved characters, so an id stays a single path
// segment: "a/b" part 0 gives "hls/a%2Fb/0/master.m3u8".
QString masterPlaylistPath(const QString& mediaId, int part)
{
    return "hls/" + QString::fromLatin1(QUrl::toPercentEncoding(mediaId)) + '/' + QString::number(part) +
           "/master.m3u8";
}

std::optional<QJsonObject> mediaElementJson(const DemoCatalogue& catalogue, const QString& mediaId,
                                            bool viewerInNorway, const RenderContext& context)
{
    // Channel ids are matched before catalogue ids. A catalogue programme flagged as a live
    // channel is turned away below, so channels are only ever answered through this branch.
    if (const ChannelInfo* channel = findChannel(mediaId))
        return liveElement(*channel, viewerInNorway, context);
    if (mediaId == QLatin1String(birthdaySongMediaId))
        return birthdaySongElement(context);
    const DemoProgram* program = catalogue.findProgramByMediaId(mediaId);
    if (!program || program->isLiveChannel())
        return std::nullopt;
    return onDemandElement(catalogue, *program, viewerInNorway, context);
}

std::optional<int> mediaPartCount(const DemoCatalogue& catalogue, const QString& mediaId)
{
    // Channels and the birthday song always count as one part.
    if (findChannel(mediaId) || mediaId == QLatin1String(birthdaySongMediaId))
        return 1;
    const DemoProgram* program = catalogue.findProgramByMediaId(mediaId);
    if (!program || program->isLiveChannel())
        return std::nullopt;
    return int(program->partDurationsMs.size());
}

std::optional<qint64> mediaPartDurationMs(const DemoCatalogue& catalogue, const QString& mediaId, int part)
{
    // The song has only part 0; any other part number gives nothing.
    if (mediaId == QLatin1String(birthdaySongMediaId))
        return part == 0 ? std::optional<qint64>(birthdaySongMs) : std::nullopt;
    const DemoProgram* program = catalogue.findProgramByMediaId(mediaId);
    if (!program || program->isLiveChannel() || part < 0 || part >= program->partDurationsMs.size())
        return std::nullopt;
    return program->partDurationsMs[part];
}

}  // namespace catalogue::demo
