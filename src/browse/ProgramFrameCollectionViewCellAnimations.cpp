// The tile's animations: the entrance slide, the promotion slide between a plug's two pictures,
// and the slow zoom of other large tiles.

#include "browse/ProgramFrameCollectionViewCell.h"

#include "Views/BackgroundView.h"
#include "browse/TileStyle.h"
#include "helpers/Tools.h"
#include "model/Program.h"
#include "model/ProgramSource.h"
#include "network/ImageFetcher.h"
#include "platform/core/Device.h"
#include "platform/ui/window/Accessibility.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "store/DataHandler.h"

#include <cmath>

using platform::ui::AnimationCurve;
using platform::ui::Image;
using platform::ui::View;

namespace {

bool isAnimationSupported()
{
    return DataHandler::sharedDataHandler().isAnimationSupported();
}

std::shared_ptr<ProgramFrameCollectionViewCell> cellFrom(const std::weak_ptr<View>& weakView)
{
    return std::static_pointer_cast<ProgramFrameCollectionViewCell>(weakView.lock());
}

} // namespace

void ProgramFrameCollectionViewCell::animateCell(unsigned row)
{
    const QSizeF screen = Tools::screenSizeOrientationIndependent();
    const bool pad = tile::isPad();
    if ((!pad && screen.width() == 480) || platform::ui::Accessibility::isVoiceOverRunning())
        return;

    // The first screenful slides in from the far right; later tiles are simply put in place.
    const bool visibleMovement = pad ? row <= 7 : row <= 4;
    const double offset = visibleMovement ? screen.width() : screen.width() / 3;
    const double duration = visibleMovement && isAnimationSupported() ? 0.5 : 0;

    entranceZPosition_ = double(row);
    layer()->setZPosition(*entranceZPosition_);
    if (plugView_)
        plugView_->setHidden(true);
    setTransform(QTransform::fromTranslate(offset, 0));

    std::weak_ptr<View> weakSelf = weak_from_this();
    View::animate(
        duration, (row % 3) * 0.1, AnimationCurve::EaseOut, [this] { setTransform(QTransform()); },
        [weakSelf](bool) {
            if (auto self = cellFrom(weakSelf)) {
                self->shouldAnimatePlugView_ = true;
                self->updatePlugView();
            }
        });
}

void ProgramFrameCollectionViewCell::applyLayoutAttributes(const platform::ui::CollectionViewLayoutAttributes& attributes)
{
    TouchFeedbackCollectionViewCell::applyLayoutAttributes(attributes);
    // Tiles that slid in keep passing over the ones before them.
    if (entranceZPosition_)
        layer()->setZPosition(*entranceZPosition_);
}

void ProgramFrameCollectionViewCell::animateImage()
{
    if (platform::ui::Accessibility::isVoiceOverRunning() || !isAnimationSupported())
        return;
    zoomAnimationImageView_->setHidden(true);
    if (!program_)
        return;
    if (program_->source() != ProgramSource::plugs) {
        zoomImage();
        return;
    }

    // A promotion turns to its other picture: the series image and the plug's own. A picture the
    // promotion lacks gives way to the programme's own; with none at all there is nothing to show.
    const auto orProgramImage = [this](const std::optional<QString>& id) {
        const QString chosen = id.value_or(QString());
        return chosen.isEmpty() ? program_->imageId().value_or(QString()) : chosen;
    };
    const bool toSeriesImage = !isSeriesImageShowing_;
    const QString next = orProgramImage(toSeriesImage ? program_->seriesImageId() : program_->plugImageId());
    if (next.isEmpty())
        return;
    setShownImage(next, toSeriesImage);
    awaitedSlideImageId_ = next;

    const double scale = platform::Device::current().scale();
    const int width = int(programImageView_->frame().width() * scale);
    std::weak_ptr<View> weakSelf = weak_from_this();
    const Program* shownProgram = program_.get();
    const platform::ui::IndexPath shownAt = indexPath_;
    ImageFetcher::sharedFetcher().fetchQuickImageWithId(next, width, [weakSelf, shownProgram, shownAt, next, scale](
                                                                          const QImage& picture) {
        auto self = cellFrom(weakSelf);
        // Only while the tile still shows that programme at that place and waits for that picture.
        if (!self || self->program_.get() != shownProgram || self->indexPath_ != shownAt
            || self->awaitedSlideImageId_ != next)
            return;
        self->slideToImage(Image(picture, scale));
    });
}

void ProgramFrameCollectionViewCell::slideToImage(const Image& image)
{
    const QRectF shown = programImageView_->frame();
    animationImageView_->setImage(image);
    animationImageView_->setFrame(shown.translated(shown.width(), 0));
    imageSlideRunning_ = true;
    std::weak_ptr<View> weakSelf = weak_from_this();
    View::animate(
        0.5, 0, AnimationCurve::EaseOut,
        [this, shown] {
            programImageView_->setFrame(shown.translated(-shown.width(), 0));
            animationImageView_->setFrame(shown);
        },
        [weakSelf](bool) {
            auto self = cellFrom(weakSelf);
            if (!self)
                return;
            const QRectF arrived = self->animationImageView_->frame();
            self->programImageView_->setImage(self->animationImageView_->image());
            self->programImageView_->setFrame(arrived);
            self->animationImageView_->setFrame(arrived.translated(arrived.width(), 0));
            self->imageSlideRunning_ = false;
        });
}

void ProgramFrameCollectionViewCell::zoomImage()
{
    // A copy laid over the picture grows by a tenth and shrinks back: 2.5 s, a 0.3 s pause, 2.5 s.
    zoomAnimationImageView_->setImage(programImageView_->image());
    zoomAnimationImageView_->setHidden(false);
    const QRectF copy = zoomAnimationImageView_->frame();
    zoomWidthConstraint_->setConstant(-copy.width() / 10);
    zoomHeightConstraint_->setConstant(-copy.height() / 10);
    std::weak_ptr<View> weakSelf = weak_from_this();
    View::animate(
        2.5, 0, AnimationCurve::EaseInOut, [this] { layoutIfNeeded(); },
        [weakSelf](bool) {
            auto self = cellFrom(weakSelf);
            if (!self)
                return;
            self->zoomWidthConstraint_->setConstant(0);
            self->zoomHeightConstraint_->setConstant(0);
            View::animate(
                2.5, 0.3, AnimationCurve::EaseInOut,
                [weakSelf] {
                    if (auto cell = cellFrom(weakSelf))
                        cell->layoutIfNeeded();
                },
                [weakSelf](bool) {
                    if (auto cell = cellFrom(weakSelf))
                        cell->zoomAnimationImageView_->setHidden(true);
                });
        });
}
