/*
 * The watched-progress bar and picture layers that every episode tile shares. Three views make up
 * the bar: a container placed by layoutSubviews, a grey track and the watched part inside it.
 * setProgressPercentage stores the watched fraction as a named width constraint on the container,
 * and the container's own layout reads that constraint back. updateProgressPercentageTo briefly
 * expresses the target width as a point offset so that the change can be animated. It then stores
 * the target again as a plain fraction. The static helpers add or swap named sublayers on any
 * view.
 */
#include "Views/EpisodeCommonCollectionViewCell.h"

#include "platform/core/Device.h"
#include "platform/ui/view/GradientLayer.h"

#include <algorithm>

using namespace platform::ui;
using platform::Device;

namespace {

// setProgressPercentage creates the constraint under this name and ProgressContainerView looks it
// up by the same name. If the two names differ, the watched part is laid out 0 points wide.
const QString kWidthConstraintName = QStringLiteral("actualProgressWidthPercentage");

// The container's height while the bar is shown. The constructor uses it, and so does
// hideProgressView(false) when it restores the bar.
double shownBarHeight()
{
    return Device::current().isPad() ? 24 : 20;
}

// The bar's container: lays out the grey track across its width, centred, and the watched part
// over the track's left end, as wide as its width constraint says.
class ProgressContainerView : public View {
public:
    ProgressContainerView(std::shared_ptr<View> track, std::shared_ptr<View> watched)
        : track_(std::move(track))
        , watched_(std::move(watched))
    {
        addSubview(track_);
        addSubview(watched_);
    }

    // The track is at most 6 points thick on a pad and 5 on a phone, and no thicker than the
    // container. For example, a phone container 20 high and 300 wide gets a track 5 thick at y 7.5
    // with corner radius 2.5. The watched part then starts at the same left edge.
    void layoutSubviews() override
    {
        const QRectF area = bounds();
        const double thickness = std::min(area.height(), Device::current().isPad() ? 6.0 : 5.0);
        const QRectF track(area.left(), area.center().y() - thickness / 2, area.width(), thickness);
        track_->setFrame(track);
        track_->layer()->setCornerRadius(thickness / 2);
        const auto width = constraintNamed(kWidthConstraintName);
        // When no constraint with that name is found, or its value comes out negative, the watched
        // part is 0 points wide.
        const double watched = width ? std::max(0.0, width->valueFor(track.width())) : 0.0;
        watched_->setFrame(QRectF(track.left(), track.top(), watched, thickness));
        watched_->layer()->setCornerRadius(thickness / 2);
    }

private:
    std::shared_ptr<View> track_;
    std::shared_ptr<View> watched_;
};

// Only the first sublayer with that name is removed. The add helpers call this before adding, so
// at most one layer of each name builds up through them.
void removeFirstSublayerNamed(View& view, const QString& name)
{
    if (auto found = view.layer()->sublayerNamed(name))
        found->removeFromSuperlayer();
}

} // namespace

EpisodeCommonCollectionViewCell::EpisodeCommonCollectionViewCell()
    : grayProgressView_(std::make_shared<View>())
    , actualProgressView_(std::make_shared<BackgroundView>())
    , progressViewHeightConstraint_(LayoutConstraint::make(QStringLiteral("progressViewHeight"), shownBarHeight()))
{
    grayProgressView_->setBackgroundColor(QColor(255, 255, 255, 100));
    actualProgressView_->setClipsToBounds(true);
    actualProgressView_->setAccessibilityElement(true);
    progressContainerView_ = std::make_shared<ProgressContainerView>(grayProgressView_, actualProgressView_);
    contentView()->addSubview(progressContainerView_);
    addConstraint(progressViewHeightConstraint_);
    // Starts with an empty bar. This also creates the width constraint, which
    // updateProgressPercentageTo reads without checking for null.
    setProgressPercentage(0);
}

EpisodeCommonCollectionViewCell::EpisodeCommonCollectionViewCell(const QRectF& frame)
    : EpisodeCommonCollectionViewCell()
{
    setFrame(frame);
}

EpisodeCommonCollectionViewCell::~EpisodeCommonCollectionViewCell() = default;

QRectF EpisodeCommonCollectionViewCell::progressContainerFrame(double height) const
{
    const QRectF area = contentView()->bounds();
    return QRectF(area.left(), area.bottom() - height, area.width(), height);
}

void EpisodeCommonCollectionViewCell::layoutSubviews()
{
    contentView()->setFrame(bounds());
    // The container's height comes from the height constraint's constant, so a change made by
    // hideProgressView shows at the next layout. The base class then places the touch overlay.
    progressContainerView_->setFrame(progressContainerFrame(progressViewHeightConstraint_->constant()));
    TouchFeedbackCollectionViewCell::layoutSubviews();
}

void EpisodeCommonCollectionViewCell::hideProgressView(bool hide)
{
    if (hide) {
        progressContainerView_->setAlpha(0);
        // Hidden tiles keep a tiny fraction rather than 0, and the bar shrinks to 4 points.
        setProgressPercentage(0.01f);
        progressViewHeightConstraint_->setConstant(4);
    } else {
        progressContainerView_->setAlpha(1);
        progressViewHeightConstraint_->setConstant(shownBarHeight());
    }
}

float EpisodeCommonCollectionViewCell::getProgressWidth(float fraction)
{
    // Written as !(fraction > 0) so that NaN gives 0, just as zero and negative values do. For
    // example, 1.4 gives 1 and 0.3 stays 0.3.
    if (!(fraction > 0))
        return 0;
    return std::min(fraction, 1.0f);
}

void EpisodeCommonCollectionViewCell::setProgressPercentage(float fraction)
{
    actualProgressView_->setSecondaryColor();
    actualProgressView_->setAccessibilityLabel(QStringLiteral("Allerede sett"));
    // The spoken value uses the unclamped fraction, rounded to a whole number: 0.456 reads as "46
    // prosent".
    actualProgressView_->setAccessibilityValue(QString::asprintf("%.f prosent", double(fraction) * 100));

    // Each call swaps in a fresh constraint whose multiplier is the clamped fraction and whose
    // constant is 0.
    if (actualProgressWidthPercentageConstraint_)
        progressContainerView_->removeConstraint(actualProgressWidthPercentageConstraint_);
    actualProgressWidthPercentageConstraint_ = LayoutConstraint::make(kWidthConstraintName, 0, getProgressWidth(fraction));
    progressContainerView_->addConstraint(actualProgressWidthPercentageConstraint_);
}

void EpisodeCommonCollectionViewCell::updateProgressPercentageTo(float fraction)
{
    const float target = getProgressWidth(fraction);
    // The multiplier stays at the current fraction, and the constant adds the difference in
    // points. For example, current 0.2, target 0.5 and a track 300 wide give a constant of 90, so
    // 0.2·300 + 90 = 150 = 0.5·300.
    const double current = actualProgressWidthPercentageConstraint_->multiplier();
    // Lays the cell out first so that the track's width is up to date before it is read.
    layoutIfNeeded();
    const double trackWidth = grayProgressView_->frame().width();
    actualProgressWidthPercentageConstraint_->setConstant(trackWidth * (target - current));

    std::weak_ptr<View> weakSelf = weak_from_this();
    std::weak_ptr<View> container = progressContainerView_;
    // Only the container's layout runs inside the 1.1-second animation. The blocks hold weak
    // pointers, so a tile that goes away during the animation is not kept alive, and its
    // completion does nothing.
    View::animate(
        1.1, 0, AnimationOptions(),
        [container] {
            if (auto view = container.lock())
                view->layoutIfNeeded();
        },
        [weakSelf, target](bool) {
            // The same width again, now as a proportion of the track.
            if (auto self = std::static_pointer_cast<EpisodeCommonCollectionViewCell>(weakSelf.lock()))
                self->setProgressPercentage(target);
        });
}

void EpisodeCommonCollectionViewCell::addBottomGradientToView(const std::shared_ptr<View>& view)
{
    if (!view)
        return;
    // Any earlier gradient is removed first, so calling this again swaps the gradient instead of
    // stacking another one.
    removeFirstSublayerNamed(*view, QStringLiteral("gradientBottom"));
    const QSizeF size = view->frame().size();
    auto gradient = GradientLayer::make();
    gradient->setColors({QColor(0, 0, 0, 255), QColor(0, 0, 0, 0)});
    gradient->setStartPoint(QPointF(0, 1));
    gradient->setEndPoint(QPointF(0, 0));
    gradient->setOpacity(0.5);
    gradient->setName(QStringLiteral("gradientBottom"));
    // On a pad the gradient covers the lower half of the view; on a phone it covers the lower two
    // thirds. For example, a picture 120 high on a phone gets a gradient from y 40 that is 80
    // high.
    if (Device::current().isPad())
        gradient->setFrame(QRectF(0, size.height() / 2, size.width(), size.height() / 2));
    else
        gradient->setFrame(QRectF(0, size.height() / 3, size.width(), size.height() - size.height() / 3));
    view->layer()->addSublayer(gradient);
}

void EpisodeCommonCollectionViewCell::addDarkLayerToView(const std::shared_ptr<View>& view)
{
    if (!view)
        return;
    removeFirstSublayerNamed(*view, QStringLiteral("darkLayer"));
    auto dark = Layer::make();
    // The layer is sized to the view's frame at the time of the call, so callers lay the view out
    // first, as setEpisodeImage does.
    dark->setFrame(QRectF(QPointF(0, 0), view->frame().size()));
    dark->setBackgroundColor(Qt::black);
    dark->setOpacity(0.1);
    dark->setName(QStringLiteral("darkLayer"));
    view->layer()->addSublayer(dark);
}

void EpisodeCommonCollectionViewCell::removeImageGradient(const std::shared_ptr<View>& view)
{
    if (!view)
        return;
    removeFirstSublayerNamed(*view, QStringLiteral("darkLayer"));
    removeFirstSublayerNamed(*view, QStringLiteral("gradientBottom"));
}
