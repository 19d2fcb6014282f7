// The image view's cross-dissolve: a layer animation under its own key times it (and keeps
// frames coming while it runs); the view draws the old picture under the new one by its progress.

#include "platform/ui/image/ImageView.h"

#include "platform/core/MainLoop.h"
#include "platform/ui/animation/Animation.h"

#include <algorithm>

namespace platform::ui {

const QString ImageView::crossDissolveAnimationKey = QStringLiteral("crossDissolve");

namespace {

bool isOpaque(const QImage& pixels)
{
    if (!pixels.hasAlphaChannel())
        return true;
    const QImage argb = pixels.format() == QImage::Format_ARGB32_Premultiplied
                            ? pixels
                            : pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

} // namespace

void ImageView::crossDissolveToImage(const Image& image, double duration, std::function<void(bool)> completion)
{
    // What shows now goes away; a dissolve already running is cut short (its completion is told).
    const Image from = displayedImage();
    if (isCrossDissolving())
        endCrossDissolve();
    image_ = image;
    setNeedsDisplay();

    if (!(duration > 0) || !View::areAnimationsEnabled()) {
        if (completion)
            MainLoop::post([completion = std::move(completion)] { completion(true); });
        return;
    }

    dissolveFrom_ = from;
    dissolveToOpaque_ = !image.isNull() && isOpaque(image.pixels());
    dissolveRunning_ = true;
    const quint64 generation = ++dissolveGeneration_;
    auto timing = BasicAnimation::make(crossDissolveAnimationKey, 0.0, 1.0, duration);
    timing->setTimingFunction(TimingFunction::forCurve(AnimationCurve::EaseInOut));
    std::weak_ptr<View> weakSelf = weak_from_this();
    timing->setCompletion([weakSelf, generation, completion = std::move(completion)](bool finished) {
        if (auto self = std::static_pointer_cast<ImageView>(weakSelf.lock())) {
            if (self->dissolveGeneration_ == generation) {
                self->dissolveFrom_ = Image();
                self->dissolveRunning_ = false;
                self->setNeedsDisplay();
            }
        }
        if (completion)
            completion(finished);
    });
    layer()->addAnimation(timing, crossDissolveAnimationKey);
}

double ImageView::crossDissolveProgress() const
{
    const auto timing = layer()->animationForKey(crossDissolveAnimationKey);
    if (!dissolveRunning_ || !timing)
        return 1;
    const double now = MainLoop::nowSeconds();
    if (!timing->showsAt(now))
        return 1;
    return std::clamp(timing->valueAtTime(timing->localTimeAt(now), QVariant()).toDouble(), 0.0, 1.0);
}

void ImageView::endCrossDissolve()
{
    // Forget first, so the stopped animation's completion finds nothing left to clear.
    ++dissolveGeneration_;
    dissolveFrom_ = Image();
    dissolveRunning_ = false;
    layer()->removeAnimation(crossDissolveAnimationKey);
    setNeedsDisplay();
}

} // namespace platform::ui
