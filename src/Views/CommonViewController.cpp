/*
 * Base behaviour for the app's screens: it watches the internet connection and shows a
 * no-connection alert, runs a spinning loader, attaches the minimized player, switches or presents
 * screens, passes highlight touches to feedback tiles and limits the screen to landscape.
 * viewDidLoad creates the reachability monitor and the loader; before it, the connection check and
 * most loader methods return early. viewWillAppear and viewWillDisappear add and drop the
 * reachability subscription in pairs. Loss and return of the connection reach subclasses through
 * internetConnectionNotAvailable and internetConnectionAvailable.
 */
#include "Views/CommonViewController.h"

#include "Views/CustomAlertView.h"
#include "Views/TouchFeedbackCollectionViewCell.h"
#include "Views/UIImageViewWithTintColor.h"

#include "app/AppConstants.h"
#include "app/AppDelegate.h"
#include "helpers/CrashReportKeys.h"
#include "helpers/Tools.h"
#include "platform/core/Device.h"
#include "platform/ui/window/Application.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/collection/CollectionViewCell.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/window/Window.h"
#include "player/MinimizedPlayerView.h"
#include "player/OnDemandPlayerSetters.h"
#include "store/WatchedEpisode.h"

#include <QtMath>

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

using platform::net::NetworkStatus;
using platform::net::Reachability;
using platform::ui::AnimationCurve;
using platform::ui::AnimationOptions;
using platform::ui::View;

namespace {

const QString kNoConnectionMessage = QStringLiteral("Du er ikke koplet til nett");
const QString kNoConnectionOk = QStringLiteral("OK");
const QString kPlayerScene = QStringLiteral("Player");
const QString kLivePlayerScene = QStringLiteral("LivePlayer");

// The class name a person reads ("OceanViewController"), not the compiler's mangled one.
QString classNameOf(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle allocates the readable name with malloc, hence the free. On failure it
    // returns null, which free ignores, and the raw type name is used instead.
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && readable ? readable : type.name());
    std::free(readable);
    return name;
}

} // namespace

CommonViewController::CommonViewController() = default;

CommonViewController::~CommonViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    controllerDealloc();
    // The loader is taken out at once here, because the fade started by stopActivityIndicator
    // skips its removal once the screen is gone.
    removeLoaderNow();
}

void CommonViewController::viewDidLoad()
{
    Screen::viewDidLoad();
    isShowingNoConnectionMessage_ = false;
    didConnectionDisconnect_ = false;

    // The monitor is read once here, before any subscription exists, so a screen opened offline
    // shows the alert at load.
    internetReachability_ = Reachability::reachabilityForInternetConnection();
    internetReachability_->startNotifier();
    updateInterfaceWithReachability(internetReachability_.get());

    initiateLoader();

    const QString className = classNameOf(typeid(*this));
    Tools::logCrashlyticsObject(className, kClassNameCrashKey);
    Tools::logCrashlytics(className);
}

void CommonViewController::viewWillAppear(bool animated)
{
    Screen::viewWillAppear(animated);
    updateInterfaceWithReachability(internetReachability_.get());
    // The flag keeps repeated appearances from adding a second subscription; viewWillDisappear
    // clears it together with the removal.
    if (observingReachability_)
        return;
    observingReachability_ = true;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, Reachability::changedNotification(), nullptr,
        [this](const platform::Notification& notification) { reachabilityChanged(notification); });
}

void CommonViewController::viewWillDisappear(bool animated)
{
    Screen::viewWillDisappear(animated);
    platform::NotificationCenter::defaultCenter().removeObserver(this, Reachability::changedNotification());
    observingReachability_ = false;
}

void CommonViewController::viewDidAppear(bool animated)
{
    Screen::viewDidAppear(animated);
    const auto miniPlayer = MinimizedPlayerView::sharedInstance();
    // The delegate is cleared first, so the player points at this screen only while a program is
    // playing, and never at the screen shown before.
    miniPlayer->setDelegate({});
    if (miniPlayer->currentProgram())
        miniPlayer->setDelegate(sharedAs<MinimizedPlayerViewDelegate>());
    miniPlayer->showInView(view());
}

void CommonViewController::controllerDealloc()
{
    if (isLoading_)
        stopActivityIndicator();
    setTransitioningDelegate({});
}

// --- Connection ---------------------------------------------------------------------------------

void CommonViewController::reachabilityChanged(const platform::Notification& notification)
{
    updateInterfaceWithReachability(static_cast<const Reachability*>(notification.object));
}

void CommonViewController::updateInterfaceWithReachability(const Reachability* monitor)
{
    if (!monitor)
        return;
    // didConnectionDisconnect_ records a loss that was reported and not yet answered by a return.
    // isShowingNoConnectionMessage_ is true from the moment the alert is shown until its OK.
    if (monitor->currentReachabilityStatus() != NetworkStatus::NotReachable) {
        // A dialog still open stays open, and still counts as shown until its "OK".
        if (didConnectionDisconnect_) {
            didConnectionDisconnect_ = false;
            internetConnectionAvailable();
        }
        return;
    }
    // A repeated loss report while the alert is still up changes nothing. Once OK has been
    // pressed, a further loss report shows the alert again and reports the loss again.
    if (didConnectionDisconnect_ && isShowingNoConnectionMessage_)
        return;
    didConnectionDisconnect_ = true;
    // Any loader in progress is faded out on each reported loss.
    stopActivityIndicator();
    if (!isShowingNoConnectionMessage_) {
        isShowingNoConnectionMessage_ = true;
        showNoConnectionMessage();
    }
    // Also when the connection came back and went again under a dialog still open: every loss
    // is told, so each internetConnectionAvailable follows one internetConnectionNotAvailable.
    internetConnectionNotAvailable();
}

void CommonViewController::showNoConnectionMessage()
{
    auto alert = std::make_shared<CustomAlertView>();
    alert->layer()->setZPosition(alertZPosition);
    // The alert's callback holds only a weak pointer, so it neither keeps the screen alive nor
    // writes into one that is gone.
    const std::weak_ptr<CommonViewController> weakSelf = sharedAs<CommonViewController>();
    alert->showAlertOnTopOfView(
        view(), kNoConnectionMessage, kNoConnectionOk, std::nullopt,
        [weakSelf] {
            if (const auto self = weakSelf.lock())
                self->isShowingNoConnectionMessage_ = false;
        },
        nullptr);
}

// --- Loader -------------------------------------------------------------------------------------

QSizeF CommonViewController::getLoaderSize() const
{
    const platform::Device device = platform::Device::current();
    if (device.isPad())
        return QSizeF(130, 130);
    const QSizeF screen = device.screenSize();
    // A screen whose longer side is exactly 736 gets 93; every other phone gets 80.
    if (std::max(screen.width(), screen.height()) == 736)
        return QSizeF(93, 93);
    return QSizeF(80, 80);
}

void CommonViewController::initiateLoader()
{
    animating_ = false;
    // Resets the custom-frame flag, so a setLoaderFrame made before viewDidLoad is lost; call it
    // afterwards.
    isLoaderHasCustomFrame_ = false;
    const double side = getLoaderSize().width();

    loaderView_ = std::make_shared<View>(QRectF(0, 0, side, side));
    loaderView_->setBackgroundColor(QColor());

    auto eyes = std::make_shared<UIImageViewWithTintColor>(platform::ui::BundleImages::named(QStringLiteral("loader_eyes")));
    loaderViewHead_ =
        std::make_shared<UIImageViewWithTintColor>(platform::ui::BundleImages::named(QStringLiteral("loader_head")));

    // The eyes keep their proportions and scale with the head, which fills the square.
    const double headWidth = loaderViewHead_->image().size().width();
    // Example: side 80 and a head 160 wide give k 0.5, so 40 by 30 eyes become 20 by 15. A head of
    // width 0 keeps the eyes at their own size.
    const double k = headWidth > 0 ? side / headWidth : 1.0;
    loaderViewHead_->setFrame(QRectF(0, 0, side, side));
    const QSizeF eyesSize = eyes->image().size();
    eyes->setFrame(QRectF(0, 0, eyesSize.width() * k, eyesSize.height() * k));

    loaderView_->addSubview(eyes);
    loaderView_->addSubview(loaderViewHead_);
    const QPointF middle(side / 2, side / 2);
    eyes->setCenter(middle);
    loaderViewHead_->setCenter(middle);
}

void CommonViewController::setLoaderFrame(const QRectF& frame)
{
    if (loaderView_)
        loaderView_->setFrame(frame);
    isLoaderHasCustomFrame_ = true;
}

void CommonViewController::setLoadertintColor(const QColor& color)
{
    if (!loaderView_)
        return;
    for (const auto& subview : loaderView_->subviews()) {
        // Only the image views, the eyes and the head, take the tint; the loader square itself
        // keeps its background.
        if (dynamic_cast<platform::ui::ImageView*>(subview.get()))
            subview->setTintColor(color);
    }
}

void CommonViewController::startActivityIndicator()
{
    // isLoading_ is set even without a loader, so the destructor's controllerDealloc still calls
    // stopActivityIndicator.
    isLoading_ = true;
    const auto root = view();
    if (!loaderView_)
        return;
    loaderView_->setUserInteractionEnabled(false);
    // Without a custom frame, the loader is centred on the orientation-independent screen size,
    // not on the view's bounds.
    if (!isLoaderHasCustomFrame_) {
        const QSizeF screen = Tools::screenSizeOrientationIndependent();
        loaderView_->setCenter(QPointF(screen.width() / 2, screen.height() / 2));
    }
    loaderView_->layer()->setZPosition(loaderZPosition);
    root->addSubview(loaderView_);
    startSpin();
}

void CommonViewController::stopActivityIndicator()
{
    isLoading_ = false;
    stopSpin();
    if (!loaderView_)
        return;
    const std::weak_ptr<CommonViewController> weakSelf = sharedAs<CommonViewController>();
    const auto loader = loaderView_;
    // The completion puts alpha back to 1, so the next startActivityIndicator shows the loader
    // opaque again. The lambdas hold their own copy of the loader pointer.
    View::animate(
        loaderFadeOutSeconds, 0, AnimationCurve::EaseIn, [loader] { loader->setAlpha(0); },
        [weakSelf, loader](bool) {
            // A screen that is gone took its loader out already.
            if (!weakSelf.lock())
                return;
            loader->removeFromSuperview();
            loader->setAlpha(1);
        });
}

void CommonViewController::startSpin()
{
    // A second start while animating_ is set does nothing, so it adds no second spin chain.
    if (animating_)
        return;
    animating_ = true;
    spinWithOptions(AnimationCurve::EaseIn);
}

void CommonViewController::stopSpin()
{
    // Clears the flag only: the quarter turn in flight finishes, and its completion winds the spin
    // down.
    animating_ = false;
}

void CommonViewController::spinWithOptions(AnimationOptions options)
{
    const auto head = loaderViewHead_;
    if (!head)
        return;
    const std::weak_ptr<CommonViewController> weakSelf = sharedAs<CommonViewController>();
    // Each step turns the head a further 90 degrees on top of its current transform. A chain
    // started by startSpin runs one EaseIn turn, then Linear turns while animating_ holds. After
    // stopSpin it runs one EaseOut turn and stops when that turn ends. A step that does not
    // finish, or whose screen is gone, ends the chain.
    View::animate(
        spinQuarterTurnSeconds, 0, options,
        [head] {
            QTransform turned = head->transform();
            turned.rotate(90);
            head->setTransform(turned);
        },
        [weakSelf, options](bool finished) {
            const auto self = weakSelf.lock();
            if (!finished || !self)
                return;
            if (self->animating_)
                self->spinWithOptions(AnimationCurve::Linear);
            else if (options.curve != AnimationCurve::EaseOut)
                self->spinWithOptions(AnimationCurve::EaseOut);
        });
}

void CommonViewController::removeLoaderNow()
{
    if (!loaderView_)
        return;
    loaderView_->layer()->removeAllAnimations();
    if (loaderViewHead_)
        loaderViewHead_->layer()->removeAllAnimations();
    // Unlike stopActivityIndicator, there is no fade: the loader leaves at once and is left opaque
    // for any later use.
    loaderView_->removeFromSuperview();
    loaderView_->setAlpha(1);
}

// --- Navigation ---------------------------------------------------------------------------------

void CommonViewController::switchRootToViewController(std::shared_ptr<platform::ui::Screen> screen)
{
    auto& application = platform::ui::Application::shared();
    std::shared_ptr<platform::ui::Window> window;
    // The AppDelegate's window is preferred; the application's window is the fallback.
    if (auto delegate = std::dynamic_pointer_cast<AppDelegate>(application.delegate()))
        window = delegate->window();
    if (!window)
        window = application.window();
    const auto formerRoot = window->rootScreen();
    window->setRootScreen(std::move(screen));
    // The former root is dismissed, without animation, only after the new root is in place.
    if (formerRoot)
        formerRoot->dismiss(false);
}

void CommonViewController::showPlayer()
{
    // The full-screen style is set even when no program is playing and nothing is presented.
    setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
    const auto miniPlayer = MinimizedPlayerView::sharedInstance();
    const auto program = miniPlayer->currentProgram();
    if (!program)
        return;
    // An empty storyboard name falls back to kMainStoryboard.
    const QString storyboard = storyboardName().isEmpty() ? kMainStoryboard : storyboardName();
    if (miniPlayer->isLive()) {
        if (auto live = platform::ui::Storyboard::instantiate(storyboard, kLivePlayerScene))
            present(std::move(live), true, [] { });
        return;
    }
    auto player = platform::ui::Storyboard::instantiate(storyboard, kPlayerScene);
    if (!player)
        return;
    // A player scene that does not implement OnDemandPlayerSetters is presented without a program.
    if (auto setters = std::dynamic_pointer_cast<OnDemandPlayerSetters>(player)) {
        setters->setProgram(program);
        setters->setRecommendedProgramsArray(std::nullopt);
        setters->setGlobalTimeForProgram(program);
    }
    present(std::move(player), true, [] { });
}

// --- Collection views ---------------------------------------------------------------------------

bool CommonViewController::shouldHighlightItemAtIndexPath(platform::ui::CollectionView&,
                                                          const platform::ui::IndexPath&)
{
    // Every item may be highlighted; the feedback itself comes from the highlight and unhighlight
    // methods below.
    return true;
}

namespace {

// Tells the tile at `indexPath` of the feedback, when it is one that shows it. A lookup or a
// tile that fails leaves the touch without feedback.
void tellFeedbackTile(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath,
                      void (TouchFeedbackCollectionViewCell::*tell)())
{
    // The member-function pointer picks which of the tile's two feedback calls runs, so both
    // highlight methods share one lookup.
    try {
        const auto cell = collectionView.cellForItemAtIndexPath(indexPath);
        if (auto* tile = dynamic_cast<TouchFeedbackCollectionViewCell*>(cell.get()))
            (tile->*tell)();
    } catch (...) {
    }
}

} // namespace

void CommonViewController::didHighlightItemAtIndexPath(platform::ui::CollectionView& collectionView,
                                                       const platform::ui::IndexPath& indexPath)
{
    tellFeedbackTile(collectionView, indexPath, &TouchFeedbackCollectionViewCell::didHighlightCell);
}

void CommonViewController::didUnhighlightItemAtIndexPath(platform::ui::CollectionView& collectionView,
                                                         const platform::ui::IndexPath& indexPath)
{
    tellFeedbackTile(collectionView, indexPath, &TouchFeedbackCollectionViewCell::didUnhighlightCell);
}

// --- Episodes -----------------------------------------------------------------------------------

float CommonViewController::getEpisodeWatchedPercentage(const WatchedEpisode& episode) const
{
    // A missing duration or watched time counts as 0.
    const float duration = float(episode.episodeDuration().value_or(0));
    const float watched = float(episode.watchedTime().value_or(0));
    if (Tools::isProgramFullyWatched(duration, watched))
        return 1.0f;
    // The duration is divided by 1000 before the ratio. When the episode is not counted as fully
    // watched, a duration of 60000 and a watched time of 30 give 0.5.
    return watched / (duration / 1000);
}

// --- Orientation --------------------------------------------------------------------------------

platform::ui::InterfaceOrientationMask CommonViewController::supportedInterfaceOrientations() const
{
    return platform::ui::InterfaceOrientationMaskBit::LandscapeLeft
           | platform::ui::InterfaceOrientationMaskBit::LandscapeRight;
}

bool CommonViewController::shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) const
{
    using platform::ui::InterfaceOrientation;
    // Refuses both portrait orientations and allows every other one.
    return orientation != InterfaceOrientation::Portrait && orientation != InterfaceOrientation::PortraitUpsideDown;
}
