/*
 * Reads a subset of SVG into a flat list of shapes and paints them. loadData walks the XML with
 * QXmlStreamReader, keeping a stack of Style values that each element inherits from its enclosing
 * groups. Each shape element (path, rect, circle, ellipse, line, polyline, polygon) becomes a
 * QPainterPath, mapped into document coordinates by the accumulated transform, with its fill
 * brush, stroke pen and opacity worked out at load time. Parts that are not drawn, such as defs,
 * text and gradients, are skipped along with their children. paint maps the viewBox onto a target
 * rectangle and draws the shapes in document order, and render draws the whole document into a
 * transparent image of its size times a scale; after a failed load there are no shapes to draw.
 */
#include "platform/ui/image/SvgDocument.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QTransform>
#include <QXmlStreamReader>

#include <cmath>
#include <optional>

namespace platform::ui {

namespace {

// The painting attributes a shape inherits from its groups.
struct Style {
    std::optional<QColor> fill = QColor(Qt::black);  // nullopt: "none"
    std::optional<QColor> stroke;                    // nullopt: "none"
    double fillOpacity = 1;
    double strokeOpacity = 1;
    // Used only when a stroke colour is set, and scaled by the transform when the pen is built.
    double strokeWidth = 1;
    // Multiplied down the group chain rather than replaced, so a group at 0.5 holding a shape at
    // 0.5 gives 0.25.
    double opacity = 1;
    Qt::FillRule fillRule = Qt::WindingFill;
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::MiterJoin;
    // The transform accumulated from the root down to this element: it maps the element's own
    // coordinates into document coordinates.
    QTransform transform;
};

// Finds every number with an optional sign, decimal point and exponent, ignoring commas, spaces
// and units. For example, "10,-2.5e1px" gives 10 and -25, and "1.5.5" gives 1.5 and 0.5.
QList<double> numbersIn(QStringView text)
{
    static const QRegularExpression number(QStringLiteral("[-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?"));
    QList<double> numbers;
    auto matches = number.globalMatch(text);
    while (matches.hasNext())
        numbers << matches.next().captured(0).toDouble();
    return numbers;
}

// Takes the first number and drops any unit, so "12px" gives 12 and "50%" gives 50; the fallback
// is used when the text holds no number.
double length(const QString& text, double fallback = 0)
{
    const QList<double> numbers = numbersIn(text);
    return numbers.isEmpty() ? fallback : numbers.first();
}

// Returns nullopt for "none", "transparent" or empty text, which means nothing is painted. A '%'
// anywhere switches every channel to percentages, so rgb(100%,50%,0%) gives 255, 128, 0; any
// fourth rgba number is ignored. An unknown colour sets *ok to false and still returns black.
std::optional<QColor> parseColor(QString text, bool* ok)
{
    text = text.trimmed();
    *ok = true;
    if (text.isEmpty() || text == QLatin1String("none") || text == QLatin1String("transparent"))
        return std::nullopt;
    if (text == QLatin1String("currentColor"))
        return QColor(Qt::black);
    if (text.startsWith(QLatin1String("rgb"))) {
        const QList<double> parts = numbersIn(text);
        if (parts.size() >= 3) {
            const bool percent = text.contains(QLatin1Char('%'));
            auto channel = [percent](double value) { return std::clamp(int(std::lround(percent ? value * 2.55 : value)), 0, 255); };
            return QColor(channel(parts[0]), channel(parts[1]), channel(parts[2]));
        }
    }
    QColor color = QColor::fromString(text);
    if (!color.isValid()) {
        *ok = false;
        return QColor(Qt::black);
    }
    return color;
}

// Each item's transform is put in front of the ones before it. For "translate(10,0) scale(2)", the
// point (1,0) is scaled to (2,0) first and then moved to (12,0).
QTransform parseTransform(const QString& text)
{
    static const QRegularExpression item(QStringLiteral("(matrix|translate|scale|rotate|skewX|skewY)\\s*\\(([^)]*)\\)"));
    QTransform result;
    auto matches = item.globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        const QString kind = match.captured(1);
        const QList<double> v = numbersIn(match.captured(2));
        QTransform step;
        if (kind == QLatin1String("matrix") && v.size() == 6)
            step = QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
        else if (kind == QLatin1String("translate") && !v.isEmpty())
            step.translate(v[0], v.size() > 1 ? v[1] : 0);
        else if (kind == QLatin1String("scale") && !v.isEmpty())
            step.scale(v[0], v.size() > 1 ? v[1] : v[0]);
        else if (kind == QLatin1String("rotate") && !v.isEmpty()) {
            // QTransform's methods prepend, so this first moves the given centre to the origin,
            // then rotates, then moves it back: the result is a rotation about (v[1], v[2]).
            if (v.size() >= 3) {
                step.translate(v[1], v[2]);
                step.rotate(v[0]);
                step.translate(-v[1], -v[2]);
            } else {
                step.rotate(v[0]);
            }
        } else if (kind == QLatin1String("skewX") && !v.isEmpty())
            step.shear(std::tan(v[0] * M_PI / 180), 0);
        else if (kind == QLatin1String("skewY") && !v.isEmpty())
            step.shear(0, std::tan(v[0] * M_PI / 180));
        // The list applies right to left: the last item acts first on the shape.
        result = step * result;
    }
    return result;
}

// Appends an elliptical arc (SVG end-point form) as cubic curves.
void arcTo(QPainterPath& path, double rx, double ry, double rotationDegrees, bool largeArc, bool sweep, QPointF end)
{
    // Converts the end-point form to a centre, a start angle and a sweep, then splits the sweep
    // into pieces of at most 90 degrees, each drawn as one cubic curve.
    const QPointF start = path.currentPosition();
    rx = std::abs(rx);
    ry = std::abs(ry);
    // A zero radius or an arc that ends where it starts is drawn as a straight line to the end.
    if (rx == 0 || ry == 0 || start == end) {
        path.lineTo(end);
        return;
    }
    const double phi = rotationDegrees * M_PI / 180;
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    const double dx = (start.x() - end.x()) / 2, dy = (start.y() - end.y()) / 2;
    // (x1, y1) is half the chord, rotated into the ellipse's own axes.
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // A lambda above 1 means the radii are too small to span the two points. Both radii grow by
    // sqrt(lambda) so the ellipse just reaches, and the centre then falls on the chord's midpoint.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // Clamped at 0 because after the growth above, rounding can leave a tiny negative value under
    // the root.
    double factor = std::sqrt(std::max(0.0, numerator / denominator));
    // Two ellipses pass through both points; the flags choose the centre on one side of the chord
    // or the other.
    if (largeArc == sweep)
        factor = -factor;
    const double cx1 = factor * rx * y1 / ry;
    const double cy1 = -factor * ry * x1 / rx;
    const double cx = cosPhi * cx1 - sinPhi * cy1 + (start.x() + end.x()) / 2;
    const double cy = sinPhi * cx1 + cosPhi * cy1 + (start.y() + end.y()) / 2;

    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double theta = angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    double delta = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    // atan2 gives the shorter turn, so the sweep is moved by a full turn when its sign disagrees
    // with the sweep flag. This is how a large arc gets more than 180 degrees.
    if (!sweep && delta > 0)
        delta -= 2 * M_PI;
    else if (sweep && delta < 0)
        delta += 2 * M_PI;

    // For example, a 270-degree sweep gives 3 segments of 90 degrees, each with k = 4/3·tan(22.5°)
    // ≈ 0.552 as the control-arm length on a unit circle.
    const int segments = std::max(1, int(std::ceil(std::abs(delta) / (M_PI / 2))));
    const double step = delta / segments;
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    auto point = [&](double a, double ex, double ey) {
        const double px = rx * (std::cos(a) + ex), py = ry * (std::sin(a) + ey);
        return QPointF(cx + cosPhi * px - sinPhi * py, cy + sinPhi * px + cosPhi * py);
    };
    for (int i = 0; i < segments; ++i) {
        const double a1 = theta + i * step, a2 = a1 + step;
        const QPointF c1 = point(a1, -k * std::sin(a1), k * std::cos(a1));
        const QPointF c2 = point(a2, k * std::sin(a2), -k * std::cos(a2));
        // The last segment ends exactly on the given end point, so rounding in the trigonometry
        // cannot leave a gap before the next command.
        const QPointF p2 = i == segments - 1 ? end : point(a2, 0, 0);
        path.cubicTo(c1, c2, p2);
    }
}

// Splits the data into one-letter commands and numbers; anything else, such as commas and spaces,
// is dropped. Numbers with no new command repeat the previous one. Returns false when numbers come
// before any command or a command is short of numbers.
bool parsePathData(const QString& data, QPainterPath& path)
{
    static const QRegularExpression token(
        QStringLiteral("([MmLlHhVvCcSsQqTtAaZz])|([-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?)"));
    QList<QString> tokens;
    auto matches = token.globalMatch(data);
    while (matches.hasNext())
        tokens << matches.next().captured(0);

    qsizetype i = 0;
    QChar command;
    QPointF current, subpathStart, lastControl;
    QChar lastCommand;
    auto isCommand = [&](qsizetype at) { return at < tokens.size() && tokens[at].size() == 1 && tokens[at][0].isLetter(); };
    // Refuses to take a command letter as a number and does not consume it, so a short argument
    // list fails without swallowing the next command.
    auto number = [&](bool* ok) -> double {
        if (i >= tokens.size() || isCommand(i)) {
            *ok = false;
            return 0;
        }
        return tokens[i++].toDouble();
    };

    while (i < tokens.size()) {
        if (isCommand(i))
            command = tokens[i++][0];
        else if (command.isNull())
            return false;
        const bool relative = command.isLower();
        const QChar upper = command.toUpper();
        bool ok = true;
        // All relative points in one command are offset from where the command starts, since
        // current changes only after every argument has been read.
        auto pointArg = [&]() {
            const double x = number(&ok);
            const double y = number(&ok);
            return relative ? current + QPointF(x, y) : QPointF(x, y);
        };
        // Z takes no numbers; the pen goes back to the subpath's start, and later relative
        // commands count from there.
        if (upper == QLatin1Char('Z')) {
            path.closeSubpath();
            current = subpathStart;
            lastCommand = upper;
            continue;
        }
        if (upper == QLatin1Char('M')) {
            current = pointArg();
            if (!ok)
                return false;
            path.moveTo(current);
            subpathStart = current;
            command = relative ? QLatin1Char('l') : QLatin1Char('L');  // later pairs are lines
        } else if (upper == QLatin1Char('L')) {
            current = pointArg();
            if (!ok)
                return false;
            path.lineTo(current);
        } else if (upper == QLatin1Char('H')) {
            const double x = number(&ok);
            if (!ok)
                return false;
            current.setX(relative ? current.x() + x : x);
            path.lineTo(current);
        } else if (upper == QLatin1Char('V')) {
            const double y = number(&ok);
            if (!ok)
                return false;
            current.setY(relative ? current.y() + y : y);
            path.lineTo(current);
        } else if (upper == QLatin1Char('C')) {
            const QPointF c1 = pointArg(), c2 = pointArg(), end = pointArg();
            if (!ok)
                return false;
            path.cubicTo(c1, c2, end);
            lastControl = c2;
            current = end;
        } else if (upper == QLatin1Char('S')) {
            // Reflects the previous cubic's second control point through the current point. With
            // current (10,10) and lastControl (8,6), c1 is (12,14). After any other command, c1 is
            // the current point.
            const QPointF c1 = (lastCommand == QLatin1Char('C') || lastCommand == QLatin1Char('S'))
                ? 2 * current - lastControl : current;
            const QPointF c2 = pointArg(), end = pointArg();
            if (!ok)
                return false;
            path.cubicTo(c1, c2, end);
            lastControl = c2;
            current = end;
        } else if (upper == QLatin1Char('Q')) {
            const QPointF c = pointArg(), end = pointArg();
            if (!ok)
                return false;
            path.quadTo(c, end);
            lastControl = c;
            current = end;
        } else if (upper == QLatin1Char('T')) {
            // Does the same reflection as S, for the quadratic control point.
            const QPointF c = (lastCommand == QLatin1Char('Q') || lastCommand == QLatin1Char('T'))
                ? 2 * current - lastControl : current;
            const QPointF end = pointArg();
            if (!ok)
                return false;
            path.quadTo(c, end);
            lastControl = c;
            current = end;
        } else if (upper == QLatin1Char('A')) {
            const double rx = number(&ok), ry = number(&ok), rotation = number(&ok);
            // The large-arc and sweep flags are true for any non-zero number.
            const bool largeArc = number(&ok) != 0, sweep = number(&ok) != 0;
            const QPointF end = pointArg();
            if (!ok)
                return false;
            arcTo(path, rx, ry, rotation, largeArc, sweep, end);
            current = end;
        } else {
            return false;
        }
        // Kept so that S and T can tell whether the previous command left a control point to
        // reflect.
        lastCommand = upper;
    }
    return true;
}

// Attribute names are taken without their namespace prefix.
QHash<QString, QString> attributesOf(const QXmlStreamReader& reader)
{
    QHash<QString, QString> attributes;
    for (const auto& attribute : reader.attributes())
        attributes.insert(attribute.name().toString(), attribute.value().toString());
    // A style attribute's declarations win over the plain attributes.
    const QString style = attributes.value(QStringLiteral("style"));
    // Splitting the style attribute on ';' and then on the first ':' means fill="red" with
    // style="fill:blue" ends as blue.
    for (const QString& declaration : style.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
        if (colon > 0)
            attributes.insert(declaration.left(colon).trimmed(), declaration.mid(colon + 1).trimmed());
    }
    return attributes;
}

// Only attributes that are present change the inherited style. Opacity multiplies, and the others
// replace the parent's value.
void applyStyle(Style& style, const QHash<QString, QString>& a)
{
    bool ok = true;
    if (a.contains(QStringLiteral("fill")))
        style.fill = parseColor(a.value(QStringLiteral("fill")), &ok);
    if (a.contains(QStringLiteral("stroke")))
        style.stroke = parseColor(a.value(QStringLiteral("stroke")), &ok);
    if (a.contains(QStringLiteral("fill-opacity")))
        style.fillOpacity = std::clamp(length(a.value(QStringLiteral("fill-opacity")), 1), 0.0, 1.0);
    if (a.contains(QStringLiteral("stroke-opacity")))
        style.strokeOpacity = std::clamp(length(a.value(QStringLiteral("stroke-opacity")), 1), 0.0, 1.0);
    if (a.contains(QStringLiteral("stroke-width")))
        style.strokeWidth = std::max(0.0, length(a.value(QStringLiteral("stroke-width")), 1));
    if (a.contains(QStringLiteral("opacity")))
        style.opacity *= std::clamp(length(a.value(QStringLiteral("opacity")), 1), 0.0, 1.0);
    // Only "evenodd" changes the rule; any other value keeps the inherited rule.
    if (a.value(QStringLiteral("fill-rule")) == QLatin1String("evenodd"))
        style.fillRule = Qt::OddEvenFill;
    const QString cap = a.value(QStringLiteral("stroke-linecap"));
    if (cap == QLatin1String("round"))
        style.cap = Qt::RoundCap;
    else if (cap == QLatin1String("square"))
        style.cap = Qt::SquareCap;
    const QString join = a.value(QStringLiteral("stroke-linejoin"));
    if (join == QLatin1String("round"))
        style.join = Qt::RoundJoin;
    else if (join == QLatin1String("bevel"))
        style.join = Qt::BevelJoin;
    // The element's own transform acts first, then its parent's. With a group at translate(10,0)
    // and a child at scale(2), the child's point (1,0) ends at (12,0).
    if (a.contains(QStringLiteral("transform")))
        style.transform = parseTransform(a.value(QStringLiteral("transform"))) * style.transform;
}

// Returns nullopt only for damaged path data. Elements that are not shapes give an empty path,
// which loadData stores nothing for.
std::optional<QPainterPath> shapePath(const QString& element, const QHash<QString, QString>& a)
{
    auto number = [&](const char* name, double fallback = 0) { return length(a.value(QLatin1String(name)), fallback); };
    QPainterPath path;
    if (element == QLatin1String("path")) {
        if (!parsePathData(a.value(QStringLiteral("d")), path))
            return std::nullopt;
    } else if (element == QLatin1String("rect")) {
        // A missing corner radius copies the other: rx="4" alone gives 4 by 4, and ry="3" alone
        // gives 3 by 3.
        double rx = number("rx", -1), ry = number("ry", -1);
        if (rx < 0)
            rx = std::max(ry, 0.0);
        if (ry < 0)
            ry = rx;
        path.addRoundedRect(QRectF(number("x"), number("y"), number("width"), number("height")), rx, ry);
    } else if (element == QLatin1String("circle")) {
        const double r = number("r");
        path.addEllipse(QPointF(number("cx"), number("cy")), r, r);
    } else if (element == QLatin1String("ellipse")) {
        path.addEllipse(QPointF(number("cx"), number("cy")), number("rx"), number("ry"));
    } else if (element == QLatin1String("line")) {
        path.moveTo(number("x1"), number("y1"));
        path.lineTo(number("x2"), number("y2"));
    } else if (element == QLatin1String("polyline") || element == QLatin1String("polygon")) {
        // Takes numbers in x,y pairs; an odd number left over at the end is ignored.
        const QList<double> points = numbersIn(a.value(QStringLiteral("points")));
        for (qsizetype i = 0; i + 1 < points.size(); i += 2) {
            if (i == 0)
                path.moveTo(points[i], points[i + 1]);
            else
                path.lineTo(points[i], points[i + 1]);
        }
        if (element == QLatin1String("polygon"))
            path.closeSubpath();
    } else {
        return QPainterPath();  // not a shape
    }
    return path;
}

} // namespace

bool SvgDocument::load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot be read");
        return false;
    }
    return loadData(file.readAll(), error);
}

// The previous shapes, size and viewBox are cleared first, and any failure clears the shapes
// again, so a failed load leaves nothing to paint.
bool SvgDocument::loadData(const QByteArray& data, QString* error)
{
    shapes_.clear();
    size_ = {};
    viewBox_ = {};
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        shapes_.clear();
        return false;
    };

    QXmlStreamReader reader(data);
    // Each start element outside skipped parts pushes one style (the root, groups and shapes
    // alike), and each matching end element pops it. The bottom default is never popped.
    std::vector<Style> styles { Style() };
    int skipDepth = 0;  // inside parts that are not drawn (defs, text, ...)
    bool sawRoot = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // The end of a skipped element or its child only unwinds the skip depth, since skipped
            // elements pushed no style.
            if (skipDepth > 0) {
                --skipDepth;
                continue;
            }
            if (styles.size() > 1)
                styles.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        // Counts nesting inside a skipped part so that the skip ends exactly at that part's own
        // end element.
        if (skipDepth > 0) {
            ++skipDepth;
            continue;
        }
        const QString element = reader.name().toString();
        const auto a = attributesOf(reader);
        if (!sawRoot) {
            if (element != QLatin1String("svg"))
                return fail(QStringLiteral("not an SVG document"));
            sawRoot = true;
            const QList<double> box = numbersIn(a.value(QStringLiteral("viewBox")));
            // A viewBox is kept only with four numbers and a positive width and height.
            if (box.size() == 4 && box[2] > 0 && box[3] > 0)
                viewBox_ = QRectF(box[0], box[1], box[2], box[3]);
            // A missing width or height falls back to the viewBox. For example, viewBox="0 0 24
            // 24" with width="48" and no height gives a size of 48 by 24. Units are dropped, so
            // "2in" counts as 2.
            const double width = length(a.value(QStringLiteral("width")), viewBox_.width());
            const double height = length(a.value(QStringLiteral("height")), viewBox_.height());
            size_ = QSizeF(width, height);
            if (viewBox_.isEmpty())
                viewBox_ = QRectF(QPointF(0, 0), size_);
            if (size_.isEmpty())
                return fail(QStringLiteral("the SVG document has no size"));
            Style style = styles.back();
            applyStyle(style, a);
            styles.push_back(style);
            continue;
        }
        if (element == QLatin1String("defs") || element == QLatin1String("text") || element == QLatin1String("mask")
            || element == QLatin1String("clipPath") || element == QLatin1String("style")
            || element == QLatin1String("metadata") || element == QLatin1String("title")
            || element == QLatin1String("desc") || element == QLatin1String("linearGradient")
            || element == QLatin1String("radialGradient") || element == QLatin1String("symbol")) {
            // Skipped without pushing a style; the end-element branch then brings skipDepth back
            // to 0.
            skipDepth = 1;
            continue;
        }
        Style style = styles.back();
        applyStyle(style, a);
        styles.push_back(style);
        const auto path = shapePath(element, a);
        if (!path)
            return fail(QStringLiteral("damaged path data in <%1>").arg(element));
        // Groups and unknown elements give an empty path and store no shape, but their pushed
        // style stays in place for their children.
        if (path->isEmpty())
            continue;
        Shape shape;
        // The path is mapped into document coordinates here, so paint only needs the viewBox
        // mapping.
        shape.path = style.transform.map(*path);
        shape.path.setFillRule(style.fillRule);
        if (style.fill) {
            QColor fill = *style.fill;
            // Fill-opacity goes into the colour's alpha. The opacity inherited from groups is kept
            // apart in shape.opacity and applied to each shape on its own.
            fill.setAlphaF(float(fill.alphaF() * style.fillOpacity));
            shape.fill = QBrush(fill);
        }
        if (style.stroke && style.strokeWidth > 0) {
            QColor stroke = *style.stroke;
            stroke.setAlphaF(float(stroke.alphaF() * style.strokeOpacity));
            // Stroke widths scale with the transform, as the shape does.
            const double scale = std::sqrt(std::abs(style.transform.determinant()));
            // The square root of the determinant's absolute value is the mean scale: scale(2,3)
            // gives sqrt(6) ≈ 2.45. A degenerate transform with determinant 0 keeps the width
            // unscaled.
            shape.stroke = QPen(stroke, style.strokeWidth * (scale > 0 ? scale : 1), Qt::SolidLine, style.cap, style.join);
        } else {
            shape.stroke = QPen(Qt::NoPen);
        }
        shape.opacity = style.opacity;
        shapes_.push_back(std::move(shape));
    }
    if (reader.hasError())
        return fail(QStringLiteral("damaged XML: %1").arg(reader.errorString()));
    if (!sawRoot)
        return fail(QStringLiteral("not an SVG document"));
    return true;
}

// Stretches the viewBox onto target independently in x and y, without keeping proportions. For
// example, viewBox 0 0 24 24 on a 48-by-48 target at (10,10) scales by 2, so (12,12) lands on
// (34,34).
void SvgDocument::paint(QPainter& painter, const QRectF& target) const
{
    if (viewBox_.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(target.topLeft());
    painter.scale(target.width() / viewBox_.width(), target.height() / viewBox_.height());
    painter.translate(-viewBox_.topLeft());
    // Each shape's opacity multiplies the painter's opacity at the time of the call, and restore
    // puts that opacity back.
    const double baseOpacity = painter.opacity();
    for (const Shape& shape : shapes_) {
        painter.setOpacity(baseOpacity * shape.opacity);
        painter.fillPath(shape.path, shape.fill);
        if (shape.stroke.style() != Qt::NoPen)
            painter.strokePath(shape.path, shape.stroke);
    }
    painter.restore();
}

QImage SvgDocument::render(double scale) const
{
    // The small epsilon keeps a product such as 24 × 1.5 from rounding up to an extra pixel. Each
    // side is at least 1 pixel, so an empty size still gives a 1-by-1 image.
    const QSize pixels(std::max(1, int(std::ceil(size_.width() * scale - 1e-6))),
                       std::max(1, int(std::ceil(size_.height() * scale - 1e-6))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialized data, so it is cleared before any painting to leave undrawn
    // areas transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The target uses the unrounded size, so a fractional size leaves the last row and column only
    // partly covered.
    paint(painter, QRectF(0, 0, size_.width() * scale, size_.height() * scale));
    return image;
}

} // namespace platform::ui
