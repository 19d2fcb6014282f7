// The programme page's life cycle, its scene (views, outlets, layout per device), the title and
// the availability messages.

#include "browse/ProgramInfoViewController.h"

#include "app/AppConstants.h"
#include "Views/CustomButton.h"
#include "app/AppDelegate.h"
#include "browse/InfoPageEpisodeCollectionViewCell.h"
#include "browse/ViewInfoPageTransition.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "model/Program.h"
#include "network/ImageFetcher.h"
#include "platform/media/MediaBackends.h"
#include "platform/core/Device.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/view/MotionEffect.h"
#include "platform/ui/text/TextLayout.h"
#include "player/PlayerViewController.h"
#include "player/ViewPlayerTransition.h"

#include <cmath>

using namespace platform::ui;

namespace {

bool isPad()
{
    return platform::Device::current().isPad();
}

// The orientation-independent screen width, which the helpers below compare against fixed values
// (736, 667, 480); a screen that matches none of them gets each helper's last branch.
double longerSide()
{
    return Tools::screenSizeOrientationIndependent().width();
}

QFont semiBold(double size)
{
    return Fonts::font(kFontLFTEticaSemiBold, size);
}

// The root view lays the scene out again whenever its size changes.
class ProgramInfoView : public ScreenView {
public:
    // Set by loadView to a callback that holds the controller only weakly, so the root view never
    // keeps its controller alive.
    std::function<void()> onLayout;
    // The base pass runs first, then the callback, so layoutScene's hand-set frames are the last
    // ones applied on every size change.
    void layoutSubviews() override
    {
        ScreenView::layoutSubviews();
        if (onLayout)
            onLayout();
    }
};

// Where the scene's parts lie before the title moves them.
double defaultTitleTop()
{
    // Pad 70. Elsewhere 45 for a longer side of 736 and 25 for any other size. updateTitle may
    // raise the title above this when the text wraps to two lines.
    if (isPad())
        return 70;
    return longerSide() == 736 ? 45 : 25;
}

// Pad 230, 120 at 736, 90 at 667, 80 otherwise. updateTitle changes this only at 667 with a
// two-line title, setting it to 100.
double defaultPlayButtonTop()
{
    if (isPad())
        return 230;
    if (longerSide() == 736)
        return 120;
    return longerSide() == 667 ? 90 : 80;
}

double playButtonSide()
{
    if (isPad())
        return 120;
    return longerSide() == 736 ? 85 : 70;
}

} // namespace

// The three constraints exist before any view does, so buildScene and updateTitle can set their
// constants. layoutScene reads the constants directly as a top or a width instead of having them
// solved.
ProgramInfoViewController::ProgramInfoViewController()
    : titleLabelTopConstraint_(LayoutConstraint::make(QStringLiteral("titleLabelTop"))),
      playButtonTopConstraint_(LayoutConstraint::make(QStringLiteral("playButtonTop"))),
      stickySeeMoreViewWidthConstraint_(LayoutConstraint::make(QStringLiteral("stickySeeMoreViewWidth")))
{
}

// The observer is removed first, so no notification reaches the controller while its transitions
// are being released.
ProgramInfoViewController::~ProgramInfoViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    playerTransition_.reset();
    infoPageTransition_.reset();
}

// A presenter counts as nested if either its scene id or its dynamic type is the player's or this
// page's; either test alone is enough.
bool ProgramInfoViewController::isNested() const
{
    const auto presenter = presentingViewController();
    if (!presenter)
        return false;
    return presenter->sceneId() == QStringLiteral("Player") || presenter->sceneId() == QStringLiteral("ProgramInfo")
        || std::dynamic_pointer_cast<PlayerViewController>(presenter)
        || std::dynamic_pointer_cast<ProgramInfoViewController>(presenter);
}

// --- Life cycle ------------------------------------------------------------------------------

void ProgramInfoViewController::loadView()
{
    auto root = std::make_shared<ProgramInfoView>();
    root->setBackgroundColor(Qt::black);
    root->setAccessibilityIdentifier(QStringLiteral("ProgramInfo"));
    // sharedAs needs the controller to be owned by a shared_ptr by the time the view is loaded.
    std::weak_ptr<ProgramInfoViewController> weakSelf = sharedAs<ProgramInfoViewController>();
    root->onLayout = [weakSelf] {
        if (auto self = weakSelf.lock())
            self->layoutScene();
    };
    // setView must come before buildScene, which fetches the root through view() and adds every
    // subview to it.
    setView(root);
    buildScene();
}

void ProgramInfoViewController::viewDidLoad()
{
    // Every piece of page state is reset here, and fresh transitions are made, so a reloaded view
    // starts with no seasons, selection or expanded seasons.
    CommonViewController::viewDidLoad();
    // The page is there to play its programme: the media framework finishes loading meanwhile.
    platform::media::MediaBackends::prepareToPlay();
    didLoadProgramImage_ = false;
    recommendedSectionIndex_ = -1;
    currentProgramIndexPath_.reset();
    selectedProgram_.reset();
    allEpisodesInOrder_.clear();
    expandedSeasonsArray_.clear();
    recommendedProgramsArray_.clear();
    playerTransition_ = std::make_shared<ViewPlayerTransition>();
    infoPageTransition_ = std::make_shared<ViewInfoPageTransition>();
    // Cleared so that the next viewDidAppear performs the one-time load.
    didLoadOnce_ = false;
}

void ProgramInfoViewController::viewWillAppear(bool animated)
{
    CommonViewController::viewWillAppear(animated);
    // getCellSize depends only on the device and the screen, but the width is set again on each
    // appearance before layoutScene reads it.
    stickySeeMoreViewWidthConstraint_->setConstant(getCellSize().width());
    // The back button shows only on a nested page, and only a page that is not nested listens for
    // the back-to-ocean notification.
    if (auto back = backButton())
        back->setHidden(!isNested());
    if (!isNested())
        observeBackToOcean();
    didTapOnProgram_ = false;
    ZULGoogleAnalyticsLogger::defaultGALogger().logTag(kGAScreenProgramInfo);
}

void ProgramInfoViewController::viewDidAppear(bool animated)
{
    CommonViewController::viewDidAppear(animated);
    // Title, episodes and picture are loaded at the first appearance only; returnedToPage runs on
    // every appearance, including the first.
    if (!didLoadOnce_) {
        didLoadOnce_ = true;
        // With false, only a series title replaces the label's text; a programme title is not set
        // at this step.
        updateTitle(false);
        loadAllEpisodes(nullptr);
        loadProgramImage();
    }
    returnedToPage();
}

// --- Background picture ------------------------------------------------------------------------

void ProgramInfoViewController::setMainImage(const Image& image)
{
    if (image.isNull())
        return;
    if (auto background = backgroundImageView())
        background->setImage(image);
}

QImage ProgramInfoViewController::getSelectedProgramImage() const
{
    if (!selectedProgram_)
        return {};
    // The width is in pixels. For example, a non-pad screen with longer side 667 and scale 2 gives
    // (166.75 + 18) × 2 = 369.5, which truncates to 369.
    const int width = int(getCellSize().width() * platform::Device::current().scale());
    return ImageFetcher::sharedFetcher().getCachedImage(selectedProgram_->imageId().value_or(QString()), width);
}

// --- Scene -------------------------------------------------------------------------------------

void ProgramInfoViewController::buildScene()
{
    auto root = view();
    std::weak_ptr<ProgramInfoViewController> weakSelf = sharedAs<ProgramInfoViewController>();

    auto background = std::make_shared<ImageView>();
    background->setContentMode(ContentMode::ScaleAspectFill);
    background->setClipsToBounds(true);
    // On a pad, tilting shifts the background's centre by up to ±25 horizontally and ±10
    // vertically.
    if (isPad()) {
        background->addMotionEffect(InterpolatingMotionEffect::make(
            QStringLiteral("center.x"), MotionEffectType::TiltAlongHorizontalAxis, -25, 25));
        background->addMotionEffect(InterpolatingMotionEffect::make(
            QStringLiteral("center.y"), MotionEffectType::TiltAlongVerticalAxis, -10, 10));
    }
    root->addSubview(background);
    backgroundImageView_ = background;

    // Added after the background, so it draws above it; no image is assigned here.
    auto gradient = std::make_shared<ImageView>();
    gradient->setContentMode(ContentMode::ScaleToFill);
    root->addSubview(gradient);
    gradientImageView_ = gradient;

    // The title stays hidden and empty until updateTitle fills it and shows it.
    auto title = std::make_shared<Label>();
    title->setText(QString());
    title->setHidden(true);
    title->setNumberOfLines(2);
    title->setTextColor(Qt::white);
    title->setTextAlignment(Qt::AlignCenter);
    title->setShadowColor(QColor(0, 0, 0, 110));
    title->setShadowOffset(QPointF(0, 1));
    title->setAccessibilityElement(true);
    title->setAccessibilityIdentifier(QStringLiteral("titleLabel"));
    root->addSubview(title);
    titleLabel_ = title;

    auto play = std::make_shared<CustomButton>();
    play->setImage(Image::named(QStringLiteral("ProgramInfoPlayButton")));
    play->setAccessibilityLabel(QStringLiteral("Spill av"));
    play->setAccessibilityIdentifier(QStringLiteral("playButton"));
    play->setAccessibilityElement(true);
    // The play button is in place but invisible, at alpha 0, from the start.
    play->setAlpha(0);
    play->addTarget(ControlEvent::TouchUpInside, [weakSelf](Control&) {
        if (auto self = weakSelf.lock())
            self->playButtonTapped();
    });
    root->addSubview(play);
    playButton_ = play;

    // The row scrolls horizontally. A negative line spacing makes neighbouring tiles overlap by 10
    // on pad or 5 otherwise. An interitem spacing of 1000, larger than the row's height, leaves
    // room for only one tile per column, so the tiles form a single line.
    auto layout = std::make_shared<FlowLayout>();
    layout->setScrollDirection(ScrollDirection::Horizontal);
    // layoutScene repeats the same 24/9 inset when placing the sticky titles, so the two values
    // must stay equal.
    const double inset = isPad() ? 24 : 9;
    layout->setSectionInset(QMarginsF(inset, 0, inset, 0));
    layout->setMinimumLineSpacing(isPad() ? -10 : -5);
    layout->setMinimumInteritemSpacing(1000);
    auto row = std::make_shared<CollectionView>(QRectF(), layout);
    row->setBackgroundColor(Qt::transparent);
    row->setAlwaysBounceHorizontal(true);
    row->setShowsHorizontalScrollIndicator(false);
    row->setAccessibilityIdentifier(QStringLiteral("episodeRow"));
    registerRowViews(*row);
    row->setDataSource(weakSelf);
    row->setDelegate(weakSelf);
    root->addSubview(row);
    collectionView_ = row;

    // Takes no touches, so touches pass through to the row beneath it.
    auto sticky = std::make_shared<Label>();
    sticky->setFont(getSeasonTitleFont());
    sticky->setTextColor(Qt::white);
    sticky->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sticky->setText(QString());
    sticky->setUserInteractionEnabled(false);
    root->addSubview(sticky);
    seasonStickyTitleLabel_ = sticky;

    // Invisible and untouchable at first; its width comes from stickySeeMoreViewWidthConstraint_.
    auto seeMore = std::make_shared<View>();
    seeMore->setAlpha(0);
    seeMore->setUserInteractionEnabled(false);
    auto seeMoreLabel = std::make_shared<Label>();
    seeMoreLabel->setFont(semiBold(isPad() ? 22 : 14));
    seeMoreLabel->setTextColor(Qt::white);
    seeMoreLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    seeMoreLabel->setText(QStringLiteral("Se også"));
    seeMore->addSubview(seeMoreLabel);
    root->addSubview(seeMore);
    stickySeMoreView_ = seeMore;
    stickySeMoreLabel_ = seeMoreLabel;

    auto notAvailable = std::make_shared<Label>();
    // Pad 40, 16 for a longer side of 480, otherwise 25. With zero lines the message wraps onto as
    // many lines as it needs.
    notAvailable->setFont(semiBold(isPad() ? 40 : (longerSide() == 480 ? 16 : 25)));
    notAvailable->setTextColor(Qt::white);
    notAvailable->setTextAlignment(Qt::AlignCenter);
    notAvailable->setNumberOfLines(0);
    notAvailable->setHidden(true);
    notAvailable->setAccessibilityElement(true);
    root->addSubview(notAvailable);
    notAvailableLabel_ = notAvailable;

    auto exit = std::make_shared<CustomButton>();
    exit->setImage(Image::named(QStringLiteral("ExitButton")));
    exit->setAccessibilityLabel(QStringLiteral("Lukk"));
    exit->setAccessibilityIdentifier(QStringLiteral("exitButton"));
    exit->setAccessibilityElement(true);
    exit->addTarget(ControlEvent::TouchUpInside, [weakSelf](Control&) {
        if (auto self = weakSelf.lock())
            self->exitButtonTapped();
    });
    root->addSubview(exit);
    exitButton_ = exit;

    auto back = std::make_shared<CustomButton>();
    back->setImage(Image::named(QStringLiteral("ProgramInfoBackButton")));
    back->setAccessibilityLabel(QStringLiteral("Tilbake"));
    back->setAccessibilityIdentifier(QStringLiteral("backButton"));
    back->setAccessibilityElement(true);
    // Hidden until viewWillAppear finds the page nested.
    back->setHidden(true);
    back->addTarget(ControlEvent::TouchUpInside, [weakSelf](Control&) {
        if (auto self = weakSelf.lock())
            self->backButtonTapped();
    });
    root->addSubview(back);
    backButton_ = back;

    // These constants, and not a solver, set the title's top, the play button's top and the sticky
    // "Se også" width in layoutScene.
    titleLabelTopConstraint_->setConstant(defaultTitleTop());
    playButtonTopConstraint_->setConstant(defaultPlayButtonTop());
    stickySeeMoreViewWidthConstraint_->setConstant(getCellSize().width());
    for (const auto& constraint : {titleLabelTopConstraint_, playButtonTopConstraint_, stickySeeMoreViewWidthConstraint_})
        root->addConstraint(constraint);
}

// Places every subview by hand from the root's bounds, the cell size and the constraint constants;
// it runs on each layout of the root view.
void ProgramInfoViewController::layoutScene()
{
    auto root = view();
    const QSizeF page = root->bounds().size();
    const QSizeF cell = getCellSize();
    const bool pad = isPad();

    backgroundImageView()->setFrame(QRectF(QPointF(0, 0), page));
    gradientImageView()->setFrame(QRectF(QPointF(0, 0), page));

    const double titleMargin = pad ? 120 : 70;
    // Height for two lines: the font's line height doubled, rounded up, plus 4. A line height of
    // 30.4 gives ceil(60.8) + 4 = 65.
    const double titleHeight = std::ceil(TextMeasure::lineHeight(titleLabel()->font()) * 2) + 4;
    titleLabel()->setFrame(QRectF(titleMargin, titleLabelTopConstraint_->constant(), page.width() - 2 * titleMargin, titleHeight));

    const double side = playButtonSide();
    // Centred horizontally; its top comes from the constraint, which updateTitle may have moved.
    playButton()->setFrame(QRectF((page.width() - side) / 2, playButtonTopConstraint_->constant(), side, side));

    // The row is the cell height plus 40 (pad) or 20, and sits 16 or 4 above the page's bottom
    // edge.
    const double rowHeight = cell.height() + (pad ? 40 : 20);
    const double rowTop = page.height() - rowHeight - (pad ? 16 : 4);
    auto row = collectionView();
    const QRectF rowFrame(0, rowTop, page.width(), rowHeight);
    // The frame is set only when it differs, so a layout pass that changes nothing leaves the
    // row's frame alone.
    if (row->frame() != rowFrame)
        row->setFrame(rowFrame);

    // The sticky titles lie over the season-title line of the tiles at the row's left end.
    const double tileTop = rowTop + (rowHeight - cell.height()) / 2;
    const double inset = pad ? 24 : 9;
    const QRectF picture = InfoPageEpisodeCollectionViewCell::pictureFrame(cell);
    seasonStickyTitleLabel()->setFrame(QRectF(inset + picture.left(), tileTop, picture.width(), picture.top()));
    const double seeMoreWidth = stickySeeMoreViewWidthConstraint_->constant();
    stickySeMoreView()->setFrame(QRectF(0, tileTop, seeMoreWidth, picture.top()));
    // The width is clamped at 0 when the "Se også" width is narrower than the inset plus the
    // picture's left offset.
    stickySeMoreLabel()->setFrame(QRectF(inset + picture.left(), 0, std::max(0.0, seeMoreWidth - inset - picture.left()), picture.top()));

    // The message covers the row's area, with a margin of 40 on each side.
    notAvailableLabel()->setFrame(QRectF(40, rowTop, page.width() - 80, rowHeight));

    const double button = pad ? 64 : 44;
    const double margin = pad ? 20 : 10;
    exitButton()->setFrame(QRectF(margin, margin, button, button));
    // The back button sits to the right of the exit button, one margin apart.
    backButton()->setFrame(QRectF(margin + button + margin, margin, button, button));

    // The loader turns where the play button will appear (placed above, in this same pass).
    if (auto play = playButton())
        setLoaderFrame(play->frame());
}

// Example for a non-pad screen with longer side 667: quarter 166.75, width 184.75, height 166.75 ×
// 9/16 + 27 + 20 ≈ 140.8. At 736 the quarter is 184, the width 202 and the height 103.5 + 31 + 22
// = 156.5.
QSizeF ProgramInfoViewController::getCellSize()
{
    const double quarter = longerSide() / 4;
    const bool pad = isPad();
    const double extraWidth = pad ? 27 : 18;
    double above = pad ? 45 : 27;
    double below = pad ? 30 : 20;
    if (!pad && longerSide() == 736) {
        above = 31;
        below = 22;
    }
    return QSizeF(quarter + extraWidth, quarter * 9 / 16 + above + below);
}

QFont ProgramInfoViewController::getSeasonTitleFont()
{
    return semiBold(isPad() ? 22 : 14);
}

// --- Title -------------------------------------------------------------------------------------

void ProgramInfoViewController::updateTitle(bool takeProgramTitle)
{
    auto title = titleLabel();
    if (!title || !program_)
        return;
    const QString programTitle = program_->title().value_or(QString());
    // Pad always uses 55. Otherwise, at 736 the size is 33 for titles of up to 30 characters and
    // 26 for longer ones; on other sizes it is 25 up to 25 characters and 20 above.
    double size = 55;
    if (!isPad()) {
        if (longerSide() == 736)
            size = programTitle.size() <= 30 ? 33 : 26;
        else
            size = programTitle.size() <= 25 ? 25 : 20;
    }
    title->setFont(semiBold(size));

    // A string series title always wins. Without one, the programme title is used only if
    // takeProgramTitle is set; otherwise the existing text stays. The accessibility value is the
    // programme title in every case.
    const QJsonValue seriesTitle = program_->series().value_or(QJsonObject()).value(QStringLiteral("title"));
    if (seriesTitle.isString())
        title->setText(seriesTitle.toString());
    else if (takeProgramTitle)
        title->setText(programTitle);
    title->setHidden(false);
    title->setAccessibilityValue(programTitle);

    // Measured after the text and font are set. The constants are only ever moved for two lines
    // and never restored here, so a later one-line title keeps the raised positions.
    if (!isPad() && titleNumberOfLines() == 2) {
        titleLabelTopConstraint_->setConstant(longerSide() == 736 ? 30 : 13);
        if (longerSide() == 667)
            playButtonTopConstraint_->setConstant(100);
    }
    // The new constants take effect only through layoutScene, so a layout pass is requested.
    view()->setNeedsLayout();
}

int ProgramInfoViewController::titleNumberOfLines() const
{
    auto title = titleLabel();
    if (!title || title->text().isEmpty())
        return 1;
    // Before the first layout the label has no width. The fallback, the longer side minus both
    // margins, matches layoutScene's title width when the page is as wide as the longer side.
    double width = title->bounds().width();
    if (width <= 0) {
        const double margin = isPad() ? 120 : 70;
        width = longerSide() - 2 * margin;
    }
    const double height = TextMeasure::wrappedHeight(title->text(), title->font(), width);
    // Any height above one line, with 0.5 of tolerance, counts as two lines; the result is never
    // more than 2.
    return height > TextMeasure::lineHeight(title->font()) + 0.5 ? 2 : 1;
}

// --- Availability messages -----------------------------------------------------------------------

void ProgramInfoViewController::handleNotAvailableCase(const std::shared_ptr<Program>& program)
{
    // The checks run in priority order: no programme, then geoblocked outside a Norwegian IP, then
    // age. Only the first match gives the message, and with no match the message stays empty.
    QString message;
    if (!program)
        message = QStringLiteral("Ikke tilgjengelig");
    else if (Tools::isGeoblocked(*program) && !isNorwegianIp)
        message = QStringLiteral("Ikke tilgjengelig fra utlandet");
    else if (Tools::shouldBlockProgramFromUser(program->legalAge()))
        message = QStringLiteral("Du er ikke gammel nok til å se dette programmet");

    // A message hides the row, the sticky season title and the play button and shows the label; an
    // empty message reverses all four. The "Se også" view is not touched.
    const bool hasMessage = !message.isEmpty();
    if (auto label = notAvailableLabel()) {
        label->setText(message);
        label->setHidden(!hasMessage);
    }
    if (auto row = collectionView())
        row->setHidden(hasMessage);
    if (auto sticky = seasonStickyTitleLabel())
        sticky->setHidden(hasMessage);
    if (auto button = playButton())
        button->setHidden(hasMessage);
}
