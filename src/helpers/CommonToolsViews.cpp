// View and layer helpers no screen uses at present.

#include "helpers/CommonTools.h"

#include "platform/core/Device.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/view/GradientLayer.h"
#include "platform/ui/image/Image.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/View.h"

#include <QFontMetricsF>
#include <QVersionNumber>

#include <vector>

using platform::ui::GradientLayer;
using platform::ui::Layer;
using platform::ui::View;

namespace {

// The frame is in the parent layer's coordinates. Start and end default to a top-to-bottom run
// through the middle.
std::shared_ptr<GradientLayer> gradientLayer(const QRectF& frame, const QList<QColor>& colors,
                                             const QPointF& start = { 0.5, 0 }, const QPointF& end = { 0.5, 1 })
{
    auto layer = GradientLayer::make();
    layer->setFrame(frame);
    layer->setColors(colors);
    layer->setStartPoint(start);
    layer->setEndPoint(end);
    return layer;
}

QColor withAlpha(const QColor& color, double alpha)
{
    QColor result = color;
    result.setAlphaF(float(alpha));
    return result;
}

// Top to bottom: clear, then black; black at the bottom fading out upwards.
const QList<QColor> blackFromBottom { withAlpha(Qt::black, 0), QColor(Qt::black) };

double screenHeight()
{
    return CommonTools::screenSizeOrientationIndependent().height();
}

} // namespace

void CommonTools::removeSubViewsFromView(const std::shared_ptr<View>& view)
{
    if (!view)
        return;
    // A copy: removing changes the list.
    const std::vector<std::shared_ptr<View>> subviews = view->subviews();
    for (const auto& subview : subviews)
        subview->removeFromSuperview();
}

void CommonTools::animateShowOrHideView(const std::shared_ptr<View>& view, bool isVisible, double duration)
{
    if (!view)
        return;
    // The lambda holds its own copy of the shared pointer, so the view stays alive for as long as
    // the animation keeps the block.
    View::animate(duration, [view, isVisible] { view->setAlpha(isVisible ? 0.0 : 1.0); });
}

std::shared_ptr<View> CommonTools::makeOverlayInRect(const QRectF& rect, const QColor& color, double alpha)
{
    auto overlay = std::make_shared<View>(rect);
    overlay->setBackgroundColor(color);
    overlay->setAlpha(alpha);
    return overlay;
}

void CommonTools::setFrameBorderOnView(const std::shared_ptr<View>& view, double size, const QColor& color)
{
    if (!view)
        return;
    // The border's alpha becomes 0.1 whatever alpha the given colour had. Masking clips the view's
    // contents to its layer's bounds.
    Layer& layer = *view->layer();
    layer.setMasksToBounds(true);
    layer.setBorderWidth(size);
    layer.setBorderColor(withAlpha(color, 0.1));
}

void CommonTools::setRoundedFrameBorderOnView(const std::shared_ptr<View>& view, double size, const QColor& color,
                                              double radius)
{
    if (!view)
        return;
    // Because setFrameBorderOnView switches on masksToBounds, the radius also clips the contents
    // to the rounded corners.
    view->layer()->setCornerRadius(radius);
    setFrameBorderOnView(view, size, color);
}

void CommonTools::addRightAndLeftGradientToView(const std::shared_ptr<View>& view)
{
    if (!view)
        return;
    // Two 70-point strips as tall as the screen, not the view. The left one is white at x 0 and
    // fades to clear rightwards, and the right one is mirrored against the view's right edge. Each
    // call adds new layers over earlier ones.
    constexpr double width = 70;
    const QList<QColor> whiteToClear { QColor(Qt::white), withAlpha(Qt::white, 0) };
    view->layer()->addSublayer(gradientLayer(QRectF(0, 0, width, screenHeight()), whiteToClear, { 0, 0.5 }, { 1, 0.5 }));
    view->layer()->addSublayer(gradientLayer(QRectF(view->bounds().width() - width, 0, width, screenHeight()),
                                             whiteToClear, { 1, 0.5 }, { 0, 0.5 }));
}

void CommonTools::addBottomGradientToView(const std::shared_ptr<View>& view)
{
    if (!view)
        return;
    const double height = screenHeight();
    const double width = view->bounds().width();
    // On a 768-high screen the fading band covers y 460.8 to 614.4 and the solid black band covers
    // 614.4 to 768, both at opacity 0.7.
    auto fading = gradientLayer(QRectF(0, height * 0.6, width, height / 5), blackFromBottom);
    fading->setOpacity(0.7);
    auto solid = gradientLayer(QRectF(0, height * 0.8, width, height / 5), { QColor(Qt::black), QColor(Qt::black) });
    solid->setOpacity(0.7);
    view->layer()->addSublayer(fading);
    view->layer()->addSublayer(solid);
}

void CommonTools::addBottomGradientToView(const std::shared_ptr<View>& view, double height)
{
    if (!view)
        return;
    // The band sits against the bottom of the screen's height, so it meets the view's bottom only
    // when the view is as tall as the screen.
    view->layer()->addSublayer(
        gradientLayer(QRectF(0, screenHeight() - height, view->bounds().width(), height), blackFromBottom));
}

void CommonTools::addTopGradientToView(const std::shared_ptr<View>& view)
{
    if (!view)
        return;
    const QColor faint = withAlpha(Qt::black, 0.1);
    // Both colours are the same, so this is an even 10% black tint across the view's width and the
    // screen's height.
    view->layer()->addSublayer(gradientLayer(QRectF(0, 0, view->bounds().width(), screenHeight()), { faint, faint }));
}

void CommonTools::addGradientToView(const std::shared_ptr<View>& view)
{
    if (!view)
        return;
    // Only layers added by hand go; the subviews' layers stay with their views.
    const auto sublayers = view->layer()->sublayers();
    for (const auto& layer : sublayers) {
        if (!layer->view())
            layer->removeFromSuperlayer();
    }
    view->layer()->addSublayer(gradientLayer(view->bounds(), blackFromBottom));
}

std::shared_ptr<platform::ui::Button> CommonTools::setupExternalScreenRemoteButtonWithImage(const platform::ui::Image& image)
{
    constexpr double side = 86;
    const platform::Device device = platform::Device::current();
    // On a 1024×768 pad screen the button's frame starts at x 908, y 652, which is the
    // bottom-right corner minus the side and the margin.
    const double margin = device.isPad() ? 30 : 15;
    QSizeF screen = screenSizeOrientationIndependent();
    // Pads before system 8 report their bounds in portrait whatever the orientation.
    if (device.isPad() && QVersionNumber::fromString(device.systemVersion()) < QVersionNumber(8, 0)
        && isLandscapeOrientation())
        screen.transpose();
    auto button = std::make_shared<platform::ui::Button>(
        QRectF(screen.width() - side - margin, screen.height() - side - margin, side, side));
    button->setImage(image);
    button->imageView()->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    Layer& layer = *button->layer();
    // A radius of half the side turns the square into a circle.
    layer.setCornerRadius(side / 2);
    layer.setMasksToBounds(true);
    layer.setBorderWidth(3);
    layer.setBorderColor(Qt::white);
    return button;
}

double CommonTools::getResizedFontSizeForLabel(const std::shared_ptr<platform::ui::Label>& label)
{
    constexpr double smallestSize = 14;
    if (!label || label->text().isEmpty())
        return 0;
    QFont font = label->font();
    const double width = label->bounds().width();
    // A font set by pixels has no point size; its pixels count as points here.
    const double ownSize = font.pointSizeF() > 0 ? font.pointSizeF() : double(font.pixelSize());
    // Steps down 2 points at a time from the label's own size and sets each size on the label, so
    // the label keeps the last size tried. Starting from 24, text that fits at 18 returns 18; text
    // that fits only at 12 returns 14 while the label stays at 12.
    for (double size = ownSize; size > 0; size -= 2) {
        font.setPointSizeF(size);
        label->setFont(font);
        if (QFontMetricsF(font).horizontalAdvance(label->text()) <= width)
            return std::max(size, smallestSize);
    }
    // Reached when nothing fits or when the font has no positive size. The label then keeps the
    // smallest size tried, if any was tried.
    return smallestSize;
}
