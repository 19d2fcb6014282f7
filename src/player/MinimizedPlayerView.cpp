/*
 * Shows a single mini-player circle that can be dragged and that carries one programme picture,
 * shared across screens. Two function-local statics hold the instance and its lock, which
 * sharedInstance creates lazily. The constructor stacks the picture, the icon and the tap button,
 * pins them through named layout constraints, and routes the tap to the delegate and the pan to
 * handlePan. showInView puts the view on a new screen at newRect_, which handlePan keeps up to
 * date after each drag. setPlayerImage fetches asynchronously and accepts only the reply for the
 * id requested most recently.
 */
#include "player/MinimizedPlayerView.h"

#include "helpers/Tools.h"
#include "network/ImageFetcher.h"
#include "platform/core/Device.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/control/Control.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/input/PanGestureRecognizer.h"

#include <QtMath>

#include <algorithm>
#include <mutex>

using platform::ui::View;

namespace {

// Function-local statics are initialised once, in a thread-safe way, on first call, so the lock
// exists before any thread reaches sharedInstance.
std::mutex& instanceMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<MinimizedPlayerView>& instanceSlot()
{
    static std::shared_ptr<MinimizedPlayerView> instance;
    return instance;
}

} // namespace

std::shared_ptr<MinimizedPlayerView> MinimizedPlayerView::sharedInstance()
{
    // The lock covers both the test and the creation, so two threads calling at once still get the
    // same instance.
    std::lock_guard lock(instanceMutex());
    auto& instance = instanceSlot();
    if (!instance)
        instance = std::make_shared<MinimizedPlayerView>();
    return instance;
}

void MinimizedPlayerView::resetSharedInstanceForTests()
{
    // The instance is moved out under the lock, and hide runs after the lock is released. Holding
    // `old` keeps the view alive through hide, and the non-recursive mutex is not held during view
    // code.
    std::shared_ptr<MinimizedPlayerView> old;
    {
        std::lock_guard lock(instanceMutex());
        old = std::move(instanceSlot());
    }
    if (old)
        old->hide();
}

double MinimizedPlayerView::diameter()
{
    // This is evaluated on every call rather than cached, so after a test reset a new instance
    // picks up the current device.
    return platform::Device::current().isPad() ? 114 : 94;
}

MinimizedPlayerView::MinimizedPlayerView()
{
    // The circle starts at the default corner, and newRect_ holds that until the first drag or
    // setNewRect.
    newRect_ = getDefaulViewRect();
    setFrame(newRect_);
    setBackgroundColor(QColor());
    layer()->setZPosition(zPositionOnScreen);

    imageView_ = std::make_shared<platform::ui::ImageView>();
    button_ = std::make_shared<platform::ui::Button>();
    button_->setAccessibilityIdentifier(accessibilityIdentifierOfButton());
    airplayIcon_ = std::make_shared<platform::ui::Button>();
    // The icon is decoration only, and the transparent button above it takes the taps.
    airplayIcon_->setUserInteractionEnabled(false);
    airplayIcon_->setImage(platform::ui::BundleImages::named(QStringLiteral("airplay")));
    airplayIcon_->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.4));

    // Bottom to top: the picture, the darkened icon, the transparent button that takes the tap.
    addSubview(imageView_);
    addSubview(airplayIcon_);
    addSubview(button_);
    setBasicConstraints();

    // The actions outlive nothing: the view owns its button and recogniser.
    button_->addTarget(platform::ui::ControlEvent::TouchUpInside, [this](platform::ui::Control&) { viewClicked(); });
    auto pan = std::make_shared<platform::ui::PanGestureRecognizer>();
    pan->addAction([this](platform::ui::GestureRecognizer& recognizer) {
        // The cast is valid because this action is attached only to the pan recogniser created
        // just above.
        handlePan(static_cast<platform::ui::PanGestureRecognizer&>(recognizer));
    });
    addGestureRecognizer(pan);
}

MinimizedPlayerView::~MinimizedPlayerView() = default;

// Example on a phone with a 812×375 screen: d is 94, so x = 812−94−20 = 698 and y = 375−94−20 =
// 261, giving a 94×94 square in the bottom-right corner.
QRectF MinimizedPlayerView::getDefaulViewRect() const
{
    const QSizeF screen = Tools::screenSizeOrientationIndependent();
    const double d = diameter();
    return QRectF(screen.width() - d - defaultMargin, screen.height() - d - defaultMargin, d, d);
}

void MinimizedPlayerView::setBasicConstraints()
{
    // Constraints from an earlier call are removed first, so calling this again replaces the pins
    // instead of stacking a second set.
    for (const EdgePins& pin : pins_) {
        for (const auto& constraint : {pin.leading, pin.top, pin.trailing, pin.bottom})
            removeConstraint(constraint);
    }
    pins_.clear();
    // Each subview gets four constraints named after it, for example "button.leading", in the same
    // order the views were added.
    const std::pair<View*, QString> pinned[] = {{imageView_.get(), QStringLiteral("imageView")},
                                                {airplayIcon_.get(), QStringLiteral("airplayIcon")},
                                                {button_.get(), QStringLiteral("button")}};
    for (const auto& [view, name] : pinned) {
        EdgePins pin {view,
                      platform::ui::LayoutConstraint::make(name + QStringLiteral(".leading")),
                      platform::ui::LayoutConstraint::make(name + QStringLiteral(".top")),
                      platform::ui::LayoutConstraint::make(name + QStringLiteral(".trailing")),
                      platform::ui::LayoutConstraint::make(name + QStringLiteral(".bottom"))};
        for (const auto& constraint : {pin.leading, pin.top, pin.trailing, pin.bottom})
            addConstraint(constraint);
        pins_.push_back(std::move(pin));
    }
    // The new pins take effect on the next layout pass, through layoutSubviews.
    setNeedsLayout();
}

void MinimizedPlayerView::layoutSubviews()
{
    const QRectF area = bounds();
    for (const EdgePins& pin : pins_) {
        // Each edge value comes from that edge's constraint, applied to the matching edge of the
        // circle's own bounds.
        const double left = pin.leading->valueFor(area.left(), area.left());
        const double top = pin.top->valueFor(area.top(), area.top());
        const double right = pin.trailing->valueFor(area.right(), area.right());
        const double bottom = pin.bottom->valueFor(area.bottom(), area.bottom());
        // normalized() keeps the width and height non-negative even if the constraints put the
        // right edge left of the left edge.
        pin.view->setFrame(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized());
    }
}

void MinimizedPlayerView::hide()
{
    if (superview())
        removeFromSuperview();
}

void MinimizedPlayerView::showInView(const std::shared_ptr<View>& view)
{
    // The circle always leaves its previous screen first, so a circle that is not visible ends up
    // on no screen at all.
    hide();
    if (!isVisible_ || !view)
        return;
    view->addSubview(shared_from_this());
    // The frame is set after adding the view, so the circle lands where it was last left rather
    // than at the default spot.
    setFrame(getMinimizedViewRect());

    const auto& circle = layer();
    circle->setBorderWidth(ringWidth);
    circle->setBorderColor(Qt::white);
    circle->setCornerRadius(diameter() / 2);
    circle->setMasksToBounds(true);
    circle->setShouldRasterize(true);
    // Rasterising at the device scale keeps the cached ring and picture sharp on high-density
    // screens.
    circle->setRasterizationScale(platform::Device::current().scale());
    circle->setMinificationFilter(platform::ui::MinificationFilter::Trilinear);
    // This applies pending pin changes at once, so the subviews fill the new frame before the next
    // draw.
    layoutIfNeeded();
}

void MinimizedPlayerView::setPlayerImage(const QString& imageId)
{
    // The old picture is cleared and the id recorded before fetching, so a reply for an earlier id
    // is recognised as stale.
    imageView_->setImage({});
    requestedImageId_ = imageId;
    const auto device = platform::Device::current();
    // The width is in pixels, for example 812 points × scale 3 = 2436.
    const int optimumWidth = int(Tools::screenSizeOrientationIndependent().width() * device.scale());
    const double d = diameter();
    // Only a weak reference goes into the callback, so a pending fetch never keeps the view alive.
    std::weak_ptr<View> weakSelf = weak_from_this();
    ImageFetcher::sharedFetcher().fetchQuickImageWithId(
        imageId, optimumWidth, [weakSelf, imageId, d](const QImage& image) {
            auto self = std::static_pointer_cast<MinimizedPlayerView>(weakSelf.lock());
            // The cache answers on the caller's thread; pictures come to the main thread anyway.
            if (!self || self->requestedImageId_ != imageId || image.isNull())
                return;
            // The picture is cropped to a d×d square, and the layer's corner radius and masking
            // turn it into a circle.
            const QImage circle = Tools::imageByScalingAndCroppingForSize(QSizeF(d, d), image);
            self->imageView_->setImage(platform::ui::Image(circle, circle.devicePixelRatio()));
        });
}

void MinimizedPlayerView::viewClicked()
{
    // With no delegate alive, a tap does nothing.
    if (auto target = delegate_.lock())
        target->showPlayer();
}

void MinimizedPlayerView::handlePan(platform::ui::PanGestureRecognizer& recognizer)
{
    using platform::ui::GestureState;
    const GestureState state = recognizer.state();
    // Cancelled, failed and other states leave the circle where it is.
    if (state != GestureState::Began && state != GestureState::Changed && state != GestureState::Ended)
        return;
    const QPointF t = recognizer.translationInView(this);
    const QSizeF screen = Tools::screenSizeOrientationIndependent();
    const double r = diameter() / 2;
    const QPointF moved = center() + t;
    // The centre stays at least r from every edge. Example: with r = 47 and a width of 812, x is
    // held in [47, 765]. std::max keeps the upper bound from falling below r, which std::clamp
    // requires.
    setCenter(QPointF(std::clamp(moved.x(), r, std::max(r, screen.width() - r)),
                      std::clamp(moved.y(), r, std::max(r, screen.height() - r))));
    // The translation is reset to zero after each step, so the next callback reports only the new
    // movement and the moves do not add up twice.
    recognizer.setTranslation(QPointF(0, 0), superview());
    // The dragged frame is stored so the next showInView puts the circle back here.
    newRect_ = frame();
}
