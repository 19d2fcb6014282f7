/*
 * Runs the app's main screen: a scrolling quilt of programme tiles with a profile button, a search
 * button and a notice shown outside Norway. loadView builds the views. viewDidLoad creates the
 * helpers and the quilt layout, and subscribes to profile and app-state notifications. Each
 * appearance fetches the live schedule, then the programme feed. A changed feed is parsed,
 * filtered, ordered by OceanTileArrangement into programs_ and reloaded. The cell, inset and timer
 * work goes to OceanQuilt, which reads programs_ and the screen's flags through calls that hold
 * the screen weakly. Clearing previousFeedJSON_ makes the next feed rebuild the quilt. Taps
 * present the info page, the live player, the birthday video, the profile page or search, each
 * with its own transition.
 */
#include "browse/OceanViewController.h"

#include "app/AppConstants.h"
#include "app/AppDelegate.h"
#include "browse/OceanQuilt.h"
#include "browse/ProgramFrameCollectionViewCell.h"
#include "browse/ProgramInfoViewController.h"
#include "browse/SearchViewController.h"
#include "browse/OceanQuiltGeometry.h"
#include "browse/OceanTileArrangement.h"
#include "browse/ViewInfoPageTransition.h"
#include "browse/ViewMyPageTransition.h"
#include "player/ViewPlayerTransition.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/BirthdayHelper.h"
#include "helpers/CrashReportKeys.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "model/Program.h"
#include "model/ProgramSource.h"
#include "network/JSONHelper.h"
#include "network/JsonFetcher.h"
#include "platform/core/Device.h"
#include "platform/core/LocalizedStrings.h"
#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/ui/window/Accessibility.h"
#include "platform/ui/control/AlertView.h"
#include "platform/ui/window/Application.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/window/Window.h"
#include "player/LivePlayerView.h"
#include "profiles/SelectUserViewController.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"
#include "store/WatchedEpisode.h"
#include "Views/BackgroundView.h"
#include "Views/ButtonWithBackground.h"

#include <QJsonDocument>
#include <QUrl>
#include <QVersionNumber>

#include <algorithm>

using platform::ui::Autoresizing;
using platform::ui::AutoresizingMask;
using platform::ui::IndexPath;
using platform::ui::ModalPresentationStyle;

namespace {

// Scenes this screen opens.
const QString kOceanSceneProgramInfo = QStringLiteral("ProgramInfo");
const QString kOceanSceneLivePlayer = QStringLiteral("LivePlayer");
const QString kOceanSceneBirthday = QStringLiteral("birthday");
const QString kOceanSceneMyPage = QStringLiteral("MyPage");
const QString kOceanSceneSearch = QStringLiteral("Search");
const QString kOceanSceneRegisterName = QStringLiteral("RegisterNameViewController");

// Crash-report key under which the number of programmes kept from the last feed is logged.
const QString kNumberOfOceanProgramsKey = QStringLiteral("number_Of_Ocean_Programs");

// The loading animation runs at the first feed request of the whole run only.
bool firstFeedRequestDone = false;

bool isPad()
{
    return platform::Device::current().isPad();
}

// Compares versions numerically rather than as text, so "10.0" counts as at least 8.0.
bool isSystemVersionAtLeast8()
{
    return QVersionNumber::fromString(platform::Device::current().systemVersion()) >= QVersionNumber(8, 0);
}

QString localized(const char* key)
{
    return platform::localizedString(QLatin1String(key));
}

// The text a feed answer is compared by.
QByteArray descriptionOf(const QJsonArray& feed)
{
    // Compact JSON has no whitespace, so two equal feeds give the same text and feedDelivered can
    // skip an unchanged feed.
    return QJsonDocument(feed).toJson(QJsonDocument::Compact);
}

bool isUsableTitle(const Program& program)
{
    const std::optional<QString> title = program.title();
    // A programme with no title and one with an empty title are both rejected.
    return title && !title->isEmpty();
}

// A round icon button whose label is what accessibility reads out; callers set its frame and
// action.
std::shared_ptr<ButtonWithBackground> roundButton(const QString& iconName, const QString& label)
{
    ButtonWithBackground::Setup setup;
    setup.icon = platform::ui::BundleImages::named(iconName);
    auto button = std::make_shared<ButtonWithBackground>(setup);
    button->setAccessibilityLabel(label);
    return button;
}

} // namespace

OceanViewController::OceanViewController() = default;

OceanViewController::~OceanViewController()
{
    // The transitions are released and the observations removed before the quilt goes, so no
    // handler reaches a half-destroyed screen.
    infoPageTransition_.reset();
    myPageTransition_.reset();
    playerTransition_.reset();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    quilt_.reset();  // stops the tile timers
    controllerDealloc();
}

void OceanViewController::resetFirstFeedRequestForTests()
{
    // Lets a test see the loading indicator again, since the flag is process-wide and otherwise
    // set once per run.
    firstFeedRequestDone = false;
}

// --- Scene -----------------------------------------------------------------------------------------

void OceanViewController::loadView()
{
    // Frames are computed from this size, so the layout is the same whatever the current
    // orientation.
    const QSizeF screen = Tools::screenSizeOrientationIndependent();
    auto root = std::make_shared<platform::ui::ScreenView>(QRectF(QPointF(0, 0), screen));
    root->setBackgroundColor(Qt::white);
    const AutoresizingMask fill = AutoresizingMask(Autoresizing::FlexibleWidth) | Autoresizing::FlexibleHeight;

    auto layout = std::make_shared<platform::ui::QuiltLayout>();
    auto quilt = std::make_shared<platform::ui::CollectionView>(root->bounds(), layout);
    quilt->setAutoresizingMask(fill);
    quilt->setAccessibilityIdentifier(QStringLiteral("OceanQuilt"));
    // The tile cell prototypes must be registered before the first reload asks for cells.
    ProgramFrameCollectionViewCell::registerPrototypes(*quilt);
    root->addSubview(quilt);
    collectionView_ = quilt;

    // The buttons' actions hold the screen weakly.
    const std::weak_ptr<OceanViewController> weakSelf = sharedAs<OceanViewController>();
    // Turns a member function into a control handler; a tap after the screen is gone does nothing.
    const auto action = [weakSelf](void (OceanViewController::*tapped)()) {
        return [weakSelf, tapped](platform::ui::Control&) {
            if (const auto self = weakSelf.lock())
                (self.get()->*tapped)();
        };
    };
    // Its frame is set in viewDidLoad from getMyPageButtonFrame.
    auto myPage = roundButton(QStringLiteral("OceanMyPageIcon"), QStringLiteral("Min side"));
    myPage->addTarget(platform::ui::ControlEvent::TouchUpInside, action(&OceanViewController::myPageButtonTapped));
    root->addSubview(myPage);
    myPageButton_ = myPage;

    auto search = roundButton(QStringLiteral("OceanSearchIcon"), QStringLiteral("Søk"));
    const QRectF myPageFrame = getMyPageButtonFrame();
    // Mirrors the profile button onto the right edge. On a phone 375 points wide the profile frame
    // is (8, 8, 70, 70), so x = 375 − 78 = 297 and the button ends 8 points from the right.
    search->setFrame(QRectF(screen.width() - myPageFrame.right(), myPageFrame.top(), myPageFrame.width(),
                            myPageFrame.height()));
    // The flexible left margin keeps it pinned to the right edge when the width changes.
    search->setAutoresizingMask(AutoresizingMask(Autoresizing::FlexibleLeftMargin));
    search->addTarget(platform::ui::ControlEvent::TouchUpInside, action(&OceanViewController::searchButtonTapped));
    root->addSubview(search);
    searchButton_ = search;

    // The geo-block notice: a dimmed cover with a panel in the child's colour.
    auto notice = std::make_shared<platform::ui::View>(root->bounds());
    notice->setAutoresizingMask(fill);
    notice->setBackgroundColor(QColor(0, 0, 0, 110));
    notice->setAccessibilityIdentifier(QStringLiteral("GeoblockNotice"));
    notice->setHidden(true);
    // The panel is 60% of the screen's width and 50% of its height, centred. On 1024 × 768 it is
    // 614.4 × 384 at (204.8, 192).
    const QSizeF panelSize(screen.width() * 0.6, screen.height() * 0.5);
    auto panel = std::make_shared<BackgroundView>(
        QRectF(QPointF((screen.width() - panelSize.width()) / 2, (screen.height() - panelSize.height()) / 2), panelSize));
    const double margin = isPad() ? 32 : 16;
    // The title spans the panel's width less a margin on each side and takes the top quarter of
    // its height.
    auto title = std::make_shared<platform::ui::Label>(
        QRectF(margin, margin, panelSize.width() - 2 * margin, panelSize.height() * 0.25));
    title->setText(QStringLiteral("Du er ikke i Norge"));
    title->setTextColor(Qt::white);
    title->setTextAlignment(Qt::AlignCenter);
    title->setFont(platform::ui::Fonts::font(kFontLFTEticaLight, isPad() ? 34 : 22));
    // The body text starts under the title and fills down to one margin above the panel's bottom.
    auto info = std::make_shared<platform::ui::Label>(QRectF(margin, title->frame().bottom(),
                                                             panelSize.width() - 2 * margin,
                                                             panelSize.height() - title->frame().bottom() - margin));
    info->setText(QStringLiteral("Noen programmer og ZUL Pobbo på TV kan bare ses i Norge. "
                                 "De er skjult så lenge du er i utlandet."));
    info->setTextColor(Qt::white);
    info->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    info->setNumberOfLines(0);
    info->setFont(platform::ui::Fonts::font(kFontLFTEticaLight, isPad() ? 20 : 14));
    panel->addSubview(title);
    panel->addSubview(info);
    notice->addSubview(panel);
    const double exitSize = isPad() ? 60 : 44;
    auto exit = roundButton(QStringLiteral("OceanCloseIcon"), QStringLiteral("Lukk"));
    // The close button is centred on the panel's top-right corner, so half of it sits outside the
    // panel.
    exit->setFrame(QRectF(panel->frame().right() - exitSize / 2, panel->frame().top() - exitSize / 2, exitSize, exitSize));
    exit->addTarget(platform::ui::ControlEvent::TouchUpInside, action(&OceanViewController::geoBlockExitButtonTapped));
    notice->addSubview(exit);
    root->addSubview(notice);
    geoblockPopoverView_ = notice;
    geoblockCenterView_ = panel;
    geoblockTitleLabel_ = title;
    geoblockInfoTextLabel_ = info;

    rootView_ = root;
    setView(root);
}

void OceanViewController::viewDidLoad()
{
    CommonViewController::viewDidLoad();
    // A snapshot of the global IP flag; appplicationDidBecomeActive compares against it to notice
    // a change of country.
    isOldIpNorwegian_ = isNorwegianIp;

    // A default user gets an add-profile tile, and the profile button is relabelled for screen
    // readers to match.
    shouldShowAddProfileTile_ = DataHandler::sharedDataHandler().isCurrentUserDefaultUser();
    if (shouldShowAddProfileTile_)
        if (const auto button = myPageButton())
            button->setAccessibilityLabel(QStringLiteral("Legg til ny bruker"));

    // The notice was built hidden; it is only revealed for a non-Norwegian IP at load time.
    if (!isNorwegianIp)
        setUpGeoblockNotice();

    // A fresh list and no stored feed, so the first delivery always builds the quilt.
    programs_.clear();
    jsonHelper_ = std::make_shared<JSONHelper>();
    pobboChannelHelper_ = std::make_shared<PobboChannelHelper>();
    infoPageTransition_ = std::make_shared<ViewInfoPageTransition>();
    myPageTransition_ = std::make_shared<ViewMyPageTransition>();
    playerTransition_ = std::make_shared<ViewPlayerTransition>();
    previousFeedJSON_.reset();

    // Read once here because setUpQuiltLayout sizes the tiles from it.
    isAccessibilityOn_ = platform::ui::Accessibility::isVoiceOverRunning();
    setUpQuiltLayout();
    if (const auto button = myPageButton())
        button->setFrame(getMyPageButtonFrame());

    // The profile picture is applied once, in the first viewDidLayoutSubviews, not here.
    needsProfileImageAtFirstLayout_ = true;

    // maxTenth_ is the deepest tenth of the quilt scrolled to, starting at 1; taps and button logs
    // report it.
    maxTenth_ = 1;
    // Kept to compare with at each appearance, where a change forces a rebuild.
    hasBirthday_ = BirthdayHelper::sharedInstance().shouldCelebrateBirthday();

    // Every handler holds the screen weakly; the destructor removes the observations.
    const std::weak_ptr<OceanViewController> weakSelf = sharedAs<OceanViewController>();
    const auto call = [weakSelf](void (OceanViewController::*handler)()) {
        return [weakSelf, handler](const platform::Notification&) {
            if (const auto self = weakSelf.lock())
                (self.get()->*handler)();
        };
    };
    auto& center = platform::NotificationCenter::defaultCenter();
    // The foreground notification gets two handlers; removing that notification name for this
    // object ends both observations together.
    center.addObserver(this, kProfileEditedNotification, nullptr, call(&OceanViewController::profileChangedNotification));
    center.addObserver(this, platform::ui::Application::willEnterForegroundNotification(), nullptr,
                       call(&OceanViewController::appDidEnterForgroundBeforeViewLoaded));
    center.addObserver(this, platform::ui::Application::didBecomeActiveNotification(), nullptr,
                       call(&OceanViewController::appplicationDidBecomeActive));
    center.addObserver(this, platform::ui::Application::willEnterForegroundNotification(), nullptr,
                       call(&OceanViewController::applicationEnteredForeground));
}

void OceanViewController::setUpGeoblockNotice()
{
    if (const auto title = geoblockTitleLabel())
        title->setFont(platform::ui::Fonts::font(kFontLFTEticaLight, isPad() ? 34 : 22));
    if (const auto info = geoblockInfoTextLabel())
        info->setFont(platform::ui::Fonts::font(kFontLFTEticaLight, isPad() ? 20 : 14));
    const auto notice = geoblockPopoverView();
    if (!notice)
        return;
    // Revealing the notice also gives the panel the child's colour, round corners and clipping.
    notice->setHidden(false);
    if (const auto panel = geoblockCenterView()) {
        panel->setSecondaryColor();
        panel->layer()->setCornerRadius(3);
        panel->setClipsToBounds(true);
    }
    const std::weak_ptr<OceanViewController> weakSelf = sharedAs<OceanViewController>();
    // A tap anywhere on the dimmed cover closes the notice, the same as the close button.
    notice->addGestureRecognizer(std::make_shared<platform::ui::TapGestureRecognizer>([weakSelf](auto&) {
        if (const auto self = weakSelf.lock())
            self->geoBlockExitButtonTapped();
    }));
}

void OceanViewController::geoBlockExitButtonTapped()
{
    if (const auto notice = geoblockPopoverView())
        notice->removeFromSuperview();
}

void OceanViewController::setUpQuiltLayout()
{
    const auto quilt = collectionView();
    if (!quilt)
        return;
    // The geometry gives the block size and scroll direction for this device and for VoiceOver.
    const OceanQuiltGeometry geometry = OceanQuiltGeometry::forCurrentDevice(isAccessibilityOn_);
    blockSize_ = geometry.blockSize;
    if (const auto layout = std::dynamic_pointer_cast<platform::ui::QuiltLayout>(quilt->collectionViewLayout())) {
        layout->setScrollDirection(geometry.scrollDirection);
        layout->setBlockSize(geometry.blockSize);
        // The layout calls back into this screen for each tile's block size and insets.
        layout->setDelegate(sharedAs<platform::ui::QuiltLayoutDelegate>());
    }
    // The tiles read the screen's list and state through calls that hold it weakly.
    const std::weak_ptr<OceanViewController> weakSelf = sharedAs<OceanViewController>();
    // Once the screen is gone, callers get an empty shared list instead of a dangling reference.
    static ProgramList noPrograms;
    OceanQuilt::Screen screen;
    screen.programs = [weakSelf]() -> ProgramList& {
        const auto self = weakSelf.lock();
        noPrograms.clear();
        return self ? self->programs_ : noPrograms;
    };
    screen.bufferPrograms = [weakSelf] {
        const auto self = weakSelf.lock();
        // Null buffer once the screen is gone.
        return self ? self->pobboChannelHelper_->getBufferPrograms(false) : nullptr;
    };
    screen.isBroadcasting = [weakSelf] {
        const auto self = weakSelf.lock();
        return self && self->pobboChannelHelper_->isPobboBroadcasting();
    };
    screen.isOpeningSearch = [weakSelf] {
        const auto self = weakSelf.lock();
        return self && self->isOpeningSearch_;
    };
    screen.isOnTop = [weakSelf] {
        const auto self = weakSelf.lock();
        // Only the disappear flag is checked here, unlike isOnTop(), which also needs the view
        // loaded, on display and presenting nothing.
        return self && !self->viewWillDisappear_;
    };
    // The quilt is created only after all its callbacks are set, because it takes the Screen by
    // move.
    quilt_ = std::make_shared<OceanQuilt>(quilt, isAccessibilityOn_, std::move(screen));
    quilt->setDataSource(sharedAs<platform::ui::CollectionViewDataSource>());
    quilt->setDelegate(sharedAs<platform::ui::CollectionViewDelegate>());
}

QRectF OceanViewController::getMyPageButtonFrame() const
{
    if (isPad())
        return QRectF(30, 15, 85, 85);
    // A screen 736 points wide gets a 13-point inset; other phones get 8, and pads a larger
    // 85-point button.
    if (Tools::screenSizeOrientationIndependent().width() == 736)
        return QRectF(13, 13, 70, 70);
    return QRectF(8, 8, 70, 70);
}

void OceanViewController::hideMyPageButton(bool hide)
{
    if (const auto button = myPageButton())
        button->setHidden(hide);
}

void OceanViewController::updateProfileImage()
{
    const auto button = myPageButton();
    if (!button)
        return;
    const auto profile = DataHandler::sharedDataHandler().currentUserProfile();
    // With no current profile the image stays null and only the overlay ordering below runs.
    QImage image = profile ? Tools::getZoomedProfileImage(1.5f) : QImage();
    if (!image.isNull()) {
        // Width in points is pixels divided by the pixel ratio, with the ratio floored at 1. A
        // 210-pixel image at ratio 3 is 70 points, so an 85-point button has it scaled and cropped
        // to fit.
        const double imageWidth = image.width() / std::max<qreal>(image.devicePixelRatio(), 1);
        const QSizeF buttonSize = button->bounds().size();
        if (buttonSize.width() > imageWidth)
            image = Tools::imageByScalingAndCroppingForSize(buttonSize, image);
        // The picture fills the button edge to edge, made round with a white ring whose radius is
        // half the button's width.
        button->setContentEdgeInsets(QMarginsF());
        button->setImage(platform::ui::Image(image, image.devicePixelRatio()));
        Tools::makeRoundedView(button, 0, Qt::white);
        Tools::addRoundedLayer(button, QPointF(buttonSize.width() / 2, buttonSize.height() / 2),
                               buttonSize.width() / 2, 1.0, 6, Qt::white, QStringLiteral("border"));
    }
    // Keeps the overlay above the newly set picture.
    if (const auto& overlay = button->overlay())
        button->bringSubviewToFront(overlay.get());
}

void OceanViewController::viewDidLayoutSubviews()
{
    CommonViewController::viewDidLayoutSubviews();
    // The flag keeps this to the first layout; later profile changes do not come through here.
    if (needsProfileImageAtFirstLayout_) {
        needsProfileImageAtFirstLayout_ = false;
        updateProfileImage();
    }
}

// --- Appearance --------------------------------------------------------------------------------

void OceanViewController::viewWillAppear(bool)
{
    // The overrides forward to the *Call methods so searchButtonTapped can run the disappear steps
    // itself.
    viewWillAppearCall();
}

void OceanViewController::viewDidAppear(bool)
{
    viewDidAppearCall();
}

void OceanViewController::viewWillDisappear(bool)
{
    viewWillDisappearCall();
}

void OceanViewController::viewWillAppearCall()
{
    CommonViewController::viewWillAppear(true);
    // Clears the search flag set when search opened, and reloads so the tiles draw with it
    // cleared.
    isOpeningSearch_ = false;
    if (const auto quilt = collectionView())
        quilt->reloadData();
    if (const auto button = myPageButton())
        button->setAlpha(1);
    if (const auto button = searchButton())
        button->setAlpha(1);
    // The live preview is added on every appearance and removed on every disappearance.
    addLivePlayer();
    ZULGoogleAnalyticsLogger::defaultGALogger().logTag(kGAScreenFrontpage);
}

void OceanViewController::viewDidAppearCall()
{
    CommonViewController::viewDidAppear(true);
    // Until this clears, the end of a scroll does not restart the plug animation.
    viewWillDisappear_ = false;
    setModalPresentationStyle(ModalPresentationStyle::CurrentContext);

    // Reload decisions: an empty previousFeedJSON makes the next delivery rebuild the quilt.
    if (checkIfOceanShouldReload_ && isLiveTileLarge_ != pobboChannelHelper_->isPobboBroadcasting())
        previousFeedJSON_.reset();
    const bool celebrates = BirthdayHelper::sharedInstance().shouldCelebrateBirthday();
    // A birthday starting or ending also forces a rebuild, since it adds or drops the birthday
    // tile.
    if (celebrates != hasBirthday_) {
        hasBirthday_ = celebrates;
        previousFeedJSON_.reset();
    }

    // Every appearance refetches; an unchanged feed is dropped in feedDelivered.
    fetchScheduleAndFeed();

    if (const auto button = myPageButton())
        platform::ui::Accessibility::post(platform::ui::AccessibilityEvent::ScreenChanged, button->accessibilityLabel());

    // The foreground handlers are only for a screen that was never shown.
    platform::NotificationCenter::defaultCenter().removeObserver(
        this, platform::ui::Application::willEnterForegroundNotification());
}

void OceanViewController::viewWillDisappearCall()
{
    CommonViewController::viewWillDisappear(true);
    viewWillDisappear_ = true;
    // Search is shown over this screen, so the tiles stay visible. The profile button is faded
    // out, and a reload lets the tiles see isOpeningSearch_.
    if (std::dynamic_pointer_cast<SearchViewController>(presentedViewController())) {
        if (const auto button = myPageButton())
            button->setAlpha(0);
        isOpeningSearch_ = true;
        if (const auto quilt = collectionView())
            quilt->reloadData();
    } else {
        setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    }
    // Whatever is presented, the timers and the live preview stop while the screen is covered.
    invalidatePlugAnimationTimer();
    invalidateLiveTileTimer();
    removeLivePlayer();
}

bool OceanViewController::isOnTop() const
{
    // All four must hold: loaded, on display, presenting nothing and not disappearing.
    return isViewLoaded() && isOnDisplay() && !presentedViewController() && !viewWillDisappear_;
}

// --- Schedule and feed -----------------------------------------------------------------------------

void OceanViewController::fetchScheduleAndFeed()
{
    const std::weak_ptr<OceanViewController> weakSelf = sharedAs<OceanViewController>();
    // The same step runs whether the schedule arrives or fails, so the feed and both timers always
    // start.
    const auto loadFeed = [weakSelf] {
        if (const auto self = weakSelf.lock()) {
            self->loadProgramsFromJson();
            self->initiatePlugAnimationTimer();
            self->initiateLiveTileTimer();
        }
    };
    // Without any schedule the feed is loaded all the same; the quilt then has no live tile.
    pobboChannelHelper_->fetchAllPobboChannelPrograms([loadFeed](const PobboChannelHelper::ProgramListPtr&) { loadFeed(); },
                                                      loadFeed);
}

void OceanViewController::loadProgramsFromJson()
{
    // The flag is static, so only the first feed request of the whole run, across every instance,
    // shows the indicator.
    if (!firstFeedRequestDone) {
        firstFeedRequestDone = true;
        startActivityIndicator();
    }
    const std::weak_ptr<OceanViewController> weakSelf = sharedAs<OceanViewController>();
    JsonFetcher::sharedFetcher().fetchProgramFeed(
        [weakSelf](const QJsonArray& feed) {
            if (const auto self = weakSelf.lock())
                self->feedDelivered(feed);
        },
        [weakSelf](const FetchError& error) {
            if (const auto self = weakSelf.lock())
                self->feedFailed(error);
        });
}

void OceanViewController::feedDelivered(const QJsonArray& feed)
{
    // The indicator stops before the checks below, so a dropped delivery does not leave it
    // spinning.
    stopActivityIndicator();
    // A delivery to a screen out of the window is dropped without being stored, so the next one is
    // still compared with the old feed.
    if (!isViewLoaded() || !view()->window())
        return;
    // Identical text leaves the quilt untouched, keeping its scroll position and tiles.
    if (previousFeedJSON_ && descriptionOf(*previousFeedJSON_) == descriptionOf(feed))
        return;

    // The feed is stored before parsing. Entries that fail to parse as a Program or have no usable
    // title are left out.
    previousFeedJSON_ = feed;
    programs_.clear();
    for (const QJsonValue& entry : feed) {
        const auto program = std::dynamic_pointer_cast<Program>(jsonHelper_->fromJSON(entry, QStringLiteral("Program")));
        if (program && isUsableTitle(*program))
            programs_.append(program);
    }
    // The arrangement replaces programs_, so the reload shows the arranged order.
    sortProgramsForPlugs();
    Tools::logCrashlyticsInt(static_cast<std::int32_t>(programs_.size()), kNumberOfOceanProgramsKey);
    if (const auto quilt = collectionView()) {
        quilt->setBackgroundColor(Qt::white);
        quilt->reloadData();
    }
}

void OceanViewController::feedFailed(const FetchError& error)
{
    stopActivityIndicator();
    // Only a must-update error leads to an alert; any other failure keeps the tiles already shown.
    if (error.domain != FetchError::mustUpdateDomain())
        return;
    const std::weak_ptr<OceanViewController> weakSelf = sharedAs<OceanViewController>();
    // The alert is shown from the main loop, and not if the screen is gone by then.
    platform::MainLoop::post([weakSelf] {
        if (const auto self = weakSelf.lock())
            self->showForcedUpdateAlert();
    });
}

void OceanViewController::showForcedUpdateAlert()
{
    // One forced-update alert at a time.
    if (const auto shown = forcedUpdateAlert_.lock(); shown && shown->isVisible())
        return;
    const QString ok = localized("Ok");
    // Kept weakly only to block a second alert. The confirm button opens the store page URL from
    // the settings.
    forcedUpdateAlert_ = platform::ui::AlertView::show(
        localized("Update"), localized("MustUpdate"), localized("Cancel"), { ok },
        [ok](int, const QString& buttonTitle) {
            // The button is matched by its title; the index is ignored.
            if (buttonTitle == ok)
                platform::ui::Application::shared().openURL(
                    QUrl(platform::Settings::instance().value(QStringLiteral("storePageURL"))));
        });
}

void OceanViewController::sortProgramsForPlugs()
{
    // Recorded here so viewDidAppearCall can tell when the live tile's size is stale.
    isLiveTileLarge_ = pobboChannelHelper_->isPobboBroadcasting();
    OceanTileArrangement::Inputs inputs;
    inputs.programs = programs_;
    // Null episodes are skipped; only their facts go to the arrangement.
    for (const auto& episode : DataHandler::sharedDataHandler().getAllWatchedEpisodes())
        if (episode)
            inputs.watchedEpisodes.append(OceanTileArrangement::factsOf(*episode));
    inputs.isNorwegianIp = isNorwegianIp;
    inputs.hasBirthday = hasBirthday_;
    inputs.shouldShowAddProfileTile = shouldShowAddProfileTile_;
    inputs.isLiveTileLarge = isLiveTileLarge_;
    inputs.isPad = isPad();
    programs_ = OceanTileArrangement::arrange(inputs);
}

// --- Notifications -----------------------------------------------------------------------------

void OceanViewController::profileChangedNotification()
{
    // A profile change scrolls back to the first tile and drops the stored feed. It fetches
    // nothing itself, so the rebuild for the new profile waits for the next delivery.
    if (const auto quilt = collectionView(); quilt && !programs_.isEmpty())
        quilt->scrollToItemAtIndexPath(IndexPath { 0, 0 }, platform::ui::CollectionViewScrollPosition::None, false);
    previousFeedJSON_.reset();
}

void OceanViewController::appplicationDidBecomeActive()
{
    // With the IP unchanged, only the live preview is restored, and only when the screen is on
    // top. A change of country refreshes the snapshot and refetches everything.
    if (isOldIpNorwegian_ == isNorwegianIp) {
        // The preview plays only where the child sees it.
        if (isOnTop())
            addLivePlayer();
        return;
    }
    isOldIpNorwegian_ = isNorwegianIp;
    previousFeedJSON_.reset();
    fetchScheduleAndFeed();
}

void OceanViewController::appDidEnterForgroundBeforeViewLoaded()
{
    // Removing the notification name ends this handler's observation and
    // applicationEnteredForeground's together.
    platform::NotificationCenter::defaultCenter().removeObserver(
        this, platform::ui::Application::willEnterForegroundNotification());
    const auto picker = std::dynamic_pointer_cast<SelectUserViewController>(
        platform::ui::Storyboard::instantiate(kMainStoryboard, kSelectUserScene));
    if (!picker)
        return;
    picker->setSkipLogoAnimation(true);
    // The profile picker becomes the new root, skipping its logo animation.
    switchRootToViewController(picker);
}

void OceanViewController::applicationEnteredForeground()
{
    removeLivePlayer();
    // The IP snapshot is refreshed on entering the foreground.
    isOldIpNorwegian_ = isNorwegianIp;
}

// --- Scrolling -----------------------------------------------------------------------------------

void OceanViewController::scrollViewDidScroll(platform::ui::ScrollView& scrollView)
{
    const float contentWidth = static_cast<float>(scrollView.contentSize().width());
    if (contentWidth != 0) {
        const float offset = static_cast<float>(scrollView.contentOffset().x());
        // Tenths are counted from the horizontal offset and start at 1. Offset 1500 in 6000 points
        // of content gives 1500 × 10 / 6000 + 1 = 3.5, truncated to 3. A zero content width is
        // skipped to avoid dividing by zero.
        const int tenth = static_cast<int>(offset * 10.0f / contentWidth + 1.0f);
        maxTenth_ = std::max(maxTenth_, tenth);
    }
    // Any scroll stops the plug animation; the end of a drag or a deceleration restarts it.
    invalidatePlugAnimationTimer();
}

void OceanViewController::scrollViewDidEndDragging(platform::ui::ScrollView&, bool)
{
    // No restart while the screen is leaving, since viewWillDisappearCall has just stopped the
    // timers.
    if (!viewWillDisappear_)
        initiatePlugAnimationTimer();
}

void OceanViewController::scrollViewDidEndDecelerating(platform::ui::ScrollView&)
{
    if (!viewWillDisappear_)
        initiatePlugAnimationTimer();
}

// --- Quilt -----------------------------------------------------------------------------------------

int OceanViewController::numberOfItemsInSection(platform::ui::CollectionView&, int)
{
    return static_cast<int>(programs_.size());
}

std::shared_ptr<platform::ui::CollectionViewCell> OceanViewController::cellForItemAtIndexPath(
    platform::ui::CollectionView& collectionView, const IndexPath& indexPath)
{
    // The cell comes from OceanQuilt, which reads the same programs_ through its Screen callbacks.
    return quilt_->cellForItemAtIndexPath(collectionView, indexPath);
}

QMarginsF OceanViewController::insetsForItemAtIndexPath(platform::ui::CollectionView& collectionView,
                                                        platform::ui::QuiltLayout& layout, const IndexPath& indexPath)
{
    return quilt_->insetsForItemAtIndexPath(collectionView, layout, indexPath);
}

void OceanViewController::didEndDisplayingCell(platform::ui::CollectionView& collectionView,
                                               platform::ui::CollectionViewCell& cell, const IndexPath& indexPath)
{
    Q_UNUSED(collectionView);
    // Guarded because the quilt is released in the destructor before the collection view may stop
    // displaying cells.
    if (quilt_)
        quilt_->didEndDisplayingCell(cell, indexPath);
}

QSize OceanViewController::blockSizeForItemAtIndexPath(platform::ui::CollectionView&, platform::ui::QuiltLayout&,
                                                       const IndexPath& indexPath)
{
    // An index outside the list gets a 1 × 1 block rather than reading past the end.
    if (indexPath.item < 0 || indexPath.item >= programs_.size())
        return QSize(1, 1);
    return OceanQuiltGeometry::blockSizeForTile(*programs_[indexPath.item], isAccessibilityOn_);
}

void OceanViewController::didSelectItemAtIndexPath(platform::ui::CollectionView&, const IndexPath& indexPath)
{
    tappedOnProgramAtIndexPath(indexPath);
}

std::shared_ptr<ProgramFrameCollectionViewCell> OceanViewController::tileCell(const IndexPath& indexPath) const
{
    const auto quilt = collectionView();
    return quilt ? std::dynamic_pointer_cast<ProgramFrameCollectionViewCell>(quilt->cellForItemAtIndexPath(indexPath))
                 : nullptr;
}

QRectF OceanViewController::tileFrameInView(const std::shared_ptr<ProgramFrameCollectionViewCell>& cell) const
{
    const auto quilt = collectionView();
    if (!cell || !quilt)
        return {};
    return quilt->convertRectToView(cell->frame(), rootView_.lock().get());
}

// --- Taps ----------------------------------------------------------------------------------------

void OceanViewController::tappedOnProgramAtIndexPath(const IndexPath& indexPath)
{
    const auto quilt = collectionView();
    if (!quilt || indexPath.item < 0 || indexPath.item >= programs_.size())
        return;
    const std::shared_ptr<Program> program = programs_[indexPath.item];
    auto& analytics = ZULGoogleAnalyticsLogger::defaultGALogger();
    // The add-profile tile behaves like the profile button, which then opens the name-registration
    // screen for a default user.
    if (program->source() == ProgramSource::addProfile) {
        analytics.logEvent(kGACategoryFrontpage, kGAActionClickRegisterProfileTile, QString());
        myPageButtonTapped();
        return;
    }

    // Every visible live tile stops its preview before any screen opens.
    for (const auto& visible : quilt->visibleCells())
        if (const auto tile = std::dynamic_pointer_cast<ProgramFrameCollectionViewCell>(visible))
            if (tile->program() && tile->program()->source() == ProgramSource::live)
                tile->livePlayerView()->removePlayer();

    const std::shared_ptr<ProgramFrameCollectionViewCell> cell = tileCell(indexPath);
    // The program held by the tile is preferred; the list entry is used when the cell is not on
    // screen.
    const std::shared_ptr<Program> tapped = cell && cell->program() ? cell->program() : program;
    const int count = quilt->numberOfItemsInSection(0);
    // The tapped tile's tenth of the list: item 7 of 20 gives 70 / 20 = 3, logged as 4 beside
    // maxTenth_.
    const qint64 tenth = count > 0 ? static_cast<qint64>(indexPath.item) * 10 / count : 0;
    analytics.logEvent(kGACategoryFrontpage, kGAActionContentSourceTenth,
                       Tools::makeLogLabelSource(tapped->source().value_or(QString()), tapped->size().value_or(QString()),
                                                 tenth + 1, maxTenth_));

    const QString source = tapped->source().value_or(QString());
    if (source == ProgramSource::live) {
        // A black picture at the tile's frame grows into the full-screen live player.
        setModalPresentationStyle(ModalPresentationStyle::FullScreen);
        const auto imageView = getLivePlayerImageView(cell);
        const auto livePlayer = platform::ui::Storyboard::instantiate(kMainStoryboard, kOceanSceneLivePlayer);
        if (!livePlayer)
            return;
        playerTransition_->setPresenting(true);
        playerTransition_->setImageToAnimate(imageView);
        playerTransition_->setIsMinimizedPlayer(false);
        livePlayer->setTransitioningDelegate(playerTransition_);
        present(livePlayer, true);
        return;
    }
    if (source == ProgramSource::birthday) {
        playBirthdayVideo(cell);
        return;
    }

    // The tile's frame is moved into screen coordinates by subtracting the scroll offset. A tile
    // at x = 900 with the quilt scrolled to 600 starts its transition at x = 300.
    const QPointF offset = quilt->contentOffset();
    const QRectF tileFrame = cell ? cell->frame() : QRectF();
    auto imageView = std::make_shared<platform::ui::ImageView>(
        QRectF(tileFrame.x() - offset.x(), tileFrame.y() - offset.y(), tileFrame.width(), tileFrame.height()));
    if (cell)
        imageView->setImage(cell->getCurrentImage());
    // Analytics gets the series id, or the programme id when there is no series.
    QString seriesOrProgram = tapped->seriesId().value_or(QString());
    if (seriesOrProgram.isEmpty())
        seriesOrProgram = tapped->programId().value_or(QString());
    analytics.logEvent(kGACategoryFrontpage, kGAActionShowInfoPage, Tools::makeLogLabelSeriesId(seriesOrProgram));
    showProgramInfo(tapped, imageView, cell ? cell->getCurrentImageName() : QString());
}

void OceanViewController::showProgramInfo(const std::shared_ptr<Program>& program,
                                          const std::shared_ptr<platform::ui::ImageView>& imageToAnimate,
                                          const QString& imageName)
{
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    const auto page = std::dynamic_pointer_cast<ProgramInfoViewController>(
        platform::ui::Storyboard::instantiate(kMainStoryboard, kOceanSceneProgramInfo));
    if (!page)
        return;
    page->transitionImageName(imageName);
    infoPageTransition_->setPresenting(true);
    infoPageTransition_->setImageToAnimate(imageToAnimate);
    page->setTransitioningDelegate(infoPageTransition_);
    // A series tile opens the whole series; a plug or a continue-watching tile its own programme.
    const QString source = program->source().value_or(QString());
    // The programme id is cleared on the shared Program object itself, so the same object in
    // programs_ keeps it cleared afterwards.
    if (source != ProgramSource::plugs && source != ProgramSource::lastSeen
        && !program->seriesId().value_or(QString()).isEmpty())
        program->setProgramId(std::nullopt);
    page->setProgram(program);
    present(page, true);
}

void OceanViewController::playBirthdayVideo(const std::shared_ptr<ProgramFrameCollectionViewCell>& cell)
{
    const auto& settings = platform::Settings::instance();
    // The birthday song's id and title for the log come from the settings, not from the tile.
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(
        kGACategoryPlayer, kGAActionProgramPlayed,
        Tools::makeLogLabelProgramId(settings.value(QStringLiteral("birthdaySongProgramId")),
                                     settings.value(QStringLiteral("birthdaySongTitle"))));
    playerTransition_->setPresenting(true);
    // A snapshot of the tile at the device scale is the picture that grows into the video.
    playerTransition_->setImageToAnimate(getBirthdayImageView(cell));
    const auto birthday = platform::ui::Storyboard::instantiate(kMainStoryboard, kOceanSceneBirthday);
    if (!birthday)
        return;
    birthday->setTransitioningDelegate(playerTransition_);
    present(birthday, true);
}

std::optional<QString> OceanViewController::visibleTenthLabel() const
{
    const auto quilt = collectionView();
    if (!quilt)
        return std::nullopt;
    const auto visible = quilt->visibleCells();
    if (visible.empty())
        return std::nullopt;
    // The first cell in the order visibleCells returns sets the tenth reported for button taps.
    const std::optional<IndexPath> first = quilt->indexPathForCell(*visible.front());
    const int count = quilt->numberOfItemsInSection(0);
    if (!first || count <= 0)
        return std::nullopt;
    // Same tenth arithmetic as in tappedOnProgramAtIndexPath: item 7 of 20 gives label tenth 4.
    const qint64 tenth = static_cast<qint64>(first->item) * 10 / count;
    return Tools::makeLogLabelTenth(tenth + 1, maxTenth_);
}

void OceanViewController::myPageButtonTapped()
{
    if (const auto button = searchButton())
        button->setAlpha(0);
    setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    // A default user goes to name registration instead, and nothing is logged.
    if (DataHandler::sharedDataHandler().isCurrentUserDefaultUser()) {
        if (const auto wizard = platform::ui::Storyboard::instantiate(kMainStoryboard, kOceanSceneRegisterName))
            present(wizard, true);
        return;
    }
    if (const auto label = visibleTenthLabel())
        ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryFrontpage, kGAActionClickMyPageIcon, *label);
    const auto myPage = platform::ui::Storyboard::instantiate(kMainStoryboard, kOceanSceneMyPage);
    if (!myPage)
        return;
    myPageTransition_->setPresenting(true);
    myPage->setTransitioningDelegate(myPageTransition_);
    present(myPage, true);
}

void OceanViewController::searchButtonTapped()
{
    // Ignored while the screen is already leaving, which also blocks a second search on a double
    // tap.
    if (viewWillDisappear_)
        return;
    setModalPresentationStyle(ModalPresentationStyle::CurrentContext);
    if (const auto label = visibleTenthLabel())
        ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryFrontpage, kGAActionClickSearchIcon, *label);
    const auto search = platform::ui::Storyboard::instantiate(kMainStoryboard, kOceanSceneSearch);
    if (!search)
        return;
    // From system version 8 search is an overlay. viewWillDisappearCall runs after present, so
    // presentedViewController is already search and its search branch runs: it fades the button,
    // sets isOpeningSearch_ and stops the timers and the live preview.
    if (isSystemVersionAtLeast8()) {
        search->setModalPresentationStyle(ModalPresentationStyle::OverCurrentContext);
        present(search, false);
        viewWillDisappearCall();
    } else {
        present(search, false);
    }
}

// --- Live preview, timers, transition pictures ----------------------------------------------------

void OceanViewController::addLivePlayer()
{
    if (quilt_)
        quilt_->addLivePlayer();
}

void OceanViewController::removeLivePlayer()
{
    if (quilt_)
        quilt_->removeLivePlayer();
}

void OceanViewController::initiatePlugAnimationTimer()
{
    // The forwarders check quilt_ because they can run before setUpQuiltLayout or after the
    // destructor releases it.
    if (quilt_)
        quilt_->initiatePlugAnimationTimer();
}

void OceanViewController::invalidatePlugAnimationTimer()
{
    if (quilt_)
        quilt_->invalidatePlugAnimationTimer();
}

void OceanViewController::initiateLiveTileTimer()
{
    if (quilt_)
        quilt_->initiateLiveTileTimer();
}

void OceanViewController::invalidateLiveTileTimer()
{
    if (quilt_)
        quilt_->invalidateLiveTileTimer();
}

std::shared_ptr<platform::ui::ImageView> OceanViewController::getLivePlayerImageView(
    const std::shared_ptr<ProgramFrameCollectionViewCell>& cell)
{
    // The frame is the tile's frame in the root view, or an empty rect when the cell or quilt is
    // missing.
    auto imageView = std::make_shared<platform::ui::ImageView>(tileFrameInView(cell));
    imageView->setImage(platform::ui::Image(Tools::imageWithColor(Qt::black)));
    return imageView;
}

std::shared_ptr<platform::ui::ImageView> OceanViewController::getBirthdayImageView(
    const std::shared_ptr<ProgramFrameCollectionViewCell>& cell)
{
    auto imageView = std::make_shared<platform::ui::ImageView>(tileFrameInView(cell));
    // Without a cell the view keeps the tile frame, here empty, and gets no picture.
    if (cell)
        imageView->setImage(platform::ui::Image(Tools::imageFromView(cell), platform::Device::current().scale()));
    return imageView;
}
