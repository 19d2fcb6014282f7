/*
 * Gives a button a dark overlay that appears on touch-down. It either hides again on release or,
 * with shouldAnimateOverlay set, grows past the button and shrinks away by itself before hiding.
 * The overlay's size and centre come from four constraints that are read in layoutSubviews.
 */
#include "Views/CustomButton.h"

#include "platform/ui/image/Image.h"

#include <QTransform>

using namespace platform::ui;

CustomButton::CustomButton()
    : overlay_(std::make_shared<ImageView>())
{
    // The picture is a template, so the black tint colours it. At 0.3 alpha it only darkens the
    // button.
    overlay_->setImage(Image::named(QStringLiteral("ExitButtonBackgroundImage")).templateImage());
    overlay_->setTintColor(Qt::black);
    overlay_->setAlpha(0.3);
    overlay_->setHidden(true);
    overlay_->setUserInteractionEnabled(false);
    overlay_->setFrame(QRectF(QPointF(0, 0), bounds().size()));
    // The overlay goes below the button's image view, so the icon stays on top of it.
    insertSubviewBelow(overlay_, imageView().get());
    setConstraints();

    addTarget(ControlEvent::TouchDown, [this](Control&) { didTouchDownButton(); });
    // Lifting inside, lifting outside and cancelling all end the press the same way.
    addTarget(ControlEvent::TouchUpInside | ControlEvent::TouchUpOutside | ControlEvent::TouchCancel,
              [this](Control&) { didTouchUpInsideButton(); });
}

CustomButton::CustomButton(const QRectF& frame)
    : CustomButton()
{
    setFrame(frame);
}

CustomButton::~CustomButton() = default;

void CustomButton::setConstraints()
{
    // The constraints are made without constants. In layoutSubviews, each one's valueFor derives
    // the overlay's width, height and centre from the button's own.
    overlayWidth_ = LayoutConstraint::make(QStringLiteral("overlay.width"));
    overlayHeight_ = LayoutConstraint::make(QStringLiteral("overlay.height"));
    overlayCenterX_ = LayoutConstraint::make(QStringLiteral("overlay.centerX"));
    overlayCenterY_ = LayoutConstraint::make(QStringLiteral("overlay.centerY"));
    for (const auto& constraint : {overlayWidth_, overlayHeight_, overlayCenterX_, overlayCenterY_})
        addConstraint(constraint);
}

void CustomButton::layoutSubviews()
{
    Button::layoutSubviews();
    const QRectF area = bounds();
    const QSizeF size(overlayWidth_->valueFor(area.width()), overlayHeight_->valueFor(area.height()));
    const QPointF centre(overlayCenterX_->valueFor(area.center().x()), overlayCenterY_->valueFor(area.center().y()));
    // Placed by bounds and centre, so a running pop (a transform) keeps its size.
    overlay_->setBounds(QRectF(QPointF(0, 0), size));
    overlay_->setCenter(centre);
}

void CustomButton::didTouchDownButton()
{
    overlay_->setHidden(false);
    if (shouldAnimateOverlay_)
        animateOverlay();
}

void CustomButton::didTouchUpInsideButton()
{
    // With animation on, the release leaves the overlay alone, because the end of the pop hides
    // it.
    if (!shouldAnimateOverlay_)
        overlay_->setHidden(true);
}

void CustomButton::animateOverlay()
{
    if (!shouldAnimateOverlay_)
        return;
    // The completions hold the overlay weakly, so they change nothing once the button and its
    // overlay are gone.
    std::weak_ptr<ImageView> weakOverlay = overlay_;
    // The overlay starts almost invisibly small. It grows to 1.5 times its size over 0.35 seconds,
    // then shrinks back over another 0.35 seconds and hides, for 0.7 seconds in all.
    overlay_->setTransform(QTransform::fromScale(0.001, 0.0001));
    View::animate(0.35, 0, AnimationCurve::EaseIn, [&] { overlay_->setTransform(QTransform::fromScale(1.5, 1.5)); },
                  [weakOverlay](bool) {
                      View::animate(0.35, 0, AnimationCurve::EaseOut,
                                    [&] {
                                        if (auto overlay = weakOverlay.lock())
                                            overlay->setTransform(QTransform::fromScale(0.001, 0.001));
                                    },
                                    [weakOverlay](bool) {
                                        if (auto overlay = weakOverlay.lock())
                                            overlay->setHidden(true);
                                    });
                  });
}
