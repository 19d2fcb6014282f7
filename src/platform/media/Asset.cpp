/*
 * An asset's description is loaded through a loader from MediaBackends, and every caller that
 * arrives while it is loading shares that one load. Completions queue in completions_. finish()
 * records the outcome, releases the loader on a later turn and posts each completion. Loaded and
 * Failed are cached and answered by a post; Cancelled lets the next loadDuration start again.
 */
#include "platform/media/Asset.h"

#include "platform/core/MainLoop.h"
#include "platform/media/MediaBackends.h"

namespace platform::media {

std::shared_ptr<Asset> Asset::make(const QUrl& url)
{
    return std::shared_ptr<Asset>(new Asset(url));
}

Asset::Asset(const QUrl& url) : url_(url) { }

Asset::~Asset() = default;

void Asset::loadDuration(LoadCompletion completion)
{
    // The cached outcome is still delivered on a later turn, never inside the call.
    if (status_ == LoadStatus::Loaded || status_ == LoadStatus::Failed) {
        if (completion) {
            MainLoop::post([completion = std::move(completion), status = status_, error = error_] {
                completion(status, error);
            });
        }
        return;
    }
    // Queued before the Loading check, so a caller joining a running load gets its result.
    if (completion)
        completions_.push_back(std::move(completion));
    if (status_ == LoadStatus::Loading)
        return;
    status_ = LoadStatus::Loading;
    error_ = {};
    loader_ = MediaBackends::makeAssetLoader();
    std::weak_ptr<Asset> weak = weak_from_this();
    // Captures a weak pointer, so a callback arriving after the asset is destroyed does nothing.
    loader_->start(url_, [weak](const std::optional<AssetDescription>& description, const Error& error) {
        const auto self = weak.lock();
        if (!self)
            return;
        // A cancellation reported by the loader ends as Cancelled with no error, like
        // cancelLoading().
        if (!description && error.domain == QLatin1String(mediaErrorDomain) && error.code == LoadingCancelled)
            self->finish(LoadStatus::Cancelled, std::nullopt, {});
        else
            self->finish(description ? LoadStatus::Loaded : LoadStatus::Failed, description, error);
    });
}

void Asset::cancelLoading()
{
    if (status_ != LoadStatus::Loading)
        return;
    finish(LoadStatus::Cancelled, std::nullopt, {});
}

void Asset::finish(LoadStatus status, const std::optional<AssetDescription>& description, const Error& error)
{
    status_ = status;
    error_ = error;
    if (description)
        description_ = *description;
    // The loader may be the caller: it goes on a later turn.
    MainLoop::post([loader = std::shared_ptr<AssetLoader>(std::move(loader_))] { });
    // Clearing after the move leaves completions_ definitely empty, since a moved-from vector's
    // contents are unspecified.
    auto completions = std::move(completions_);
    completions_.clear();
    for (auto& completion : completions)
        MainLoop::post([completion = std::move(completion), status, error] { completion(status, error); });
}

} // namespace platform::media
