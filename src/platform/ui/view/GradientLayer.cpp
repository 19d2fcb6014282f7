/*
 * Stores a gradient layer's colours, locations and end points, exposes them by key, and paints
 * them. Setters pass each change through changeProperty under its key name. The key-value methods
 * translate between QVariant lists and the typed lists. drawContents reads every value from the
 * presentation layer it is given rather than from this one.
 */
#include "platform/ui/view/GradientLayer.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace platform::ui {

namespace {

// Lists come back as QVariantLists of QColor or double, the same entry types setValueForKey reads.
QVariantList toVariants(const QList<QColor>& colors)
{
    QVariantList list;
    for (const QColor& color : colors)
        list << color;
    return list;
}

QVariantList toVariants(const QList<double>& numbers)
{
    QVariantList list;
    for (double number : numbers)
        list << number;
    return list;
}

} // namespace

GradientLayer::GradientLayer(const GradientLayer& other, bool presentationCopy)
    : Layer(other, presentationCopy)
    , colors_(other.colors_)
    , locations_(other.locations_)
    , startPoint_(other.startPoint_)
    , endPoint_(other.endPoint_)
{
}

std::shared_ptr<Layer> GradientLayer::makePresentationCopy() const
{
    return std::shared_ptr<Layer>(new GradientLayer(*this, true));
}

void GradientLayer::setColors(const QList<QColor>& colors)
{
    changeProperty(QLatin1String("colors"), colors_, colors);
}

void GradientLayer::setLocations(const QList<double>& locations)
{
    changeProperty(QLatin1String("locations"), locations_, locations);
}

void GradientLayer::setStartPoint(const QPointF& point)
{
    changeProperty(QLatin1String("startPoint"), startPoint_, point);
}

void GradientLayer::setEndPoint(const QPointF& point)
{
    changeProperty(QLatin1String("endPoint"), endPoint_, point);
}

QVariant GradientLayer::valueForKey(const QString& key) const
{
    if (key == QLatin1String("colors"))
        return toVariants(colors_);
    if (key == QLatin1String("locations"))
        return toVariants(locations_);
    if (key == QLatin1String("startPoint"))
        return startPoint_;
    if (key == QLatin1String("endPoint"))
        return endPoint_;
    return Layer::valueForKey(key);
}

bool GradientLayer::setValueForKey(const QString& key, const QVariant& value)
{
    if (key == QLatin1String("colors")) {
        QList<QColor> colors;
        // Any entry that is not a QColor rejects the whole list and leaves the colours unchanged.
        for (const QVariant& entry : value.toList()) {
            if (entry.typeId() != QMetaType::QColor)
                return false;
            colors << entry.value<QColor>();
        }
        setColors(colors);
        return true;
    }
    if (key == QLatin1String("locations")) {
        QList<double> locations;
        // Entries are not checked: one that does not convert to a number becomes 0.
        for (const QVariant& entry : value.toList())
            locations << entry.toDouble();
        setLocations(locations);
        return true;
    }
    if (key == QLatin1String("startPoint") || key == QLatin1String("endPoint")) {
        if (value.typeId() != QMetaType::QPointF)
            return false;
        if (key == QLatin1String("startPoint"))
            setStartPoint(value.toPointF());
        else
            setEndPoint(value.toPointF());
        return true;
    }
    return Layer::setValueForKey(key, value);
}

void GradientLayer::drawContents(QPainter& painter, const Layer& presentation) const
{
    Layer::drawContents(painter, presentation);
    const auto& shown = static_cast<const GradientLayer&>(presentation);
    // With no colours, only the base layer's drawing shows; a single colour fills the bounds flat.
    if (shown.colors_.isEmpty())
        return;
    const QRectF area = shown.bounds();
    if (shown.colors_.size() == 1) {
        painter.fillRect(area, shown.colors_.first());
        return;
    }
    // Maps unit coordinates onto the bounds: with bounds (0, 0, 200, 100), the default start (0.5,
    // 0) becomes (100, 0) and the default end (0.5, 1) becomes (100, 100).
    auto toPoint = [&](const QPointF& unit) {
        return QPointF(area.left() + unit.x() * area.width(), area.top() + unit.y() * area.height());
    };
    QLinearGradient gradient(toPoint(shown.startPoint_), toPoint(shown.endPoint_));
    // Locations are used only when there is one per colour; otherwise stops are spread evenly, so
    // three colours sit at 0, 0.5 and 1. Given locations are clamped into 0..1.
    const bool located = shown.locations_.size() == shown.colors_.size();
    const qsizetype count = shown.colors_.size();
    for (qsizetype i = 0; i < count; ++i) {
        const double at = located ? std::clamp(shown.locations_[i], 0.0, 1.0) : double(i) / double(count - 1);
        gradient.setColorAt(at, shown.colors_[i]);
    }
    // Beyond the start and the end, the end colours continue.
    gradient.setSpread(QGradient::PadSpread);
    painter.fillRect(area, gradient);
}

} // namespace platform::ui
