// A mask that fades a view out towards its left and right edges.

#include "helpers/CommonTools.h"

#include "platform/ui/view/GradientLayer.h"
#include "platform/ui/view/View.h"

#include <algorithm>

namespace {

// Points left clear on each side: the mask's frame starts this far in and stops this far before
// the right edge.
constexpr double maskInset = 10;

QColor whiteWithAlpha(double alpha)
{
    QColor color(Qt::white);
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

// For a 300-wide view the mask spans x 10 to 290. A view narrower than 20 gets a width of 0 rather
// than a negative one.
std::shared_ptr<platform::ui::GradientLayer> CommonTools::rightAndLeftGradientMask(const QSizeF& viewSize)
{
    auto mask = platform::ui::GradientLayer::make();
    mask->setFrame(QRectF(maskInset, 0, std::max(0.0, viewSize.width() - 2 * maskInset), viewSize.height()));
    mask->setColors({ whiteWithAlpha(0), whiteWithAlpha(1), whiteWithAlpha(1), whiteWithAlpha(0) });
    // Alpha rises from 0 at the edges to 1 at 10% of the width and falls again from 90%; the start
    // and end points run the gradient horizontally.
    mask->setLocations({ 0, 0.1, 0.9, 1 });
    mask->setStartPoint(QPointF(0, 0.5));
    mask->setEndPoint(QPointF(1, 0.5));
    return mask;
}

void CommonTools::addRightAndLeftGradientMaskToView(const std::shared_ptr<platform::ui::View>& view)
{
    if (!view)
        return;
    view->layer()->setMask(rightAndLeftGradientMask(view->bounds().size()));
}
