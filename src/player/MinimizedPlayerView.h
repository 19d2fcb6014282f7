#pragma once

#include "platform/ui/control/Button.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/view/View.h"
#include "player/MinimizedPlayerViewDelegate.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class Program;

namespace platform::ui {
class LayoutConstraint;
class PanGestureRecognizer;
}

// The mini player: while a programme goes on playing on an external screen after its player
// screen was left, a small circle with the programme's picture in a white ring, darkened, with
// the external-screen icon on it, lies over every screen that comes on display. A tap opens the
// player screen again (through the delegate, the screen on display); the child can drag it
// anywhere on the screen, and it stays where it was left, across screens, for the life of the
// process.
//
// One shared instance, made on first use (from any thread) and never released; everything else
// runs on the main thread. The player screens fill it when they are left over an external screen
// and clear it when one loads; the screen base moves it onto each screen that appears.
class MinimizedPlayerView : public platform::ui::View {
public:
    static std::shared_ptr<MinimizedPlayerView> sharedInstance();

    // Use sharedInstance(); public only for std::make_shared.
    MinimizedPlayerView();
    ~MinimizedPlayerView() override;

    // The circle's diameter: 114 points on a pad, 94 on a phone.
    static double diameter();
    // Its layer's place among a screen's layers: above the loader (500) and dialogs (10).
    static constexpr double zPositionOnScreen = 1000;
    static constexpr double ringWidth = 6;
    // Where the circle starts: 20 points from the right and the bottom edge.
    static constexpr double defaultMargin = 20;
    // Tests find the circle's tap target by this identifier.
    static QString accessibilityIdentifierOfButton() { return QStringLiteral("MinimizedPlayerView"); }

    // To be shown on the screens that come on display.
    bool isVisible() const { return isVisible_; }
    void setIsVisible(bool visible) { isVisible_ = visible; }
    // The programme held is the live channel; stays as last set.
    bool isLive() const { return isLive_; }
    void setIsLive(bool live) { isLive_ = live; }
    // Held weakly: the screen on display.
    std::shared_ptr<MinimizedPlayerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MinimizedPlayerViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // The programme still playing on the external screen; null when none.
    std::shared_ptr<Program> currentProgram() const { return currentProgram_; }
    void setCurrentProgram(std::shared_ptr<Program> program) { currentProgram_ = std::move(program); }

    const std::shared_ptr<platform::ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<platform::ui::ImageView>& getImageView() const { return imageView_; }
    const std::shared_ptr<platform::ui::Button>& airplayIcon() const { return airplayIcon_; }
    const std::shared_ptr<platform::ui::Button>& button() const { return button_; }

    // The circle's frame on screen, kept across screens and drags.
    QRectF newRect() const { return newRect_; }
    void setNewRect(const QRectF& rect) { newRect_ = rect; }
    QRectF getMinimizedViewRect() const { return newRect_; }
    QRectF getDefaulViewRect() const;

    // Leaves the screen that holds it and, when visible, lies on top of `view` at newRect.
    void showInView(const std::shared_ptr<platform::ui::View>& view);
    // Leaves the view that holds it.
    void hide();
    // Loads the programme's picture for the circle (cleared at once). Only a delivery for the
    // id given last lands; a failure leaves the circle without picture.
    void setPlayerImage(const QString& imageId);

    // The tap: showPlayer to the delegate, when there is one.
    void viewClicked();
    // The drag: moves the centre by the finger's movement, keeping the whole circle on the
    // landscape screen.
    void handlePan(platform::ui::PanGestureRecognizer& recognizer);
    // Pins the picture, the icon and the button to all four edges.
    void setBasicConstraints();

    void layoutSubviews() override;

    // A fresh shared instance on the next sharedInstance(), made for the current device; for
    // tests only (the app never releases it).
    static void resetSharedInstanceForTests();

private:
    bool isVisible_ = false;
    bool isLive_ = false;
    std::weak_ptr<MinimizedPlayerViewDelegate> delegate_;
    std::shared_ptr<Program> currentProgram_;
    std::shared_ptr<platform::ui::ImageView> imageView_;
    std::shared_ptr<platform::ui::Button> airplayIcon_;
    std::shared_ptr<platform::ui::Button> button_;
    QRectF newRect_;
    // The id of the picture asked for last; deliveries for other ids are late and dropped.
    QString requestedImageId_;

    // One subview pinned to the circle's edges: its frame is the bounds moved in by the leading
    // and top constants and out by the trailing and bottom ones.
    struct EdgePins {
        platform::ui::View* view;
        std::shared_ptr<platform::ui::LayoutConstraint> leading, top, trailing, bottom;
    };
    std::vector<EdgePins> pins_;
};
