// The programme page's one-time load: the programme (or the series and then its first available
// episode, or the child's newest watched episode), its seasons, episodes and recommendations,
// the current tile and the background picture.

#include "browse/ProgramInfoViewController.h"

#include "Views/CustomButton.h"
#include "browse/SearchViewController.h"
#include "app/AppDelegate.h"
#include "helpers/CrashReportKeys.h"
#include "helpers/Tools.h"
#include "model/Program.h"
#include "model/ProgramSource.h"
#include "model/Series.h"
#include "network/FetchError.h"
#include "network/ImageFetcher.h"
#include "network/JSONHelper.h"
#include "network/JsonFetcher.h"
#include "network/JsonFetcherURLs.h"
#include "platform/core/Device.h"
#include "platform/core/MainLoop.h"
#include "platform/ui/window/Accessibility.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "store/DataHandler.h"
#include "store/WatchedEpisode.h"

#include <cmath>

using namespace platform::ui;

namespace {

// How the catalogue's numbers and texts compare as ids: a number as its plain decimal form, a
// text as itself; anything else is no id and matches nothing.
std::optional<QString> idString(const QJsonValue& value)
{
    // Examples: the number 12 gives "12", 12.5 gives "12.5", true gives "1", and a text stays as
    // it is.
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double number = value.toDouble();
        // Whole numbers below 1e15 are converted through qint64, so they print without an exponent
        // or decimals.
        if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15)
            return QString::number(static_cast<qint64>(number));
        // Fractions and very large numbers use up to 15 significant digits; 1e20 gives "1e+20".
        return QString::number(number, 'g', 15);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return std::nullopt;
}

bool isInSeason(const QJsonValue& seasonId, const std::optional<QString>& seasonKey)
{
    const std::optional<QString> id = idString(seasonId);
    // Both sides must be ids, so an entry or season without a readable id never matches, not even
    // another one without an id.
    return id && seasonKey && *id == *seasonKey;
}

bool isPlayable(const Program& program)
{
    // A missing availability flag counts as unavailable, and Tools must also accept the programme.
    return program.isAvailable().value_or(false) && Tools::isProgramAvailable(program);
}

QString textBeforeFirstColon(const QString& text)
{
    // "3:Tittel" gives "3"; a text without a colon is returned whole.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    return colon < 0 ? text : text.left(colon);
}

} // namespace

// --- Data look-ups ---------------------------------------------------------------------------

ProgramInfoViewController::ProgramList ProgramInfoViewController::getAllEpisodesInOrder()
{
    // Built once and then returned from the cache; while there are no seasons, or no episodes were
    // found, it is rebuilt on each call.
    if (!allEpisodesInOrder_.isEmpty() || !seasonsArray_)
        return allEpisodesInOrder_;
    for (const ProgramInfoSeason& season : *seasonsArray_) {
        if (const auto episodes = getSeasonEpisodes(season))
            allEpisodesInOrder_.append(*episodes);
    }
    return allEpisodesInOrder_;
}

std::optional<ProgramInfoViewController::ProgramList> ProgramInfoViewController::getSeasonEpisodes(
    const ProgramInfoSeason& season) const
{
    // Films have no episode list of their own.
    if (season.isFilm())
        return std::nullopt;
    // Seasons are matched to their episode lists by comparing the whole season dictionaries.
    for (const auto& [dictionary, episodes] : programsPerSeasonDict_) {
        if (dictionary == season.dictionary)
            return episodes;
    }
    return std::nullopt;
}

std::optional<IndexPath> ProgramInfoViewController::getIndexPathByProgram(const std::shared_ptr<Program>& program) const
{
    if (!program || !seasonsArray_)
        return std::nullopt;
    // A programme without an id is none of the page's episodes.
    const std::optional<QString> wanted = program->programId();
    if (!wanted || wanted->isEmpty())
        return std::nullopt;
    for (int section = 0; section < seasonsArray_->size(); ++section) {
        const auto episodes = getSeasonEpisodes(seasonsArray_->at(section));
        if (!episodes)
            continue;
        for (int item = 0; item < episodes->size(); ++item) {
            // Compares optional ids, so an episode without an id never matches the id that is
            // looked for.
            if (episodes->at(item)->programId() == wanted)
                return IndexPath(section, item);
        }
    }
    return std::nullopt;
}

bool ProgramInfoViewController::isEpisodeAvailable(const WatchedEpisode& episode) const
{
    // Geo-blocking counts only outside a Norwegian address; the age limit and the Tools check
    // apply everywhere.
    if (episode.isGeoBlocked().value_or(false) && !isNorwegianIp)
        return false;
    if (Tools::shouldBlockProgramFromUser(episode.episodeLegalAge()))
        return false;
    return Tools::checkIfWatchedEpisodeIsAvailable(episode);
}

bool ProgramInfoViewController::isSeriesEpisodesDataBased(const Series& series)
{
    const QJsonArray programs = series.programs().value_or(QJsonArray());
    if (programs.isEmpty())
        return false;
    // Only the first entry decides. A text without a colon counts as dated, while "3:Tittel" or a
    // value that is missing or not a text does not.
    const QJsonValue first = programs.first().toObject().value(QStringLiteral("episodeNumberOrDate"));
    if (!first.isString())
        return false;
    return !first.toString().contains(QLatin1Char(':'));
}

// --- Loading ---------------------------------------------------------------------------------

void ProgramInfoViewController::loadAllEpisodes(const std::shared_ptr<Series>& series)
{
    // The play button stays hidden until showPlayButton finds a playable programme.
    if (auto button = playButton())
        button->setAlpha(0);
    setLoadertintColor(Qt::white);
    startActivityIndicator();
    if (!program_)
        return loadFailed();

    const QString programId = program_->programId().value_or(QString());
    // Without a programme id the page goes through the series to its first playable episode.
    if (programId.isEmpty())
        return fetchBySeriesId();

    QString idToFetch = programId;
    const auto watched = Tools::isSeriesInWatchedList(program_->seriesId());
    // The series' watched episode is opened instead of the given one, unless the page came from a
    // plug, that episode is unavailable or its id is empty.
    if (watched && isEpisodeAvailable(*watched) && program_->source() != ProgramSource::plugs
        && !watched->episodeId().value_or(QString()).isEmpty())
        idToFetch = *watched->episodeId();
    // The catalogue client makes no request, and so gives no answer, for an id that cannot be a
    // path of its own: the load ends here instead of spinning for ever.
    if (!JsonFetcherURLs::isOwnSegment(idToFetch))
        return loadFailed();
    fetchProgram(idToFetch, series);
}

void ProgramInfoViewController::fetchProgram(const QString& programId, const std::shared_ptr<Series>& series)
{
    std::weak_ptr<ProgramInfoViewController> weakSelf = sharedAs<ProgramInfoViewController>();
    JsonFetcher::sharedFetcher().fetchProgramInfoForProgram(
        programId,
        [weakSelf, series](const std::shared_ptr<Program>& fetched) {
            // The callbacks act only while the controller is still alive.
            if (auto self = weakSelf.lock(); self && fetched)
                self->programFetched(fetched, series);
        },
        [weakSelf](const FetchError&) {
            if (auto self = weakSelf.lock())
                self->loadFailed();
        });
}

void ProgramInfoViewController::fetchBySeriesId()
{
    std::weak_ptr<ProgramInfoViewController> weakSelf = sharedAs<ProgramInfoViewController>();
    JsonFetcher::sharedFetcher().fetchSeriesInfo(
        program_->seriesId().value_or(QString()),
        [weakSelf](const std::shared_ptr<Series>& series) {
            auto self = weakSelf.lock();
            if (!self || !series)
                return;
            // The dated check decides below whether each season's entries pass through
            // reversedArray before the first playable one is chosen.
            const bool dated = isSeriesEpisodesDataBased(*series);
            const QJsonArray programs = series->programs().value_or(QJsonArray());
            // Seasons are searched in the series' order; the first playable episode of the first
            // season that has one becomes the page's programme.
            for (const QJsonValue& season : series->seasonIds().value_or(QJsonArray())) {
                const std::optional<QString> seasonKey = idString(season.toObject().value(QStringLiteral("id")));
                QList<QJsonObject> inSeason;
                for (const QJsonValue& entry : programs) {
                    if (isInSeason(entry.toObject().value(QStringLiteral("seasonId")), seasonKey))
                        inSeason.append(entry.toObject());
                }
                if (!dated)
                    inSeason = reversedArray(inSeason);
                for (const QJsonObject& dictionary : inSeason) {
                    auto episode = std::make_shared<Program>(dictionary);
                    if (!isPlayable(*episode))
                        continue;
                    // The new episode takes the source of the programme that opened the page
                    // before replacing it.
                    episode->setSource(self->program_ ? self->program_->source() : std::nullopt);
                    self->program_ = episode;
                    // The load restarts with the series, this time with an episode id to fetch.
                    self->loadAllEpisodes(series);
                    return;
                }
            }
            // No playable episode in any season: the not-available case, with no programme.
            self->handleNotAvailableCase(nullptr);
            if (auto button = self->playButton())
                button->setAlpha(0);
            self->stopActivityIndicator();
        },
        [weakSelf](const FetchError&) {
            if (auto self = weakSelf.lock())
                self->loadFailed();
        });
}

void ProgramInfoViewController::loadFailed()
{
    if (auto button = playButton())
        button->setAlpha(0);
    stopActivityIndicator();
}

void ProgramInfoViewController::programFetched(const std::shared_ptr<Program>& fetched,
                                               const std::shared_ptr<Series>& series)
{
    // Opened from search: the series or the programme goes into the profile's search history.
    const auto presenter = presentingViewController();
    // The search history is written only when the presenter is a SearchViewController: the series
    // if one was passed in, otherwise the episode.
    if (std::dynamic_pointer_cast<SearchViewController>(presenter)) {
        if (series)
            DataHandler::sharedDataHandler().addSeriesToSearchHistory(*series);
        else
            DataHandler::sharedDataHandler().addEpisodeToSearchHistory(*fetched);
    }
    Tools::logCrashlyticsObject(fetched->programId().value_or(QString()), kProgramIdCrashKey);
    handleNotAvailableCase(fetched);
    stopActivityIndicator();
    // The fetched programme keeps the opening programme's source, which
    // moveCurrentTileToNextIfWatched and loadAllEpisodes check for plugs.
    fetched->setSource(program_ ? program_->source() : std::nullopt);
    program_ = fetched;
    showPlayButton();
    handleProgramDataRecieved();
}

void ProgramInfoViewController::showPlayButton()
{
    auto button = playButton();
    if (!button || !program_ || !isPlayable(*program_))
        return;
    View::animate(0.25, 0, AnimationCurve::EaseOut, [button] { button->setAlpha(1); });
}

void ProgramInfoViewController::handleProgramDataRecieved()
{
    // The background is fetched once; didLoadProgramImage_ is set only when a picture arrives, so
    // a failed fetch is tried again on the next fill.
    if (!didLoadProgramImage_)
        loadProgramImage();
    updateTitle(true);
    recommendedSectionIndex_ = -1;
    programsPerSeasonDict_.clear();
    // Seasons, episodes and the recommendation section are rebuilt from scratch on every fill.
    seasonsArray_ = QList<ProgramInfoSeason>();

    std::shared_ptr<Program> current;
    buildSeasons(current);
    buildRecommendations();
    const bool hasMore = !program_->more().toArray().isEmpty();
    // Reversed before the current tile is located, so its index path refers to the order the row
    // shows.
    seasonsArray_ = reversedArray(*seasonsArray_);
    currentProgramIndexPath_ = getIndexPathByProgram(current);
    moveCurrentTileToNextIfWatched();

    // A film: no seasons and no series id give one section holding the programme itself, with
    // recommendations in section 1.
    if (seasonsArray_->isEmpty() && program_->seriesId().value_or(QString()).isEmpty()) {
        seasonsArray_->append(ProgramInfoSeason {QJsonObject(), program_});
        if (hasMore)
            recommendedSectionIndex_ = 1;
        announceFilm();
    } else {
        // Recommendations follow the last season: with three seasons they are section 3.
        if (hasMore)
            recommendedSectionIndex_ = int(seasonsArray_->size());
        announceEpisode(current);
    }
    revealRow();
}

void ProgramInfoViewController::buildSeasons(std::shared_ptr<Program>& current)
{
    const QJsonObject series = program_->series().value_or(QJsonObject());
    ProgramList all;
    for (const QJsonValue& entry : series.value(QStringLiteral("programs")).toArray())
        all.append(std::make_shared<Program>(entry.toObject()));

    for (const QJsonValue& seasonValue : series.value(QStringLiteral("seasonIds")).toArray()) {
        const QJsonObject season = seasonValue.toObject();
        const std::optional<QString> seasonKey = idString(season.value(QStringLiteral("id")));
        ProgramList episodes;
        for (const auto& episode : all) {
            // Only playable episodes are kept; an episode with the page programme's id becomes the
            // current one.
            if (!isInSeason(episode->value(Program::Field::seasonId), seasonKey) || !isPlayable(*episode))
                continue;
            if (episode->programId() && episode->programId() == program_->programId())
                current = episode;
            episodes.append(episode);
        }
        // Seasons without a playable episode are left out, so section numbers count only seasons
        // that are shown.
        if (episodes.isEmpty())
            continue;
        programsPerSeasonDict_.append({season, reversedArray(episodes)});
        seasonsArray_->append(ProgramInfoSeason {season, nullptr});
    }
}

void ProgramInfoViewController::buildRecommendations()
{
    if (!jsonHelper_)
        jsonHelper_ = std::make_shared<JSONHelper>();
    recommendedProgramsArray_.clear();
    for (const QJsonValue& entry : program_->more().toArray()) {
        // Entries that do not parse as a Program are skipped; a series picture, when present,
        // replaces the entry's own picture.
        auto recommended = std::dynamic_pointer_cast<Program>(jsonHelper_->fromJSON(entry, QStringLiteral("Program")));
        if (!recommended)
            continue;
        if (!recommended->seriesImageId().value_or(QString()).isEmpty())
            recommended->setImageId(recommended->seriesImageId());
        recommendedProgramsArray_.append(recommended);
    }
}

void ProgramInfoViewController::moveCurrentTileToNextIfWatched()
{
    // A plug opens exactly its own programme; an unavailable watched episode is never played.
    const auto watched = Tools::isSeriesInWatchedList(program_->seriesId());
    if (!watched || program_->source() == ProgramSource::plugs || !isEpisodeAvailable(*watched))
        return;
    // The page programme takes the watched episode's id even when that episode is not yet fully
    // watched.
    program_->setProgramId(watched->episodeId());
    // A fully watched episode moves the current tile to the next one.
    if (!Tools::isProgramFullyWatched(float(program_->duration().value_or(0)), float(watched->watchedTime().value_or(0))))
        return;
    if (!currentProgramIndexPath_)
        return;
    const IndexPath path = *currentProgramIndexPath_;
    const int seasons = int(seasonsArray_->size());
    if (path.section < 0 || path.section >= seasons)
        return;
    const int episodes = int(getSeasonEpisodes(seasonsArray_->at(path.section)).value_or(ProgramList()).size());
    // Example: the last item of section 0 with two sections becomes (1, 0); the last item of the
    // last section stays where it is.
    if (path.item < episodes - 1)
        currentProgramIndexPath_ = IndexPath(path.section, path.item + 1);
    else if (path.section < seasons - 1)
        currentProgramIndexPath_ = IndexPath(path.section + 1, 0);
}

void ProgramInfoViewController::announceFilm()
{
    auto button = playButton();
    if (!button)
        return;
    const QString title = titleLabel() ? titleLabel()->text() : QString();
    // Announced with the title in front, then shortened to the plain label a second later.
    button->setAccessibilityLabel(QStringLiteral("%1 Spill av film").arg(title));
    Accessibility::post(AccessibilityEvent::ScreenChanged, button->accessibilityLabel());
    std::weak_ptr<CustomButton> weakButton = button;
    Tools::delayCallback(
        [weakButton] {
            if (auto button = weakButton.lock())
                button->setAccessibilityLabel(QStringLiteral("Spill av film"));
        },
        1.0, weak_from_this());
}

void ProgramInfoViewController::announceEpisode(const std::shared_ptr<Program>& current)
{
    auto button = playButton();
    if (!button)
        return;
    // The episode text up to its first colon: "3:Tittel" is announced as "Episode 3"; with no
    // current episode the value is empty.
    const QString number = current ? textBeforeFirstColon(current->episodeNumberOrDate().value_or(QString())) : QString();
    const QString value = current ? QStringLiteral("Episode %1").arg(number) : QString();
    const auto apply = [label = QStringLiteral("Spill av"), value](CustomButton& button) {
        button.setAccessibilityLabel(label);
        button.setAccessibilityValue(value);
    };
    apply(*button);
    Accessibility::post(AccessibilityEvent::ScreenChanged, button->accessibilityLabel());
    std::weak_ptr<CustomButton> weakButton = button;
    Tools::delayCallback(
        [weakButton, apply] {
            // The same label and value are applied again a second after the announcement.
            if (auto button = weakButton.lock())
                apply(*button);
        },
        1.0, weak_from_this());
}

void ProgramInfoViewController::revealRow()
{
    auto row = collectionView();
    if (!row)
        return;
    // The row is hidden only when a current tile will be scrolled to, so the scroll does not show;
    // it fades back in below.
    if (currentProgramIndexPath_)
        row->setAlpha(0);
    row->reloadData();
    std::weak_ptr<ProgramInfoViewController> weakSelf = sharedAs<ProgramInfoViewController>();
    // The empty batch update serves only to reach its completion once the reloaded row has laid
    // out.
    row->performBatchUpdates([] {}, [weakSelf](bool) {
        auto self = weakSelf.lock();
        auto row = self ? self->collectionView() : nullptr;
        if (!row || !self->currentProgramIndexPath_)
            return;
        const IndexPath current = *self->currentProgramIndexPath_;
        // The season title is set only for a section that exists.
        if (self->seasonsArray_ && current.section < self->seasonsArray_->size()) {
            if (auto sticky = self->seasonStickyTitleLabel())
                sticky->setText(self->seasonsArray_->at(current.section).name());
        }
        row->layoutIfNeeded();
        // The first two items align to the left edge; later ones are centred.
        row->scrollToItemAtIndexPath(current,
                                     current.item <= 1 ? CollectionViewScrollPosition::Left
                                                       : CollectionViewScrollPosition::CenteredHorizontally,
                                     false);
        self->markSeasonExpanded(current.section);
        // Posted to a later turn of the main loop, after the scroll, where the season title is
        // adjusted and the row fades in over half a second.
        platform::MainLoop::post([weakSelf] {
            auto self = weakSelf.lock();
            auto row = self ? self->collectionView() : nullptr;
            if (!row)
                return;
            self->adjustSeasonTitle();
            View::animate(0.5, [row] { row->setAlpha(1); });
        });
    });
}

void ProgramInfoViewController::loadProgramImage()
{
    if (!program_)
        return;
    // A series uses its series picture and a film its own; with no id there is no background.
    const QString imageId = program_->seriesId().value_or(QString()).isEmpty()
                                ? program_->imageId().value_or(QString())
                                : program_->seriesImageId().value_or(QString());
    if (imageId.isEmpty())
        return;
    // Requested at the screen width in device pixels.
    const int width = int(Tools::screenSizeOrientationIndependent().width() * platform::Device::current().scale());
    std::weak_ptr<ProgramInfoViewController> weakSelf = sharedAs<ProgramInfoViewController>();
    ImageFetcher::sharedFetcher().fetchImageWithId(imageId, width, [weakSelf, imageId](const QImage& picture) {
        auto self = weakSelf.lock();
        if (!self || picture.isNull())
            return;
        self->didLoadProgramImage_ = true;
        const Image image(picture, picture.devicePixelRatio());
        if (auto background = self->backgroundImageView()) {
            // A picture shown under another name cross-dissolves over 0.6 s; with no name or the
            // same one it is simply set.
            if (self->imageName_.isEmpty() || self->imageName_ == imageId)
                background->setImage(image);
            else
                background->crossDissolveToImage(image, 0.6);
        }
        if (auto gradient = self->gradientImageView())
            gradient->setImage(Image::named(platform::Device::current().isPad() ? QStringLiteral("ProgramInfoGradientPad")
                                                                                : QStringLiteral("ProgramInfoGradientPhone")));
    });
}
