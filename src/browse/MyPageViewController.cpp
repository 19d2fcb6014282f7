// My page's life cycle, its scene (views, outlets, layout per device) and the profile corner's
// exit button.

#include "browse/MyPageViewController.h"

#include "Views/BackgroundImageView.h"
#include "Views/BackgroundView.h"
#include "Views/ButtonWithBackground.h"
#include "Views/MyPageEpisodeCollectionViewCell.h"
#include "app/AppConstants.h"
#include "browse/OceanViewController.h"
#include "browse/ViewInfoPageFromMyPageTransition.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "network/JSONHelper.h"
#include "platform/core/Device.h"
#include "platform/core/LocalizedStrings.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/collection/SpringFlowLayout.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/window/Accessibility.h"
#include "profiles/ViewSettingsTransition.h"

#include <QVersionNumber>

#include <cmath>
#include <limits>

using namespace platform::ui;

namespace {

// Builds and lays out my page in code: a page colour, the theme picture, the profile photo, titled
// episode rows, tutorial and empty panels, the corner buttons and the gate. loadView builds the
// views into weak outlets. viewDidLoad sets texts, fonts, row layouts and which parts start
// hidden. layoutScene places every part on each layout pass. The photo's ring and press wait for
// the first finished layout. Named layout constraints hold the row height, the picture's bottom
// and two title insets. viewDidLoad adjusts these constants for some screen widths, and
// layoutScene reads them back.
bool isPad()
{
    return platform::Device::current().isPad();
}

// Width of Tools::screenSizeOrientationIndependent(). Phone sizes below are chosen by this value.
double longerSide()
{
    return Tools::screenSizeOrientationIndependent().width();
}

bool isSystemVersionAtLeast8()
{
    // QVersionNumber compares segment by segment, so "10.3" counts as at least 8.0, while a text
    // comparison would put it below.
    return QVersionNumber::fromString(platform::Device::current().systemVersion()) >= QVersionNumber(8, 0);
}

QFont font(const QString& name, double size)
{
    return Fonts::font(name, size);
}

// Heights of the scene's parts, in points.
double titleHeight()
{
    return isPad() ? 32 : 24;
}

double defaultCollectionHeight()
{
    return isPad() ? 165 : 130;
}

double sectionInset()
{
    return isPad() ? 25 : 15;
}

// A dark, rounded panel that keeps white text readable on every theme.
std::shared_ptr<View> panel()
{
    auto view = std::make_shared<View>();
    // Black at 110 of 255 alpha. The panel takes no touches, so swipes on the rows beneath still
    // work.
    view->setBackgroundColor(QColor(0, 0, 0, 110));
    view->layer()->setCornerRadius(5);
    view->setClipsToBounds(true);
    view->setUserInteractionEnabled(false);
    return view;
}

std::shared_ptr<Label> whiteLabel(const QString& text, const QFont& labelFont, int lines = 1)
{
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(labelFont);
    label->setTextColor(Qt::white);
    label->setNumberOfLines(lines);
    return label;
}

} // namespace

const QString MyPageViewController::kTopEpisodeCell = QStringLiteral("TopEpisodeCell");
const QString MyPageViewController::kBottomEpisodeCell = QStringLiteral("BottomEpisodeCell");

int MyPageViewController::maxTilesPerList()
{
    return isPad() ? 50 : 10;
}

// Each constraint gets a name and a starting constant. buildScene adds all four to the root,
// viewDidLoad may change two, and layoutScene reads their constants back.
MyPageViewController::MyPageViewController()
    : collectionViewHeightConstraint_(LayoutConstraint::make(QStringLiteral("collectionViewHeight"), defaultCollectionHeight())),
      backgroundImageViewBottomConstraint_(LayoutConstraint::make(QStringLiteral("backgroundImageViewBottom"))),
      phoneNewEpisodeLeadingConstraint_(LayoutConstraint::make(QStringLiteral("phoneNewEpisodeLeading"), sectionInset())),
      lastSeenLeadingConstraint_(LayoutConstraint::make(QStringLiteral("lastSeenLeading"), sectionInset()))
{
}

MyPageViewController::~MyPageViewController()
{
    // The timer goes first, so no tick reaches the page while it is being torn down.
    stopLongPressTimer();
    if (isViewLoaded()) {
        const auto rootLayer = view()->layer();
        // Every sparkle layer by that name is removed from the root layer, not only the first.
        while (const auto sparkles = rootLayer->sublayerNamed(kParticleLayerName))
            sparkles->removeFromSuperlayer();
    }
    infoPageTransition_.reset();
    settingsTransition_.reset();
    // Removes the profile-edit observer added in viewDidLoad under this pointer.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    controllerDealloc();
}

// --- Life cycle --------------------------------------------------------------------------------

void MyPageViewController::loadView()
{
    auto root = std::make_shared<ScreenView>(QRectF(QPointF(0, 0), Tools::screenSizeOrientationIndependent()));
    root->setAccessibilityIdentifier(QStringLiteral("MyPage"));
    setView(root);
    // Fills every outlet, including the buttons and the gate, so viewDidLoad can use them.
    buildScene();
}

void MyPageViewController::viewDidLoad()
{
    CommonViewController::viewDidLoad();
    // The exit and colour buttons grow into place at every appearance.
    if (isSystemVersionAtLeast8())
        for (const auto& button : {exitButton(), colorButton()})
            button->setTransform(QTransform::fromScale(0, 0));

    // Screen fit by the longer side.
    const double side = longerSide();
    // On a phone 480 wide the rows drop to 110 points high. On one 667 wide the theme picture
    // reaches 25 points past the bottom.
    if (!isPad() && side == 480)
        collectionViewHeightConstraint_->setConstant(110);
    else if (!isPad() && std::abs(side - 667) <= std::numeric_limits<double>::epsilon())
        backgroundImageViewBottomConstraint_->setConstant(-25);

    // The photo stays invisible until viewDidAppear, after the first layout has given it its ring.
    if (auto photo = profileImageView())
        photo->setAlpha(0);

    // Both collections: springy horizontal rows, the lower one copying the upper one's set-up.
    auto top = topCollectionView();
    auto bottom = bottomCollectionView();
    // buildScene gives both collections a SpringFlowLayout, so these casts find one.
    auto topLayout = std::dynamic_pointer_cast<SpringFlowLayout>(top->collectionViewLayout());
    auto bottomLayout = std::dynamic_pointer_cast<SpringFlowLayout>(bottom->collectionViewLayout());
    topLayout->setScrollResistanceFactor(2500);
    topLayout->setScrollDirection(ScrollDirection::Horizontal);
    topLayout->setSectionInset(QMarginsF(sectionInset(), 0, sectionInset(), 0));
    topLayout->setMinimumLineSpacing(isPad() ? 20 : 10);
    topLayout->setMinimumInteritemSpacing(1000);
    bottomLayout->setScrollResistanceFactor(topLayout->scrollResistanceFactor());
    bottomLayout->setScrollDirection(topLayout->scrollDirection());
    bottomLayout->setSectionInset(topLayout->sectionInset());
    // The lower row always spaces its tiles 20 apart, on the phone too.
    bottomLayout->setMinimumLineSpacing(20);
    bottomLayout->setMinimumInteritemSpacing(1000);
    for (const auto& collection : {top, bottom})
        collection->setAlwaysBounceHorizontal(true);

    // viewDidLayoutSubviews reads this flag to run its one-time set-up once.
    needsFirstLayout_ = true;

    // Texts, fonts and what starts hidden.
    const QFont titleFont = isPad() ? font(kFontLFTEticaLight, 22) : font(kFontLFTEticaSemiBold, 17);
    const QFont tutorialFont = font(kFontLFTEticaRegular, isPad() ? 19 : 17);
    topTutorialLabel()->setText(QStringLiteral("Her vises programmer\ndu har begynt å se"));
    topTutorialLabel()->setFont(tutorialFont);
    topTutorialLabel()->setNumberOfLines(2);
    bottomTutorialLabel()->setText(QStringLiteral("Her vises nye episoder av\nprogrammer du har sett"));
    bottomTutorialLabel()->setFont(tutorialFont);
    bottomTutorialLabel()->setNumberOfLines(2);
    padEmptyViewTopLabel()->setFont(font(kFontLFTEticaRegular, 20));
    padEmptyViewBottomLabel()->setFont(font(kFontLFTEticaRegular, 15));
    phoneNewEpisodesLabel()->setHidden(true);
    bottomTutorialView()->setHidden(true);
    padNewEpisodesEmptyView()->setHidden(true);
    // The phone shows one row only, so the lower collection and its title start hidden.
    if (!isPad()) {
        bottomCollectionView()->setHidden(true);
        recentEpisodesLabel()->setHidden(true);
        bottomTutorialView()->setAlpha(0);
    }
    for (const auto& label : {lastSeenLabel(), recentEpisodesLabel(), phoneNewEpisodesLabel()})
        label->setFont(titleFont);
    lastSeenLabel()->setText(platform::localizedString(QStringLiteral("Sist sett")));

    // clearPendingTile and setChangeProfileButtonImage also run in exitButtonTapped and
    // viewDidAppear.
    clearPendingTile();
    setChangeProfileButtonImage();

    recentEpisodesArray_.clear();
    // openSettingsPage hands settingsTransition_ to the settings scene, so it must exist before
    // the gate can be passed.
    infoPageTransition_ = std::make_shared<ViewInfoPageFromMyPageTransition>();
    settingsTransition_ = std::make_shared<ViewSettingsTransition>();
    // Reads the outlets that buildParentPopover filled during loadView.
    styleParentPopover();
    jsonHelper_ = std::make_shared<JSONHelper>();

    std::weak_ptr<MyPageViewController> weakSelf = sharedAs<MyPageViewController>();
    // A profile edit refreshes the buttons, the photo and the last-seen row through
    // profileChangedNotification.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kProfileEditedNotification, nullptr, [weakSelf](const platform::Notification& notification) {
            if (auto self = weakSelf.lock())
                self->profileChangedNotification(notification);
        });
}

void MyPageViewController::viewWillLayoutSubviews()
{
    CommonViewController::viewWillLayoutSubviews();
    // Every pass places all parts before the subviews lay out.
    layoutScene();
}

void MyPageViewController::viewDidLayoutSubviews()
{
    CommonViewController::viewDidLayoutSubviews();
    // Only the first pass continues past this check.
    if (!needsFirstLayout_)
        return;
    needsFirstLayout_ = false;
    // The ring's size comes from the photo's frame, so this must come after layoutScene has given
    // the photo its frame.
    createProfileImageWithGestures();
    lastSeenEpisodes_ = getAllWatchedEpisodes();
    // The tutorial panel shows only while nothing has been watched.
    topTutorialView()->setHidden(!lastSeenEpisodes_.isEmpty());
    topCollectionView()->reloadData();
    showNewEpisodesCells();
}

void MyPageViewController::viewDidAppear(bool animated)
{
    CommonViewController::viewDidAppear(animated);
    // Each present from this page sets FullScreen first. This restores CurrentContext for other
    // presentations.
    setModalPresentationStyle(ModalPresentationStyle::CurrentContext);
    // VoiceOver is told the screen changed and reads the last-seen title.
    Accessibility::post(AccessibilityEvent::ScreenChanged, lastSeenLabel()->text());
    ZULGoogleAnalyticsLogger::defaultGALogger().logTag(kGAScreenMyPage);

    setChangeProfileButtonImage();
    if (auto photo = profileImageView())
        photo->setAlpha(1);
    std::weak_ptr<ButtonWithBackground> weakExit = exitButton();
    std::weak_ptr<ButtonWithBackground> weakColor = colorButton();
    // Animates from the zero scale set in viewDidLoad back to full size over 0.3 seconds. The
    // buttons are held weakly so a dismissed page frees them.
    View::animate(0.3, 0, AnimationOptions(AnimationCurve::EaseOut).fromCurrentState(), [weakExit, weakColor] {
        for (const auto& button : {weakExit.lock(), weakColor.lock()})
            if (button)
                button->setTransform(QTransform());
    });

    // On the phone, any stored recent episodes are dropped and the row is reloaded.
    if (!isPad() && !recentEpisodesArray_.isEmpty()) {
        recentEpisodesArray_.clear();
        topCollectionView()->reloadData();
    }
    // Coming back from a tile chosen in a collection skips the request.
    if (!selectedFromCollectionView()) {
        fetchNewEpisodes();
    } else if (!isPad()) {
        // No request this time: the stored new episodes come back at once.
        getNewEpisodeAndUpdateView();
    }
    updateContentOnBack();
}

// --- Scene -------------------------------------------------------------------------------------

void MyPageViewController::buildScene()
{
    auto root = view();
    std::weak_ptr<MyPageViewController> weakSelf = sharedAs<MyPageViewController>();

    // The main colour lies on a themed view of its own, so a colour chosen over the page shows
    // behind the theme's picture at once, not only when the page is next opened.
    auto colour = std::make_shared<BackgroundView>(root->bounds());
    // The observer keeps this view's colour in step with theme changes.
    colour->addObserver();
    colour->setUserInteractionEnabled(false);
    root->addSubview(colour);
    pageBackgroundView_ = colour;

    // Each addSubview stacks above the one before, so this order runs from back to front.
    auto background = std::make_shared<BackgroundImageView>();
    background->setUserInteractionEnabled(false);
    root->addSubview(background);
    backgroundImageView_ = background;

    auto photo = std::make_shared<ImageView>();
    photo->setContentMode(ContentMode::ScaleAspectFill);
    photo->setAccessibilityIdentifier(QStringLiteral("profileImageView"));
    root->addSubview(photo);
    profileImageView_ = photo;

    const QFont placeholderFont = font(kFontLFTEticaLight, 22);
    auto lastSeen = whiteLabel(QString(), placeholderFont);
    lastSeen->setAccessibilityIdentifier(QStringLiteral("lastSeenLabel"));
    root->addSubview(lastSeen);
    lastSeenLabel_ = lastSeen;

    auto recent = whiteLabel(QStringLiteral("Nye episoder"), placeholderFont);
    recent->setAccessibilityIdentifier(QStringLiteral("recentEpisodesLabel"));
    root->addSubview(recent);
    recentEpisodesLabel_ = recent;

    // Each collection can make both cell kinds, and holds the page weakly as data source and
    // delegate.
    const auto makeCollection = [&](const QString& identifier) {
        auto layout = std::make_shared<SpringFlowLayout>();
        auto collection = std::make_shared<CollectionView>(QRectF(), layout);
        collection->setBackgroundColor(Qt::transparent);
        collection->setShowsHorizontalScrollIndicator(false);
        collection->setAccessibilityIdentifier(identifier);
        collection->registerCellClass<MyPageEpisodeCollectionViewCell>(kTopEpisodeCell);
        collection->registerCellClass<MyPageEpisodeCollectionViewCell>(kBottomEpisodeCell);
        collection->setDataSource(weakSelf);
        collection->setDelegate(weakSelf);
        root->addSubview(collection);
        return collection;
    };
    auto top = makeCollection(QStringLiteral("topCollectionView"));
    topCollectionView_ = top;
    auto bottom = makeCollection(QStringLiteral("bottomCollectionView"));
    bottomCollectionView_ = bottom;

    // Over the phone's single collection, riding above the first new tile.
    auto phoneTitle = whiteLabel(QStringLiteral("Nye episoder"), placeholderFont);
    phoneTitle->setUserInteractionEnabled(false);
    phoneTitle->setAccessibilityIdentifier(QStringLiteral("phoneNewEpisodesLabel"));
    root->addSubview(phoneTitle);
    phoneNewEpisodesLabel_ = phoneTitle;

    // Fills the outlets passed by reference with a panel and its centred two-line label.
    const auto tutorial = [&](std::weak_ptr<View>& viewOutlet, std::weak_ptr<Label>& labelOutlet, const QString& identifier) {
        auto view = panel();
        view->setAccessibilityIdentifier(identifier);
        auto label = whiteLabel(QString(), placeholderFont, 2);
        label->setTextAlignment(Qt::AlignCenter);
        label->setAccessibilityElement(true);
        view->addSubview(label);
        root->addSubview(view);
        viewOutlet = view;
        labelOutlet = label;
    };
    tutorial(topTutorialView_, topTutorialLabel_, QStringLiteral("topTutorialView"));
    tutorial(bottomTutorialView_, bottomTutorialLabel_, QStringLiteral("bottomTutorialView"));

    auto empty = panel();
    empty->setAccessibilityIdentifier(QStringLiteral("padNewEpisodesEmptyView"));
    auto emptyTop = whiteLabel(QStringLiteral("Ingen nye episoder akkurat nå"), placeholderFont);
    emptyTop->setTextAlignment(Qt::AlignCenter);
    auto emptyBottom = whiteLabel(QStringLiteral("Når det kommer nye episoder av programmer du har sett, vises de her"),
                                  placeholderFont, 2);
    emptyBottom->setTextAlignment(Qt::AlignCenter);
    empty->addSubview(emptyTop);
    empty->addSubview(emptyBottom);
    root->addSubview(empty);
    padNewEpisodesEmptyView_ = empty;
    padEmptyViewTopLabel_ = emptyTop;
    padEmptyViewBottomLabel_ = emptyBottom;

    // The buttons and then the gate are added last, so they lie above the rows and panels.
    buildProfileButtons();
    buildParentPopover();

    for (const auto& constraint : {collectionViewHeightConstraint_, backgroundImageViewBottomConstraint_,
                                   phoneNewEpisodeLeadingConstraint_, lastSeenLeadingConstraint_})
        root->addConstraint(constraint);
}

void MyPageViewController::layoutScene()
{
    auto root = view();
    // The part heights and insets below depend on whether the device is a pad.
    const QSizeF page = root->bounds().size();
    const bool pad = isPad();
    const double inset = sectionInset();
    const double height = collectionViewHeightConstraint_->constant();
    const double title = titleHeight();

    // The page colour fills the page. With the bottom constant at -25, the picture's frame below
    // is 25 taller than the page, so 375 becomes 400.
    pageBackgroundView()->setFrame(QRectF(QPointF(0, 0), page));
    // The background may reach past the bottom to lift the theme's picture.
    backgroundImageView()->setFrame(QRectF(0, 0, page.width(), page.height() - backgroundImageViewBottomConstraint_->constant()));
    profileImageView()->setFrame(getProfileImageFrame());

    layoutProfileButtons(page);

    // Pad: "Sist sett" over the upper row, the new episodes over the lower one. Phone: one row
    // along the bottom.
    QRectF topFrame;
    QRectF bottomFrame;
    if (pad) {
        // Pad example with rows 165 high and titles 32 high: the top row spans y 365 to 530, and
        // the lower row starts at 530 + 15 + 32 = 577.
        topFrame = QRectF(0, 365, page.width(), height);
        bottomFrame = QRectF(0, topFrame.bottom() + 15 + title, page.width(), height);
    } else {
        // On a phone both frames are the same row, 12 points above the bottom. The lower
        // collection stays hidden there.
        topFrame = QRectF(0, page.height() - 12 - height, page.width(), height);
        bottomFrame = topFrame;
    }
    for (const auto& [collection, frame] : {std::pair {topCollectionView(), topFrame}, std::pair {bottomCollectionView(), bottomFrame}}) {
        // Only a changed frame resets the layout, so passes that change nothing keep the tiles in
        // place.
        if (collection->frame() != frame) {
            collection->setFrame(frame);
            collection->collectionViewLayout()->invalidateLayout();
        }
    }

    // Single-line text width rounded up, plus 2 points.
    const auto labelWidth = [](const std::shared_ptr<Label>& label) {
        return std::ceil(TextMeasure::singleLineWidth(label->text(), label->font())) + 2;
    };
    // Titles sit 2 points above their row. On the pad example this is 365 - 32 - 2 = 331.
    const double titleTop = topFrame.top() - title - 2;
    lastSeenLabel()->setFrame(QRectF(lastSeenLeadingConstraint_->constant(), titleTop, labelWidth(lastSeenLabel()), title));
    recentEpisodesLabel()->setFrame(QRectF(inset, bottomFrame.top() - title - 2, labelWidth(recentEpisodesLabel()), title));
    phoneNewEpisodesLabel()->setFrame(
        QRectF(phoneNewEpisodeLeadingConstraint_->constant(), titleTop, labelWidth(phoneNewEpisodesLabel()), title));

    // The tutorials and the empty view lie where the first tiles would.
    const double panelWidth = std::min(page.width() - 2 * inset, getCellSize().width() * 2 + (pad ? 20 : 10));
    // The panels take the smaller of the inset page width and two tiles with their spacing. With
    // tiles 130 high that is 2 × 229.6 + 10, about 469.
    const double margin = pad ? 16 : 10;
    const auto placePanel = [&](const std::shared_ptr<View>& panelView, const QRectF& row) {
        panelView->setFrame(QRectF(inset, row.top(), panelWidth, row.height()));
    };
    placePanel(topTutorialView(), topFrame);
    placePanel(bottomTutorialView(), bottomFrame);
    placePanel(padNewEpisodesEmptyView(), bottomFrame);
    for (const auto& label : {topTutorialLabel(), bottomTutorialLabel()})
        label->setFrame(QRectF(margin, margin, panelWidth - 2 * margin, height - 2 * margin));
    const double topLine = TextMeasure::lineHeight(padEmptyViewTopLabel()->font()) + 4;
    const double bottomLines = TextMeasure::lineHeight(padEmptyViewBottomLabel()->font()) * 2 + 4;
    const double block = topLine + 8 + bottomLines;
    // The two empty-view lines and their 8-point gap are centred in the row. They never sit closer
    // to the top than the margin.
    const double blockTop = std::max(margin, (height - block) / 2);
    padEmptyViewTopLabel()->setFrame(QRectF(margin, blockTop, panelWidth - 2 * margin, topLine));
    padEmptyViewBottomLabel()->setFrame(QRectF(margin, blockTop + topLine + 8, panelWidth - 2 * margin, bottomLines));
}

QSizeF MyPageViewController::getCellSize() const
{
    const auto top = topCollectionView();
    // Before the first layout, when the top row has no height yet, the row-height constant is
    // used.
    const double h = top && top->frame().height() > 0 ? top->frame().height() : collectionViewHeightConstraint_->constant();
    // Width is 16:9 of the height less 2, plus 2. For a height of 130 this gives 128 × 16 / 9 + 2
    // ≈ 229.6.
    return QSizeF((h - 2) * 16 / 9 + 2, h);
}

QRectF MyPageViewController::getFirstCellFrameInLastSeen() const
{
    const auto top = topCollectionView();
    // The left edge comes from the layout's section inset. sectionInset() is used when the layout
    // is not a FlowLayout.
    const auto layout = top ? std::dynamic_pointer_cast<FlowLayout>(top->collectionViewLayout()) : nullptr;
    const double left = layout ? layout->sectionInset().left() : sectionInset();
    // The frame ignores how far the row has scrolled.
    return QRectF(QPointF(left, top ? top->frame().top() : 0), getCellSize());
}

void MyPageViewController::profileChangedNotification(const platform::Notification& notification)
{
    Q_UNUSED(notification);
    // Only the profile's data is reread. Layout and the new-episodes row stay as they are.
    setChangeProfileButtonImage();
    updateProfileImage();
    refreshLastSeen();
}
