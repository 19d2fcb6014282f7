/*
 * Reads and writes an emitter cell's properties by their string names. Four keys (name, enabled,
 * color, contents) are handled directly. The number properties come from one table of member
 * pointers, which both the getter and the setter search. A key that matches nothing reads as an
 * invalid QVariant, and setting it returns false.
 */
#include "platform/ui/view/EmitterCell.h"

namespace platform::ui {

namespace {

// The cell's number properties by name.
double* numberNamed(EmitterCell& cell, const QString& key)
{
    // Each entry pairs a key with a pointer to a double member, so one table serves any cell.
    struct Entry {
        const char* name;
        double EmitterCell::*member;
    };
    static const Entry entries[] = {
        {"birthRate", &EmitterCell::birthRate}, {"lifetime", &EmitterCell::lifetime},
        {"lifetimeRange", &EmitterCell::lifetimeRange}, {"beginTime", &EmitterCell::beginTime},
        {"velocity", &EmitterCell::velocity}, {"velocityRange", &EmitterCell::velocityRange},
        {"xAcceleration", &EmitterCell::xAcceleration}, {"yAcceleration", &EmitterCell::yAcceleration},
        {"emissionLongitude", &EmitterCell::emissionLongitude}, {"emissionRange", &EmitterCell::emissionRange},
        {"spin", &EmitterCell::spin}, {"spinRange", &EmitterCell::spinRange}, {"scale", &EmitterCell::scale},
        {"scaleRange", &EmitterCell::scaleRange}, {"scaleSpeed", &EmitterCell::scaleSpeed},
        {"alphaRange", &EmitterCell::alphaRange}, {"alphaSpeed", &EmitterCell::alphaSpeed},
    };
    // A linear search with an exact, case-sensitive match; no match returns null.
    for (const Entry& entry : entries) {
        if (key == QLatin1String(entry.name))
            return &(cell.*entry.member);
    }
    return nullptr;
}

} // namespace

QVariant EmitterCell::valueForKey(const QString& key) const
{
    if (key == QLatin1String("name"))
        return name;
    if (key == QLatin1String("enabled"))
        return enabled;
    if (key == QLatin1String("color"))
        return color;
    if (key == QLatin1String("contents"))
        return QVariant::fromValue(contents);
    // The lookup returns a writable pointer, so the const cell is cast. Here the value is only
    // read.
    if (double* number = numberNamed(const_cast<EmitterCell&>(*this), key))
        return *number;
    return {};
}

bool EmitterCell::setValueForKey(const QString& key, const QVariant& value)
{
    if (key == QLatin1String("name")) {
        name = value.toString();
        return true;
    }
    if (key == QLatin1String("enabled")) {
        enabled = value.toBool();
        return true;
    }
    if (key == QLatin1String("color")) {
        // Only a value that already holds a QColor is taken; nothing is converted.
        if (value.typeId() != QMetaType::QColor)
            return false;
        color = value.value<QColor>();
        return true;
    }
    if (key == QLatin1String("contents")) {
        if (!value.canConvert<Image>())
            return false;
        contents = value.value<Image>();
        return true;
    }
    double* number = numberNamed(*this, key);
    bool ok = false;
    const double converted = value.toDouble(&ok);
    // An unknown key, a value that does not convert, or a string is refused. A string such as
    // "1.5" is refused even though it would convert, and the member is left unchanged.
    if (!number || !ok || value.typeId() == QMetaType::QString)
        return false;
    *number = converted;
    return true;
}

} // namespace platform::ui
