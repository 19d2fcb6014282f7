#pragma once

#include "Views/CommonViewController.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/collection/FlowLayout.h"
#include "platform/ui/collection/IndexPath.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class ButtonWithBackground;
class PPEmitterLayer;
class BackgroundImageView;
class BackgroundView;
class EpisodeRecord;
class JSONHelper;
class NewEpisode;
class Program;
class ViewInfoPageFromMyPageTransition;
class ViewSettingsTransition;
class WatchedEpisode;

namespace platform {
struct Notification;
class Timer;
}
namespace platform::ui {
class GestureRecognizer;
class StoryboardSegue;
class View;
class ImageView;
class Label;
class LayoutConstraint;
}

// The child's own page, scene "MyPage": two horizontally scrolling lists of episode tiles of the
// current profile, "Sist sett" (episodes watched lately that can still be watched, newest first)
// and the new episodes of series the child has watched. On a pad the lists lie one above the
// other; on a phone both share one collection, the new episodes as its second section under a
// title that floats above their first visible tile.
//
// Every appearance without a tile pending tells the catalogue which series were watched and
// when, merges the new episodes it answers into the profile's store (at most two per series: the
// earliest stored and the newest) and shows them; a failed request shows what is stored. A tap
// opens the programme page; back from it, a changed "Sist sett" is refreshed, and otherwise the
// tapped tile's bar grows to the new watched share. Tile pictures missing from the cache are
// downloaded; one whose image id no longer works is repaired once from the programme's current
// image id. Main thread only.
class MyPageViewController : public CommonViewController,
                             public platform::ui::CollectionViewDataSource,
                             public platform::ui::FlowLayoutDelegate {
public:
    using WatchedList = QList<std::shared_ptr<WatchedEpisode>>;
    using NewEpisodeList = QList<std::shared_ptr<NewEpisode>>;

    // Tiles per list at most.
    static int maxTilesPerList();
    // Entries of the new-episode request beyond which no more are added (so at most 51).
    static constexpr int maxRequestEntries = 50;
    // Reuse ids of the two tile prototypes.
    static const QString kTopEpisodeCell;
    static const QString kBottomEpisodeCell;

    MyPageViewController();
    ~MyPageViewController() override;

    // --- Lists -----------------------------------------------------------------------------------
    // The store's watched list of the current profile, newest first, without the episodes
    // geo-blocked abroad, hidden by the age limit or outside their window.
    WatchedList getAllWatchedEpisodes() const;
    // Whether a fresh filtered list differs from the one shown (count or episode ids).
    bool didLastSeenContentChanged() const;
    // Back from a programme page: refreshes or animates the pending tile's list; clears it.
    void updateContentOnBack();
    std::shared_ptr<platform::ui::CollectionView> getLastSeenColectionView() const { return topCollectionView(); }
    QRectF getFirstCellFrameInLastSeen() const;
    // Every tile: height h of the upper collection, width (h − 2) × 16 / 9 + 2.
    QSizeF getCellSize() const;
    // The stored new episodes become the list shown.
    void getNewEpisodeAndUpdateView();
    void showNewEpisodesCells();
    // Places the phone's floating new-episode title over the first visible new tile.
    void adjustNewEpisodesTitle();
    void profileChangedNotification(const platform::Notification& notification);
    // A copy of the tile's picture, framed where the tile lies in the page's view.
    std::shared_ptr<platform::ui::ImageView> getImageAtIndexPath(const platform::ui::IndexPath& indexPath,
                                                                 platform::ui::CollectionView& collectionView);
    void showProgramInfo(const std::shared_ptr<Program>& program,
                         const std::shared_ptr<platform::ui::ImageView>& imageView, const QString& imageId);

    // --- New episodes and tile pictures ------------------------------------------------------------
    void fetchNewEpisodes();
    // The request: one {"seriesId", "lastSeen"} entry per series of the filtered watched list,
    // its latest watch in whole milliseconds, for the most recently watched series (at most 51).
    QJsonArray makeNewEpisodesRequest() const;
    static std::optional<QJsonObject> objectWithSameSeriesId(const QString& seriesId, const QJsonArray& entries);
    void handleNewEpisodesDataRecieved(const QJsonValue& answer);
    bool isWatchedEpisodesContainProgram(const Program& program) const;
    bool isNewEpisodesContainProgram(const Program& program) const;
    // Stored new episodes of the series, newest first; none for an empty id.
    NewEpisodeList getEpisodesWhichBelongToSameSeries(const QString& seriesId) const;
    // Downloads the tile's picture; with fetchOnFail, a failure looks up the programme's current
    // image id, stores it and tries once more with it.
    void startImageDownload(const QString& imageId, const QString& programId, const platform::ui::IndexPath& indexPath,
                            int scaledWidth, const std::shared_ptr<platform::ui::CollectionView>& collectionView,
                            bool fetchOnFail);

    // --- Profile corner -----------------------------------------------------------------------------
    // The round photo with its white ring, held for 1.5 s to take a new one; a settings button
    // behind the parents' gate while the device has at most one profile, "Bytt bruker" instead
    // while it has more; the colour button; the exit button.
    // Ticks of a press after which the photo screen opens.
    static constexpr int longPressTicksToOpen = 15;
    static constexpr double longPressTick = 0.1;
    // Names of the photo's layers and their animations.
    static const QString kBorderLayerName;
    static const QString kAnimatedArcLayerName;
    static const QString kParticleLayerName;
    static const QString kDrawCircleAnimationKey;
    static const QString kEmitterPositionAnimationKey;

    // The photo's place: where the opening transition flies the photo to.
    QRectF getProfileImageFrame() const;
    // Makes the photo round with its ring and press, once per view load at the first layout.
    void createProfileImageWithGestures();
    // The stored photo, or a placeholder in the theme's colour with a camera.
    void updateProfileImage();
    // The white ring's width.
    static double getBorderWidth();
    void handleLongPressGesture(platform::ui::GestureRecognizer& recognizer);
    void incrementLongPressCounter();
    // Ends a running press before the photo screen opens.
    void longPressFinish();
    void animateCircle(const std::shared_ptr<platform::ui::View>& view, const QString& name);
    void removeAnimatedArc(const std::shared_ptr<platform::ui::View>& view, const QString& name);
    // Settings or "Bytt bruker", by the number of profiles.
    void setChangeProfileButtonImage();
    void settingButtonClicked();
    // The parents' gate in front of settings (the profile picker's gate, logged under "My page"):
    // a popover asks for a two-finger swipe in a direction drawn at random; under VoiceOver
    // settings open at once, as after a leftward swipe.
    void presentParentPopover();
    void closeParentPopoverButtonTapped();
    // The gate passed: settings slide in the way the swipe went.
    void openSettingsPage(platform::ui::GestureRecognizer& recognizer);
    void changeProfileButton();
    void prepareForSegue(const platform::ui::StoryboardSegue& segue, platform::ui::View* sender) override;
    // Back to the main screen: dismisses this page over it, or makes a new main screen the root.
    void exitButtonTapped();
    // Whether a press of the photo runs (its sparkles show).
    bool isLongPressRunning() const;
    int longPressCounter() const { return longPressCounter_; }
    const std::shared_ptr<PPEmitterLayer>& particleEffect() const { return particleEffect_; }

    // --- State -----------------------------------------------------------------------------------
    const WatchedList& lastSeenEpisodes() const { return lastSeenEpisodes_; }
    const NewEpisodeList& recentEpisodesArray() const { return recentEpisodesArray_; }
    const std::optional<platform::ui::IndexPath>& selectedIndexPath() const { return selectedIndexPath_; }
    std::shared_ptr<platform::ui::CollectionView> selectedFromCollectionView() const
    {
        return selectedFromCollectionView_.lock();
    }
    const std::shared_ptr<ViewInfoPageFromMyPageTransition>& infoPageTransition() const { return infoPageTransition_; }
    const std::shared_ptr<ViewSettingsTransition>& settingsTransition() const { return settingsTransition_; }

    // --- Outlets ---------------------------------------------------------------------------------
    std::shared_ptr<platform::ui::CollectionView> topCollectionView() const { return topCollectionView_.lock(); }
    std::shared_ptr<platform::ui::CollectionView> bottomCollectionView() const { return bottomCollectionView_.lock(); }
    std::shared_ptr<platform::ui::Label> lastSeenLabel() const { return lastSeenLabel_.lock(); }
    std::shared_ptr<platform::ui::Label> recentEpisodesLabel() const { return recentEpisodesLabel_.lock(); }
    std::shared_ptr<platform::ui::Label> phoneNewEpisodesLabel() const { return phoneNewEpisodesLabel_.lock(); }
    std::shared_ptr<platform::ui::View> topTutorialView() const { return topTutorialView_.lock(); }
    std::shared_ptr<platform::ui::Label> topTutorialLabel() const { return topTutorialLabel_.lock(); }
    std::shared_ptr<platform::ui::View> bottomTutorialView() const { return bottomTutorialView_.lock(); }
    std::shared_ptr<platform::ui::Label> bottomTutorialLabel() const { return bottomTutorialLabel_.lock(); }
    std::shared_ptr<platform::ui::View> padNewEpisodesEmptyView() const { return padNewEpisodesEmptyView_.lock(); }
    std::shared_ptr<platform::ui::Label> padEmptyViewTopLabel() const { return padEmptyViewTopLabel_.lock(); }
    std::shared_ptr<platform::ui::Label> padEmptyViewBottomLabel() const { return padEmptyViewBottomLabel_.lock(); }
    // The page's own colour, behind everything: the theme's main colour, following every change.
    std::shared_ptr<BackgroundView> pageBackgroundView() const { return pageBackgroundView_.lock(); }
    std::shared_ptr<BackgroundImageView> backgroundImageView() const { return backgroundImageView_.lock(); }
    std::shared_ptr<platform::ui::ImageView> profileImageView() const { return profileImageView_.lock(); }
    std::shared_ptr<ButtonWithBackground> exitButton() const { return exitButton_.lock(); }
    std::shared_ptr<ButtonWithBackground> colorButton() const { return colorButton_.lock(); }
    std::shared_ptr<ButtonWithBackground> changeProfileButtonView() const { return changeProfileButton_.lock(); }
    std::shared_ptr<ButtonWithBackground> settingButton() const { return settingButton_.lock(); }
    std::shared_ptr<platform::ui::View> parentPopoverView() const { return parentPopoverView_.lock(); }
    std::shared_ptr<BackgroundView> parentPopoverBackgroundView() const { return parentPopoverBackgroundView_.lock(); }
    std::shared_ptr<platform::ui::Label> parentPopoverViewLabel() const { return parentPopoverViewLabel_.lock(); }
    std::shared_ptr<platform::ui::Label> parentPopoverViewSubtitleLabel() const
    {
        return parentPopoverViewSubtitleLabel_.lock();
    }
    std::shared_ptr<ButtonWithBackground> closePopoverButton() const { return closePopoverButton_.lock(); }
    const std::shared_ptr<platform::ui::LayoutConstraint>& collectionViewHeightConstraint() const
    {
        return collectionViewHeightConstraint_;
    }
    const std::shared_ptr<platform::ui::LayoutConstraint>& backgroundImageViewBottomConstraint() const
    {
        return backgroundImageViewBottomConstraint_;
    }
    const std::shared_ptr<platform::ui::LayoutConstraint>& phoneNewEpisodeLeadingConstraint() const
    {
        return phoneNewEpisodeLeadingConstraint_;
    }
    const std::shared_ptr<platform::ui::LayoutConstraint>& lastSeenLeadingConstraint() const
    {
        return lastSeenLeadingConstraint_;
    }

    // --- Collection views ------------------------------------------------------------------------
    int numberOfSectionsInCollectionView(platform::ui::CollectionView& collectionView) override;
    int numberOfItemsInSection(platform::ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(
        platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(platform::ui::CollectionView& collectionView,
                                  const platform::ui::IndexPath& indexPath) override;
    QSizeF sizeForItemAtIndexPath(platform::ui::CollectionView& collectionView, platform::ui::FlowLayout& layout,
                                  const platform::ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

    // --- Life cycle ------------------------------------------------------------------------------
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The scene's frames follow the constraints before each layout pass.
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void buildScene();
    // The profile corner's buttons (the exit button among them).
    void buildProfileButtons();
    void layoutProfileButtons(const QSizeF& page);
    // The gate's popover over the whole page, hidden; styled at load.
    void buildParentPopover();
    void styleParentPopover();
    void stopLongPressTimer();
    void layoutScene();
    // R: "Sist sett" from a fresh filtered list.
    void refreshLastSeen();
    // E: the pad's tutorial or empty view under an empty new-episode list.
    void updateEmptyStates();
    // Whether the tile at the path belongs to "Sist sett" (the upper collection's section 0).
    bool isLastSeenTile(const platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) const;
    bool isNewEpisodeTile(const platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) const;
    // The record a tile at the path shows; null outside the lists.
    std::shared_ptr<EpisodeRecord> recordAt(const platform::ui::CollectionView& collectionView,
                                                  const platform::ui::IndexPath& indexPath) const;
    void clearPendingTile();
    // The image id of the repaired programme goes to the list's own record of that episode.
    void storeRepairedImageId(const QString& imageId, const QString& programId,
                              const std::shared_ptr<platform::ui::CollectionView>& collectionView,
                              const platform::ui::IndexPath& indexPath);
    void applyDownloadedImage(const QImage& image, const QString& programId, const platform::ui::IndexPath& indexPath,
                              const std::shared_ptr<platform::ui::CollectionView>& collectionView);
    void repairImage(const QString& failedImageId, const QString& programId, const platform::ui::IndexPath& indexPath,
                     int scaledWidth, const std::shared_ptr<platform::ui::CollectionView>& collectionView);

    WatchedList lastSeenEpisodes_;
    NewEpisodeList recentEpisodesArray_;
    std::optional<platform::ui::IndexPath> selectedIndexPath_;
    std::weak_ptr<platform::ui::CollectionView> selectedFromCollectionView_;
    std::shared_ptr<ViewInfoPageFromMyPageTransition> infoPageTransition_;
    std::shared_ptr<JSONHelper> jsonHelper_;
    bool needsFirstLayout_ = false;

    std::weak_ptr<platform::ui::CollectionView> topCollectionView_;
    std::weak_ptr<platform::ui::CollectionView> bottomCollectionView_;
    std::weak_ptr<platform::ui::Label> lastSeenLabel_;
    std::weak_ptr<platform::ui::Label> recentEpisodesLabel_;
    std::weak_ptr<platform::ui::Label> phoneNewEpisodesLabel_;
    std::weak_ptr<platform::ui::View> topTutorialView_;
    std::weak_ptr<platform::ui::Label> topTutorialLabel_;
    std::weak_ptr<platform::ui::View> bottomTutorialView_;
    std::weak_ptr<platform::ui::Label> bottomTutorialLabel_;
    std::weak_ptr<platform::ui::View> padNewEpisodesEmptyView_;
    std::weak_ptr<platform::ui::Label> padEmptyViewTopLabel_;
    std::weak_ptr<platform::ui::Label> padEmptyViewBottomLabel_;
    std::weak_ptr<BackgroundView> pageBackgroundView_;
    std::weak_ptr<BackgroundImageView> backgroundImageView_;
    std::weak_ptr<platform::ui::ImageView> profileImageView_;
    std::weak_ptr<ButtonWithBackground> exitButton_;
    std::weak_ptr<ButtonWithBackground> colorButton_;
    std::weak_ptr<ButtonWithBackground> changeProfileButton_;
    std::weak_ptr<ButtonWithBackground> settingButton_;
    std::weak_ptr<platform::ui::View> parentPopoverView_;
    std::weak_ptr<BackgroundView> parentPopoverBackgroundView_;
    std::weak_ptr<platform::ui::Label> parentPopoverViewLabel_;
    std::weak_ptr<platform::ui::Label> parentPopoverViewSubtitleLabel_;
    std::weak_ptr<ButtonWithBackground> closePopoverButton_;
    std::shared_ptr<ViewSettingsTransition> settingsTransition_;
    std::shared_ptr<PPEmitterLayer> particleEffect_;
    std::shared_ptr<platform::Timer> longPressTimer_;
    int longPressCounter_ = 0;
    std::shared_ptr<platform::ui::LayoutConstraint> collectionViewHeightConstraint_;
    std::shared_ptr<platform::ui::LayoutConstraint> backgroundImageViewBottomConstraint_;
    std::shared_ptr<platform::ui::LayoutConstraint> phoneNewEpisodeLeadingConstraint_;
    std::shared_ptr<platform::ui::LayoutConstraint> lastSeenLeadingConstraint_;
};
