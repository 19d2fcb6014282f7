/*
 * Implements the layer tree: model properties with their geometry, edits to the tree of sublayers
 * and masks, key-value access by string, and the animations that change only what is shown. Most
 * setters go through changeProperty. Inside an animation transaction, it reads the presentation
 * value before the change and hands the old and new values to the transaction. Dotted key paths
 * read the whole value, rebuild it with KeyPath, and set it again by key. Added animations are
 * cloned, started on the main loop clock at the effective speed, and ended by a delayed call.
 * setNeedsDisplay marks the paint record and asks the window of the view at the top of the tree to
 * paint.
 */
#include "platform/ui/view/Layer.h"

#include "platform/ui/animation/AnimationTransaction.h"
#include "platform/ui/animation/Animator.h"
#include "platform/ui/view/KeyPath.h"
#include "platform/ui/window/UiLog.h"
#include "platform/ui/view/ContentPlacement.h"
#include "platform/ui/view/View.h"
#include "platform/ui/window/Window.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// One entry per string in keys(); valueForKey and setValueForKey switch on it, so a new key needs
// a table entry and a case in both.
enum class Key {
    Bounds, Position, AnchorPoint, Frame, Transform, ZPosition, Opacity, Hidden, BackgroundColor,
    CornerRadius, BorderWidth, BorderColor, MasksToBounds, ShadowColor, ShadowOpacity, ShadowOffset,
    ShadowRadius, Contents, Name, Speed, ShouldRasterize, RasterizationScale,
};

// Built once on first use; lookups are exact and case-sensitive, and an unknown key finds
// constEnd().
const QHash<QString, Key>& keys()
{
    static const QHash<QString, Key> table {
        {QStringLiteral("bounds"), Key::Bounds},
        {QStringLiteral("position"), Key::Position},
        {QStringLiteral("anchorPoint"), Key::AnchorPoint},
        {QStringLiteral("frame"), Key::Frame},
        {QStringLiteral("transform"), Key::Transform},
        {QStringLiteral("zPosition"), Key::ZPosition},
        {QStringLiteral("opacity"), Key::Opacity},
        {QStringLiteral("hidden"), Key::Hidden},
        {QStringLiteral("backgroundColor"), Key::BackgroundColor},
        {QStringLiteral("cornerRadius"), Key::CornerRadius},
        {QStringLiteral("borderWidth"), Key::BorderWidth},
        {QStringLiteral("borderColor"), Key::BorderColor},
        {QStringLiteral("masksToBounds"), Key::MasksToBounds},
        {QStringLiteral("shadowColor"), Key::ShadowColor},
        {QStringLiteral("shadowOpacity"), Key::ShadowOpacity},
        {QStringLiteral("shadowOffset"), Key::ShadowOffset},
        {QStringLiteral("shadowRadius"), Key::ShadowRadius},
        {QStringLiteral("contents"), Key::Contents},
        {QStringLiteral("name"), Key::Name},
        {QStringLiteral("speed"), Key::Speed},
        {QStringLiteral("shouldRasterize"), Key::ShouldRasterize},
        {QStringLiteral("rasterizationScale"), Key::RasterizationScale},
    };
    return table;
}

// Strings are refused even though QVariant would convert "1.5", so numeric keys reject text. NaN
// and infinities are refused too. `number` may be written even when this returns false.
bool toNumber(const QVariant& value, double* number)
{
    if (value.typeId() == QMetaType::QString)
        return false;
    bool ok = false;
    *number = value.toDouble(&ok);
    return ok && std::isfinite(*number);
}

// An invalid QVariant counts as a colour: it becomes an invalid QColor, which reads as clear.
bool isColor(const QVariant& value)
{
    return value.typeId() == QMetaType::QColor || !value.isValid();
}

} // namespace

Layer::Layer() = default;

// Copies the properties only. The tree, mask, view, draw handler, animations, animation counter
// and paint record keep their defaults. enable_shared_from_this starts fresh, so the copy has its
// own owner.
Layer::Layer(const Layer& other, bool presentationCopy)
    : std::enable_shared_from_this<Layer>()
    , bounds_(other.bounds_)
    , position_(other.position_)
    , anchorPoint_(other.anchorPoint_)
    , transform_(other.transform_)
    , zPosition_(other.zPosition_)
    , opacity_(other.opacity_)
    , hidden_(other.hidden_)
    , backgroundColor_(other.backgroundColor_)
    , cornerRadius_(other.cornerRadius_)
    , borderWidth_(other.borderWidth_)
    , borderColor_(other.borderColor_)
    , masksToBounds_(other.masksToBounds_)
    , shadowColor_(other.shadowColor_)
    , shadowOpacity_(other.shadowOpacity_)
    , shadowOffset_(other.shadowOffset_)
    , shadowRadius_(other.shadowRadius_)
    , contents_(other.contents_)
    , contentsGravity_(other.contentsGravity_)
    , name_(other.name_)
    , shouldRasterize_(other.shouldRasterize_)
    , rasterizationScale_(other.rasterizationScale_)
    , minificationFilter_(other.minificationFilter_)
    , speed_(other.speed_)
    , presentationCopy_(presentationCopy)
{
}

// Sublayers and the mask are shared and may outlive this layer, so their back pointers are cleared
// before it goes.
Layer::~Layer()
{
    for (auto& sublayer : sublayers_)
        sublayer->superlayer_ = nullptr;
    if (mask_)
        mask_->maskedLayer_ = nullptr;
    // Animations of a layer that goes away end unfinished; their completions run on the next turn.
    for (auto& entry : animations_) {
        // This copy of the shared pointer keeps the animation alive inside the posted call after
        // animations_ is destroyed.
        auto animation = entry.second;
        // A pending end call would find the layer gone anyway; cancelling it stops it from firing
        // at all.
        animation->endCall_.cancel();
        // Only animations with a completion that have not ended get stop(false), and it is posted
        // rather than run inside the destructor.
        if (animation->completion_ && !animation->ended_)
            MainLoop::post([animation] { animation->stop(false); });
    }
}

std::shared_ptr<Layer> Layer::makePresentationCopy() const
{
    // new rather than make_shared, because make_shared cannot reach the protected constructor.
    return std::shared_ptr<Layer>(new Layer(*this, true));
}

// Geometry

void Layer::setBounds(const QRectF& bounds)
{
    changeProperty(QLatin1String("bounds"), bounds_, bounds);
}

void Layer::setPosition(const QPointF& position)
{
    changeProperty(QLatin1String("position"), position_, position);
}

void Layer::setAnchorPoint(const QPointF& anchorPoint)
{
    changeProperty(QLatin1String("anchorPoint"), anchorPoint_, anchorPoint);
}

// The bounding box of the mapped bounds, so a rotated layer's frame is larger than its bounds.
// Example: bounds (0,0,100,50), default anchor, position (200,100), identity transform: the shift
// is (150,75) and the frame is (150,75,100,50).
QRectF Layer::frame() const
{
    return transformToSuperlayer().mapRect(bounds_);
}

// Keeps the bounds origin and ignores the transform. Example: frame (10,20,100,40) with anchor
// (0.5,0.5) gives size 100x40 and position (60,40). A negative width is first flipped by
// normalized(). Inside a transaction, each of the two setters records its own change.
void Layer::setFrame(const QRectF& frame)
{
    const QRectF normal = frame.normalized();
    setBounds(QRectF(bounds_.topLeft(), normal.size()));
    setPosition(QPointF(normal.x() + anchorPoint_.x() * normal.width(), normal.y() + anchorPoint_.y() * normal.height()));
}

void Layer::setTransform(const QTransform& transform)
{
    changeProperty(QLatin1String("transform"), transform_, transform);
}

void Layer::setZPosition(double z)
{
    changeProperty(QLatin1String("zPosition"), zPosition_, z);
}

// The anchor is in bounds coordinates. QTransform composes left to right, so a point is moved by
// −anchor, then transformed, then moved to the position. The identity shortcut equals the general
// product. Example: bounds (0,0,100,50), position (200,100): the point (50,25) maps to (200,100).
QTransform Layer::transformToSuperlayer() const
{
    const QPointF anchor(bounds_.x() + anchorPoint_.x() * bounds_.width(),
                         bounds_.y() + anchorPoint_.y() * bounds_.height());
    if (transform_.isIdentity())
        return QTransform::fromTranslate(position_.x() - anchor.x(), position_.y() - anchor.y());
    return QTransform::fromTranslate(-anchor.x(), -anchor.y()) * transform_
        * QTransform::fromTranslate(position_.x(), position_.y());
}

QTransform Layer::transformToAncestor(const Layer* ancestor) const
{
    // Up to the ancestor, or to the root when it is none of this layer's ancestors; the root's
    // own placement does not count.
    QTransform result;
    // The loop needs a superlayer to step, so the root's own transform is never applied. Each step
    // appends the parent's mapping after the child's, so the result maps from this layer outward.
    for (const Layer* layer = this; layer != ancestor && layer->superlayer_; layer = layer->superlayer_)
        result = result * layer->transformToSuperlayer();
    return result;
}

QPointF Layer::convertPoint(const QPointF& point, const Layer* other) const
{
    // Goes through the root: into root space, then back through the inverse of `other`'s mapping.
    const QPointF inRoot = transformToAncestor(nullptr).map(point);
    if (!other)
        return inRoot;
    bool invertible = false;
    const QTransform back = other->transformToAncestor(nullptr).inverted(&invertible);
    // When `other`'s mapping cannot be inverted (e.g. scale 0), the root-space point is returned
    // unchanged.
    return invertible ? back.map(inRoot) : inRoot;
}

QRectF Layer::convertRect(const QRectF& rect, const Layer* other) const
{
    // mapRect gives bounding boxes, so a rect passed through two rotations can grow.
    const QRectF inRoot = transformToAncestor(nullptr).mapRect(rect);
    if (!other)
        return inRoot;
    bool invertible = false;
    const QTransform back = other->transformToAncestor(nullptr).inverted(&invertible);
    return invertible ? back.mapRect(inRoot) : inRoot;
}

// Appearance

void Layer::setOpacity(double opacity)
{
    // Clamped before the equality test in changeProperty, so setting 1.5 while at 1 changes
    // nothing and records nothing.
    changeProperty(QLatin1String("opacity"), opacity_, std::clamp(opacity, 0.0, 1.0));
}

// Hiding, clipping and pictures change at once, also inside animation blocks.

void Layer::setHidden(bool hidden)
{
    // Not routed through changeProperty; the equality test avoids a needless repaint request.
    if (hidden_ == hidden)
        return;
    hidden_ = hidden;
    setNeedsDisplay();
}

void Layer::setBackgroundColor(const QColor& color)
{
    changeProperty(QLatin1String("backgroundColor"), backgroundColor_, color);
}

void Layer::setCornerRadius(double radius)
{
    // A negative radius becomes 0, as do negative widths and shadow radii below.
    changeProperty(QLatin1String("cornerRadius"), cornerRadius_, std::max(0.0, radius));
}

void Layer::setBorderWidth(double width)
{
    changeProperty(QLatin1String("borderWidth"), borderWidth_, std::max(0.0, width));
}

void Layer::setBorderColor(const QColor& color)
{
    changeProperty(QLatin1String("borderColor"), borderColor_, color);
}

void Layer::setMasksToBounds(bool masks)
{
    if (masksToBounds_ == masks)
        return;
    masksToBounds_ = masks;
    setNeedsDisplay();
}

void Layer::setShadowColor(const QColor& color)
{
    changeProperty(QLatin1String("shadowColor"), shadowColor_, color);
}

void Layer::setShadowOpacity(double opacity)
{
    changeProperty(QLatin1String("shadowOpacity"), shadowOpacity_, std::clamp(opacity, 0.0, 1.0));
}

void Layer::setShadowOffset(const QPointF& offset)
{
    changeProperty(QLatin1String("shadowOffset"), shadowOffset_, offset);
}

void Layer::setShadowRadius(double radius)
{
    changeProperty(QLatin1String("shadowRadius"), shadowRadius_, std::max(0.0, radius));
}

void Layer::setContents(const Image& image)
{
    if (contents_ == image)
        return;
    contents_ = image;
    setNeedsDisplay();
}

void Layer::setContentsGravity(ContentsGravity gravity)
{
    if (contentsGravity_ == gravity)
        return;
    contentsGravity_ = gravity;
    setNeedsDisplay();
}

void Layer::setMask(std::shared_ptr<Layer> mask)
{
    // Presentation copies carry no mask; setting the same mask again is a no-op.
    if (mask == mask_ || presentationCopy_)
        return;
    // Masking by a layer that holds this one, as superlayer or as masked layer, would make a cycle.
    for (const Layer* holder = this; mask && holder; holder = holder->superlayer_ ? holder->superlayer_ : holder->maskedLayer_) {
        if (holder == mask.get()) {
            qCWarning(lcUi) << "refused to mask a layer by itself or by a layer that holds it";
            return;
        }
    }
    if (mask) {
        // `mask` is held by value here, so it stays alive while it is taken from its superlayer or
        // its former masked layer.
        mask->removeFromSuperlayer();
        if (mask->maskedLayer_)
            mask->maskedLayer_->setMask(nullptr);
    }
    // The outgoing mask may outlive this layer through other owners, so its back pointer is
    // cleared first.
    if (mask_)
        mask_->maskedLayer_ = nullptr;
    mask_ = std::move(mask);
    if (mask_)
        mask_->maskedLayer_ = this;
    setNeedsDisplay();
}

void Layer::setSpeed(double speed)
{
    // Negative speeds and NaN (for which `>= 0` is false) become 0.
    speed = speed >= 0 ? speed : 0;
    if (speed == speed_)
        return;
    speed_ = speed;
    // A copy keeps the value but has no animations to retime and never repaints.
    if (presentationCopy_)
        return;
    retimeAnimations(MainLoop::nowSeconds());
    setNeedsDisplay();
}

double Layer::effectiveSpeed() const
{
    // A mask keeps the time of the layer it masks.
    double speed = 1;
    // The product of the speeds up the chain, taking the masked layer's chain for a mask. Example:
    // speed 2 under a parent at 0.5 gives 1; any 0 on the way gives 0.
    for (const Layer* layer = this; layer; layer = layer->superlayer_ ? layer->superlayer_ : layer->maskedLayer_)
        speed *= layer->speed_;
    return speed;
}

void Layer::setDrawHandler(DrawHandler handler)
{
    drawHandler_ = std::move(handler);
    setNeedsDisplay();
}

// Tree

bool Layer::isDescendantOf(const Layer* ancestor) const
{
    // A layer counts as its own descendant; insertSublayer relies on this to refuse adding a layer
    // to itself.
    for (const Layer* layer = this; layer; layer = layer->superlayer_) {
        if (layer == ancestor)
            return true;
    }
    return false;
}

Layer* Layer::rootLayer()
{
    Layer* layer = this;
    while (layer->superlayer_)
        layer = layer->superlayer_;
    return layer;
}

std::size_t Layer::indexInSuperlayer() const
{
    // 0 both for a layer without a superlayer and for the first sublayer.
    if (!superlayer_)
        return 0;
    const auto& siblings = superlayer_->sublayers_;
    auto found = std::find_if(siblings.begin(), siblings.end(), [this](const auto& layer) { return layer.get() == this; });
    return std::size_t(found - siblings.begin());
}

void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index)
{
    if (!layer || presentationCopy_)
        return;
    if (isDescendantOf(layer.get())) {
        qCWarning(lcUi) << "refused to add a layer inside itself";
        return;
    }
    if (layer->superlayer_) {
        // `layer` is held by value, so detaching it from the old superlayer cannot destroy it.
        layer->superlayer_->setNeedsDisplay();  // where it was shows what is under it now
        layer->superlayer_->detachSublayer(layer.get());
    }
    layer->superlayer_ = this;
    layer->setNeedsDisplay();
    // The index counts the list after the layer was detached. Example: [A,B,C] and
    // insertSublayer(A, 2) gives [B,C] and then [B,C,A].
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + std::ptrdiff_t(index), std::move(layer));
    setNeedsDisplay();
}

void Layer::addSublayer(std::shared_ptr<Layer> layer)
{
    // Detached before size() is read, so the index is the end of the shortened list.
    if (layer && layer->superlayer_ == this)
        detachSublayer(layer.get());  // moves it to the top
    insertSublayer(std::move(layer), sublayers_.size());
}

void Layer::insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling)
{
    // Inserting a layer next to itself is a no-op.
    if (!layer || layer.get() == sibling)
        return;
    if (layer->superlayer_ == this)
        detachSublayer(layer.get());
    // Searched after detaching, so the sibling's index is current. A missing sibling gives size(),
    // the end.
    auto found = std::find_if(sublayers_.begin(), sublayers_.end(), [sibling](const auto& l) { return l.get() == sibling; });
    insertSublayer(std::move(layer), std::size_t(found - sublayers_.begin()));
}

void Layer::insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling)
{
    if (!layer || layer.get() == sibling)
        return;
    if (layer->superlayer_ == this)
        detachSublayer(layer.get());
    auto found = std::find_if(sublayers_.begin(), sublayers_.end(), [sibling](const auto& l) { return l.get() == sibling; });
    // One past the sibling. Example: [A,B,C] and D above B gives index 2 and [A,B,D,C].
    const std::size_t index = found == sublayers_.end() ? sublayers_.size() : std::size_t(found - sublayers_.begin()) + 1;
    insertSublayer(std::move(layer), index);
}

void Layer::removeFromSuperlayer()
{
    Layer* parent = superlayer_;
    if (!parent)
        return;
    parent->setNeedsDisplay();
    // If the superlayer held the last owner, this keeps the layer alive until the function
    // returns, rather than destroying it inside the erase. It is null for a layer not owned by a
    // shared_ptr.
    auto keepAlive = weak_from_this().lock();
    parent->detachSublayer(this);
}

void Layer::detachSublayer(Layer* layer)
{
    auto found = std::find_if(sublayers_.begin(), sublayers_.end(), [layer](const auto& l) { return l.get() == layer; });
    if (found == sublayers_.end())
        return;
    // Cleared before erase, which may destroy the layer.
    layer->superlayer_ = nullptr;
    sublayers_.erase(found);
}

std::shared_ptr<Layer> Layer::sublayerNamed(const QString& name) const
{
    for (const auto& sublayer : sublayers_) {
        // Direct sublayers only, in order; the first match wins.
        if (sublayer->name_ == name)
            return sublayer;
    }
    return nullptr;
}

// Key-value access

QVariant Layer::valueForKey(const QString& key) const
{
    auto found = keys().constFind(key);
    // An unknown key gives an invalid QVariant.
    if (found == keys().constEnd())
        return {};
    switch (*found) {
    case Key::Bounds: return bounds_;
    case Key::Position: return position_;
    case Key::AnchorPoint: return anchorPoint_;
    // Computed from bounds, position, anchor and transform; it has no field of its own.
    case Key::Frame: return frame();
    case Key::Transform: return transform_;
    case Key::ZPosition: return zPosition_;
    case Key::Opacity: return opacity_;
    case Key::Hidden: return hidden_;
    case Key::BackgroundColor: return backgroundColor_;
    case Key::CornerRadius: return cornerRadius_;
    case Key::BorderWidth: return borderWidth_;
    case Key::BorderColor: return borderColor_;
    case Key::MasksToBounds: return masksToBounds_;
    case Key::ShadowColor: return shadowColor_;
    case Key::ShadowOpacity: return shadowOpacity_;
    case Key::ShadowOffset: return shadowOffset_;
    case Key::ShadowRadius: return shadowRadius_;
    case Key::Contents: return QVariant::fromValue(contents_);
    case Key::Name: return name_;
    case Key::Speed: return speed_;
    case Key::ShouldRasterize: return shouldRasterize_;
    case Key::RasterizationScale: return rasterizationScale_;
    }
    // Reached only for a value outside the enum.
    return {};
}

bool Layer::setValueForKey(const QString& key, const QVariant& value)
{
    auto found = keys().constFind(key);
    if (found == keys().constEnd())
        return false;
    double number = 0;
    // Keys with their own type checks return from this switch; numeric keys fall to default and
    // are handled after toNumber.
    switch (*found) {
    case Key::Bounds:
        // Accepts anything convertible to QRectF except a string, whereas frame accepts only QRect
        // or QRectF.
        if (!value.canConvert<QRectF>() || value.typeId() == QMetaType::QString)
            return false;
        setBounds(value.toRectF());
        return true;
    case Key::Position:
    case Key::AnchorPoint:
    case Key::ShadowOffset: {
        // Only an actual QPoint or QPointF is accepted, not something convertible to one.
        if (value.typeId() != QMetaType::QPointF && value.typeId() != QMetaType::QPoint)
            return false;
        const QPointF point = value.toPointF();
        if (*found == Key::Position)
            setPosition(point);
        else if (*found == Key::AnchorPoint)
            setAnchorPoint(point);
        else
            setShadowOffset(point);
        return true;
    }
    case Key::Frame:
        if (value.typeId() != QMetaType::QRectF && value.typeId() != QMetaType::QRect)
            return false;
        setFrame(value.toRectF());
        return true;
    case Key::Transform:
        if (value.typeId() != QMetaType::QTransform)
            return false;
        setTransform(value.value<QTransform>());
        return true;
    case Key::Hidden:
        // Any value converts with toBool, so these three boolean keys never fail.
        setHidden(value.toBool());
        return true;
    case Key::MasksToBounds:
        setMasksToBounds(value.toBool());
        return true;
    case Key::ShouldRasterize:
        setShouldRasterize(value.toBool());
        return true;
    case Key::BackgroundColor:
    case Key::BorderColor:
    case Key::ShadowColor: {
        if (!isColor(value))
            return false;
        const QColor color = value.value<QColor>();
        if (*found == Key::BackgroundColor)
            setBackgroundColor(color);
        else if (*found == Key::BorderColor)
            setBorderColor(color);
        else
            setShadowColor(color);
        return true;
    }
    case Key::Contents:
        // An invalid variant is accepted and sets a default-constructed Image.
        if (value.isValid() && !value.canConvert<Image>())
            return false;
        setContents(value.value<Image>());
        return true;
    case Key::Name:
        // Anything is accepted through toString.
        setName(value.toString());
        return true;
    default:
        break;
    }
    if (!toNumber(value, &number))
        return false;
    switch (*found) {
    case Key::ZPosition: setZPosition(number); break;
    case Key::Opacity: setOpacity(number); break;
    case Key::CornerRadius: setCornerRadius(number); break;
    case Key::BorderWidth: setBorderWidth(number); break;
    case Key::ShadowOpacity: setShadowOpacity(number); break;
    case Key::ShadowRadius: setShadowRadius(number); break;
    case Key::Speed: setSpeed(number); break;
    case Key::RasterizationScale: setRasterizationScale(number); break;
    // Every non-numeric key has already returned in the first switch.
    default: return false;
    }
    return true;
}

QVariant Layer::valueForKeyPath(const QString& keyPath) const
{
    // Splits at the first dot only. Example: "bounds.size.width" reads "bounds" and passes
    // "size.width" to KeyPath.
    const qsizetype dot = keyPath.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return valueForKey(keyPath);
    return KeyPath::subValue(valueForKey(keyPath.left(dot)), keyPath.mid(dot + 1));
}

bool Layer::setValueForKeyPath(const QString& keyPath, const QVariant& value)
{
    const qsizetype dot = keyPath.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return setValueForKey(keyPath, value);
    const QString key = keyPath.left(dot);
    // Read, rebuild, write: the whole value goes through setValueForKey, so clamping and animation
    // recording apply. Example: position (3,4) with "position.x" = 10 becomes (10,4).
    const QVariant whole = KeyPath::withSubValue(valueForKey(key), keyPath.mid(dot + 1), value);
    return whole.isValid() && setValueForKey(key, whole);
}

// Animations

bool Layer::animationIsCapturing()
{
    return AnimationTransaction::isCapturing();
}

void Layer::recordAnimatedChange(const QString& key, const QVariant& before)
{
    // Called after the field is set, so the value read back here is the new model value.
    AnimationTransaction::recordChange(*this, key, before, valueForKeyPath(key));
}

void Layer::addAnimation(const std::shared_ptr<Animation>& animation, const QString& givenKey)
{
    if (!animation || presentationCopy_)
        return;
    // A made-up key uses this layer's counter, e.g. "animation-1", then "animation-2".
    const QString key = givenKey.isEmpty() ? QStringLiteral("animation-%1").arg(nextAnimationNumber_++) : givenKey;
    // An earlier animation under the key is removed, and its stop(false) is posted.
    removeAnimation(key);

    // The running entry is whatever clone() returns, not the object passed in; animationForKey
    // hands back that entry.
    auto running = animation->clone();
    const double now = MainLoop::nowSeconds();
    running->start(now, effectiveSpeed());
    animations_.emplace_back(key, running);
    scheduleEnd(key, running, now);
    // The animator gets only a weak reference.
    Animator::shared().layerIsAnimating(weak_from_this());
    setNeedsDisplay();
}

void Layer::scheduleEnd(const QString& key, const std::shared_ptr<Animation>& running, double now)
{
    // Any earlier end call is cancelled first, so a retimed animation has a single pending end. A
    // non-finite end schedules none.
    running->endCall_.cancel();
    const double end = running->endTime();
    if (!std::isfinite(end))
        return;
    std::weak_ptr<Layer> weak = weak_from_this();
    // Used only to compare identity in animationReachedEnd, so a stale call for a replaced
    // animation under the same key finds no match.
    const Animation* raw = running.get();
    // Clamped at 0 for an end that is already past.
    running->endCall_ = DelayedCall::after(std::max(0.0, end - now), [weak, key, raw] {
        if (auto layer = weak.lock())
            layer->animationReachedEnd(key, raw);
    });
}

void Layer::retimeAnimations(double now)
{
    if (!animations_.empty()) {
        const double speed = effectiveSpeed();
        // Ended animations keep their timing. The sublayers and the mask are retimed too, because
        // their effective speed includes this layer's.
        for (const auto& [key, running] : animations_) {
            if (running->ended_)
                continue;
            running->changeSpeed(now, speed);
            scheduleEnd(key, running, now);
        }
    }
    for (const auto& sublayer : sublayers_)
        sublayer->retimeAnimations(now);
    if (mask_)
        mask_->retimeAnimations(now);
}

void Layer::animationReachedEnd(const QString& key, const Animation* animation)
{
    // Both key and pointer must match; a removed or replaced animation ends nothing.
    auto found = std::find_if(animations_.begin(), animations_.end(),
                              [&](const auto& entry) { return entry.first == key && entry.second.get() == animation; });
    if (found == animations_.end())
        return;
    auto ended = found->second;
    // Kept in the list when not removed on completion, so it still counts in hasAnimations and
    // presentation.
    if (ended->isRemovedOnCompletion())
        animations_.erase(found);
    setNeedsDisplay();
    // `ended` keeps the animation alive after the erase for this call.
    ended->stop(true);
}

void Layer::removeAnimation(const QString& key)
{
    // Keys are unique because addAnimation removes before adding, so the first match is the only
    // one.
    auto found = std::find_if(animations_.begin(), animations_.end(), [&](const auto& entry) { return entry.first == key; });
    if (found == animations_.end())
        return;
    auto removed = found->second;
    animations_.erase(found);
    removed->endCall_.cancel();
    setNeedsDisplay();
    // Only animations not yet ended get stop(false), posted to the next turn.
    if (!removed->ended_)
        MainLoop::post([removed] { removed->stop(false); });
}

void Layer::removeAllAnimations()
{
    // Each call erases the front entry, so the loop ends.
    while (!animations_.empty())
        removeAnimation(animations_.front().first);
}

std::shared_ptr<Animation> Layer::animationForKey(const QString& key) const
{
    for (const auto& [entryKey, animation] : animations_) {
        if (entryKey == key)
            return animation;
    }
    return nullptr;
}

QStringList Layer::animationKeys() const
{
    QStringList keysInUse;
    for (const auto& entry : animations_)
        keysInUse << entry.first;
    return keysInUse;
}

bool Layer::hasRunningAnimations() const
{
    // Unlike hasAnimations, kept animations that isRunning reports as done do not count.
    return std::any_of(animations_.begin(), animations_.end(), [](const auto& entry) { return entry.second->isRunning(); });
}

std::shared_ptr<const Layer> Layer::presentation() const
{
    return presentationAt(MainLoop::nowSeconds());
}

std::shared_ptr<const Layer> Layer::presentationAt(double now) const
{
    if (animations_.empty() || presentationCopy_) {
        // The layer itself when something owns it through a shared_ptr; otherwise a fresh copy.
        if (auto self = weak_from_this().lock())
            return self;
        return makePresentationCopy();
    }
    auto copy = makePresentationCopy();
    for (const auto& [key, animation] : animations_) {
        // Applied in the order added; a later animation on the same key path gets the earlier
        // one's result as its underlying value.
        if (!animation->showsAt(now))
            continue;
        const QString path = animation->keyPath();
        const QVariant underlying = copy->valueForKeyPath(path);
        // changeProperty on a copy never captures, so this only writes the copy's field.
        copy->setValueForKeyPath(path, animation->valueAtTime(animation->localTimeAt(now), underlying));
    }
    return copy;
}

QVariant Layer::presentationValueForKeyPath(const QString& keyPath) const
{
    // Without animations the model value is the shown one, and no copy is built.
    if (animations_.empty())
        return valueForKeyPath(keyPath);
    return presentation()->valueForKeyPath(keyPath);
}

// Drawing

void Layer::setNeedsDisplay() const
{
    // Copies are not painted from, so they never request a repaint.
    if (presentationCopy_)
        return;
    // paintRecord_ is mutable, which is why a const method can mark it.
    paintRecord_.changed = true;
    // A mask's changes show through the layer it masks.
    const Layer* root = this;
    // Climbs through superlayers and masked layers. Only a root backing a view that is in a window
    // asks for a frame; other trees are just marked.
    while (root->superlayer_ || root->maskedLayer_)
        root = root->superlayer_ ? root->superlayer_ : root->maskedLayer_;
    if (root->view_) {
        if (Window* window = root->view_->window())
            window->requestDisplay();
    }
}

std::optional<QRectF> Layer::drawnArea(const Layer& shown) const
{
    // A draw handler may paint anywhere, so the area cannot be told.
    if (drawHandler_)
        return std::nullopt;
    QRectF area = shown.bounds();
    const Image contents = shown.contents();
    if (!contents.isNull())
        area |= placeContent(shown.contentsGravity(), contents.size(), area);
    if (view_) {
        const auto drawn = view_->drawnArea(shown.bounds());
        // The view may also be unable to tell its area, which makes the whole area unknown.
        if (!drawn)
            return std::nullopt;
        area |= *drawn;
    }
    return area;
}

void Layer::drawContents(QPainter& painter, const Layer& presentation) const
{
    // The view draws first, then the handler, so the handler's drawing lies on top.
    if (view_)
        view_->draw(painter, presentation.bounds());
    if (drawHandler_)
        drawHandler_(painter, presentation.bounds());
}

} // namespace platform::ui
