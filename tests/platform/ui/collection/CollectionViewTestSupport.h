/*
 * Builds the fixtures the collection tests share. TileCell records the index path it was last
 * filled for and counts its prepareForReuse calls. TileSource serves as data source, collection
 * delegate and flow and quilt layout delegate, answering from public fields a test sets before
 * querying the view. Item counts come from counts, while sizes, quilt blocks and insets come from
 * optional functions that fall back to defaults when empty. Highlight, selection, display and
 * scroll-animation callbacks append strings such as "select:0.2" to events. makeCollectionView
 * wires one source into a new view and registers the tile cell under source->cellId as it is at
 * that moment, so a cellId changed afterwards no longer matches the registration.
 */
#pragma once

#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/collection/FlowLayout.h"
#include "platform/ui/collection/QuiltLayout.h"

#include <QStringList>

#include <functional>
#include <map>
#include <vector>

// A cell that remembers which item it shows and how often it was reused.
class TileCell : public platform::ui::CollectionViewCell {
public:
    // Set by TileSource::cellForItemAtIndexPath each time the cell is filled, so after reuse it
    // names the latest item rather than the first.
    platform::ui::IndexPath shows;
    int reuses = 0;
    void prepareForReuse() override { ++reuses; }
};

// Data source and delegate of numbered tiles: counts per section, sizes from functions, and a
// log of what the collection view told it.
class TileSource : public platform::ui::CollectionViewDataSource,
                   public platform::ui::CollectionViewDelegate,
                   public platform::ui::FlowLayoutDelegate,
                   public platform::ui::QuiltLayoutDelegate {
public:
    using IndexPath = platform::ui::IndexPath;
    using CollectionView = platform::ui::CollectionView;

    // One entry per section giving its item count; the default {0} is one empty section.
    // numberOfItemsInSection indexes the vector without a check, so every section asked about must
    // lie within it.
    std::vector<int> counts {0};
    QStringList events;
    bool logDisplay = false;  // log willDisplay / didEndDisplaying too
    // When empty, flow item sizes come from FlowLayoutDelegate's own answer, not from here.
    std::function<QSizeF(const IndexPath&)> itemSize;
    // When empty, every quilt item is 1 × 1 blocks.
    std::function<QSize(const IndexPath&)> blocks;
    // When empty, quilt items get zero margins.
    std::function<QMarginsF(const IndexPath&)> insets;
    // Used for every section's header unless headerSizeForSection is set; the default QSizeF() is
    // an empty size.
    QSizeF headerSize;
    std::function<QSizeF(int)> headerSizeForSection;  // wins over headerSize when set
    QString cellId = QStringLiteral("Tile");
    // The frame each item's cell had when the collection view handed it out to be filled.
    std::map<IndexPath, QRectF> frameWhenFilled;
    // Alphas the data source gives some items' cells (the others keep the layout's).
    std::map<IndexPath, double> cellAlpha;

    // Gives "section.item", e.g. IndexPath(1, 0) → "1.0"; it serves as both a filled cell's
    // accessibility label and the suffix of every event string.
    static QString text(const IndexPath& path) { return QStringLiteral("%1.%2").arg(path.section).arg(path.item); }

    int numberOfSectionsInCollectionView(CollectionView&) override { return int(counts.size()); }
    int numberOfItemsInSection(CollectionView&, int section) override { return counts[std::size_t(section)]; }
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(CollectionView& view,
                                                                             const IndexPath& path) override
    {
        auto cell = view.dequeueReusableCell(cellId, path);
        // Records the frame the dequeued cell has before this method changes anything, so a test
        // can see what the view had already set when it handed the cell out.
        frameWhenFilled[path] = cell->frame();
        // dynamic_pointer_cast yields null for a cell of another class, which then skips shows but
        // still gets its label and any alpha.
        if (auto tile = std::dynamic_pointer_cast<TileCell>(cell))
            tile->shows = path;
        cell->setAccessibilityLabel(text(path));
        // Only items with an entry are overridden; the others keep whatever alpha the cell already
        // had.
        if (const auto alpha = cellAlpha.find(path); alpha != cellAlpha.end())
            cell->setAlpha(alpha->second);
        return cell;
    }
    std::shared_ptr<platform::ui::CollectionReusableView> viewForSupplementaryElementOfKind(CollectionView& view,
                                                                                          const QString& kind,
                                                                                          const IndexPath& path) override
    {
        // Every kind asked for is dequeued under the one "SectionHeader" identifier that
        // makeCollectionView registers.
        return view.dequeueReusableSupplementaryView(kind, QStringLiteral("SectionHeader"), path);
    }

    void didHighlightItemAtIndexPath(CollectionView&, const IndexPath& path) override { events << "highlight:" + text(path); }
    void didUnhighlightItemAtIndexPath(CollectionView&, const IndexPath& path) override
    {
        events << "unhighlight:" + text(path);
    }
    void didSelectItemAtIndexPath(CollectionView&, const IndexPath& path) override { events << "select:" + text(path); }
    void didDeselectItemAtIndexPath(CollectionView&, const IndexPath& path) override { events << "deselect:" + text(path); }
    void willDisplayCell(CollectionView&, platform::ui::CollectionViewCell&, const IndexPath& path) override
    {
        // Display callbacks are logged only when logDisplay is on, so that tests about selection
        // see only selection and highlight entries.
        if (logDisplay)
            events << "display:" + text(path);
    }
    void didEndDisplayingCell(CollectionView&, platform::ui::CollectionViewCell&, const IndexPath& path) override
    {
        if (logDisplay)
            events << "end:" + text(path);
    }
    void scrollViewDidEndScrollingAnimation(platform::ui::ScrollView&) override { events << "scrollAnimationEnded"; }

    QSizeF sizeForItemAtIndexPath(CollectionView& view, platform::ui::FlowLayout& layout, const IndexPath& path) override
    {
        // The fallback is the base delegate's answer; FlowLayoutTest's vertical case, which sets
        // only the layout's item size, shows that this yields the layout's own size.
        return itemSize ? itemSize(path) : FlowLayoutDelegate::sizeForItemAtIndexPath(view, layout, path);
    }
    QSizeF referenceSizeForHeaderInSection(CollectionView&, platform::ui::FlowLayout&, int section) override
    {
        // headerSizeForSection takes precedence when set; otherwise every section gets the same
        // headerSize.
        return headerSizeForSection ? headerSizeForSection(section) : headerSize;
    }

    QSize blockSizeForItemAtIndexPath(CollectionView&, platform::ui::QuiltLayout&, const IndexPath& path) override
    {
        return blocks ? blocks(path) : QSize(1, 1);
    }
    QMarginsF insetsForItemAtIndexPath(CollectionView&, platform::ui::QuiltLayout&, const IndexPath& path) override
    {
        return insets ? insets(path) : QMarginsF();
    }
};

// A collection view of `frame` with the layout, the tiles as data source and delegate, and the
// tile cell registered.
inline std::shared_ptr<platform::ui::CollectionView> makeCollectionView(
    const QRectF& frame, std::shared_ptr<platform::ui::CollectionViewLayout> layout,
    const std::shared_ptr<TileSource>& source)
{
    auto view = std::make_shared<platform::ui::CollectionView>(frame, std::move(layout));
    // Registers under source->cellId as it is now, the same identifier cellForItemAtIndexPath
    // dequeues with.
    view->registerCellClass<TileCell>(source->cellId);
    view->registerSupplementaryViewClass<platform::ui::CollectionReusableView>(
        platform::ui::CollectionElementKind::sectionHeader, QStringLiteral("SectionHeader"));
    // The same object serves as data source and delegate, so its counts and its event log describe
    // one view.
    view->setDataSource(source);
    view->setDelegate(source);
    return view;
}
