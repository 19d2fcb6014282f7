// The scene "LivePlayer": the video (centred, moved up while the controls show on screens that
// are not 16:9), the play/pause button over it, and along the bottom the bar with the clock,
// the scrubber, the live marker and the route button, above the programme guide strip.

#include "player/LivePlayerViewController.h"

#include "Views/CustomButton.h"
#include "app/AppConstants.h"
#include "helpers/Tools.h"
#include "platform/core/Device.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/collection/FlowLayout.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/view/VideoLayer.h"
#include "player/LivePlayerCollectionViewCell.h"
#include "player/PlayerControls.h"
#include "player/ZULSlider.h"

#include <algorithm>

using namespace platform::ui;

// Strong references to every view the scene builds. outlets_ is read through lock() and holds weak
// ones, so scene_ keeps these alive for the controller.
struct LivePlayerViewController::SceneViews {
    std::shared_ptr<View> videoView;
    std::shared_ptr<ImageView> transitionImageView;
    std::shared_ptr<View> controllerView;
    std::shared_ptr<CustomButton> playPauseButton;
    std::shared_ptr<View> bottomView;
    std::shared_ptr<Label> timeLabel;
    std::shared_ptr<ZULSlider> scrubberSlider;
    std::shared_ptr<Button> liveButton;
    std::shared_ptr<View> airPlayPositioningView;
    std::shared_ptr<CollectionView> liveCollectionView;
    std::shared_ptr<Button> exitButton;
    // Its constant shifts the video vertically in layoutScene.
    std::shared_ptr<LayoutConstraint> videoTopConstraint;
    // Its constant is the strip's height, as layoutScene reads it.
    std::shared_ptr<LayoutConstraint> collectionViewHeightConsraint;
};

namespace {

// Sizes, fonts and margins below branch on whether the device is a pad.
bool isPad()
{
    return platform::Device::current().isPad();
}

// The guide strip's height on a pad; a phone's follows its screen (set at layout).
constexpr double padStripHeight = 150;
// Height of the bar's control row; the bar view itself reaches down to the screen's bottom behind
// the strip.
constexpr double barHeight = 50;

} // namespace

void LivePlayerViewController::buildScene()
{
    // Builds every view once and leaves frames to layoutScene. Subviews are added in drawing
    // order: video, transition image, controller view with its bar and strip, and the exit button
    // last, on top.
    scene_ = std::make_shared<SceneViews>();
    SceneViews& s = *scene_;
    auto root = view();
    root->setBackgroundColor(Qt::black);
    root->setAccessibilityIdentifier(QStringLiteral("LivePlayer"));
    const bool pad = isPad();

    s.videoView = std::make_shared<View>();
    s.videoView->setBackgroundColor(Qt::black);
    s.videoView->setAccessibilityIdentifier(QStringLiteral("videoView"));
    root->addSubview(s.videoView);
    // The top constraint starts at 0, so the video begins centred.
    s.videoTopConstraint = LayoutConstraint::make(videoTopConstraintId(), 0);
    root->addConstraint(s.videoTopConstraint);

    s.transitionImageView = std::make_shared<ImageView>();
    s.transitionImageView->setContentMode(ContentMode::ScaleToFill);
    s.transitionImageView->setAccessibilityIdentifier(QStringLiteral("transitionImageView"));
    s.transitionImageView->setHidden(true);
    root->addSubview(s.transitionImageView);

    s.controllerView = std::make_shared<View>();
    s.controllerView->setAccessibilityIdentifier(QStringLiteral("controllerView"));
    root->addSubview(s.controllerView);

    const std::weak_ptr<LivePlayerViewController> weakSelf = sharedAs<LivePlayerViewController>();
    // The helper captures weakSelf by reference, so it is used only while buildScene runs; each
    // action holds the controller weakly through PlayerControls::weakAction.
    const auto action = [&weakSelf](void (LivePlayerViewController::*method)(View*)) {
        return PlayerControls::weakAction(weakSelf, method);
    };

    s.playPauseButton = std::make_shared<CustomButton>();
    s.playPauseButton->setImage(BundleImages::named(QStringLiteral("PlayButton")));
    s.playPauseButton->setAccessibilityLabel(QStringLiteral("Spill av eller pause"));
    s.playPauseButton->setAccessibilityIdentifier(QStringLiteral("playPauseButton"));
    s.playPauseButton->setAccessibilityElement(true);
    s.playPauseButton->addTarget(ControlEvent::TouchUpInside, action(&LivePlayerViewController::playPauseButtonTapped));
    s.controllerView->addSubview(s.playPauseButton);

    // The bar along the bottom: clock, scrubber, live marker, route button; the guide below it.
    s.bottomView = std::make_shared<View>();
    s.bottomView->setAccessibilityIdentifier(QStringLiteral("bottomView"));
    // The bar is black at 70% opacity, so the video shows through it.
    s.bottomView->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.7));
    s.controllerView->addSubview(s.bottomView);

    s.timeLabel = std::make_shared<Label>();
    s.timeLabel->setTextColor(Qt::white);
    s.timeLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    s.timeLabel->setFont(Fonts::font(kFontLFTEticaBold, pad ? 15 : 12));
    s.timeLabel->setAccessibilityIdentifier(QStringLiteral("timeLabel"));
    s.timeLabel->setAccessibilityLabel(QStringLiteral("Medgått tid"));
    s.bottomView->addSubview(s.timeLabel);

    s.scrubberSlider = PlayerControls::makeScrubberSlider(weakSelf);
    // The thumb starts at the live edge; the live marker stays hidden until updateLiveButtonStatus
    // shows it.
    s.scrubberSlider->setValue(1.0);
    s.bottomView->addSubview(s.scrubberSlider);

    s.liveButton = std::make_shared<Button>();
    s.liveButton->setImage(BundleImages::named(QStringLiteral("LiveDot")));
    s.liveButton->setTitle(QStringLiteral("DIREKTE"));
    s.liveButton->setTitleColor(Qt::white);
    s.liveButton->setTitleFont(Fonts::font(kFontLFTEticaRegular, 14));
    s.liveButton->setTitleEdgeInsets(QMarginsF(4, 0, -4, 0)); // moved 4 pt off the dot, not narrowed
    s.liveButton->layer()->setCornerRadius(5);
    s.liveButton->setAccessibilityLabel(QStringLiteral("Direkte"));
    s.liveButton->setAccessibilityIdentifier(QStringLiteral("liveButton"));
    s.liveButton->setAccessibilityElement(true);
    s.liveButton->setHidden(true);
    s.liveButton->addTarget(ControlEvent::TouchUpInside, action(&LivePlayerViewController::liveButtonPressed));
    s.bottomView->addSubview(s.liveButton);

    s.airPlayPositioningView = std::make_shared<View>();
    s.airPlayPositioningView->setAccessibilityIdentifier(QStringLiteral("airPlayPositioningView"));
    // The route view takes no touches; it only marks where the route button goes.
    s.airPlayPositioningView->setUserInteractionEnabled(false);
    s.bottomView->addSubview(s.airPlayPositioningView);

    // The guide: tiles overlap their neighbours a little.
    auto flow = std::make_shared<FlowLayout>();
    flow->setScrollDirection(ScrollDirection::Horizontal);
    const double inset = pad ? 24 : 9;
    flow->setSectionInset(QMarginsF(inset, 0, inset, 0));
    // Negative line spacing gives the overlap: 10 pt on a pad, 5 pt on a phone.
    flow->setMinimumLineSpacing(pad ? -10 : -5);
    // The controller is the layout's size delegate and the strip's data source and delegate, each
    // through a weak pointer.
    flow->setDelegate(std::weak_ptr<FlowLayoutDelegate>(sharedAs<LivePlayerViewController>()));
    s.liveCollectionView = std::make_shared<CollectionView>(QRectF(), flow);
    s.liveCollectionView->setAccessibilityIdentifier(QStringLiteral("liveCollectionView"));
    s.liveCollectionView->setBackgroundColor(QColor());
    LivePlayerCollectionViewCell::registerPrototype(*s.liveCollectionView);
    s.liveCollectionView->setDataSource(std::weak_ptr<CollectionViewDataSource>(sharedAs<LivePlayerViewController>()));
    s.liveCollectionView->setDelegate(std::weak_ptr<CollectionViewDelegate>(sharedAs<LivePlayerViewController>()));
    s.controllerView->addSubview(s.liveCollectionView);
    // The height constraint starts at the pad height.
    s.collectionViewHeightConsraint = LayoutConstraint::make(collectionViewHeightConstraintId(), padStripHeight);
    s.liveCollectionView->addConstraint(s.collectionViewHeightConsraint);

    s.exitButton = std::make_shared<Button>();
    s.exitButton->setImage(BundleImages::named(QStringLiteral("ExitButton")));
    s.exitButton->setAccessibilityLabel(QStringLiteral("Lukk"));
    s.exitButton->setAccessibilityIdentifier(QStringLiteral("exitButton"));
    s.exitButton->setAccessibilityElement(true);
    s.exitButton->addTarget(ControlEvent::TouchUpInside, action(&LivePlayerViewController::exitButtonTapped));
    root->addSubview(s.exitButton);

    // The shared player controls get their views here, and outlets_ gets the views the clock and
    // guide code use. Those methods find views only through outlets_ and skip their work while a
    // view is missing.
    setPlayerOutlets({s.airPlayPositioningView, s.controllerView, nullptr, s.transitionImageView, s.exitButton,
                      s.playPauseButton, s.scrubberSlider});
    outlets_ = Outlets {s.videoView, s.bottomView, s.liveCollectionView, s.timeLabel, s.liveButton,
                        s.videoTopConstraint, s.collectionViewHeightConsraint};
}

void LivePlayerViewController::layoutScene()
{
    // Before buildScene there is nothing to lay out.
    if (!scene_)
        return;
    SceneViews& s = *scene_;
    const QRectF bounds = view()->bounds();
    const double w = bounds.width();
    const double h = bounds.height();
    const bool pad = isPad();

    // The 16:9 video, centred and moved by its top constraint.
    const double videoHeight = std::min(h, w * 9.0 / 16.0);
    const double videoY = (h - videoHeight) / 2 + s.videoTopConstraint->constant();
    s.videoView->setFrame(QRectF(0, videoY, w, videoHeight));
    if (auto layer = playerLayer())
        layer->setFrame(s.videoView->bounds());
    // The transition image fills the height at 16:9 and is centred, overflowing both sides on
    // narrower screens: h = 768 gives a width of 1365.3 at x ≈ −170.7.
    const double pictureWidth = h * 16.0 / 9.0;
    s.transitionImageView->setFrame(QRectF((w - pictureWidth) / 2, 0, pictureWidth, h));
    s.controllerView->setFrame(QRectF(0, 0, w, h));

    const double stripHeight = s.collectionViewHeightConsraint->constant();
    // The strip sits 8 pt (pad) or 4 pt (phone) above the bottom. The bar starts barHeight above
    // the strip and reaches the bottom; the strip, added later, draws over the bar's lower part.
    const double stripY = h - stripHeight - (pad ? 8 : 4);
    s.liveCollectionView->setFrame(QRectF(0, stripY, w, stripHeight));
    const double barY = stripY - barHeight;
    s.bottomView->setFrame(QRectF(0, barY, w, h - barY));

    const double margin = pad ? 24 : 12;
    const double timeWidth = pad ? 80 : 64;
    const double liveWidth = pad ? 120 : 108;
    const double routeSide = 44;
    // Bar controls are packed from the right: route button, a 6 pt gap, the live marker, an 8 pt
    // gap. The slider fills what is left after the clock, never below zero width. A 667 pt phone
    // gives the route at x 611, the live marker at x 497, and a slider from 88 to 489, 401 wide.
    double right = w - margin;
    s.airPlayPositioningView->setFrame(QRectF(right - routeSide, (barHeight - routeSide) / 2, routeSide, routeSide));
    right -= routeSide + 6;
    s.liveButton->setFrame(QRectF(right - liveWidth, (barHeight - 30) / 2, liveWidth, 30));
    right -= liveWidth + 8;
    s.timeLabel->setFrame(QRectF(margin, 0, timeWidth, barHeight));
    const double sliderLeft = margin + timeWidth + 12;
    s.scrubberSlider->setFrame(QRectF(sliderLeft, 3, std::max(0.0, right - sliderLeft), barHeight - 6));

    // The play/pause button in the middle of the video's resting place.
    const double play = pad ? 110 : 76;
    // The button is centred on the screen's middle but raised when needed, so its lower edge stays
    // 8 pt above the bar. On a 768-high pad with a 150 strip, barY is 560, and min(384, 497) keeps
    // it at 384.
    const double playY = std::min(h / 2, barY - play / 2 - 8);
    s.playPauseButton->setFrame(QRectF(w / 2 - play / 2, playY - play / 2, play, play));
    // The exit button sits in the top-left corner, 48 pt square on a phone and 64 pt on a pad.
    const double exitSide = pad ? 64 : 48;
    s.exitButton->setFrame(QRectF(pad ? 20 : 10, pad ? 20 : 10, exitSide, exitSide));
}
