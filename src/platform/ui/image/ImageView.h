#pragma once

#include "platform/ui/image/Image.h"
#include "platform/ui/view/View.h"

#include <functional>

namespace platform::ui {

// Shows a picture placed by the view's content mode (scale to fill by default). A template
// picture is drawn in the view's tint colour. Takes no touches unless told to.
class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const QRectF& frame);
    // Sized to the picture, at the origin.
    explicit ImageView(const Image& image);

    Image image() const { return image_; }
    void setImage(const Image& image);
    // Shown instead while highlighted, when set.
    Image highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(const Image& image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    // Changes the picture by dissolving from the one shown to `image` over `duration` seconds on
    // the main loop's clock (easing in and out): image() is the new picture at once, and the old
    // one shows less and less until the end. The completion runs once, with finished = false when
    // setImage or another dissolve came first. With duration 0, or animations switched off, the
    // picture changes at once and the completion runs on the next turn of the loop.
    void crossDissolveToImage(const Image& image, double duration,
                              std::function<void(bool finished)> completion = {});
    bool isCrossDissolving() const { return !dissolveFrom_.isNull() || dissolveRunning_; }
    // The picture going away while a dissolve runs (null when there is none).
    Image crossDissolveFromImage() const { return dissolveFrom_; }
    // How far the new picture has come in at this moment: 0..1, and 1 when no dissolve runs.
    double crossDissolveProgress() const;
    // The key of the layer animation that times a dissolve.
    static const QString crossDissolveAnimationKey;

    // Black laid over the picture at this share (0..1, 0 by default): buttons darken their
    // pictures this way while pressed.
    double darkening() const { return darkening_; }
    void setDarkening(double amount);
    // The share of the picture's opacity taken away (0..1, 0 by default): buttons fade their
    // pictures this way while disabled.
    double fading() const { return fading_; }
    void setFading(double amount);

    // The picture as drawn: tinted when it is a template, then darkened.
    Image displayedImage() const;

    QSizeF sizeThatFits(const QSizeF& size) const override;
    void draw(QPainter& painter, const QRectF& rect) override;
    // A picture that fills or keeps its size may stand out of the bounds.
    std::optional<QRectF> drawnArea(const QRectF& bounds) const override;

protected:
    void tintColorDidChange() override;
    // Off the window (its screen covered by a full-screen one, or gone) the scaled and tinted
    // copies are let go: they are made again, the same, when it is drawn next.
    void didMoveToWindow() override;

private:
    void endCrossDissolve();

    Image image_;
    Image highlightedImage_;
    Image dissolveFrom_;
    bool dissolveRunning_ = false;
    bool dissolveToOpaque_ = false;
    quint64 dissolveGeneration_ = 0;
    bool highlighted_ = false;
    double darkening_ = 0;
    double fading_ = 0;
    // The tinted or darkened picture, kept until the picture, the colour or the darkening changes.
    mutable Image tintedCache_;
    mutable qint64 tintedKey_ = 0;
    mutable QColor tintedColor_;
    mutable double tintedDarkening_ = 0;
    // The picture scaled to the device pixels it last covered: redrawn unscaled while that holds.
    mutable QImage scaledCache_;
    mutable qint64 scaledKey_ = 0;
};

// Draws `image` into `rect` placed by `mode`, tinting a template with `tint`. For views that
// show pictures (image views, buttons).
void drawImage(QPainter& painter, const Image& image, const QRectF& rect, ContentMode mode, const QColor& tint);

// Draws `pixels` into `target`. When the painter only scales and moves, the picture is scaled
// once to the device pixels it covers (kept in `cache` under `cacheKey`) and copied unscaled,
// which is much cheaper than scaling on every frame. While it is `moving` (its size animating),
// the picture already scaled is drawn stretched instead of being scaled again at every frame.
void drawImageCached(QPainter& painter, const QImage& pixels, const QRectF& target, QImage& cache, qint64& cacheKey,
                     bool moving = false);

} // namespace platform::ui
