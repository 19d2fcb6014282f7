#pragma once

#include <QDebug>

#include <compare>
#include <ostream>

namespace platform::ui {

// The place of an item in a collection view: its section and its position in that section.
// Ordered by section, then item.
struct IndexPath {
    int section = 0;
    int item = 0;

    constexpr IndexPath() = default;
    constexpr IndexPath(int section, int item) : section(section), item(item) { }

    // The item's position, as lists call it.
    constexpr int row() const { return item; }

    constexpr auto operator<=>(const IndexPath&) const = default;
};

inline QDebug operator<<(QDebug debug, const IndexPath& indexPath)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "IndexPath(" << indexPath.section << ", " << indexPath.item << ')';
    return debug;
}

inline std::ostream& operator<<(std::ostream& out, const IndexPath& indexPath)
{
    return out << "IndexPath(" << indexPath.section << ", " << indexPath.item << ')';
}

} // namespace platform::ui
