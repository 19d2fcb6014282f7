/*
 * Lays items out in lines across the scroll direction, section after section, each with an
 * optional header before it and footer after it. prepareLayout asks the flow delegate for sizes,
 * insets and spacings, or uses the layout's own values when there is none. It stores one Section
 * of finished attributes per section plus the content size. The query methods only read what was
 * stored, so they find nothing until prepareLayout has run. Every setter invalidates the layout so
 * the next use prepares again.
 */
#include "platform/ui/collection/FlowLayout.h"

#include "platform/ui/collection/CollectionView.h"

#include <algorithm>

namespace platform::ui {

// Delegate defaults: the layout's own values.

QSizeF FlowLayoutDelegate::sizeForItemAtIndexPath(CollectionView&, FlowLayout& layout, const IndexPath&)
{
    return layout.itemSize();
}

QMarginsF FlowLayoutDelegate::insetForSectionAtIndex(CollectionView&, FlowLayout& layout, int)
{
    return layout.sectionInset();
}

double FlowLayoutDelegate::minimumLineSpacingForSectionAtIndex(CollectionView&, FlowLayout& layout, int)
{
    return layout.minimumLineSpacing();
}

double FlowLayoutDelegate::minimumInteritemSpacingForSectionAtIndex(CollectionView&, FlowLayout& layout, int)
{
    return layout.minimumInteritemSpacing();
}

QSizeF FlowLayoutDelegate::referenceSizeForHeaderInSection(CollectionView&, FlowLayout& layout, int)
{
    return layout.headerReferenceSize();
}

QSizeF FlowLayoutDelegate::referenceSizeForFooterInSection(CollectionView&, FlowLayout& layout, int)
{
    return layout.footerReferenceSize();
}

namespace {

// Lengths along the scroll direction ("main") and across it ("cross").
struct Axes {
    bool horizontal;

    double main(const QSizeF& size) const { return horizontal ? size.width() : size.height(); }
    double cross(const QSizeF& size) const { return horizontal ? size.height() : size.width(); }
    // Takes main and cross positions and lengths and builds the rectangle in view coordinates.
    QRectF rect(double mainPosition, double crossPosition, double mainLength, double crossLength) const
    {
        return horizontal ? QRectF(mainPosition, crossPosition, mainLength, crossLength)
                          : QRectF(crossPosition, mainPosition, crossLength, mainLength);
    }
    double leading(const QMarginsF& inset) const { return horizontal ? inset.left() : inset.top(); }
    double trailing(const QMarginsF& inset) const { return horizontal ? inset.right() : inset.bottom(); }
    double crossLeading(const QMarginsF& inset) const { return horizontal ? inset.top() : inset.left(); }
    double crossTrailing(const QMarginsF& inset) const { return horizontal ? inset.bottom() : inset.right(); }
};

} // namespace

FlowLayout::FlowLayout() = default;

FlowLayout::~FlowLayout() = default;

void FlowLayout::changed()
{
    invalidateLayout();
}

void FlowLayout::setScrollDirection(ScrollDirection direction)
{
    scrollDirection_ = direction;
    changed();
}

void FlowLayout::setItemSize(const QSizeF& size)
{
    itemSize_ = size;
    changed();
}

void FlowLayout::setMinimumLineSpacing(double spacing)
{
    minimumLineSpacing_ = spacing;
    changed();
}

void FlowLayout::setMinimumInteritemSpacing(double spacing)
{
    minimumInteritemSpacing_ = spacing;
    changed();
}

void FlowLayout::setSectionInset(const QMarginsF& inset)
{
    sectionInset_ = inset;
    changed();
}

void FlowLayout::setHeaderReferenceSize(const QSizeF& size)
{
    headerReferenceSize_ = size;
    changed();
}

void FlowLayout::setFooterReferenceSize(const QSizeF& size)
{
    footerReferenceSize_ = size;
    changed();
}

void FlowLayout::setDelegate(std::weak_ptr<FlowLayoutDelegate> delegate)
{
    delegate_ = std::move(delegate);
    // Once any delegate is set, even one that has expired, the collection view's delegate is no
    // longer consulted; an expired one leaves the layout's own values.
    hasOwnDelegate_ = true;
    changed();
}

std::shared_ptr<FlowLayoutDelegate> FlowLayout::flowDelegate() const
{
    if (hasOwnDelegate_)
        return delegate_.lock();
    // Otherwise, the collection view's delegate is used only if it also implements
    // FlowLayoutDelegate.
    return collectionView() ? std::dynamic_pointer_cast<FlowLayoutDelegate>(collectionView()->delegate()) : nullptr;
}

void FlowLayout::prepareLayout()
{
    // Cleared first, so a layout without a collection view reports no elements and an empty
    // content size.
    sections_.clear();
    contentSize_ = QSizeF();
    CollectionView* view = collectionView();
    if (!view)
        return;
    const auto delegate = flowDelegate();
    const Axes axes {scrollDirection_ == ScrollDirection::Horizontal};
    const QSizeF viewSize = view->bounds().size();
    // Lines span the view's full cross extent; the content grows only along the main axis.
    const double crossExtent = axes.cross(viewSize);

    double position = 0;  // along the scroll direction
    const int sectionCount = numberOfSections();
    sections_.resize(std::size_t(sectionCount));
    for (int section = 0; section < sectionCount; ++section) {
        Section& laid = sections_[std::size_t(section)];
        const QMarginsF inset = delegate ? delegate->insetForSectionAtIndex(*view, *this, section) : sectionInset_;
        const double lineSpacing
            = delegate ? delegate->minimumLineSpacingForSectionAtIndex(*view, *this, section) : minimumLineSpacing_;
        const double itemSpacing = delegate ? delegate->minimumInteritemSpacingForSectionAtIndex(*view, *this, section)
                                            : minimumInteritemSpacing_;
        const QSizeF headerSize
            = delegate ? delegate->referenceSizeForHeaderInSection(*view, *this, section) : headerReferenceSize_;
        const QSizeF footerSize
            = delegate ? delegate->referenceSizeForFooterInSection(*view, *this, section) : footerReferenceSize_;

        // A header of zero main length is left out; its cross length is ignored, since it spans
        // the whole cross extent.
        if (axes.main(headerSize) > 0) {
            // Supplementary views are addressed by section, with item 0.
            laid.header = CollectionViewLayoutAttributes::forSupplementaryView(
                CollectionElementKind::sectionHeader, IndexPath(section, 0),
                axes.rect(position, 0, axes.main(headerSize), crossExtent));
            position += axes.main(headerSize);
        }
        position += axes.leading(inset);

        const int count = numberOfItemsInSection(section);
        std::vector<QSizeF> sizes(static_cast<std::size_t>(count));
        for (int item = 0; item < count; ++item) {
            const QSizeF size = delegate ? delegate->sizeForItemAtIndexPath(*view, *this, IndexPath(section, item))
                                         : itemSize_;
            // Negative item sizes are clamped to zero.
            sizes[std::size_t(item)] = QSizeF(std::max(0.0, size.width()), std::max(0.0, size.height()));
        }
        laid.items.reserve(std::size_t(count));
        const double crossStart = axes.crossLeading(inset);
        // The cross length inside the insets: 320 wide with insets of 10 on each side gives 300.
        const double available = crossExtent - crossStart - axes.crossTrailing(inset);
        int item = 0;
        while (item < count) {
            // Gather one line: as many items as fit across.
            const int first = item;
            double used = 0;
            double thickness = 0;
            while (item < count) {
                const double length = axes.cross(sizes[std::size_t(item)]);
                const double needed = item == first ? length : used + itemSpacing + length;
                // The first item always joins the line, even when wider than available; the 1e-6
                // keeps exact fits on one line despite rounding.
                if (item > first && needed > available + 1e-6)
                    break;
                used = needed;
                thickness = std::max(thickness, axes.main(sizes[std::size_t(item)]));
                ++item;
            }
            const int inLine = item - first;
            const bool lastLine = item >= count;
            double crossPosition = crossStart;
            double gap = itemSpacing;
            // A lone item is centred across: with 300 available and 100 used, it starts 100 past
            // crossStart, or before it when wider than available.
            if (inLine == 1) {
                crossPosition = crossStart + (available - used) / 2;
            } else if (!lastLine) {
                // Full lines other than the last spread the leftover space into their gaps: three
                // items of 80 with spacing 10 use 260 of 300, so each gap becomes 10 + 40 / 2 =
                // 30. The last line keeps the minimum spacing from crossStart.
                gap = itemSpacing + (available - used) / (inLine - 1);
            }
            for (int index = first; index < item; ++index) {
                const QSizeF size = sizes[std::size_t(index)];
                // An item shorter than its line is centred within the line's thickness along the
                // main axis.
                const double mainPosition = position + (thickness - axes.main(size)) / 2;
                laid.items.push_back(CollectionViewLayoutAttributes::forCell(
                    IndexPath(section, index), axes.rect(mainPosition, crossPosition, axes.main(size), axes.cross(size))));
                crossPosition += axes.cross(size) + gap;
            }
            // Line spacing goes between lines only, never after a section's last line.
            position += thickness;
            if (!lastLine)
                position += lineSpacing;
        }
        position += axes.trailing(inset);

        if (axes.main(footerSize) > 0) {
            laid.footer = CollectionViewLayoutAttributes::forSupplementaryView(
                CollectionElementKind::sectionFooter, IndexPath(section, 0),
                axes.rect(position, 0, axes.main(footerSize), crossExtent));
            position += axes.main(footerSize);
        }
    }
    // The main length is the total position reached; the cross length is the view's cross extent.
    contentSize_ = axes.horizontal ? QSizeF(position, crossExtent) : QSizeF(crossExtent, position);
}

// Scans every prepared section in order of header, items, then footer, keeping each element whose
// frame intersects the rectangle.
std::vector<CollectionViewLayoutAttributes> FlowLayout::layoutAttributesForElementsInRect(const QRectF& rect) const
{
    std::vector<CollectionViewLayoutAttributes> found;
    for (const Section& section : sections_) {
        if (section.header && section.header->frame.intersects(rect))
            found.push_back(*section.header);
        for (const auto& item : section.items) {
            if (item.frame.intersects(rect))
                found.push_back(item);
        }
        if (section.footer && section.footer->frame.intersects(rect))
            found.push_back(*section.footer);
    }
    return found;
}

std::optional<CollectionViewLayoutAttributes> FlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) const
{
    // Index paths outside the prepared sections or items give nullopt.
    if (indexPath.section < 0 || indexPath.section >= int(sections_.size()))
        return std::nullopt;
    const auto& items = sections_[std::size_t(indexPath.section)].items;
    if (indexPath.item < 0 || indexPath.item >= int(items.size()))
        return std::nullopt;
    return items[std::size_t(indexPath.item)];
}

std::optional<CollectionViewLayoutAttributes> FlowLayout::layoutAttributesForSupplementaryViewOfKind(
    const QString& kind, const IndexPath& indexPath) const
{
    // Only the section is checked; the item of the index path is ignored.
    if (indexPath.section < 0 || indexPath.section >= int(sections_.size()))
        return std::nullopt;
    const Section& section = sections_[std::size_t(indexPath.section)];
    // Passes the stored optional through, so a section without a header or footer gives nullopt,
    // as does any other kind.
    if (kind == CollectionElementKind::sectionHeader)
        return section.header;
    if (kind == CollectionElementKind::sectionFooter)
        return section.footer;
    return std::nullopt;
}

} // namespace platform::ui
