// The now-playing information the desktop shows while a programme plays: built from the
// programme, the engine's position and the programme's picture, and kept up to date on live.
#include "player/ZULPlayer.h"

#include "helpers/Tools.h"
#include "model/Program.h"
#include "network/ImageFetcher.h"
#include "platform/core/Device.h"
#include "platform/media/NowPlayingInfoCenter.h"

using platform::media::NowPlayingArtwork;
using platform::media::NowPlayingInfoCenter;
namespace Key = platform::media::NowPlayingKey;

namespace {

// The artwork is asked for at this many points wide.
constexpr double artworkWidthPoints = 500;

int artworkWidth()
{
    return int(platform::Device::current().scale() * artworkWidthPoints);
}

} // namespace

void ZULPlayer::setupInfoCenter()
{
    if (isLive_)
        setupInfoCenterForLivePlayBack();
    else
        setupInfoCenterForOnDemandPlayBack();
}

// The programme's picture, then the information built from it off the main thread; it is set
// back on the main thread only while the programme is still the one playing and nothing emptied
// the information in the meantime.
void ZULPlayer::fetchNowPlayingArtwork(const std::shared_ptr<Program>& program, NowPlayingBuilder build)
{
    const std::uint64_t generation = nowPlayingGeneration_;
    const auto stillCurrent = [this, program, generation] {
        return program == currentProgram_ && generation == nowPlayingGeneration_;
    };
    ImageFetcher::sharedFetcher().fetchImageWithId(
        program->imageId().value_or(QString()), artworkWidth(), [this, stillCurrent, build](const QImage& image) {
            // A cached picture may answer on the caller's thread: the engine is read on the main one.
            platform::MainLoop::post([this, stillCurrent, build, image] {
                if (!stillCurrent() || image.isNull())
                    return;
                const QVariantMap base = build();
                if (base.isEmpty())
                    return;
                platform::BackgroundQueue::run([stillCurrent, base, image] {
                    QVariantMap info = base;
                    info.insert(Key::artwork, QVariant::fromValue(NowPlayingArtwork(image)));
                    platform::MainLoop::post([stillCurrent, info] {
                        if (stillCurrent())
                            NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(info);
                    });
                });
            });
        });
}

void ZULPlayer::setupInfoCenterForOnDemandPlayBack()
{
    const auto program = currentProgram_;
    if (!program)
        return;
    fetchNowPlayingArtwork(program, [this, program]() -> QVariantMap {
        if (isInvalidDuration() || !program->title())
            return {};
        return {
            {Key::title, *program->title()},
            {Key::playbackDuration, double(currentDuration())},
            {Key::elapsedPlaybackTime, double(currentTime())},
        };
    });
}

void ZULPlayer::setupInfoCenterForLivePlayBack()
{
    const auto program = currentProgram_;
    const QString channelName =
        Tools::getChannelName(Tools::getChannelIndex(program ? program->channelId().value_or(QString()) : QString()));
    if (!program) {
        NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo({{Key::title, channelName}});
        return;
    }
    fetchNowPlayingArtwork(program, [program, channelName]() -> QVariantMap {
        if (!program->imageId() || !program->title())
            return {};
        return {{Key::title, *program->title()}, {Key::artist, channelName}};
    });
}

void ZULPlayer::updateNowPlayingIfNecessary()
{
    if (!isPlaying() && player_ && player_->isExternalPlaybackActive()) {
        invalidateLiveMetadataTimer();
        return;
    }
    if (!isLive_)
        invalidateLiveMetadataTimer();
    if (isLive_ && isExternalPlaybackActive()) {
        if (const auto listener = delegate())
            listener->updateProgramImageForExternalScreens();
    }
    const auto playing = currentPlayingProgram();
    const QVariantMap info = NowPlayingInfoCenter::defaultCenter().nowPlayingInfo();
    // Rebuilt until it carries the programme's title, then only when the programme changes.
    if (!info.isEmpty() && info.contains(Key::title)) {
        const QString shownTitle = info.value(Key::title).toString();
        const QString playingTitle = playing ? playing->title().value_or(QString()) : QString();
        const QString playingId = playing ? playing->programId().value_or(QString()) : QString();
        const QString currentId = currentProgram_ ? currentProgram_->programId().value_or(QString()) : QString();
        if (shownTitle != playingTitle) {
            setupInfoCenter();
        } else if (!playingId.isEmpty() && playingId != currentId) {
            currentProgram_ = playing;
            setupInfoCenter();
        }
        return;
    }
    setupInfoCenter();
}

// Nothing plays any more: the information goes, and pictures still on their way are dropped.
void ZULPlayer::clearNowPlayingInfo()
{
    ++nowPlayingGeneration_;
    NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo({});
}
