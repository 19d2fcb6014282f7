/*
 * Builds and drives the profile picker. loadView makes every view in code, and viewDidLoad wires
 * targets and delegates, chooses the start mode and copies the store's profile list into
 * userProfiles_. The first viewDidLayoutSubviews then starts either the logo intro or, on a skip
 * start, the tile entrance after a short delay. The entrance raises each tile, then fades in the
 * names and the add tile, or selects the current profile by itself. A selection, the add tile and
 * the settings path share didSelectProfileOrSetting_ as a one-shot guard that viewWillDisappear
 * clears. As data source, the picker serves one tile per profile plus a trailing add tile, sized
 * from cellScreenWidthPercentage_ and the leading inset.
 */
#include "profiles/SelectUserViewController.h"

#include "Views/BackgroundView.h"
#include "Views/BirthdayEmitterLayer.h"
#include "Views/ButtonWithBackground.h"
#include "Views/CustomButton.h"
#include "app/AppConstants.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "platform/core/Device.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Random.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/animation/Animation.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/image/Image.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/screen/Storyboard.h"
#include "profiles/ViewSettingsTransition.h"
#include "store/DataHandler.h"
#include "store/UserProfile.h"

#include <algorithm>
#include <cmath>

using namespace platform::ui;

namespace {

// Backs the three static birthday accessors. It outlives any one picker, so the next picker made
// still reads it, and the entrance completion in profileTileDidEnter resets it when it acts.
bool shouldLoadBirthdayProfile = false;  // main thread only

// Name given to LayoutConstraint::make for the leading inset constraint; viewWillLayoutSubviews
// reads its value to place the row.
const QString kProfilesConstraint = QStringLiteral("collectionViewLeadingConstraint");
const QString kIntroLogoHeadImage = QStringLiteral("IntroLogoHead");
const QString kIntroLogoStarImage = QStringLiteral("IntroLogoStar");
const QString kIntroLogoEyesImage = QStringLiteral("IntroLogoEyes");
const QString kIntroLogoTextImage = QStringLiteral("IntroLogoText");
const QString kSettingsIconImage = QStringLiteral("ProfilesSettingsIcon");
const QString kExitIconImage = QStringLiteral("ProfilesExitIcon");
const QString kExitBackgroundImage = QStringLiteral("ExitButtonBackgroundImage");

// The add tile's width once the row scrolls (four profiles or more).
constexpr double kPadScrollingAddTileWidth = 121;
constexpr double kPhoneScrollingAddTileWidth = 77;
// Tiles rise into place: a spring of 0.5 s after 0.2 s, damping 0.5.
constexpr double kTileSpringDuration = 0.5;
constexpr double kTileSpringDelay = 0.2;
constexpr double kTileSpringDamping = 0.5;
// Length of each half of the photo hop (it autoreverses), and of the fade that shows names and the
// add tile, in seconds.
constexpr double kPhotoBounceDuration = 0.1;
constexpr double kNamesFadeInDuration = 0.1;
// A skip start waits this long after its first layout before the tiles come in.
constexpr double kSkipStartEntranceDelay = 0.2;
// On a skip start the tiles of the other children stay half visible.
constexpr double kOtherProfileTileAlpha = 0.5;

// The device idiom and the orientation-independent screen size are asked afresh on every call, so
// each size computation reads the current values.
bool isPad()
{
    return platform::Device::current().isPad();
}

QSizeF screenSize()
{
    return Tools::screenSizeOrientationIndependent();
}

} // namespace

SelectUserViewController::SelectUserViewController() = default;

// Drops all of this object's registrations, including the done-adding listener if the picker goes
// away while the wizard still runs.
SelectUserViewController::~SelectUserViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void SelectUserViewController::setShouldLoadBirthdayUserProfile()
{
    shouldLoadBirthdayProfile = true;
}

bool SelectUserViewController::shouldLoadBirthdayUserProfile()
{
    return shouldLoadBirthdayProfile;
}

void SelectUserViewController::clearShouldLoadBirthdayUserProfile()
{
    shouldLoadBirthdayProfile = false;
}

// Rows are zero-based and the spoken label one-based: row 0 reads "Profil 1".
QString SelectUserViewController::profileAccessibilityLabel(int row)
{
    return QStringLiteral("Profil %1").arg(row + 1);
}

// Scene

void SelectUserViewController::loadView()
{
    // The whole scene is built on a root the size of the screen. The order of addSubview calls
    // sets the stacking, and the popover, added last, covers the rest.
    const QSizeF size = screenSize();
    auto root = std::make_shared<ScreenView>(QRectF(QPointF(0, 0), size));
    root->setBackgroundColor(Tools::getDefaultMainColor());
    root->setAccessibilityIdentifier(kSelectUserScene);
    setView(root);

    buildLogo(size);

    // The birthday decoration lies behind everything else.
    birthdayBackgroundImageView_ = std::make_shared<ImageView>(QRectF(QPointF(0, 0), size));
    birthdayBackgroundImageView_->setContentMode(ContentMode::ScaleAspectFill);
    birthdayBackgroundImageView_->setUserInteractionEnabled(false);
    // Starts at alpha 0 rather than hidden, so it can be faded in later without also unhiding it.
    birthdayBackgroundImageView_->setAlpha(0);
    root->insertSubview(birthdayBackgroundImageView_, 0);

    // No spacing or insets between items, so tiles sit edge to edge and tile i starts at i times
    // the tile width, which moveUserProfilesToCenterWithBounce relies on.
    collectionViewLayout_ = std::make_shared<FlowLayout>();
    collectionViewLayout_->setScrollDirection(ScrollDirection::Horizontal);
    collectionViewLayout_->setMinimumLineSpacing(0);
    collectionViewLayout_->setMinimumInteritemSpacing(0);
    collectionViewLayout_->setSectionInset(QMarginsF());
    // The row starts full-screen; viewWillLayoutSubviews then shifts and narrows it by the leading
    // inset.
    userProfilesCollectionView_ = std::make_shared<CollectionView>(QRectF(QPointF(0, 0), size), collectionViewLayout_);
    userProfilesCollectionView_->setShowsHorizontalScrollIndicator(false);
    userProfilesCollectionView_->setAccessibilityIdentifier(QStringLiteral("userProfilesCollectionView"));
    // Both cell classes must be registered before reloadData, because cellForItemAtIndexPath
    // dequeues by these identifiers.
    userProfilesCollectionView_->registerCellClass<ProfileSelectorCollectionViewCell>(
        QString::fromLatin1(ProfileSelectorCollectionViewCell::reuseIdentifier));
    userProfilesCollectionView_->registerCellClass<AddProfileSelectUserCollectionViewCell>(
        QString::fromLatin1(AddProfileSelectUserCollectionViewCell::reuseIdentifier));
    root->addSubview(userProfilesCollectionView_);

    // Its constant is the leading inset that updateCollectionViewConstraint sets and that the
    // layout and the selection's centre computation read.
    collectionViewLeadingConstraint_ = LayoutConstraint::make(kProfilesConstraint);
    root->addConstraint(collectionViewLeadingConstraint_);

    // The settings button in the top left corner, the exit button in the top right one.
    const double buttonSide = isPad() ? 70 : 50;
    const double margin = isPad() ? 24 : 12;
    ButtonWithBackground::Setup settings;
    settings.icon = BundleImages::named(kSettingsIconImage);
    editProfilesButton_ = std::make_shared<ButtonWithBackground>(settings, QRectF(margin, margin, buttonSide, buttonSide));
    editProfilesButton_->setAccessibilityIdentifier(QStringLiteral("editProfilesButton"));
    editProfilesButton_->setAccessibilityLabel(QStringLiteral("Instillinger"));  // as My page says it
    root->addSubview(editProfilesButton_);

    // Placed from the right edge; the flexible left margin keeps it in the corner when the root's
    // width changes.
    exitButton_ = std::make_shared<CustomButton>(
        QRectF(size.width() - margin - buttonSide, margin, buttonSide, buttonSide));
    // A disc in the fixed accent colour behind a white cross.
    exitButton_->setBackgroundImage(BundleImages::named(kExitBackgroundImage).templateImage());
    exitButton_->setTintColor(QColor(14, 87, 100));
    exitButton_->setImage(BundleImages::named(kExitIconImage));
    // A quarter of the side on each edge leaves the cross half the button: 25 of 50 points on a
    // phone.
    exitButton_->setContentEdgeInsets(QMarginsF(buttonSide / 4, buttonSide / 4, buttonSide / 4, buttonSide / 4));
    exitButton_->setAutoresizingMask(AutoresizingMask(Autoresizing::FlexibleLeftMargin));
    exitButton_->setAccessibilityIdentifier(QStringLiteral("exitButton"));
    exitButton_->setAccessibilityLabel(QStringLiteral("Lukk"));
    root->addSubview(exitButton_);

    // The greeting stands under the photo in the middle of the screen (or under the logo's head).
    const double photoBottom = size.height() / 2 + ProfileSelectorCollectionViewCell::photoSize() / 2;
    const double greetingHeight = isPad() ? 200 : 100;
    greetingLabel_ = std::make_shared<Label>(QRectF(margin, photoBottom + (isPad() ? 12 : 4),
                                                    size.width() - 2 * margin, greetingHeight));
    greetingLabel_->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    greetingLabel_->setNumberOfLines(2);
    greetingLabel_->setTextColor(Qt::white);
    // Invisible and ignoring taps until a selection sets its text and it is faded in. Z position 3
    // lifts its layer above the sibling layers.
    greetingLabel_->setAlpha(0);
    greetingLabel_->setUserInteractionEnabled(false);
    greetingLabel_->layer()->setZPosition(3);
    root->addSubview(greetingLabel_);

    // The gate popover is added last so it draws over the row and the buttons.
    buildParentPopover(size);
    root->addSubview(parentPopoverView_);
}

void SelectUserViewController::buildLogo(const QSizeF& size)
{
    // The head in the middle of the screen, the lettering under it; the eyes lie over the head
    // (their picture shares its canvas) and the star over its upper right corner, in a box of
    // its own so that the blink shuts it about its own middle. Both show only during the blink.
    const double headSide = isPad() ? 260 : 130;
    const QSizeF text = isPad() ? QSizeF(360, 110) : QSizeF(180, 55);
    logoContainerView_ = std::make_shared<View>(QRectF(QPointF(0, 0), size));
    logoContainerView_->setUserInteractionEnabled(false);
    logoContainerView_->setAutoresizingMask(AutoresizingMask(Autoresizing::FlexibleWidth)
                                            | Autoresizing::FlexibleHeight);
    // The head is centred. On a 375 x 667 phone the 130-point head starts at (122.5, 268.5).
    const QRectF head((size.width() - headSide) / 2, (size.height() - headSide) / 2, headSide, headSide);
    // Each part is an aspect-fit image view added to the container and returned, so the caller
    // keeps its own pointer.
    auto part = [&](const QString& image, const QRectF& frame) {
        auto view = std::make_shared<ImageView>(frame);
        view->setImage(BundleImages::named(image));
        view->setContentMode(ContentMode::ScaleAspectFit);
        logoContainerView_->addSubview(view);
        return view;
    };
    logoHeadImageView_ = part(kIntroLogoHeadImage, head);
    logoHeadEyeImageView_ = part(kIntroLogoEyesImage, head);
    // The star's box on the head's 240-point canvas.
    const double canvas = headSide / 240;
    logoHeadStarImageView_ = part(kIntroLogoStarImage, QRectF(head.x() + 176 * canvas, head.y() + 16 * canvas,
                                                              60 * canvas, 60 * canvas));
    logoTextImageView_ = part(kIntroLogoTextImage, QRectF((size.width() - text.width()) / 2,
                                                          head.bottom() + (isPad() ? 10 : 4), text.width(), text.height()));
    // Added above whatever the root holds so far; the birthday image is inserted at index 0
    // afterwards, so it still ends up below the logo.
    view()->addSubview(logoContainerView_);
}

void SelectUserViewController::viewWillLayoutSubviews()
{
    // A layout pass that comes before the row exists does nothing.
    if (!userProfilesCollectionView_)
        return;
    // The row runs from the leading inset to the right edge, over the full height.
    const QRectF bounds = view()->bounds();
    // The row starts at the inset and loses that much width. With an inset of 231.5 on 1024-point
    // bounds, it is 792.5 wide. std::max keeps the width at 0 or more if the inset exceeds the
    // bounds.
    const double inset = collectionViewLeadingConstraint_->valueFor(0, 0);
    userProfilesCollectionView_->setFrame(QRectF(bounds.left() + inset, bounds.top(),
                                                 std::max(0.0, bounds.width() - inset), bounds.height()));
}

void SelectUserViewController::viewDidLoad()
{
    CommonViewController::viewDidLoad();
    // The picker serves its own row's data, its taps and its item sizes.
    userProfilesCollectionView_->setDataSource(sharedAs<CollectionViewDataSource>());
    userProfilesCollectionView_->setDelegate(sharedAs<CollectionViewDelegate>());
    collectionViewLayout_->setDelegate(sharedAs<FlowLayoutDelegate>());

    // The targets hold the picker weakly, so the buttons, which live in the picker's view, do not
    // keep it alive.
    std::weak_ptr<SelectUserViewController> weak = self();
    editProfilesButton_->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto picker = weak.lock())
            picker->editProfilesButtonTapped();
    });
    exitButton_->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto picker = weak.lock())
            picker->exitButtonTapped();
    });

    // The logo parts start invisible; on a plain start the intro fades them in.
    didSelectProfileOrSetting_ = false;
    for (const auto& part : {logoHeadImageView_, logoTextImageView_, logoHeadEyeImageView_, logoHeadStarImageView_})
        part->setAlpha(0);

    // The long side that makes a profile tile's width; small phones fit a little more.
    const QSizeF size = screenSize();
    const double longSide = std::max(size.width(), size.height());
    // The tile width is the screen width divided by this value: 3.65 gives about 102.7 points on a
    // 375-point width. A larger divisor makes narrower tiles, and only phones with exactly these
    // long sides get one.
    cellScreenWidthPercentage_ = 3.65;
    if (!isPad() && longSide == 568)
        cellScreenWidthPercentage_ = 3.7;
    else if (!isPad() && longSide == 480)
        cellScreenWidthPercentage_ = 3.87;

    settingsTransition_ = std::make_shared<ViewSettingsTransition>();
    greetingLabel_->setFont(Fonts::font(kFontLFTEticaLight, isPad() ? 70 : 36));
    styleParentPopover();
    editProfilesButton_->setBackgroundVisible(false);

    DataHandler& store = DataHandler::sharedDataHandler();
    // There are three starts. After the first profile was made, both buttons hide and the picker
    // goes straight on. A plain skip start shows settings at once and keeps exit. A plain start
    // hides exit, lets settings rise with the tiles, and logs the startup with a label chosen by
    // profile count.
    if (skipLogoAnimation_ && initiateWithFirstUserCreated_) {
        exitButton_->setHidden(true);
        editProfilesButton_->setHidden(true);
    } else if (skipLogoAnimation_) {
        editProfilesButton_->setAlpha(1);
    } else {
        if (store.getNumberOfUserProfiles() < 2)
            store.loadLastActiveUser();
        exitButton_->setHidden(true);
        view()->setBackgroundColor(Tools::getDefaultMainColor());
        editProfilesButton_->setAlpha(0);
        const unsigned count = store.getNumberOfUserProfiles();
        QString label;
        // The default user counts as no profile even when the list holds one entry; two or more
        // get a label built from the count.
        if (count == 0 || store.isCurrentUserDefaultUser())
            label = kGALabelNoProfile;
        else if (count == 1)
            label = kGALabelOneProfile;
        else
            label = Tools::makeLogLabelNumberOfProfilesConstant(kGALabelMoreProfiles, count);
        ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryProfiles, kGAActionStartup, label);
    }

    // Reset so that the next viewDidLayoutSubviews runs the entrance once.
    didRunFirstLayout_ = false;

    // Rows index this copy of the store's list, not the store itself; only updateProfileSettings
    // replaces it.
    userProfiles_ = store.getUserProfiles();
    // Reports 0 while the current user is the default user, else the size of the copied list.
    Tools::logCrashlyticsInt(store.isCurrentUserDefaultUser() ? 0 : std::int32_t(userProfiles_.size()),
                             QStringLiteral("number_Of_Profiles"));

    // The inset must be set before reloadData, because the add tile's width subtracts it.
    updateCollectionViewConstraint();
    userProfilesCollectionView_->reloadData();
}

// Appearing

void SelectUserViewController::viewWillAppear(bool animated)
{
    CommonViewController::viewWillAppear(animated);
    ZULGoogleAnalyticsLogger::defaultGALogger().logTag(kGAScreenProfiles);
}

void SelectUserViewController::viewDidAppear(bool animated)
{
    CommonViewController::viewDidAppear(animated);
    // A wizard that went away without finishing leaves no listener behind.
    if (observingDoneAddingNewUser_ && !presentedViewController())
        stopObservingDoneAddingNewUser();
    // Coming back from Settings reloads the list, which may have changed there.
    if (didEnterSettings_)
        updateProfileSettings();
}

void SelectUserViewController::viewWillDisappear(bool animated)
{
    CommonViewController::viewWillDisappear(animated);
    // Clearing the guard here lets the picker take a new action when it shows again.
    didSelectProfileOrSetting_ = false;
}

void SelectUserViewController::viewDidLayoutSubviews()
{
    CommonViewController::viewDidLayoutSubviews();
    // Only the first layout pass starts anything; later passes return here.
    if (didRunFirstLayout_)
        return;
    didRunFirstLayout_ = true;
    // Lays the row out now, so the cells exist for the scroll and for the cell lookups of the
    // entrance.
    userProfilesCollectionView_->layoutIfNeeded();
    if (!skipLogoAnimation_) {
        animatePobboLogo();
        return;
    }
    // On a skip start the current profile's tile is scrolled to the middle before the tiles come
    // in. A row of -1 (no current profile, or one not listed) leaves the row at its start.
    const int row = currentProfileRow();
    if (row >= 0)
        userProfilesCollectionView_->scrollToItemAtIndexPath(IndexPath(0, row),
                                                             CollectionViewScrollPosition::CenteredHorizontally, false);
    std::weak_ptr<SelectUserViewController> weak = self();
    Tools::delayCallback([weak] {
        if (auto picker = weak.lock())
            picker->animateUserProfiles();
    }, kSkipStartEntranceDelay, weak);
}

// Entrance

void SelectUserViewController::animateUserProfiles()
{
    DataHandler& store = DataHandler::sharedDataHandler();
    // Both checks are needed: without a current profile the tiles come in even when the store
    // reports the default user.
    if (store.isCurrentUserDefaultUser() && store.currentUserProfile()) {
        // Only the built-in default user: no tiles, a plain hello and straight on.
        greetingLabel_->setText(greetingForDefaultUser());
        showGreetingAndInitiateTransition();
        return;
    }
    moveUserProfilesToCenterWithBounce();
}

void SelectUserViewController::moveUserProfilesToCenterWithBounce()
{
    // Makes sure cells exist for the shown rows; a row with no cell, such as one off screen in a
    // long row, is skipped below.
    userProfilesCollectionView_->layoutIfNeeded();
    const double height = screenSize().height();
    const double width = tileWidth();
    const auto current = DataHandler::sharedDataHandler().currentUserProfile();
    std::weak_ptr<SelectUserViewController> weak = self();
    for (int i = 0; i < userProfiles_.size(); ++i) {
        auto tile = std::dynamic_pointer_cast<ProfileSelectorCollectionViewCell>(
            userProfilesCollectionView_->cellForItemAtIndexPath(IndexPath(0, i)));
        if (!tile)
            continue;
        // Without animation, each tile is put one screen height below its slot at x = i * width,
        // so with a width of 102.7, tile 2 starts at x 205.4. On a plain start every tile is
        // opaque; on a skip start only the current profile's tile is, and the others stay half
        // visible.
        View::performWithoutAnimation([&] {
            const QRectF frame = tile->frame();
            tile->setFrame(QRectF(i * width, frame.y() + height, frame.width(), frame.height()));
            tile->profileImageView()->setAlpha(1);
            tile->setAlpha(!skipLogoAnimation_ || userProfiles_[i] == current ? 1 : kOtherProfileTileAlpha);
        });
        std::weak_ptr<ProfileSelectorCollectionViewCell> weakTile = tile;
        // Every tile gets the same delay, so they all rise together. Each completion passes its
        // own tile on through a weak pointer, so a tile freed in the meantime is skipped.
        View::animateWithSpring(kTileSpringDuration, kTileSpringDelay, kTileSpringDamping, 0, AnimationCurve::EaseOut,
            [&] {
                const QRectF frame = tile->frame();
                tile->setFrame(frame.translated(0, -height));
                if (!skipLogoAnimation_)
                    editProfilesButton_->setAlpha(1);
            },
            [weak, weakTile](bool) {
                if (auto picker = weak.lock())
                    picker->profileTileDidEnter(weakTile);
            });
    }
}

void SelectUserViewController::profileTileDidEnter(const std::weak_ptr<ProfileSelectorCollectionViewCell>& weakTile)
{
    auto tile = weakTile.lock();
    if (!tile)
        return;
    // The photo gives a little hop of a random height.
    const auto& photo = tile->profileImageView();
    // The hop runs from the truncated centre y to that value plus Random::next() % 5, then back,
    // since the animation autoreverses.
    const double fromY = std::trunc(photo->center().y());
    auto bounce = BasicAnimation::make(QStringLiteral("position.y"), fromY, fromY + double(platform::Random::next() % 5),
                                       kPhotoBounceDuration);
    bounce->setAutoreverses(true);
    photo->layer()->addAnimation(bounce, QStringLiteral("position"));

    DataHandler& store = DataHandler::sharedDataHandler();
    // After the first profile was made the picker goes straight on with it; without a current
    // profile to go on with, the tiles come in as on any other start.
    if (initiateWithFirstUserCreated_ && store.currentUserProfile()) {
        // The first tile to enter triggers the selection; the guard in tappedOnProfileAtIndexPath
        // then makes the later tiles' calls return at once.
        selectCurrentProfileIfListed();
        return;
    }
    std::weak_ptr<SelectUserViewController> weak = self();
    std::weak_ptr<View> weakName = tile->profileNameLabel();
    // Each tile fades in its own name. Every call also fades in the add tile, whose row equals the
    // profile count.
    View::animate(kNamesFadeInDuration, 0, AnimationCurve::EaseIn,
        [&] {
            tile->profileNameLabel()->setAlpha(1);
            const int addRow = int(userProfiles_.size());
            if (auto addTile = userProfilesCollectionView_->cellForItemAtIndexPath(IndexPath(0, addRow)))
                addTile->setAlpha(1);
        },
        [weak](bool) {
            auto picker = weak.lock();
            if (!picker)
                return;
            // From now on cellForItemAtIndexPath builds cells already visible, so tiles scrolled
            // in later are not blank.
            picker->profilesEnteredView_ = true;
            // The first completion that finds a current profile takes the birthday request and
            // clears it, so later completions and later pickers skip it.
            if (shouldLoadBirthdayProfile && DataHandler::sharedDataHandler().currentUserProfile()) {
                shouldLoadBirthdayProfile = false;
                picker->selectCurrentProfileIfListed();
            }
        });
}

void SelectUserViewController::selectCurrentProfileIfListed()
{
    const int row = currentProfileRow();
    if (row >= 0)
        tappedOnProfileAtIndexPath(IndexPath(0, row));
}

int SelectUserViewController::currentProfileRow() const
{
    const auto current = DataHandler::sharedDataHandler().currentUserProfile();
    // indexOf compares the shared pointers, so only the very same profile object matches, not an
    // equal copy.
    return current ? int(userProfiles_.indexOf(current)) : -1;
}

// Selection

void SelectUserViewController::tappedOnProfileAtIndexPath(const IndexPath& indexPath)
{
    if (didSelectProfileOrSetting_)
        return;
    // A row the list no longer has (it changed under a late tap) selects nothing.
    if (indexPath.row() < 0 || indexPath.row() >= userProfiles_.size())
        return;
    // From here the picker is committed: both buttons hide and the row takes no more taps.
    didSelectProfileOrSetting_ = true;
    editProfilesButton_->setHidden(true);
    exitButton_->setHidden(true);
    userProfilesCollectionView_->setUserInteractionEnabled(false);

    auto& defaults = platform::UserDefaults::standard();
    // The photo and theme change counters restart at each selection. The profile change counter
    // grows only on skip starts, so a plain start logs 0.
    defaults.setInteger(0, kNumberOfPhotoChanges);
    defaults.setInteger(0, kNumberOfThemeChanges);
    qlonglong changes = 0;
    if (skipLogoAnimation_) {
        changes = defaults.integerForKey(kNumberOfProfileChanges) + 1;
        defaults.setInteger(changes, kNumberOfProfileChanges);
    }
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryProfiles, kGAActionSelectProfile,
                                                         QString::number(changes));

    // The chosen profile becomes the store's current one before the greeting is set; the greeting
    // uses its name, or an empty string if it has none.
    const UserProfilePtr& profile = userProfiles_[indexPath.row()];
    DataHandler::sharedDataHandler().setCurrentUserProfile(profile);
    greetingLabel_->setText(greetingForProfile(profile->name().value_or(QString())));

    std::shared_ptr<ProfileSelectorCollectionViewCell> chosen;
    // Only visible cells are walked: the chosen one stays opaque and the others go invisible. If
    // the chosen row is off screen, chosen stays null.
    for (const auto& cell : userProfilesCollectionView_->visibleCells()) {
        const auto path = userProfilesCollectionView_->indexPathForCell(*cell);
        if (path == indexPath) {
            chosen = std::dynamic_pointer_cast<ProfileSelectorCollectionViewCell>(cell);
            cell->setAlpha(1);
        } else {
            cell->setAlpha(0);
        }
    }
    std::weak_ptr<SelectUserViewController> weak = self();
    // Runs once the tile has moved, or without a move: the colour plate rises, then the greeting
    // shows and the picker moves on.
    auto handOver = [weak](bool) {
        if (auto picker = weak.lock()) {
            picker->animateBackgroundUpWithPersonalColor();
            picker->showGreetingAndInitiateTransition();
        }
    };
    if (!chosen) {
        // The tile is not on display (an automatic selection in a scrolled row): nothing to move.
        Tools::delayCallback([handOver] { handOver(true); }, 0, weak);
        return;
    }
    chosen->profileNameLabel()->setAlpha(0);
    const QSizeF size = screenSize();
    // The screen centre in the row's content coordinates: add the scroll offset and subtract the
    // leading inset. With a 375-point width, an offset of 300 and an inset of 0, x is 487.5.
    const QPointF middle(size.width() * 0.5 + userProfilesCollectionView_->contentOffset().x()
                             - collectionViewLeadingConstraint_->constant(),
                         size.height() * 0.5);
    View::animateWithSpring(kTileSpringDuration, kTileSpringDelay, kTileSpringDamping, 0, AnimationCurve::EaseOut,
                            [&] { chosen->setCenter(middle); }, handOver);
}

// Adding a profile

void SelectUserViewController::tappedOnAddProfile()
{
    if (didSelectProfileOrSetting_)
        return;
    didSelectProfileOrSetting_ = true;
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryProfiles, kGAActionAddProfile, QString());
    // Stop, then start, so a second registration never piles onto the first.
    stopObservingDoneAddingNewUser();
    startObservingDoneAddingNewUser();
    // Falls back to the main storyboard when the picker has no storyboard name of its own.
    const QString storyboard = storyboardName().isEmpty() ? kMainStoryboard : storyboardName();
    if (auto wizard = Storyboard::instantiate(storyboard, kRegisterNameScene))
        present(wizard, true);
}

void SelectUserViewController::startObservingDoneAddingNewUser()
{
    std::weak_ptr<SelectUserViewController> weak = self();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kNotificationDoneAddingNewUser, nullptr, [weak](const platform::Notification& notification) {
            if (auto picker = weak.lock())
                picker->finishAddingNewUser(notification);
        });
    observingDoneAddingNewUser_ = true;
}

void SelectUserViewController::stopObservingDoneAddingNewUser()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this, kNotificationDoneAddingNewUser);
    observingDoneAddingNewUser_ = false;
}

void SelectUserViewController::finishAddingNewUser(const platform::Notification& notification)
{
    Q_UNUSED(notification);
    // The listener goes first, so a second notification cannot dismiss again. The list reloads
    // only after the wizard has been dismissed without animation, so the new profile shows in the
    // row.
    stopObservingDoneAddingNewUser();
    std::weak_ptr<SelectUserViewController> weak = self();
    dismiss(false, [weak] {
        if (auto picker = weak.lock())
            picker->updateProfileSettings();
    });
}

// Other buttons

void SelectUserViewController::exitButtonTapped()
{
    dismiss(false);
}

// The list and its geometry

void SelectUserViewController::updateProfileSettings()
{
    // The order matters: the list copy, then the inset from the new count, then an invalidated
    // layout before reloadData, so sizes are computed from the new list.
    userProfiles_ = DataHandler::sharedDataHandler().getUserProfiles();
    updateCollectionViewConstraint();
    collectionViewLayout_->invalidateLayout();
    userProfilesCollectionView_->reloadData();
}

void SelectUserViewController::updateCollectionViewConstraint()
{
    const QSizeF size = screenSize();
    const double longSide = std::max(size.width(), size.height());
    const auto count = userProfiles_.size();
    // With three or fewer profiles the tiles are centred on the long side. For example, with 1024,
    // 3.65 and two profiles, the tiles take 2 × 280.5 = 561.1 and the inset is (1024 - 561.1) / 2
    // ≈ 231.5. With four or more the row starts at 0 and scrolls.
    const double inset = count <= 3 ? (longSide - count * longSide / cellScreenWidthPercentage_) * 0.5 : 0;
    collectionViewLeadingConstraint_->setConstant(inset);
}

double SelectUserViewController::tileWidth() const
{
    // The screen width divided by the percentage: 375 / 3.65 ≈ 102.7 points.
    return screenSize().width() / cellScreenWidthPercentage_;
}

double SelectUserViewController::addTileWidth() const
{
    const auto count = userProfiles_.size();
    // With three or fewer profiles, the add tile fills the rest of the width. With a width of 375,
    // an inset of 20 and two tiles of 102.7, that is 375 - 20 - 205.4 = 149.6.
    if (count <= 3)
        return screenSize().width() - collectionViewLeadingConstraint_->constant() - count * tileWidth();
    return isPad() ? kPadScrollingAddTileWidth : kPhoneScrollingAddTileWidth;
}

int SelectUserViewController::numberOfSectionsInCollectionView(CollectionView&)
{
    return 1;
}

int SelectUserViewController::numberOfItemsInSection(CollectionView&, int)
{
    // One item more than there are profiles: the last row is always the add tile.
    return int(userProfiles_.size()) + 1;
}

QSizeF SelectUserViewController::sizeForItemAtIndexPath(CollectionView&, FlowLayout&, const IndexPath& indexPath)
{
    const double height = screenSize().height();
    // Every tile takes the screen's full height; a row at or past the profile count is the add
    // tile.
    if (indexPath.row() >= userProfiles_.size())
        return QSizeF(addTileWidth(), height);
    return QSizeF(tileWidth(), height);
}

void SelectUserViewController::didSelectItemAtIndexPath(CollectionView&, const IndexPath&) { }

std::shared_ptr<CollectionViewCell> SelectUserViewController::cellForItemAtIndexPath(CollectionView& collectionView,
                                                                                     const IndexPath& indexPath)
{
    const int row = indexPath.row();
    if (row >= userProfiles_.size()) {
        auto cell = collectionView.dequeueReusableCell(
            QString::fromLatin1(AddProfileSelectUserCollectionViewCell::reuseIdentifier), indexPath);
        cell->setAccessibilityElement(true);
        cell->setAccessibilityLabel(addProfileAccessibilityLabel());
        if (auto addTile = std::dynamic_pointer_cast<AddProfileSelectUserCollectionViewCell>(cell))
            addTile->setDelegate(sharedAs<AddProfileSelectUserCollectionViewCellDelegate>());
        // Before the entrance has finished, the add tile is built invisible, so the fade in
        // profileTileDidEnter is what reveals it.
        cell->setAlpha(profilesEnteredView_ ? 1 : 0);
        return cell;
    }

    auto cell = collectionView.dequeueReusableCell(
        QString::fromLatin1(ProfileSelectorCollectionViewCell::reuseIdentifier), indexPath);
    auto tile = std::dynamic_pointer_cast<ProfileSelectorCollectionViewCell>(cell);
    // A dequeued cell of any other class is returned without setup.
    if (!tile)
        return cell;
    const UserProfilePtr& profile = userProfiles_[row];
    tile->setDelegate(sharedAs<ProfileSelectorCollectionViewCellDelegate>());
    // Rasterized at the device scale, so the cached layer matches the screen's resolution.
    tile->layer()->setShouldRasterize(true);
    tile->layer()->setRasterizationScale(platform::Device::current().scale());
    tile->setIndexPath(indexPath);

    // A profile without a photo, or with one that cannot be read, shows the logo's head.
    Image photo;
    if (const auto data = profile->image(); data && !data->isEmpty())
        photo = Image::fromData(*data);
    if (photo.isNull())
        photo = BundleImages::named(kIntroLogoHeadImage);
    const auto& photoView = tile->profileImageView();
    photoView->setImage(photo);
    photoView->setAccessibilityElement(true);
    photoView->setAccessibilityLabel(profileAccessibilityLabel(row));
    const QString name = profile->name().value_or(QString());
    photoView->setAccessibilityValue(name);

    // Laying the tile out first gives the photo view its frame. Its width is then forced to the
    // common photo size, keeping its origin and height, before the corners are rounded.
    tile->layoutIfNeeded();
    const QRectF photoFrame = photoView->frame();
    photoView->setFrame(QRectF(photoFrame.topLeft(), QSizeF(ProfileSelectorCollectionViewCell::photoSize(),
                                                            photoFrame.height())));
    Tools::makeRoundedView(photoView, isPad() ? 24 : 12, Qt::white);

    const auto& nameLabel = tile->profileNameLabel();
    nameLabel->setText(name);
    nameLabel->setFont(Fonts::font(kFontLFTEticaLight, ProfileSelectorCollectionViewCell::nameFontSize()));

    tile->profileContainerView()->setAlpha(1);
    photoView->setAlpha(1);
    // Before the entrance, cells are built invisible for the spring to bring in. After it, a cell
    // made while scrolling gets the look the entrance gave: half visible on a skip start unless it
    // belongs to the current profile.
    if (!profilesEnteredView_) {
        tile->setAlpha(0);
        nameLabel->setAlpha(0);
    } else {
        const bool dimmed = skipLogoAnimation_ && profile != DataHandler::sharedDataHandler().currentUserProfile();
        tile->setAlpha(dimmed ? kOtherProfileTileAlpha : 1);
        nameLabel->setAlpha(1);
    }
    return cell;
}
