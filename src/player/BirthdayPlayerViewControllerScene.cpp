// The scene "birthday": the video, the picture shown while the song loads, the play/pause button
// in the middle and the exit button in the corner (there from the start, so the child can
// always leave).

#include "player/BirthdayPlayerViewController.h"

#include "Views/CustomButton.h"
#include "helpers/Tools.h"
#include "platform/core/Device.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/view/VideoLayer.h"

using namespace platform::ui;

// The views that buildScene creates and that layoutScene places; the controller reaches them
// through scene_.
struct BirthdayPlayerViewController::SceneViews {
    std::shared_ptr<ImageView> transitionImageView;
    std::shared_ptr<View> controllerView;
    std::shared_ptr<CustomButton> playPauseButton;
    std::shared_ptr<Button> exitButton;
};

void BirthdayPlayerViewController::buildScene()
{
    // Until this is set, layoutScene returns at once, so a layout pass that runs before buildScene
    // does nothing.
    scene_ = std::make_shared<SceneViews>();
    SceneViews& s = *scene_;
    auto root = view();
    root->setBackgroundColor(Qt::black);
    root->setAccessibilityIdentifier(QStringLiteral("birthday"));

    videoView_ = std::make_shared<View>();
    videoView_->setBackgroundColor(Qt::black);
    videoView_->setAccessibilityIdentifier(QStringLiteral("videoView"));
    // Subviews go in back to front: the video, the picture over it, the controls over that, and
    // the exit button on top.
    root->addSubview(videoView_);

    s.transitionImageView = std::make_shared<ImageView>();
    s.transitionImageView->setContentMode(ContentMode::ScaleToFill);
    s.transitionImageView->setAccessibilityIdentifier(QStringLiteral("transitionImageView"));
    // The picture and the controls start hidden; buildScene never shows them, whereas the exit
    // button, added straight to the root, is visible at once.
    s.transitionImageView->setHidden(true);
    root->addSubview(s.transitionImageView);

    s.controllerView = std::make_shared<View>();
    s.controllerView->setAccessibilityIdentifier(QStringLiteral("controllerView"));
    s.controllerView->setHidden(true);
    root->addSubview(s.controllerView);

    // The button handlers capture only this weak pointer, so they do not keep the controller
    // alive; a tap after it is gone does nothing.
    std::weak_ptr<BirthdayPlayerViewController> weakSelf = sharedAs<BirthdayPlayerViewController>();
    s.playPauseButton = std::make_shared<CustomButton>();
    s.playPauseButton->setImage(BundleImages::named(QStringLiteral("PauseButton")));
    s.playPauseButton->setAccessibilityLabel(QStringLiteral("Spill av eller pause"));
    s.playPauseButton->setAccessibilityIdentifier(QStringLiteral("playPauseButton"));
    s.playPauseButton->setAccessibilityElement(true);
    s.playPauseButton->addTarget(ControlEvent::TouchUpInside, [weakSelf](Control& sender) {
        if (auto self = weakSelf.lock())
            self->playPauseButtonClicked(&sender);
    });
    // The button sits inside controllerView, so hiding that view hides the button too.
    s.controllerView->addSubview(s.playPauseButton);

    s.exitButton = std::make_shared<Button>();
    s.exitButton->setImage(BundleImages::named(QStringLiteral("ExitButton")));
    s.exitButton->setAccessibilityLabel(QStringLiteral("Lukk"));
    s.exitButton->setAccessibilityIdentifier(QStringLiteral("exitButton"));
    s.exitButton->setAccessibilityElement(true);
    s.exitButton->addTarget(ControlEvent::TouchUpInside, [weakSelf](Control& sender) {
        if (auto self = weakSelf.lock())
            self->exitButtonClicked(&sender);
    });
    root->addSubview(s.exitButton);

    // Hands the views to the base in the order of its slots; the three null slots are ones this
    // scene does not fill.
    setPlayerOutlets({nullptr, s.controllerView, nullptr, s.transitionImageView, s.exitButton, s.playPauseButton, nullptr});
}

void BirthdayPlayerViewController::layoutScene()
{
    if (!scene_)
        return;
    SceneViews& s = *scene_;
    const QRectF bounds = view()->bounds();
    const double w = bounds.width();
    const double h = bounds.height();
    const bool pad = platform::Device::current().isPad();
    const QRectF full(0, 0, w, h);
    videoView_->setFrame(full);
    // There is a player layer only once the engine has made one; each layout stretches it over the
    // video view.
    if (auto layer = playerLayer())
        layer->setFrame(videoView_->bounds());
    // The picture lies where the player transition grows the tile: full height, 16:9, centred.
    const double pictureWidth = h * 16.0 / 9.0;
    s.transitionImageView->setFrame(QRectF((w - pictureWidth) / 2, 0, pictureWidth, h));
    s.controllerView->setFrame(full);
    const double play = pad ? 110 : 76;
    // Centred: on a phone 844 points wide the 76-point button starts at x = 422 − 38 = 384.
    s.playPauseButton->setFrame(QRectF(w / 2 - play / 2, h / 2 - play / 2, play, play));
    const double exitSide = pad ? 64 : 48;
    // The exit button sits in the top-left corner, inset 20 points on a pad and 10 on a phone.
    s.exitButton->setFrame(QRectF(pad ? 20 : 10, pad ? 20 : 10, exitSide, exitSide));
}
