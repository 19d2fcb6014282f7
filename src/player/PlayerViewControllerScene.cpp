// The scene "Player": every view of the on-demand player, its outlets, the controls' actions and
// the layout, for pad and phone.

#include "player/PlayerViewController.h"

#include "Views/CustomButton.h"
#include "Views/MyPageEpisodeCollectionViewCell.h"
#include "player/PlayerControls.h"
#include "player/ZULSlider.h"

#include "platform/core/Device.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/collection/FlowLayout.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/control/Slider.h"

#include <algorithm>

using namespace platform::ui;

// Builds and lays out every view of the on-demand player in code. buildScene must run first: it
// creates the views into SceneViews, which scene_ owns, and wires each button to a controller
// method through PlayerControls::weakAction. It also adds the layout constraints and passes the
// views to setPlayerOutlets and to outlets_, through which the controller's other methods reach
// them. layoutScene then sets every frame by hand from the root's bounds, the device kind and the
// current constants of those constraints, which fitDescription and loadRecommendedView change. The
// constraints serve as stored numbers, not as solved layout.
struct PlayerViewController::SceneViews {
    std::shared_ptr<ImageView> animationImageView;
    std::shared_ptr<ImageView> transitionImageView;
    std::shared_ptr<View> gradientView;
    std::shared_ptr<View> controllerView;
    std::shared_ptr<CustomButton> playPauseButton;
    std::shared_ptr<CustomButton> previousEpisodeButton;
    std::shared_ptr<CustomButton> nextEpisodeButton;
    std::shared_ptr<Label> timePlayedLabel;
    std::shared_ptr<ZULSlider> scrubberSlider;
    std::shared_ptr<Label> totalTimeLabel;
    std::shared_ptr<Button> subtitleButton;
    std::shared_ptr<View> airPlayPositioningView;
    std::shared_ptr<Button> phoneInfoButton;
    std::shared_ptr<View> infoView;
    std::shared_ptr<Label> infoTitle;
    std::shared_ptr<Label> infoSubtitle;
    std::shared_ptr<ImageView> ageImageView;
    std::shared_ptr<Label> ageLabel;
    std::shared_ptr<ImageView> separatorImageView;
    std::shared_ptr<ImageView> availableTimeImageView;
    std::shared_ptr<Label> availabilityLabel;
    std::shared_ptr<TextView> descriptionTextView;
    std::shared_ptr<ImageView> ageLimitImageView;
    std::shared_ptr<Button> exitButton;
    std::shared_ptr<View> autoplayView;
    std::shared_ptr<Label> autoplayLeftLabel;
    std::shared_ptr<Label> autoplayLabel;
    std::shared_ptr<Label> autoplayRightLabel;
    std::shared_ptr<View> recommendedView;
    std::shared_ptr<Label> seeMoreTitle;
    std::shared_ptr<CollectionView> recommendedCollectionView;
    std::shared_ptr<Button> recommendedPreviousEpisodeButton;

    // Numbers read by layoutScene: the pad gradient's extra height, the pad description's top, the
    // phone description's height, the subtitle button's width, the row's width and the controls'
    // horizontal offset.
    std::shared_ptr<LayoutConstraint> infoBottomGradientConstraint;
    std::shared_ptr<LayoutConstraint> descriptionTextViewTopConstraint;
    std::shared_ptr<LayoutConstraint> descriptionTextViewPhoneHeight;
    std::shared_ptr<LayoutConstraint> subtitleButtonWidthConstraint;
    std::shared_ptr<LayoutConstraint> recommendedCollectionWidth;
    std::shared_ptr<LayoutConstraint> controllerViewLeadingConstraint;
};

namespace {

bool isPad()
{
    return platform::Device::current().isPad();
}

// A button showing a bundle picture, found by tests and screen readers by its label.
template <typename ButtonClass = Button>
std::shared_ptr<ButtonClass> imageButton(const QString& image, const QString& label, const QString& identifier)
{
    // ButtonClass defaults to Button; the transport buttons ask for CustomButton.
    auto button = std::make_shared<ButtonClass>();
    button->setImage(BundleImages::named(image));
    button->setAccessibilityLabel(label);
    button->setAccessibilityIdentifier(identifier);
    button->setAccessibilityElement(true);
    return button;
}

std::shared_ptr<Label> label(const QString& identifier, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    // Every label is white, and the alignment defaults to left and vertically centred.
    auto text = std::make_shared<Label>();
    text->setTextColor(Qt::white);
    text->setTextAlignment(alignment);
    text->setAccessibilityIdentifier(identifier);
    return text;
}

std::shared_ptr<ImageView> imageView(const QString& image, const QString& identifier)
{
    auto view = std::make_shared<ImageView>();
    // An empty name leaves the view without a picture, for views filled later.
    if (!image.isEmpty())
        view->setImage(BundleImages::named(image));
    // Aspect fit is the default, which callers override where they need fill or stretch.
    view->setContentMode(ContentMode::ScaleAspectFit);
    view->setAccessibilityIdentifier(identifier);
    return view;
}

} // namespace

void PlayerViewController::buildScene()
{
    scene_ = std::make_shared<SceneViews>();
    SceneViews& s = *scene_;
    auto root = view();
    root->setBackgroundColor(Qt::black);
    root->setAccessibilityIdentifier(QStringLiteral("Player"));

    // The picture that slides when the episode changes, and the one shown while the screen opens.
    s.animationImageView = imageView({}, QStringLiteral("animationImageView"));
    // Fills the whole screen and clips what overflows.
    s.animationImageView->setContentMode(ContentMode::ScaleAspectFill);
    s.animationImageView->setClipsToBounds(true);
    s.animationImageView->setHidden(true);
    root->addSubview(s.animationImageView);
    s.transitionImageView = imageView({}, QStringLiteral("transitionImageView"));
    // Stretched to the 16:9 frame that layoutScene gives it.
    s.transitionImageView->setContentMode(ContentMode::ScaleToFill);
    s.transitionImageView->setHidden(true);
    root->addSubview(s.transitionImageView);

    // The dark band behind the information on pad.
    s.gradientView = std::make_shared<View>();
    s.gradientView->setAccessibilityIdentifier(QStringLiteral("gradientView"));
    // The band never takes touches.
    s.gradientView->setUserInteractionEnabled(false);
    s.gradientView->setHidden(true);
    root->addSubview(s.gradientView);

    // The controls.
    s.controllerView = std::make_shared<View>();
    s.controllerView->setAccessibilityIdentifier(QStringLiteral("controllerView"));
    root->addSubview(s.controllerView);

    // The controller goes to the button targets as a weak pointer. The lambda takes weakSelf by
    // reference and is only called inside this function, while weakSelf is alive.
    const std::weak_ptr<PlayerViewController> weakSelf = sharedAs<PlayerViewController>();
    const auto action = [&weakSelf](void (PlayerViewController::*method)(View*)) {
        return PlayerControls::weakAction(weakSelf, method);
    };

    s.playPauseButton = imageButton<CustomButton>(QStringLiteral("PlayButton"), QStringLiteral("Spill av eller pause"),
                                    QStringLiteral("playPauseButton"));
    s.playPauseButton->addTarget(ControlEvent::TouchUpInside, action(&PlayerViewController::playPauseButtonTapped));
    s.previousEpisodeButton = imageButton<CustomButton>(QStringLiteral("PreviousEpisodeButton"), QStringLiteral("Forrige episode"),
                                          QStringLiteral("previousEpisodeButton"));
    s.previousEpisodeButton->addTarget(ControlEvent::TouchUpInside,
                                       action(&PlayerViewController::previousEpisodeButtonTapped));
    // Both skip buttons start hidden.
    s.previousEpisodeButton->setHidden(true);
    s.nextEpisodeButton = imageButton<CustomButton>(QStringLiteral("NextEpisodeButton"), QStringLiteral("Neste episode"),
                                      QStringLiteral("nextEpisodeButton"));
    s.nextEpisodeButton->addTarget(ControlEvent::TouchUpInside, action(&PlayerViewController::nextEpisodeButtonTapped));
    s.nextEpisodeButton->setHidden(true);

    s.timePlayedLabel = label(QStringLiteral("timePlayedLabel"), Qt::AlignRight | Qt::AlignVCenter);
    s.timePlayedLabel->setText(QStringLiteral("00:00"));
    s.totalTimeLabel = label(QStringLiteral("totalTimeLabel"));
    s.scrubberSlider = PlayerControls::makeScrubberSlider(weakSelf);

    s.subtitleButton = imageButton(QStringLiteral("SubtitleButton"), QStringLiteral("Teksting"),
                                   QStringLiteral("subtitleButton"));
    s.subtitleButton->addTarget(ControlEvent::TouchUpInside, action(&PlayerViewController::subtitleButtonTapped));
    // The 60-point width is read back by layoutScene for the button's frame.
    s.subtitleButtonWidthConstraint = LayoutConstraint::make(subtitleButtonWidthConstraintId(), 60);
    s.subtitleButton->addConstraint(s.subtitleButtonWidthConstraint);
    s.airPlayPositioningView = std::make_shared<View>();
    s.airPlayPositioningView->setAccessibilityIdentifier(QStringLiteral("airPlayPositioningView"));
    // Only supplies a frame in the time row; it takes no touches.
    s.airPlayPositioningView->setUserInteractionEnabled(false);

    s.phoneInfoButton =
        imageButton(QStringLiteral("InfoButton"), QStringLiteral("Informasjon"), QStringLiteral("phoneInfoButton"));
    s.phoneInfoButton->addTarget(ControlEvent::TouchUpInside, action(&PlayerViewController::infoButtonClicked));
    // Only the phone shows the info button.
    s.phoneInfoButton->setHidden(isPad());

    // The programme's information: a band at the bottom on pad, a panel on phone.
    s.infoView = std::make_shared<View>();
    s.infoView->setAccessibilityIdentifier(QStringLiteral("infoView"));
    s.infoTitle = label(QStringLiteral("infoTitle"));
    s.infoSubtitle = label(QStringLiteral("infoSubtitle"));
    s.ageImageView = imageView(QStringLiteral("AgeIcon"), QStringLiteral("ageImageView"));
    s.ageLabel = label(QStringLiteral("ageLabel"));
    s.separatorImageView = imageView(QStringLiteral("InfoSeparator"), QStringLiteral("separatorImageView"));
    s.availableTimeImageView = imageView(QStringLiteral("AvailableTimeIcon"), QStringLiteral("availableTimeImageView"));
    s.availabilityLabel = label(QStringLiteral("availabilityLabel"));
    s.availabilityLabel->setNumberOfLines(2);
    // The description scrolls when it is longer than its room.
    s.descriptionTextView = std::make_shared<TextView>();
    s.descriptionTextView->setTextColor(Qt::white);
    s.descriptionTextView->setAccessibilityIdentifier(QStringLiteral("descriptionTextView"));
    s.ageLimitImageView = imageView({}, QStringLiteral("ageLimitImageView"));
    // Starts hidden.
    s.ageLimitImageView->setHidden(true);
    for (const auto& part : std::initializer_list<std::shared_ptr<View>> {
             s.infoTitle, s.infoSubtitle, s.ageImageView, s.ageLabel, s.separatorImageView, s.availableTimeImageView,
             s.availabilityLabel, s.descriptionTextView, s.ageLimitImageView})
        s.infoView->addSubview(part);
    // The 100 and 78 match layoutScene's fallbacks for a constraint without an owner, and 78 is
    // the pad description's default top, from which the band's growth is counted.
    s.descriptionTextViewPhoneHeight = LayoutConstraint::make(descriptionTextViewPhoneHeightId(), 100);
    s.descriptionTextView->addConstraint(s.descriptionTextViewPhoneHeight);
    s.descriptionTextViewTopConstraint = LayoutConstraint::make(descriptionTextViewTopConstraintId(), 78);
    s.controllerViewLeadingConstraint = LayoutConstraint::make(controllerViewLeadingConstraintId(), 0);
    // Stays 0 until loadRecommendedView raises it on pad.
    s.infoBottomGradientConstraint = LayoutConstraint::make(infoBottomGradientConstraintId(), 0);

    // The info view sits inside the controller view, so it moves with the controls' leading
    // offset.
    for (const auto& part : std::initializer_list<std::shared_ptr<View>> {
             s.infoView, s.previousEpisodeButton, s.nextEpisodeButton, s.playPauseButton, s.timePlayedLabel,
             s.scrubberSlider, s.totalTimeLabel, s.subtitleButton, s.airPlayPositioningView, s.phoneInfoButton})
        s.controllerView->addSubview(part);
    // constantOf reads these constraints only while they have an owner and are active.
    s.controllerView->addConstraint(s.descriptionTextViewTopConstraint);
    root->addConstraint(s.controllerViewLeadingConstraint);
    root->addConstraint(s.infoBottomGradientConstraint);

    // The next episode's countdown.
    s.autoplayView = std::make_shared<View>();
    s.autoplayView->setAccessibilityIdentifier(QStringLiteral("autoplayView"));
    // Black at 110 of 255 alpha.
    s.autoplayView->setBackgroundColor(QColor(0, 0, 0, 110));
    // The controls under it stay usable: play starts the next episode at once.
    s.autoplayView->setUserInteractionEnabled(false);
    s.autoplayLeftLabel = label(QStringLiteral("autoplayLeftLabel"), Qt::AlignRight | Qt::AlignVCenter);
    s.autoplayLeftLabel->setText(QStringLiteral("Neste episode starter om"));
    s.autoplayLabel = label(QStringLiteral("autoplayLabel"), Qt::AlignCenter);
    s.autoplayRightLabel = label(QStringLiteral("autoplayRightLabel"));
    s.autoplayRightLabel->setText(QStringLiteral("sekunder"));
    s.autoplayView->addSubview(s.autoplayLeftLabel);
    s.autoplayView->addSubview(s.autoplayLabel);
    s.autoplayView->addSubview(s.autoplayRightLabel);
    root->addSubview(s.autoplayView);

    // The "Se også" row.
    s.recommendedView = std::make_shared<View>();
    s.recommendedView->setAccessibilityIdentifier(QStringLiteral("recommendedView"));
    // Black at 160 of 255 alpha, darker than the countdown's dimmer.
    s.recommendedView->setBackgroundColor(QColor(0, 0, 0, 160));
    s.recommendedView->setHidden(true);
    s.seeMoreTitle = label(QStringLiteral("seeMoreTitle"));
    s.seeMoreTitle->setText(QStringLiteral("Se også"));
    auto flow = std::make_shared<FlowLayout>();
    // The tiles scroll sideways in a single row.
    flow->setScrollDirection(ScrollDirection::Horizontal);
    s.recommendedCollectionView = std::make_shared<CollectionView>(QRectF(), flow);
    s.recommendedCollectionView->setAccessibilityIdentifier(QStringLiteral("recommendedCollectionView"));
    s.recommendedCollectionView->setBackgroundColor(QColor());
    // The same identifier is dequeued in cellForItemAtIndexPath.
    s.recommendedCollectionView->registerCellClass<MyPageEpisodeCollectionViewCell>(recommendationReuseIdentifier());
    s.recommendedPreviousEpisodeButton = imageButton(QStringLiteral("PreviousEpisodeButton"),
                                                     QStringLiteral("Forrige episode"),
                                                     QStringLiteral("recommendedPreviousEpisodeButton"));
    // Goes back through the same action as the transport's previous-episode button.
    s.recommendedPreviousEpisodeButton->addTarget(ControlEvent::TouchUpInside,
                                                  action(&PlayerViewController::previousEpisodeButtonTapped));
    // At 0, layoutScene gives the tiles all the width to the right of the back button until
    // loadRecommendedView sets a value.
    s.recommendedCollectionWidth = LayoutConstraint::make(recommendedCollectionWidthId(), 0);
    s.recommendedCollectionView->addConstraint(s.recommendedCollectionWidth);
    s.recommendedView->addSubview(s.seeMoreTitle);
    s.recommendedView->addSubview(s.recommendedPreviousEpisodeButton);
    s.recommendedView->addSubview(s.recommendedCollectionView);
    root->addSubview(s.recommendedView);

    s.exitButton = imageButton(QStringLiteral("ExitButton"), QStringLiteral("Lukk"), QStringLiteral("exitButton"));
    s.exitButton->addTarget(ControlEvent::TouchUpInside, action(&PlayerViewController::exitButtonTapped));
    // Added last of the root's children, after the countdown and the row, so it lies above them.
    root->addSubview(s.exitButton);

    setPlayerOutlets({s.airPlayPositioningView, s.controllerView, s.autoplayView, s.transitionImageView, s.exitButton,
                      s.playPauseButton, s.scrubberSlider});
    // Positional aggregate initialisation: the order must follow the declaration of Outlets'
    // fields, or views land in the wrong outlets.
    outlets_ = Outlets {s.recommendedView,
                        s.recommendedCollectionView,
                        s.recommendedPreviousEpisodeButton,
                        s.seeMoreTitle,
                        s.gradientView,
                        s.infoView,
                        s.separatorImageView,
                        s.animationImageView,
                        s.ageImageView,
                        s.availableTimeImageView,
                        s.ageLimitImageView,
                        s.phoneInfoButton,
                        s.subtitleButton,
                        s.previousEpisodeButton,
                        s.nextEpisodeButton,
                        s.timePlayedLabel,
                        s.totalTimeLabel,
                        s.autoplayLabel,
                        s.autoplayLeftLabel,
                        s.autoplayRightLabel,
                        s.infoTitle,
                        s.infoSubtitle,
                        s.ageLabel,
                        s.availabilityLabel,
                        s.descriptionTextView,
                        s.infoBottomGradientConstraint,
                        s.descriptionTextViewTopConstraint,
                        s.descriptionTextViewPhoneHeight,
                        s.subtitleButtonWidthConstraint,
                        s.recommendedCollectionWidth,
                        s.controllerViewLeadingConstraint};
}

namespace {

// A constraint's value when it still belongs to a view, else the fallback.
double constantOf(const std::shared_ptr<LayoutConstraint>& constraint, double fallback)
{
    // A null, detached or inactive constraint gives the fallback.
    return constraint && constraint->owner() && constraint->isActive() ? constraint->constant() : fallback;
}

} // namespace

void PlayerViewController::layoutScene()
{
    // Nothing is laid out before buildScene has run.
    if (!scene_)
        return;
    SceneViews& s = *scene_;
    const QRectF bounds = view()->bounds();
    const double w = bounds.width();
    const double h = bounds.height();
    const bool pad = isPad();

    const QRectF full(0, 0, w, h);
    // A running slide moves these two itself.
    if (!isPrevTransitionStillNotDone_) {
        if (videoView_)
            videoView_->setFrame(full);
        s.animationImageView->setFrame(full);
    }
    // The opening picture lies where the transition grows the tile: full height, 16:9, centred.
    const double pictureWidth = h * 16.0 / 9.0;
    // On a 1024 by 768 pad the picture is 1365.33 wide and starts at -170.67, overhanging both
    // sides.
    s.transitionImageView->setFrame(QRectF((w - pictureWidth) / 2, 0, pictureWidth, h));

    // The pad's information band is 170 points high at the description's default top of 78;
    // each point that constraint gives up makes the band, the time row above it and the
    // gradient behind them a point taller, so that a long description gets its room.
    const double padDescriptionTop = constantOf(s.descriptionTextViewTopConstraint, 78);
    const double bandGrowth = pad ? std::max(0.0, 78 - padDescriptionTop) : 0;
    // On pad the gradient also reaches 150 points above the part of it that the description
    // and its margins claim (infoBottomGradientConstraint), so a tall description stays dark behind.
    const double gradientHeight = pad ? std::max(300 + bandGrowth, s.infoBottomGradientConstraint->constant() + 150)
                                      : 130;
    s.gradientView->setFrame(QRectF(0, h - gradientHeight, w, gradientHeight));
    // The controls keep the full screen size, shifted sideways by the leading constant.
    s.controllerView->setFrame(QRectF(s.controllerViewLeadingConstraint->constant(), 0, w, h));
    s.autoplayView->setFrame(full);

    // Transport in the middle.
    const double play = pad ? 110 : 76;
    const double skip = pad ? 70 : 52;
    const double skipOffset = pad ? 170 : 120;
    const QPointF middle(w / 2, h / 2);
    // Play/pause is centred on the screen, 110 points on pad and 76 on phone.
    s.playPauseButton->setFrame(QRectF(middle.x() - play / 2, middle.y() - play / 2, play, play));
    // The skip buttons sit the same distance left and right of the centre.
    s.previousEpisodeButton->setFrame(QRectF(middle.x() - skipOffset - skip / 2, middle.y() - skip / 2, skip, skip));
    s.nextEpisodeButton->setFrame(QRectF(middle.x() + skipOffset - skip / 2, middle.y() - skip / 2, skip, skip));

    // The time row: elapsed, scrubber, total, subtitles, route button.
    const double margin = pad ? 24 : 12;
    const double rowHeight = 44;
    const double infoHeight = pad ? 170 + bandGrowth : 0;
    // The row sits above the band: on a 768-high pad with no growth, 768 - 170 - 44 - 16 = 538.
    const double rowY = h - infoHeight - rowHeight - (pad ? 16 : 10);
    const double timeWidth = pad ? 72 : 56;
    const double subtitleWidth = s.subtitleButtonWidthConstraint->constant();
    const double routeSide = 44;
    // Packed right to left. On a 1024-wide pad: the route view starts at 956, the subtitle button
    // at 846, and the total time at 768, leaving 758 as the slider's right end.
    double right = w - margin;
    s.airPlayPositioningView->setFrame(QRectF(right - routeSide, rowY, routeSide, rowHeight));
    right -= routeSide + 6;
    // On phone the button's picture sits inside wide insets, so the button is taller than the row.
    const double subtitleHeight = pad ? rowHeight : 64;
    s.subtitleButton->setFrame(
        QRectF(right - subtitleWidth, rowY + (rowHeight - subtitleHeight) / 2, subtitleWidth, subtitleHeight));
    right -= subtitleWidth + 6;
    s.totalTimeLabel->setFrame(QRectF(right - timeWidth, rowY, timeWidth, rowHeight));
    right -= timeWidth + 10;
    // The elapsed time is fixed at the left margin.
    s.timePlayedLabel->setFrame(QRectF(margin, rowY, timeWidth, rowHeight));
    const double sliderLeft = margin + timeWidth + 10;
    // The slider fills the gap, 652 points in the pad example, and never goes below zero width on
    // a narrow screen.
    s.scrubberSlider->setFrame(QRectF(sliderLeft, rowY, std::max(0.0, right - sliderLeft), rowHeight));

    const double exitSide = pad ? 64 : 48;
    s.exitButton->setFrame(QRectF(pad ? 20 : 10, pad ? 20 : 10, exitSide, exitSide));
    // Laid out at the top right on pad too, where it stays hidden.
    s.phoneInfoButton->setFrame(QRectF(w - 10 - 48, 10, 48, 48));

    // The information.
    const double inset = pad ? 30 : 60;
    if (pad) {
        // The band hangs from the bottom and grows upward with bandGrowth.
        s.infoView->setFrame(QRectF(0, h - infoHeight, w, infoHeight));
        s.infoTitle->setFrame(QRectF(inset, 8, w - 2 * inset, 32));
        // Zero height on pad, where this label is hidden.
        s.infoSubtitle->setFrame(QRectF(inset, 40, w - 2 * inset, 0));
    } else {
        // The phone's panel: the description starts 100 points down and may grow to 80 points
        // above the bottom, clear of the time row.
        s.infoView->setFrame(full);
        s.infoTitle->setFrame(QRectF(inset, 14, w - 2 * inset, 28));
        s.infoSubtitle->setFrame(QRectF(inset, 42, w - 2 * inset, 22));
    }
    const double rowTop = pad ? 46 : 70;
    // The age takes the width of its text (at least 70, at most 240); the availability follows.
    const double ageWidth = std::clamp(s.ageLabel->sizeThatFits(QSizeF()).width() + 2, 70.0, 240.0);
    s.ageImageView->setFrame(QRectF(inset, rowTop, 20, 20));
    s.ageLabel->setFrame(QRectF(inset + 26, rowTop - 2, ageWidth, 24));
    // With the pad's inset of 30 and an age width of 70 the separator lies at 30 + 26 + 70 + 8 =
    // 134.
    const double separatorX = inset + 26 + ageWidth + 8;
    s.separatorImageView->setFrame(QRectF(separatorX, rowTop - 4, 2, 28));
    s.availableTimeImageView->setFrame(QRectF(separatorX + 12, rowTop, 20, 20));
    // Availability takes the remaining width up to the right inset.
    s.availabilityLabel->setFrame(QRectF(separatorX + 38, rowTop - 2, w - inset - separatorX - 38, 24));
    s.ageLimitImageView->setFrame(QRectF(w - inset - 30, rowTop - 5, 30, 30));
    if (pad) {
        const double top = 78;
        // The top stays 78 inside the band while the band's top moves up, so the height is 170 -
        // 78 - 10 = 82 by default and 125 with 43 points of growth.
        s.descriptionTextView->setFrame(QRectF(inset, top, w - 2 * inset, std::max(0.0, infoHeight - top - 10)));
    } else {
        // The phone's height comes straight from the constraint that fitDescription raises.
        const double height = constantOf(s.descriptionTextViewPhoneHeight, 100);
        s.descriptionTextView->setFrame(QRectF(inset, 100, w - 2 * inset, height));
    }

    // The countdown, across the upper middle.
    const double countdownY = h * 0.28;
    const double numberWidth = pad ? 120 : 80;
    const double numberHeight = pad ? 90 : 60;
    s.autoplayLabel->setFrame(QRectF(w / 2 - numberWidth / 2, countdownY - numberHeight / 2, numberWidth, numberHeight));
    // The left text runs from the margin to 8 points before the number, right-aligned against it.
    s.autoplayLeftLabel->setFrame(QRectF(margin, countdownY - 20, w / 2 - numberWidth / 2 - margin - 8, 40));
    s.autoplayRightLabel->setFrame(QRectF(w / 2 + numberWidth / 2 + 8, countdownY - 20, w / 2 - numberWidth / 2 - margin, 40));

    // The "Se også" row covers the screen (its picture slides in whole); its title, back button
    // and tiles lie in a band along the bottom.
    const double rowAreaHeight = pad ? 300 : 170;
    const double bandTop = h - rowAreaHeight;
    s.recommendedView->setFrame(full);
    s.seeMoreTitle->setFrame(QRectF(pad ? 100 : 70, bandTop + 10, w / 2, pad ? 44 : 28));
    const double back = pad ? 64 : 48;
    s.recommendedPreviousEpisodeButton->setFrame(QRectF(margin, bandTop + rowAreaHeight / 2 - back / 2, back, back));
    const double collectionLeft = margin + back + 12;
    // A positive constraint from loadRecommendedView sets the width; otherwise the tiles take
    // everything to the right of the back button.
    const double collectionWidth =
        s.recommendedCollectionWidth->constant() > 0 ? s.recommendedCollectionWidth->constant() : w - collectionLeft;
    // Reads the title's frame set just above, so that line must stay before this one.
    const double titleBottom = s.seeMoreTitle->frame().bottom() + 6;
    // The tiles reach down to 10 points above the bottom.
    s.recommendedCollectionView->setFrame(
        QRectF(collectionLeft, titleBottom, collectionWidth, h - titleBottom - 10));
}
