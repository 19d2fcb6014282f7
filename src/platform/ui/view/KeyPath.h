#pragma once

#include <QString>
#include <QVariant>

namespace platform::ui {

// Reaching into composite values by key path: "x"/"y" of points, "width"/"height" of sizes,
// "origin"/"size" (and deeper) of rectangles, and the parts of transforms: "scale", "scale.x",
// "scale.y", "rotation" (= "rotation.z"), "rotation.x", "rotation.y", "translation",
// "translation.x", "translation.y".
//
// The parts of a flat transform are read and replaced in place. Turns about x and y cannot be
// read back from a transform: they read as 0, and setting one puts that turn (in perspective)
// in front of the rest of the transform.
class KeyPath {
public:
    // Invalid when the path does not fit the value.
    static QVariant subValue(const QVariant& whole, const QString& path);
    // The whole value with the part replaced; invalid when the path or the part does not fit.
    static QVariant withSubValue(const QVariant& whole, const QString& path, const QVariant& part);
};

} // namespace platform::ui
