#pragma once

#include "platform/ui/animation/Animation.h"
#include "platform/ui/image/Image.h"

#include <QColor>
#include <QLatin1String>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QVariant>

#include <QRect>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace platform::ui {

class View;

// How a layer's contents picture fills its bounds.
enum class ContentsGravity {
    Resize,            // stretched to the bounds
    ResizeAspect,      // whole picture, proportions kept, centred
    ResizeAspectFill,  // bounds covered, proportions kept, centred (the overflow is cut by masksToBounds)
    Center,            // unscaled, centred
    Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight,
};

// Filters used when a rasterized layer is drawn smaller; a hint only, the renderer always filters
// smoothly.
enum class MinificationFilter { Linear, Nearest, Trilinear };

// A rectangle in a tree of layers: what the renderer paints. Every view has one (its backing
// layer, whose sublayers are its subviews' layers and any layers added to it); screens add plain,
// gradient, shape and emitter layers of their own.
//
// Geometry: `bounds` is the layer's own coordinate space, `position` is where its anchor point
// (unit coordinates of the bounds, the centre by default) lies in the superlayer, and `transform`
// acts about the anchor point. `frame` is derived from them.
//
// Properties have a model value (what was set) and a presentation value (what is shown now):
// animations move only the latter. Layers are made with std::make_shared and used on the main
// thread.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    Layer();
    virtual ~Layer();

    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    static std::shared_ptr<Layer> make() { return std::make_shared<Layer>(); }

    // Geometry
    QRectF bounds() const { return bounds_; }
    void setBounds(const QRectF& bounds);
    QPointF position() const { return position_; }
    void setPosition(const QPointF& position);
    QPointF anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(const QPointF& anchorPoint);
    // The bounding box of the transformed bounds in the superlayer. Setting it sets the bounds'
    // size and the position (as if the transform were the identity).
    QRectF frame() const;
    void setFrame(const QRectF& frame);
    QTransform transform() const { return transform_; }
    void setTransform(const QTransform& transform);
    // Drawing order among siblings: higher above lower; equal ones in the order of the sublayers.
    double zPosition() const { return zPosition_; }
    void setZPosition(double z);

    // Maps this layer's coordinates to its superlayer's (bounds origin, anchor, transform, position).
    QTransform transformToSuperlayer() const;
    // Maps this layer's coordinates to those of `ancestor` (the root when null).
    QTransform transformToAncestor(const Layer* ancestor = nullptr) const;
    // Between any two layers of one tree; `other` null means the root of this tree.
    QPointF convertPoint(const QPointF& point, const Layer* other) const;
    QRectF convertRect(const QRectF& rect, const Layer* other) const;

    // Appearance
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    // An invalid colour is clear.
    QColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor& color);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& color);
    // Cuts the contents and the sublayers to the (rounded) bounds.
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks);
    // A layer whose alpha cuts this one: what this layer and its sublayers draw (shadow and
    // border included) shows only as far as the mask is opaque, and not at all outside the
    // mask's frame. The mask is not a sublayer: it is placed by its own frame in this layer's
    // coordinates and drawn nowhere else. Setting one takes it out of its superlayer or away from
    // a layer it masked before; null removes the mask. Presentation copies carry no mask (as
    // they carry no sublayers): the renderer takes it from the model layer.
    std::shared_ptr<Layer> mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> mask);
    // The layer this one masks, or null.
    Layer* maskedLayer() const { return maskedLayer_; }

    // A soft shadow under the layer, shown while the opacity is above 0: the shape of its
    // background (or of what it draws), moved by the offset and blurred by the radius. Masking to
    // the bounds cuts it off.
    QColor shadowColor() const { return shadowColor_; }
    void setShadowColor(const QColor& color);
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double opacity);
    QPointF shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(const QPointF& offset);
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius);

    // A picture drawn over the background, placed by the gravity.
    Image contents() const { return contents_; }
    void setContents(const Image& image);
    ContentsGravity contentsGravity() const { return contentsGravity_; }
    void setContentsGravity(ContentsGravity gravity);

    QString name() const { return name_; }
    void setName(const QString& name) { name_ = name; }

    // Rasterization hints: accepted and kept; the renderer draws the same either way.
    bool shouldRasterize() const { return shouldRasterize_; }
    void setShouldRasterize(bool rasterize) { shouldRasterize_ = rasterize; }
    double rasterizationScale() const { return rasterizationScale_; }
    void setRasterizationScale(double scale) { rasterizationScale_ = scale; }
    MinificationFilter minificationFilter() const { return minificationFilter_; }
    void setMinificationFilter(MinificationFilter filter) { minificationFilter_ = filter; }

    // How fast time runs for this layer and its sublayers relative to the superlayer (2: twice as
    // fast): an animation's delay and duration shrink by the speeds of the layer and its
    // ancestors. A change of speed re-times the animations running in the layer and below from
    // that moment on: they go on from where they are, faster or slower. Speed 0 holds them where
    // they are (and new animations at their start). Moving a layer under another superlayer keeps
    // the timing its animations had.
    double speed() const { return speed_; }
    void setSpeed(double speed);
    double effectiveSpeed() const;

    // Custom drawing for a standalone layer, called with the painter in the layer's coordinates
    // after the background and contents.
    using DrawHandler = std::function<void(QPainter& painter, const QRectF& bounds)>;
    void setDrawHandler(DrawHandler handler);

    // Tree
    Layer* superlayer() const { return superlayer_; }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    void addSublayer(std::shared_ptr<Layer> layer);
    // At `index` among the sublayers (clamped to the end).
    void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
    // Just below or above `sibling`; at the end when `sibling` is not a sublayer.
    void insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling);
    void insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling);
    void removeFromSuperlayer();
    // The first direct sublayer with that name, or null.
    std::shared_ptr<Layer> sublayerNamed(const QString& name) const;
    bool isDescendantOf(const Layer* ancestor) const;
    Layer* rootLayer();
    std::size_t indexInSuperlayer() const;

    // The view this layer backs, or null for a standalone layer.
    View* view() const { return view_; }

    // Key-value access by the names animations use: "opacity", "position", "bounds",
    // "transform", "backgroundColor", "cornerRadius", "borderWidth", "borderColor", "zPosition",
    // "anchorPoint", "hidden", "masksToBounds", "shadowOpacity", "contents", ... Key paths reach
    // into values: "position.x", "bounds.size.width", "transform.scale", "transform.scale.x",
    // "transform.rotation" (= ".z"), "transform.rotation.x", "transform.rotation.y",
    // "transform.translation.x". Setting returns false for an unknown key or a value of the wrong
    // kind.
    virtual QVariant valueForKey(const QString& key) const;
    virtual bool setValueForKey(const QString& key, const QVariant& value);
    virtual QVariant valueForKeyPath(const QString& keyPath) const;
    virtual bool setValueForKeyPath(const QString& keyPath, const QVariant& value);

    // Animations. Adding under a key that is in use replaces (and stops, unfinished) the earlier
    // one; an empty key makes one up. They run on the main loop's clock and stop by themselves
    // at their end, which calls their completion with finished = true.
    void addAnimation(const std::shared_ptr<Animation>& animation, const QString& key = {});
    void removeAnimation(const QString& key);
    void removeAllAnimations();
    std::shared_ptr<Animation> animationForKey(const QString& key) const;
    QStringList animationKeys() const;
    // Whether any animation is added and has not ended.
    bool hasRunningAnimations() const;
    bool hasAnimations() const { return !animations_.empty(); }

    // The layer as shown now: a copy of its properties (no sublayers) with every animation
    // applied; the layer itself when nothing animates.
    std::shared_ptr<const Layer> presentation() const;
    // The same at another time on the clock (seconds), for simulations stepping through time.
    std::shared_ptr<const Layer> presentationAt(double time) const;
    // The presentation value of one key path.
    QVariant presentationValueForKeyPath(const QString& keyPath) const;
    bool isPresentationCopy() const { return presentationCopy_; }

    // Asks the window showing this layer to paint again.
    void setNeedsDisplay() const;
    // Whether it needs frames painted while no animation runs (particles in flight).
    virtual bool needsContinuousFrames() const { return false; }
    // Whether what it draws changes many times a second (video frames, particles): kept pictures
    // of a subtree holding it would be painted again at every change, so none are kept.
    virtual bool changesOften() const { return needsContinuousFrames(); }
    // The part of its own coordinates the layer's own drawing reaches (background, contents,
    // border and what its kind or view draws; sublayers and shadow not included), so that only
    // what changed is painted again. Empty optional when it cannot be told (drawn anywhere).
    virtual std::optional<QRectF> drawnArea(const Layer& presentation) const;

    // What the window's incremental painting (WindowPainter) keeps of this layer between frames:
    // whether it changed since the last frame, the device pixels it and its sublayers covered
    // then, and a picture of them while nothing in them changes. Snapshots leave it alone.
    struct PaintRecord {
        bool changed = true;
        bool known = false;       // `area` holds where it was painted in the last frame
        bool keepsPicture = false;  // its subtree is painted from `picture`
        QRect area;               // device pixels of the window
        QRectF localArea;         // the same in the layer's own coordinates
        QImage picture;           // the subtree at `pictureScale`, `pictureOrigin` its device offset
        QPoint pictureOrigin;
        QPointF pictureScale;
        quint64 seenInFrame = 0;
    };
    PaintRecord& paintRecord() const { return paintRecord_; }

    // Paints what is particular to this kind of layer, in its own coordinates, after background
    // and contents and before sublayers. `presentation` holds the values to show. The base draws
    // its view's content and calls the draw handler.
    virtual void drawContents(QPainter& painter, const Layer& presentation) const;

protected:
    // For presentation copies: copies every property, no tree, no animations.
    Layer(const Layer& other, bool presentationCopy);
    virtual std::shared_ptr<Layer> makePresentationCopy() const;

    // Sets a property; inside a view animation block the change also becomes an animation.
    template <typename T>
    void changeProperty(QLatin1String key, T& field, const T& value)
    {
        if (field == value)
            return;
        if (presentationCopy_ || !animationIsCapturing()) {
            field = value;
            setNeedsDisplay();
            return;
        }
        const QVariant before = presentationValueForKeyPath(key);
        field = value;
        setNeedsDisplay();
        recordAnimatedChange(key, before);
    }

private:
    friend class View;
    static bool animationIsCapturing();
    void recordAnimatedChange(const QString& key, const QVariant& before);
    void animationReachedEnd(const QString& key, const Animation* animation);
    // Calls animationReachedEnd when `running`, added under `key`, reaches its end (if it does).
    void scheduleEnd(const QString& key, const std::shared_ptr<Animation>& running, double now);
    // The layer's and its sublayers' (and masks') animations go on at their new effective speed.
    void retimeAnimations(double now);
    void detachSublayer(Layer* layer);

    QRectF bounds_;
    QPointF position_;
    QPointF anchorPoint_ {0.5, 0.5};
    QTransform transform_;
    double zPosition_ = 0;
    double opacity_ = 1;
    bool hidden_ = false;
    QColor backgroundColor_;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    QColor borderColor_ {Qt::black};
    bool masksToBounds_ = false;
    QColor shadowColor_ {Qt::black};
    double shadowOpacity_ = 0;
    QPointF shadowOffset_ {0, -3};
    double shadowRadius_ = 3;
    Image contents_;
    ContentsGravity contentsGravity_ = ContentsGravity::Resize;
    QString name_;
    bool shouldRasterize_ = false;
    double rasterizationScale_ = 1;
    MinificationFilter minificationFilter_ = MinificationFilter::Linear;
    double speed_ = 1;
    DrawHandler drawHandler_;

    bool presentationCopy_ = false;
    View* view_ = nullptr;        // set by the view it backs
    Layer* superlayer_ = nullptr;  // the superlayer owns this layer
    std::shared_ptr<Layer> mask_;
    Layer* maskedLayer_ = nullptr;  // the masked layer owns its mask
    std::vector<std::shared_ptr<Layer>> sublayers_;
    std::vector<std::pair<QString, std::shared_ptr<Animation>>> animations_;
    quint64 nextAnimationNumber_ = 1;
    mutable PaintRecord paintRecord_;
};

} // namespace platform::ui
