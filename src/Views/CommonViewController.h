#pragma once

#include "Views/UIImageViewWithTintColor.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/ui/animation/AnimationOptions.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/screen/Screen.h"
#include "player/MinimizedPlayerViewDelegate.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>

#include <memory>

class WatchedEpisode;

// The base of every full screen of the app. Without code of their own, the screens get:
// - an offline watch while the screen is on display: losing the connection stops the loader and
//   opens the dialog "Du er ikke koplet til nett" (one at a time), with the hooks
//   internetConnectionNotAvailable and internetConnectionAvailable for what else a screen does;
// - a loader (a head turning in quarter turns over a pair of eyes) that screens start and stop;
// - the crash-report key "Class_Name" and a breadcrumb naming the screen's class;
// - landscape only;
// - the mini player on every screen that appears, and the way back into the player screen when
//   it is tapped (showPlayer);
// - replacing the window's root screen;
// - touch feedback for the tiles of the collection views it is the delegate of, and the watched
//   share of a stored episode for progress bars.
//
// Screens come from the storyboard "Main" and are set up in viewDidLoad; subclasses that override
// a life-cycle call call the inherited one. Main thread only.
class CommonViewController : public platform::ui::Screen,
                             public MinimizedPlayerViewDelegate,
                             public platform::ui::CollectionViewDelegate {
public:
    CommonViewController();
    // Runs controllerDealloc and takes the loader out at once: no loader animation completes
    // after the screen is gone.
    ~CommonViewController() override;

    // --- State -------------------------------------------------------------------------------
    // The loader was started and not stopped since.
    bool isLoading() const { return isLoading_; }
    void setIsLoading(bool loading) { isLoading_ = loading; }
    // The head keeps turning; cleared to let the turning run out.
    bool animating() const { return animating_; }
    void setAnimating(bool on) { animating_ = on; }
    // The screen placed the loader itself; starting it then keeps that frame.
    bool isLoaderHasCustomFrame() const { return isLoaderHasCustomFrame_; }
    void setIsLoaderHasCustomFrame(bool custom) { isLoaderHasCustomFrame_ = custom; }
    // An offline dialog counts as shown; no further one opens meanwhile. Only its "OK" clears it.
    bool isShowingNoConnectionMessage() const { return isShowingNoConnectionMessage_; }
    void setIsShowingNoConnectionMessage(bool showing) { isShowingNoConnectionMessage_ = showing; }
    // The connection was lost and has not come back since.
    bool didConnectionDisconnect() const { return didConnectionDisconnect_; }
    void setDidConnectionDisconnect(bool disconnected) { didConnectionDisconnect_ = disconnected; }
    // This screen's monitor of the internet connection, made and started in viewDidLoad.
    std::shared_ptr<platform::net::Reachability> internetReachability() const { return internetReachability_; }
    void setInternetReachability(std::shared_ptr<platform::net::Reachability> monitor)
    {
        internetReachability_ = std::move(monitor);
    }
    // The square container of the loader's pictures, and the turning head inside it.
    std::shared_ptr<platform::ui::View> loaderView() const { return loaderView_; }
    void setLoaderView(std::shared_ptr<platform::ui::View> view) { loaderView_ = std::move(view); }
    std::shared_ptr<UIImageViewWithTintColor> loaderViewHead() const { return loaderViewHead_; }
    void setLoaderViewHead(std::shared_ptr<UIImageViewWithTintColor> head) { loaderViewHead_ = std::move(head); }

    // Layer heights within the screen's view: the loader lies above dialogs, below the mini player.
    static constexpr double loaderZPosition = 500;
    static constexpr double alertZPosition = 10;
    // One quarter turn of the head, and the loader's fade-out.
    static constexpr double spinQuarterTurnSeconds = 0.25;
    static constexpr double loaderFadeOutSeconds = 0.25;

    // --- Life cycle --------------------------------------------------------------------------
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // Stops a running loader and clears the transitioning delegate. Subclasses with a
    // destructor of their own may call it too; a second call does nothing more.
    void controllerDealloc();

    // --- Connection --------------------------------------------------------------------------
    // The monitor that posted the change (the notification's object) is evaluated.
    void reachabilityChanged(const platform::Notification& notification);
    // The offline watch: see the class comment. A null monitor changes nothing.
    void updateInterfaceWithReachability(const platform::net::Reachability* monitor);
    // Hooks, empty here: the connection was lost (the dialog opened), or came back after a loss
    // this screen saw.
    virtual void internetConnectionNotAvailable() { }
    virtual void internetConnectionAvailable() { }

    // --- Loader ------------------------------------------------------------------------------
    virtual void startActivityIndicator();
    virtual void stopActivityIndicator();
    // Places the loader for good: starting keeps this frame.
    void setLoaderFrame(const QRectF& frame);
    // Tints every picture of the loader.
    void setLoadertintColor(const QColor& color);
    void initiateLoader();
    // The loader's square: 130 points on a pad, 93 on a phone 736 points wide, 80 on others.
    QSizeF getLoaderSize() const;
    void startSpin();
    void stopSpin();
    void spinWithOptions(platform::ui::AnimationOptions options);

    // --- Navigation --------------------------------------------------------------------------
    // Makes `screen` the window's root; the former root dismisses what it presented, at once.
    void switchRootToViewController(std::shared_ptr<platform::ui::Screen> screen);
    // The mini player was tapped: opens "LivePlayer" for the live channel, else "Player" with
    // the programme it holds; nothing without one.
    void showPlayer() override;

    // --- Collection views (for subclasses that are a collection view's delegate) ---------------
    bool shouldHighlightItemAtIndexPath(platform::ui::CollectionView& collectionView,
                                        const platform::ui::IndexPath& indexPath) override;
    void didHighlightItemAtIndexPath(platform::ui::CollectionView& collectionView,
                                     const platform::ui::IndexPath& indexPath) override;
    void didUnhighlightItemAtIndexPath(platform::ui::CollectionView& collectionView,
                                       const platform::ui::IndexPath& indexPath) override;

    // --- Episodes ----------------------------------------------------------------------------
    // 1 for a fully watched episode (a duration of 0 counts as one), else watched seconds over
    // the duration in seconds.
    float getEpisodeWatchedPercentage(const WatchedEpisode& episode) const;

    // --- Orientation: landscape only -----------------------------------------------------------
    bool shouldAutorotate() const override { return true; }
    platform::ui::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) const override;

protected:
    // Makes and starts the connection monitor (and evaluates it), builds the loader and names
    // the screen in the crash report.
    void viewDidLoad() override;

private:
    // Opens the offline dialog over the screen's view.
    void showNoConnectionMessage();
    // Takes the loader out of the view and its animations off, at once.
    void removeLoaderNow();

    bool isLoading_ = false;
    bool animating_ = false;
    bool isLoaderHasCustomFrame_ = false;
    bool isShowingNoConnectionMessage_ = false;
    bool didConnectionDisconnect_ = false;
    bool observingReachability_ = false;
    bool deallocated_ = false;
    std::shared_ptr<platform::net::Reachability> internetReachability_;
    std::shared_ptr<platform::ui::View> loaderView_;
    std::shared_ptr<UIImageViewWithTintColor> loaderViewHead_;
};
