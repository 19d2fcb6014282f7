/*
 * Draws a path filled and then stroked. Presentation copies carry every shape property. The
 * colour, width and stroke-fraction setters go through changeProperty by key name. The path and
 * style setters call setNeedsDisplay directly. At draw time the stroke is cut to its start and end
 * fractions by trimmedPath, and drawnArea widens the base area to cover the path and its stroke.
 */
#include "platform/ui/view/ShapeLayer.h"

#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform::ui {

ShapeLayer::ShapeLayer(const ShapeLayer& other, bool presentationCopy)
    : Layer(other, presentationCopy)
    , path_(other.path_)
    , fillColor_(other.fillColor_)
    , strokeColor_(other.strokeColor_)
    , lineWidth_(other.lineWidth_)
    , strokeStart_(other.strokeStart_)
    , strokeEnd_(other.strokeEnd_)
    , lineCap_(other.lineCap_)
    , lineJoin_(other.lineJoin_)
    , fillRule_(other.fillRule_)
{
}

std::shared_ptr<Layer> ShapeLayer::makePresentationCopy() const
{
    return std::shared_ptr<Layer>(new ShapeLayer(*this, true));
}

void ShapeLayer::setPath(const QPainterPath& path)
{
    // Paths have no equality that matters here: a new path always counts as a change.
    path_ = path;
    setNeedsDisplay();
}

void ShapeLayer::setFillColor(const QColor& color)
{
    changeProperty(QLatin1String("fillColor"), fillColor_, color);
}

void ShapeLayer::setStrokeColor(const QColor& color)
{
    changeProperty(QLatin1String("strokeColor"), strokeColor_, color);
}

void ShapeLayer::setLineWidth(double width)
{
    // Negative widths are stored as 0, and drawContents then strokes nothing.
    changeProperty(QLatin1String("lineWidth"), lineWidth_, std::max(0.0, width));
}

void ShapeLayer::setStrokeStart(double fraction)
{
    changeProperty(QLatin1String("strokeStart"), strokeStart_, fraction);
}

void ShapeLayer::setStrokeEnd(double fraction)
{
    changeProperty(QLatin1String("strokeEnd"), strokeEnd_, fraction);
}

QVariant ShapeLayer::valueForKey(const QString& key) const
{
    if (key == QLatin1String("path"))
        return QVariant::fromValue(path_);
    if (key == QLatin1String("fillColor"))
        return fillColor_;
    if (key == QLatin1String("strokeColor"))
        return strokeColor_;
    if (key == QLatin1String("lineWidth"))
        return lineWidth_;
    if (key == QLatin1String("strokeStart"))
        return strokeStart_;
    if (key == QLatin1String("strokeEnd"))
        return strokeEnd_;
    return Layer::valueForKey(key);
}

bool ShapeLayer::setValueForKey(const QString& key, const QVariant& value)
{
    if (key == QLatin1String("path")) {
        if (!value.canConvert<QPainterPath>())
            return false;
        setPath(value.value<QPainterPath>());
        return true;
    }
    if (key == QLatin1String("fillColor") || key == QLatin1String("strokeColor")) {
        // An invalid variant is accepted and clears the colour, and an invalid colour draws
        // nothing. The value is assigned directly, not through changeProperty.
        if (value.isValid() && value.typeId() != QMetaType::QColor)
            return false;
        (key == QLatin1String("fillColor") ? fillColor_ : strokeColor_) = value.value<QColor>();
        setNeedsDisplay();
        return true;
    }
    // The number is converted before the key is checked. A failed conversion rejects only the
    // three numeric keys; any other key goes on to Layer.
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (key == QLatin1String("lineWidth") || key == QLatin1String("strokeStart") || key == QLatin1String("strokeEnd")) {
        if (!ok)
            return false;
        if (key == QLatin1String("lineWidth"))
            setLineWidth(number);
        else if (key == QLatin1String("strokeStart"))
            setStrokeStart(number);
        else
            setStrokeEnd(number);
        return true;
    }
    return Layer::setValueForKey(key, value);
}

QPainterPath ShapeLayer::trimmedPath(const QPainterPath& path, double start, double end)
{
    start = std::clamp(start, 0.0, 1.0);
    end = std::clamp(end, 0.0, 1.0);
    QPainterPath result;
    // Equal or reversed fractions, after clamping, give an empty path.
    if (end <= start)
        return result;
    const QList<QPolygonF> pieces = path.toSubpathPolygons();
    double total = 0;
    for (const QPolygonF& piece : pieces)
        for (qsizetype i = 1; i < piece.size(); ++i)
            total += QLineF(piece[i - 1], piece[i]).length();
    // A path made only of single points has no length to trim, so it gives nothing.
    if (total <= 0)
        return result;
    // For a line from (0,0) to (10,0) with start 0.25 and end 0.5: from is 2.5 and to is 5. This
    // gives a = 0.25 and b = 0.5, so the result runs from (2.5,0) to (5,0).
    const double from = start * total, to = end * total;
    double walked = 0;
    for (const QPolygonF& piece : pieces) {
        // Each subpath starts with a new moveTo, so separate subpaths are never joined by a line.
        bool drawing = false;
        for (qsizetype i = 1; i < piece.size(); ++i) {
            const QLineF segment(piece[i - 1], piece[i]);
            const double length = segment.length();
            const double segmentStart = walked, segmentEnd = walked + length;
            walked = segmentEnd;
            // A skipped segment clears drawing, so the next drawn segment starts with a moveTo
            // instead of bridging the gap.
            if (segmentEnd <= from || segmentStart >= to || length <= 0) {
                drawing = false;
                continue;
            }
            const double a = std::max(0.0, (from - segmentStart) / length);
            const double b = std::min(1.0, (to - segmentStart) / length);
            if (!drawing)
                result.moveTo(segment.pointAt(a));
            result.lineTo(segment.pointAt(b));
            drawing = true;
        }
    }
    return result;
}

std::optional<QRectF> ShapeLayer::drawnArea(const Layer& presentation) const
{
    const auto base = Layer::drawnArea(presentation);
    // The presentation must be a ShapeLayer; its path and width, not the model's, decide the area.
    const auto& shown = static_cast<const ShapeLayer&>(presentation);
    if (!base || shown.path_.isEmpty())
        return base;
    // Mitred corners of the stroke reach past the path by a few line widths.
    const double reach = shown.lineWidth_ * 2 + 1;
    // With a line width of 3, the reach is 7, so the path's control-point box grows by 7 on every
    // side.
    return *base | shown.path_.controlPointRect().adjusted(-reach, -reach, reach, reach);
}

void ShapeLayer::drawContents(QPainter& painter, const Layer& presentation) const
{
    Layer::drawContents(painter, presentation);
    const auto& shown = static_cast<const ShapeLayer&>(presentation);
    if (shown.path_.isEmpty())
        return;
    QPainterPath path = shown.path_;
    path.setFillRule(fillRule_);
    if (shown.fillColor_.isValid() && shown.fillColor_.alpha() > 0)
        painter.fillPath(path, shown.fillColor_);
    if (shown.strokeColor_.isValid() && shown.strokeColor_.alpha() > 0 && shown.lineWidth_ > 0) {
        QPen pen(shown.strokeColor_, shown.lineWidth_, Qt::SolidLine, lineCap_, lineJoin_);
        // The whole path is stroked as is; only a partial stroke is flattened into straight lines
        // by trimmedPath.
        const bool whole = shown.strokeStart_ <= 0 && shown.strokeEnd_ >= 1;
        painter.strokePath(whole ? path : trimmedPath(path, shown.strokeStart_, shown.strokeEnd_), pen);
    }
}

} // namespace platform::ui
