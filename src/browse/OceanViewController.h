#pragma once

#include "Views/CommonViewController.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/collection/QuiltLayout.h"
#include "player/PobboChannelHelper.h"

#include <QImage>
#include <QJsonArray>
#include <QList>
#include <QRectF>

#include <memory>
#include <optional>

class BackgroundView;
class ButtonWithBackground;
struct FetchError;
class JSONHelper;
class OceanQuilt;
class ProgramFrameCollectionViewCell;
class Program;
class ViewInfoPageTransition;
class ViewMyPageTransition;
class ViewPlayerTransition;

namespace platform {
class Timer;
}
namespace platform::ui {
class AlertView;
class ImageView;
class Label;
}

// The main screen, scene "Ocean": a horizontally scrolling quilt of programme tiles built from
// the channel's feed, the round my-page button with the child's photo and the search button.
// It asks for the channel schedule whenever it comes on screen and loads the feed only once a
// schedule has come (or none can be had); an unchanged feed leaves the quilt as it is. Taps open
// the programme page, the live player, the birthday video, My page or the new-profile wizard.
// Main thread only.
class OceanViewController : public CommonViewController,
                            public platform::ui::CollectionViewDataSource,
                            public platform::ui::QuiltLayoutDelegate {
public:
    using ProgramList = QList<std::shared_ptr<Program>>;

    OceanViewController();
    ~OceanViewController() override;

    // --- Operations other screens call ----------------------------------------------------------
    void hideMyPageButton(bool hide);
    // The my-page button's frame in points: (30, 15, 85, 85) on a pad, (13, 13, 70, 70) on a phone
    // whose longer side is 736 points, (8, 8, 70, 70) on other phones.
    QRectF getMyPageButtonFrame() const;
    // Puts the current profile's photo, round with a white ring, on the my-page button.
    void updateProfileImage();
    // Set by My page and search when they close; never cleared.
    bool checkIfOceanShouldReload() const { return checkIfOceanShouldReload_; }
    void setCheckIfOceanShouldReload(bool check) { checkIfOceanShouldReload_ = check; }
    // The appearance work; a screen presented over this one's context calls them itself.
    void viewWillAppearCall();
    void viewDidAppearCall();
    void viewWillDisappearCall();

    // --- Outlets ---------------------------------------------------------------------------------
    std::shared_ptr<platform::ui::CollectionView> collectionView() const { return collectionView_.lock(); }
    std::shared_ptr<ButtonWithBackground> myPageButton() const { return myPageButton_.lock(); }
    std::shared_ptr<ButtonWithBackground> searchButton() const { return searchButton_.lock(); }
    // The geo-block notice; gone for good once closed.
    std::shared_ptr<platform::ui::View> geoblockPopoverView() const { return geoblockPopoverView_.lock(); }
    std::shared_ptr<BackgroundView> geoblockCenterView() const { return geoblockCenterView_.lock(); }
    std::shared_ptr<platform::ui::Label> geoblockTitleLabel() const { return geoblockTitleLabel_.lock(); }
    std::shared_ptr<platform::ui::Label> geoblockInfoTextLabel() const { return geoblockInfoTextLabel_.lock(); }

    // --- State -----------------------------------------------------------------------------------
    // The tiles in display order (the feed list while a rebuild runs).
    const ProgramList& programs() const { return programs_; }
    void setPrograms(ProgramList programs) { programs_ = std::move(programs); }
    // The feed answer last turned into tiles; none makes the next delivery rebuild the quilt.
    const std::optional<QJsonArray>& previousFeedJSON() const { return previousFeedJSON_; }
    void setPreviousFeedJSON(std::optional<QJsonArray> feed) { previousFeedJSON_ = std::move(feed); }
    const std::shared_ptr<PobboChannelHelper>& pobboChannelHelper() const { return pobboChannelHelper_; }
    const std::shared_ptr<ViewInfoPageTransition>& infoPageTransition() const { return infoPageTransition_; }
    const std::shared_ptr<ViewMyPageTransition>& myPageTransition() const { return myPageTransition_; }
    const std::shared_ptr<ViewPlayerTransition>& playerTransition() const { return playerTransition_; }
    // The furthest tenth of the quilt scrolled to.
    int maxTenth() const { return maxTenth_; }
    bool hasBirthday() const { return hasBirthday_; }
    bool isLiveTileLarge() const { return isLiveTileLarge_; }
    bool isOldIpNorwegian() const { return isOldIpNorwegian_; }
    bool isAccessibilityOn() const { return isAccessibilityOn_; }
    bool isOpeningSearch() const { return isOpeningSearch_; }
    bool shouldShowAddProfileTile() const { return shouldShowAddProfileTile_; }
    bool viewWillDisappear() const { return viewWillDisappear_; }
    // The block size the quilt was given at load.
    QSizeF blockSize() const { return blockSize_; }

    // --- Feed and tiles ----------------------------------------------------------------------------
    // Asks for the schedule; each delivery (or a fetch that ends without any) loads the feed and
    // starts the tile timers.
    void fetchScheduleAndFeed();
    void loadProgramsFromJson();
    // Arranges `programs` into the quilt's tiles and order.
    void sortProgramsForPlugs();
    void tappedOnProgramAtIndexPath(const platform::ui::IndexPath& indexPath);
    void showProgramInfo(const std::shared_ptr<Program>& program,
                         const std::shared_ptr<platform::ui::ImageView>& imageToAnimate, const QString& imageName);
    void playBirthdayVideo(const std::shared_ptr<ProgramFrameCollectionViewCell>& cell);
    void myPageButtonTapped();
    void searchButtonTapped();
    void geoBlockExitButtonTapped();

    // --- Tiles' live preview, timers and transition pictures --------------------------------------
    void addLivePlayer();
    void removeLivePlayer();
    void initiatePlugAnimationTimer();
    void invalidatePlugAnimationTimer();
    void initiateLiveTileTimer();
    void invalidateLiveTileTimer();
    // New image views over the tile, in the screen's own view: black for the live player, a
    // picture of the tile for the birthday video.
    std::shared_ptr<platform::ui::ImageView> getLivePlayerImageView(
        const std::shared_ptr<ProgramFrameCollectionViewCell>& cell);
    std::shared_ptr<platform::ui::ImageView> getBirthdayImageView(
        const std::shared_ptr<ProgramFrameCollectionViewCell>& cell);

    // --- Notifications -----------------------------------------------------------------------------
    void profileChangedNotification();
    void appplicationDidBecomeActive();
    void appDidEnterForgroundBeforeViewLoaded();
    void applicationEnteredForeground();

    // --- Screen ------------------------------------------------------------------------------------
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // --- Collection view -------------------------------------------------------------------------
    int numberOfItemsInSection(platform::ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(
        platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(platform::ui::CollectionView& collectionView,
                                  const platform::ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;
    QSize blockSizeForItemAtIndexPath(platform::ui::CollectionView& collectionView, platform::ui::QuiltLayout& layout,
                                      const platform::ui::IndexPath& indexPath) override;
    QMarginsF insetsForItemAtIndexPath(platform::ui::CollectionView& collectionView, platform::ui::QuiltLayout& layout,
                                       const platform::ui::IndexPath& indexPath) override;
    void didEndDisplayingCell(platform::ui::CollectionView& collectionView, platform::ui::CollectionViewCell& cell,
                              const platform::ui::IndexPath& indexPath) override;
    // The tiles: their set-up and pictures, the live tile and the two timers.
    const std::shared_ptr<OceanQuilt>& quilt() const { return quilt_; }

    // The loading animation runs only at the first feed request of the process; for tests.
    static void resetFirstFeedRequestForTests();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void feedDelivered(const QJsonArray& feed);
    void feedFailed(const FetchError& error);
    void showForcedUpdateAlert();
    void setUpGeoblockNotice();
    void setUpQuiltLayout();
    // Logged with the taps on the two buttons: the tenth of the first visible tile, and the
    // furthest one scrolled to; none when no tile is visible.
    std::optional<QString> visibleTenthLabel() const;
    // Whether the screen is the one the child sees: on display with nothing over it.
    bool isOnTop() const;
    std::shared_ptr<ProgramFrameCollectionViewCell> tileCell(const platform::ui::IndexPath& indexPath) const;
    QRectF tileFrameInView(const std::shared_ptr<ProgramFrameCollectionViewCell>& cell) const;

    // The root view and the outlets.
    std::weak_ptr<platform::ui::View> rootView_;
    std::weak_ptr<platform::ui::CollectionView> collectionView_;
    std::weak_ptr<ButtonWithBackground> myPageButton_;
    std::weak_ptr<ButtonWithBackground> searchButton_;
    std::weak_ptr<platform::ui::View> geoblockPopoverView_;
    std::weak_ptr<BackgroundView> geoblockCenterView_;
    std::weak_ptr<platform::ui::Label> geoblockTitleLabel_;
    std::weak_ptr<platform::ui::Label> geoblockInfoTextLabel_;

    ProgramList programs_;
    std::optional<QJsonArray> previousFeedJSON_;
    std::shared_ptr<PobboChannelHelper> pobboChannelHelper_;
    std::shared_ptr<JSONHelper> jsonHelper_;
    std::shared_ptr<ViewInfoPageTransition> infoPageTransition_;
    std::shared_ptr<ViewMyPageTransition> myPageTransition_;
    std::shared_ptr<ViewPlayerTransition> playerTransition_;
    std::shared_ptr<OceanQuilt> quilt_;
    std::weak_ptr<platform::ui::AlertView> forcedUpdateAlert_;
    QSizeF blockSize_;

    int maxTenth_ = 1;
    bool hasBirthday_ = false;
    bool isLiveTileLarge_ = false;
    bool isOldIpNorwegian_ = true;
    bool isAccessibilityOn_ = false;
    bool isOpeningSearch_ = false;
    bool shouldShowAddProfileTile_ = false;
    bool viewWillDisappear_ = false;
    bool checkIfOceanShouldReload_ = false;
    bool needsProfileImageAtFirstLayout_ = false;
};
