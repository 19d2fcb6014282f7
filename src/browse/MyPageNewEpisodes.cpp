// My page's new episodes (the request, the merge into the store) and its tile pictures (the
// download and the one repair of a picture whose image id no longer works).

#include "browse/MyPageViewController.h"

#include "Views/MyPageEpisodeCollectionViewCell.h"
#include "model/Program.h"
#include "network/ImageFetcher.h"
#include "network/JSONHelper.h"
#include "network/JsonFetcher.h"
#include "platform/core/Device.h"
#include "platform/core/MainLoop.h"
#include "store/DataHandler.h"
#include "store/NewEpisode.h"
#include "store/WatchedEpisode.h"

using namespace platform::ui;

namespace {

bool equalIgnoringCase(const std::optional<QString>& a, const std::optional<QString>& b)
{
    // Both values must be present; two absent values do not count as equal.
    return a && b && a->compare(*b, Qt::CaseInsensitive) == 0;
}

// Runs `work` on the main thread: at once when already there.
void onMainThread(std::function<void()> work)
{
    // On the main thread the work runs inline; from any other thread it is posted.
    if (platform::MainLoop::isMainThread())
        work();
    else
        platform::MainLoop::post(std::move(work));
}

} // namespace

// --- The request -------------------------------------------------------------------------------------

std::optional<QJsonObject> MyPageViewController::objectWithSameSeriesId(const QString& seriesId, const QJsonArray& entries)
{
    // Returns the first entry whose seriesId is a string equal to the given one. Unlike the other
    // matches in this file, the comparison is case-sensitive.
    for (const QJsonValue& entry : entries) {
        const QJsonValue id = entry.toObject().value(QStringLiteral("seriesId"));
        if (id.isString() && id.toString() == seriesId)
            return entry.toObject();
    }
    return std::nullopt;
}

QJsonArray MyPageViewController::makeNewEpisodesRequest() const
{
    QJsonArray entries;
    // Builds one entry per series, holding its latest time. A newer time replaces the old entry at
    // the end of the array. For example, A at 100 then A at 300 leaves A at 300 last, and a later
    // A at 50 is skipped.
    for (const auto& episode : getAllWatchedEpisodes()) {
        const QString seriesId = episode->seriesId().value_or(QString());
        if (seriesId.isEmpty())
            continue;
        // Whole milliseconds since 1970.
        const qint64 lastSeen = episode->timeUpdated() ? episode->timeUpdated()->toMSecsSinceEpoch() : 0;
        const QJsonObject entry {{QStringLiteral("seriesId"), seriesId}, {QStringLiteral("lastSeen"), lastSeen}};
        if (const auto existing = objectWithSameSeriesId(seriesId, entries)) {
            if (lastSeen <= existing->value(QStringLiteral("lastSeen")).toInteger())
                continue;
            for (qsizetype i = 0; i < entries.size(); ++i) {
                // The stored entry is found by whole-object equality and removed.
                if (entries.at(i).toObject() == *existing) {
                    entries.removeAt(i);
                    break;
                }
            }
        }
        entries.append(entry);
        // The check runs after the append, so the array can end up holding maxRequestEntries + 1
        // entries.
        if (entries.size() > maxRequestEntries)
            break;
    }
    return entries;
}

void MyPageViewController::fetchNewEpisodes()
{
    std::weak_ptr<MyPageViewController> weakSelf = sharedAs<MyPageViewController>();
    // Both callbacks hold only a weak pointer, so a released controller is left alone.
    JsonFetcher::sharedFetcher().fetchNewEpisodesWithWatchedEpisodes(
        makeNewEpisodesRequest(),
        [weakSelf](const QJsonValue& answer) {
            if (auto self = weakSelf.lock())
                self->handleNewEpisodesDataRecieved(answer);
        },
        [weakSelf](const FetchError&) {
            // Offline or refused: what is stored stays on display.
            if (auto self = weakSelf.lock())
                self->getNewEpisodeAndUpdateView();
        });
}

// --- The merge ---------------------------------------------------------------------------------------

bool MyPageViewController::isWatchedEpisodesContainProgram(const Program& program) const
{
    const std::optional<QString> programId = program.programId();
    // The match is against the filtered watched list. Episodes hidden by the geo, age or
    // availability filters do not count as watched here.
    for (const auto& episode : getAllWatchedEpisodes()) {
        if (equalIgnoringCase(episode->episodeId(), programId))
            return true;
    }
    return false;
}

bool MyPageViewController::isNewEpisodesContainProgram(const Program& program) const
{
    const std::optional<QString> programId = program.programId();
    for (const auto& episode : DataHandler::sharedDataHandler().getAllNewEpisodes()) {
        if (equalIgnoringCase(episode->episodeId(), programId))
            return true;
    }
    return false;
}

MyPageViewController::NewEpisodeList MyPageViewController::getEpisodesWhichBelongToSameSeries(const QString& seriesId) const
{
    NewEpisodeList same;
    if (seriesId.isEmpty())
        return same;
    for (const auto& episode : DataHandler::sharedDataHandler().getAllNewEpisodes()) {
        if (equalIgnoringCase(episode->seriesId(), seriesId))
            same.append(episode);
    }
    return same;
}

void MyPageViewController::handleNewEpisodesDataRecieved(const QJsonValue& answer)
{
    DataHandler& store = DataHandler::sharedDataHandler();
    for (const QJsonValue& element : answer.toArray()) {
        // Elements that are not programmes, or that have no title or an empty one, are skipped. So
        // is any programme already watched or already stored as new.
        const auto program = std::dynamic_pointer_cast<Program>(jsonHelper_->fromJSON(element, QStringLiteral("Program")));
        if (!program)
            continue;
        const std::optional<QString> title = program->title();
        if (!title || title->isEmpty())
            continue;
        if (isWatchedEpisodesContainProgram(*program) || isNewEpisodesContainProgram(*program))
            continue;
        // A series keeps its earliest stored new episode and the one added now.
        const NewEpisodeList sameSeries = getEpisodesWhichBelongToSameSeries(program->seriesId().value_or(QString()));
        // With two or more stored episodes of the series, all but the last of the store's order
        // are removed before the new one is added. With exactly one, it stays, so the series then
        // holds two.
        if (sameSeries.size() >= 2) {
            for (qsizetype i = 0; i + 1 < sameSeries.size(); ++i)
                store.removeEpisodeFromNewEpisodes(sameSeries.at(i)->episodeId().value_or(QString()));
        }
        store.addEpisodeToNewEpisodes(*program);
    }
    // The display is refreshed even when the answer holds nothing new.
    getNewEpisodeAndUpdateView();
}

// --- Tile pictures -----------------------------------------------------------------------------------

void MyPageViewController::startImageDownload(const QString& imageId, const QString& programId, const IndexPath& indexPath,
                                              int scaledWidth, const std::shared_ptr<CollectionView>& collectionView,
                                              bool fetchOnFail)
{
    std::weak_ptr<MyPageViewController> weakSelf = sharedAs<MyPageViewController>();
    std::weak_ptr<CollectionView> weakCollection = collectionView;
    // The fetch runs on a background queue, and both results move to the main thread before
    // touching any view.
    const auto delivered = [weakSelf, weakCollection, programId, indexPath](const QImage& image) {
        onMainThread([=] {
            if (auto self = weakSelf.lock())
                self->applyDownloadedImage(image, programId, indexPath, weakCollection.lock());
        });
    };
    const auto failed = [weakSelf, weakCollection, imageId, programId, indexPath, scaledWidth, fetchOnFail](const FetchError&) {
        // With fetchOnFail false, a failure does nothing, so one failed download leads to at most
        // one repair.
        if (!fetchOnFail)
            return;
        onMainThread([=] {
            if (auto self = weakSelf.lock())
                self->repairImage(imageId, programId, indexPath, scaledWidth, weakCollection.lock());
        });
    };
    platform::BackgroundQueue::run([imageId, scaledWidth, delivered, failed] {
        ImageFetcher::sharedFetcher().fetchImageWithId(imageId, scaledWidth, delivered, failed);
    });
}

void MyPageViewController::applyDownloadedImage(const QImage& image, const QString& programId, const IndexPath& indexPath,
                                                const std::shared_ptr<CollectionView>& collectionView)
{
    // A missing view or an empty image is ignored.
    if (!collectionView || image.isNull())
        return;
    // Only on the tile that still shows that episode.
    auto cell = std::dynamic_pointer_cast<MyPageEpisodeCollectionViewCell>(collectionView->cellForItemAtIndexPath(indexPath));
    // A reused tile that now shows another episode keeps its own picture.
    if (!cell || cell->programId() != programId)
        return;
    cell->setEpisodeImage(Image(image, platform::Device::current().scale()));
}

void MyPageViewController::repairImage(const QString& failedImageId, const QString& programId, const IndexPath& indexPath,
                                       int scaledWidth, const std::shared_ptr<CollectionView>& collectionView)
{
    // Without a programme id there is nothing to look up.
    if (programId.isEmpty())
        return;
    std::weak_ptr<MyPageViewController> weakSelf = sharedAs<MyPageViewController>();
    std::weak_ptr<CollectionView> weakCollection = collectionView;
    JsonFetcher::sharedFetcher().fetchProgramInfoForProgram(
        programId, [weakSelf, weakCollection, failedImageId, programId, indexPath, scaledWidth](const std::shared_ptr<Program>& program) {
            auto self = weakSelf.lock();
            if (!self || !program)
                return;
            const QString newImageId = program->imageId().value_or(QString());
            // An unchanged id would only fail again, so the repair stops there.
            if (newImageId == failedImageId)
                return;
            // The new id is stored first, then downloaded with no further repair.
            self->storeRepairedImageId(newImageId, programId, weakCollection.lock(), indexPath);
            self->startImageDownload(newImageId, programId, indexPath, scaledWidth, weakCollection.lock(), false);
        });
}

void MyPageViewController::storeRepairedImageId(const QString& imageId, const QString& programId,
                                                const std::shared_ptr<CollectionView>& collectionView,
                                                const IndexPath& indexPath)
{
    // The store is updated by programme id; then the copy held by the list is updated as well.
    DataHandler::sharedDataHandler().updateEpisodeImageId(imageId, programId);
    // The list's own record of that episode, wherever it now stands.
    const bool lastSeen = collectionView && isLastSeenTile(*collectionView, indexPath);
    const auto matches = [&programId](const auto& record) { return record->episodeId() == programId; };
    if (lastSeen) {
        for (const auto& record : lastSeenEpisodes_)
            if (matches(record))
                record->setEpisodeImageId(imageId);
    } else {
        for (const auto& record : recentEpisodesArray_)
            if (matches(record))
                record->setEpisodeImageId(imageId);
    }
}
