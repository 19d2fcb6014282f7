/*
 * Places the items of a collection view on a grid of equal blocks and answers layout queries from
 * the result. prepareLayout walks the items in section order, asks the delegate for each one's
 * size in blocks, and lets an Occupancy grid find the first free span, starting from the earliest
 * line that still has a free cell. It then asks for insets, builds the cell attributes, and sorts
 * pointers to them by their leading edge, with a running maximum of their trailing edges. Queries
 * read only these caches, so they reflect the last prepareLayout.
 */
#include "platform/ui/collection/QuiltLayout.h"

#include "platform/ui/collection/CollectionView.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

// Default answer: every item takes one block each way.
QSize QuiltLayoutDelegate::blockSizeForItemAtIndexPath(CollectionView&, QuiltLayout&, const IndexPath&)
{
    return QSize(1, 1);
}

QMarginsF QuiltLayoutDelegate::insetsForItemAtIndexPath(CollectionView&, QuiltLayout&, const IndexPath&)
{
    return QMarginsF();
}

namespace {

// Which block cells are taken: one row of `across` flags per block along the scroll direction.
class Occupancy {
public:
    // `across` is the number of cells in each line; lines are added on demand as placements reach
    // further.
    explicit Occupancy(int across) : across_(across) { }

    // True when every cell of the span is free. It grows the grid first, so asking beyond the last
    // line is allowed and finds empty cells; callers keep acrossStart + acrossLength within
    // across_.
    bool fits(int along, int acrossStart, int alongLength, int acrossLength)
    {
        grow(along + alongLength);
        for (int a = along; a < along + alongLength; ++a) {
            const auto& line = lines_[std::size_t(a)];
            for (int c = acrossStart; c < acrossStart + acrossLength; ++c) {
                if (line[std::size_t(c)])
                    return false;
            }
        }
        return true;
    }

    // Counts only cells that were free, so a line's count never passes across_.
    void take(int along, int acrossStart, int alongLength, int acrossLength)
    {
        grow(along + alongLength);
        for (int a = along; a < along + alongLength; ++a) {
            auto& line = lines_[std::size_t(a)];
            for (int c = acrossStart; c < acrossStart + acrossLength; ++c) {
                if (!line[std::size_t(c)]) {
                    line[std::size_t(c)] = 1;
                    ++taken_[std::size_t(a)];
                }
            }
        }
    }

    // A line never grown counts as not full, which ends the firstOpen scan in prepareLayout at the
    // end of the used lines.
    bool full(int along) const
    {
        return along < int(taken_.size()) && taken_[std::size_t(along)] >= across_;
    }

private:
    void grow(int lines)
    {
        while (int(lines_.size()) < lines) {
            lines_.emplace_back(std::size_t(across_), 0);
            taken_.push_back(0);
        }
    }

    int across_;
    std::vector<std::vector<char>> lines_;
    std::vector<int> taken_;
};

} // namespace

QuiltLayout::QuiltLayout() = default;

QuiltLayout::~QuiltLayout() = default;

void QuiltLayout::setScrollDirection(ScrollDirection direction)
{
    scrollDirection_ = direction;
    invalidateLayout();
}

void QuiltLayout::setBlockSize(const QSizeF& size)
{
    blockSize_ = size;
    invalidateLayout();
}

// Once set, only this delegate is asked, even after it expires; the collection view's delegate is
// no longer consulted.
void QuiltLayout::setDelegate(std::weak_ptr<QuiltLayoutDelegate> delegate)
{
    delegate_ = std::move(delegate);
    hasOwnDelegate_ = true;
    invalidateLayout();
}

std::shared_ptr<QuiltLayoutDelegate> QuiltLayout::quiltDelegate() const
{
    if (hasOwnDelegate_)
        return delegate_.lock();
    // Without its own delegate, the layout uses the view's delegate only when it derives from
    // QuiltLayoutDelegate.
    return collectionView() ? std::dynamic_pointer_cast<QuiltLayoutDelegate>(collectionView()->delegate()) : nullptr;
}

void QuiltLayout::prepareLayout()
{
    // Every cache is cleared first, so a layout without a collection view answers with nothing and
    // a zero content size.
    blocks_.clear();
    items_.clear();
    ordered_.clear();
    reachBefore_.clear();
    contentSize_ = QSizeF();
    CollectionView* view = collectionView();
    if (!view)
        return;
    const auto delegate = quiltDelegate();
    const bool horizontal = scrollDirection_ == ScrollDirection::Horizontal;
    const QSizeF viewSize = view->bounds().size();
    const double crossExtent = horizontal ? viewSize.height() : viewSize.width();
    const double blockCross = horizontal ? blockSize_.height() : blockSize_.width();
    const double blockMain = horizontal ? blockSize_.width() : blockSize_.height();
    // Whole blocks that fit across the view, at least one; the tiny bias keeps an exact fit from
    // rounding down. Width 320 with 100-point blocks gives 3. A non-positive block size gives 1.
    across_ = blockCross > 0 ? std::max(1, int(std::floor(crossExtent / blockCross + 1e-9))) : 1;

    Occupancy occupancy(across_);
    int firstOpen = 0;  // no free cell before this line
    int furthest = 0;   // lines in use
    const int sectionCount = numberOfSections();
    blocks_.resize(std::size_t(sectionCount));
    for (int section = 0; section < sectionCount; ++section) {
        const int count = numberOfItemsInSection(section);
        auto& blocks = blocks_[std::size_t(section)];
        blocks.reserve(std::size_t(count));
        for (int item = 0; item < count; ++item) {
            const QSize size = delegate ? delegate->blockSizeForItemAtIndexPath(*view, *this, IndexPath(section, item))
                                        : QSize(1, 1);
            // Sizes below one block become one; an item wider than the quilt is cut to across_
            // blocks, so some line can always hold it.
            const int alongLength = std::max(1, horizontal ? size.width() : size.height());
            const int acrossLength = std::clamp(horizontal ? size.height() : size.width(), 1, across_);
            int along = firstOpen;
            int acrossStart = 0;
            for (bool placed = false; !placed; ++along) {
                for (acrossStart = 0; acrossStart + acrossLength <= across_; ++acrossStart) {
                    if (occupancy.fits(along, acrossStart, alongLength, acrossLength)) {
                        placed = true;
                        break;
                    }
                }
                if (placed)
                    break;
            }
            occupancy.take(along, acrossStart, alongLength, acrossLength);
            furthest = std::max(furthest, along + alongLength);
            // Skips lines that are now completely taken, so later searches start after them.
            while (occupancy.full(firstOpen))
                ++firstOpen;
            // Block coordinates times block points. Scrolling vertically with 100-point blocks,
            // the last item in the example above gets (200, 100, 100, 100).
            const QRectF frame = horizontal
                ? QRectF(along * blockMain, acrossStart * blockCross, alongLength * blockMain, acrossLength * blockCross)
                : QRectF(acrossStart * blockCross, along * blockMain, acrossLength * blockCross, alongLength * blockMain);
            blocks.push_back(frame);
        }
    }

    // Every item has its blocks; now the insets, which may look at any of them.
    items_.resize(std::size_t(sectionCount));
    for (int section = 0; section < sectionCount; ++section) {
        const auto& blocks = blocks_[std::size_t(section)];
        auto& items = items_[std::size_t(section)];
        items.reserve(blocks.size());
        for (std::size_t item = 0; item < blocks.size(); ++item)
            items.push_back(CollectionViewLayoutAttributes::forCell(IndexPath(section, int(item)), blocks[item]));
    }
    // Every inset is asked for before any frame changes, so the delegate's calls to
    // blockFrameForItemAtIndexPath see the final blocks.
    if (delegate) {
        std::vector<std::vector<QMarginsF>> insets(static_cast<std::size_t>(sectionCount));
        for (int section = 0; section < sectionCount; ++section) {
            for (int item = 0; item < int(blocks_[std::size_t(section)].size()); ++item)
                insets[std::size_t(section)].push_back(
                    delegate->insetsForItemAtIndexPath(*view, *this, IndexPath(section, item)));
        }
        for (std::size_t section = 0; section < items_.size(); ++section) {
            for (std::size_t item = 0; item < items_[section].size(); ++item)
                items_[section][item].frame = blocks_[section][item].marginsRemoved(insets[section][item]);
        }
    }

    // ordered_ points into items_, which is not resized again until the next prepareLayout.
    for (const auto& items : items_) {
        for (const auto& item : items)
            ordered_.push_back(&item);
    }
    auto start = [horizontal](const CollectionViewLayoutAttributes* item) {
        return horizontal ? item->frame.left() : item->frame.top();
    };
    // A stable sort, so items that start at the same position keep section and item order.
    std::stable_sort(ordered_.begin(), ordered_.end(),
                     [&](const auto* a, const auto* b) { return start(a) < start(b); });
    // A nondecreasing running maximum of trailing edges, which lets the rectangle search
    // binary-search it.
    double reach = -1e300;
    for (const auto* item : ordered_) {
        reach = std::max(reach, horizontal ? item->frame.right() : item->frame.bottom());
        reachBefore_.push_back(reach);
    }
    // Along the scroll direction, the size covers every used line; across it, the size is the
    // view's own extent, not across_ whole blocks.
    contentSize_ = horizontal ? QSizeF(furthest * blockMain, crossExtent) : QSizeF(crossExtent, furthest * blockMain);
}

QRectF QuiltLayout::blockFrameForItemAtIndexPath(const IndexPath& indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= int(blocks_.size()))
        return {};
    const auto& blocks = blocks_[std::size_t(indexPath.section)];
    return indexPath.item >= 0 && indexPath.item < int(blocks.size()) ? blocks[std::size_t(indexPath.item)] : QRectF();
}

// The pointer stays valid only until the next prepareLayout.
const CollectionViewLayoutAttributes* QuiltLayout::find(const IndexPath& indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= int(items_.size()))
        return nullptr;
    const auto& items = items_[std::size_t(indexPath.section)];
    return indexPath.item >= 0 && indexPath.item < int(items.size()) ? &items[std::size_t(indexPath.item)] : nullptr;
}

std::vector<CollectionViewLayoutAttributes> QuiltLayout::layoutAttributesForElementsInRect(const QRectF& rect) const
{
    std::vector<CollectionViewLayoutAttributes> found;
    if (ordered_.empty())
        return found;
    const bool horizontal = scrollDirection_ == ScrollDirection::Horizontal;
    const double from = horizontal ? rect.left() : rect.top();
    const double to = horizontal ? rect.right() : rect.bottom();
    // From the first item whose run of predecessors reaches into the rectangle, to the last one
    // that starts before its end.
    const auto first = std::upper_bound(reachBefore_.begin(), reachBefore_.end(), from) - reachBefore_.begin();
    // Example: tops 0, 0, 100, 200 with bottoms 200, 100, 200, 300 give reaches 200, 200, 200,
    // 300. A rectangle from 250 to 400 then gives first 3 and last 4, so only the fourth item is
    // tested.
    const auto last = std::lower_bound(ordered_.begin(), ordered_.end(), to, [horizontal](const auto* item, double value) {
        return (horizontal ? item->frame.left() : item->frame.top()) < value;
    }) - ordered_.begin();
    for (auto index = first; index < last; ++index) {
        const auto* item = ordered_[std::size_t(index)];
        // The range can still hold items that end before the rectangle or lie outside it across
        // the scroll direction, hence the exact test.
        if (item->frame.intersects(rect))
            found.push_back(*item);
    }
    return found;
}

std::optional<CollectionViewLayoutAttributes> QuiltLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) const
{
    if (const auto* item = find(indexPath))
        return *item;
    return std::nullopt;
}

} // namespace platform::ui
