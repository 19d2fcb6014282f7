// The programme page's row: sections and items, tile sizes, the separators between sections,
// the "Se også" label tile, and the folding of long seasons into one stacked tile.

#include "browse/ProgramInfoViewController.h"

#include "app/AppConstants.h"
#include "browse/InfoPageEpisodeCollectionViewCell.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "model/Program.h"
#include "platform/core/Device.h"
#include "platform/ui/collection/CollectionViewCell.h"
#include "platform/ui/collection/FlowLayout.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

using namespace platform::ui;

namespace {

// Reuse identifier for the separator headers. Both `registerRowViews` and
// `viewForSupplementaryElementOfKind` use it, so the two must agree.
const QString kSectionHeader = QStringLiteral("SectionHeader");
// Reuse identifier for the "Se også" label tile. It is registered in `registerRowViews` and
// dequeued only for item 0 of the recommended section.
const QString kSeeMoreInfoCell = QStringLiteral("SeeMoreInfoCell");

// Asks the current device each time. The tile width, the separator gap, the label font size and
// the sticky reach all branch on it.
bool isPad()
{
    return platform::Device::current().isPad();
}

// The first tile of the "Se også" section: a narrow tile whose title lies over the title line of
// the first recommendation beside it, as a season's name lies over its first episode. It is
// narrow so that the row has no empty tile-sized gap before the recommendations; its title reaches
// past its own edge.
class SeeMoreInfoCell : public CollectionViewCell {
public:
    // Clipping is turned off on both the tile and its content view because the title frame set
    // later starts past the tile's narrow width. With clipping on, the label would be cut away.
    // The tag lets `cellForItemAtIndexPath` find the label through `viewWithTag` alone.
    SeeMoreInfoCell()
    {
        setClipsToBounds(false);
        contentView()->setClipsToBounds(false);
        auto label = std::make_shared<Label>();
        label->setTag(ProgramInfoViewController::seeMoreLabelTag);
        label->setTextColor(Qt::white);
        label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        contentView()->addSubview(label);
        label_ = label;
    }
    // Where the title lies, in the tile's own coordinates.
    void setTitleFrame(const QRectF& frame)
    {
        titleFrame_ = frame;
        // The frame is only stored here. `layoutSubviews` applies it on the next layout pass, so
        // it can be set before the tile has its final bounds.
        setNeedsLayout();
    }
    // The content view is stretched to the tile's bounds. The label then takes the stored title
    // frame, which may lie wholly outside those bounds.
    void layoutSubviews() override
    {
        CollectionViewCell::layoutSubviews();
        contentView()->setFrame(bounds());
        label_->setFrame(titleFrame_);
    }

private:
    // Kept so `layoutSubviews` can place the label without looking it up by tag.
    std::shared_ptr<Label> label_;
    // In the tile's own coordinates. It stays an empty rectangle until `setTitleFrame` is called.
    QRectF titleFrame_;
};

// Wide enough that the label tile stays among the visible tiles until it has passed the reach
// at which the sticky "Se også" title takes over (16 points on a pad, 9 on a phone).
double seeAlsoLabelTileWidth()
{
    // Each width is one point more than the reach that `adjustSeasonTitle` uses (16 on a pad, 9 on
    // a phone).
    return isPad() ? 17 : 10;
}

} // namespace

// All three kinds of view must be registered before the row first dequeues them. The episode
// tile's registration is delegated to `registerEpisodeCell`.
void ProgramInfoViewController::registerRowViews(CollectionView& row)
{
    row.registerCellClass<SeeMoreInfoCell>(kSeeMoreInfoCell);
    row.registerSupplementaryViewClass<CollectionReusableView>(CollectionElementKind::sectionHeader, kSectionHeader);
    registerEpisodeCell(row);
}

bool ProgramInfoViewController::isFilmPage() const
{
    // False while seasons are unloaded. It is true only for exactly one season, and only when that
    // season is a film.
    return seasonsArray_ && seasonsArray_->size() == 1 && seasonsArray_->first().isFilm();
}

std::shared_ptr<Program> ProgramInfoViewController::programAtIndexPath(const IndexPath& indexPath) const
{
    // The section bound check also returns null for the recommended section whenever it sits at
    // index `seasonsArray_->size()`. Negative items are refused here too.
    if (!seasonsArray_ || indexPath.section < 0 || indexPath.section >= seasonsArray_->size() || indexPath.item < 0)
        return nullptr;
    const ProgramInfoSeason& season = seasonsArray_->at(indexPath.section);
    if (season.isFilm())
        return indexPath.item == 0 ? season.film : nullptr;
    // A season whose episodes are unavailable is treated as empty, so every item in it gives null.
    const ProgramList episodes = getSeasonEpisodes(season).value_or(ProgramList());
    return indexPath.item < episodes.size() ? episodes.at(indexPath.item) : nullptr;
}

// Folding needs three things at once: at least 50 episodes on the whole page, at least 3 seasons,
// and more than one episode in this season. For example, 3 seasons of 20 episodes (60 in all) fold
// each season, but a one-episode season never folds. A section out of range counts 0 episodes and
// never folds.
bool ProgramInfoViewController::shouldFoldSeason(int section)
{
    int episodes = 0;
    if (seasonsArray_ && section >= 0 && section < seasonsArray_->size())
        episodes = int(getSeasonEpisodes(seasonsArray_->at(section)).value_or(ProgramList()).size());
    return getAllEpisodesInOrder().size() >= 50 && seasonsArray_ && seasonsArray_->size() >= 3 && episodes > 1;
}

// A foldable season is drawn as a single stack only while it is unexpanded and does not hold the
// current programme. This keeps the playing tile from disappearing into a stack.
bool ProgramInfoViewController::isFoldedStack(int section)
{
    return shouldFoldSeason(section) && !isSeasonExpanded(section)
        && !(currentProgramIndexPath_ && currentProgramIndexPath_->section == section);
}

int ProgramInfoViewController::numberOfSectionsInCollectionView(CollectionView&)
{
    // Before seasons load, the row has one section, or two if a recommended section index above 0
    // is already set.
    if (!seasonsArray_)
        return recommendedSectionIndex_ > 0 ? 2 : 1;
    // One section per season, plus the recommended section when its index is at least 1.
    return int(seasonsArray_->size()) + (recommendedSectionIndex_ >= 1 ? 1 : 0);
}

int ProgramInfoViewController::numberOfItemsInSection(CollectionView&, int section)
{
    // With no seasons, every section is empty, including the recommended one.
    if (!seasonsArray_)
        return 0;
    // A single-season page whose programme has no series id shows one tile. This is the same film
    // test that `episodeCellForItem` uses.
    if (section == 0 && seasonsArray_->size() == 1 && program_ && program_->seriesId().value_or(QString()).isEmpty())
        return 1;
    // The extra item is the label tile at item 0, so recommendation `i` sits at item `i + 1`.
    if (section == recommendedSectionIndex_)
        return int(recommendedProgramsArray_.size()) + 1;
    if (section < 0 || section >= seasonsArray_->size())
        return 0;
    // A folded stack is one tile standing for the whole season.
    if (isFoldedStack(section))
        return 1;
    // A side effect: once a season has been counted unfolded, it is marked expanded. After that,
    // `isFoldedStack` stays false for it even if the current programme later moves to another
    // season.
    if (!isSeasonExpanded(section))
        markSeasonExpanded(section);
    return int(getSeasonEpisodes(seasonsArray_->at(section)).value_or(ProgramList()).size());
}

QSizeF ProgramInfoViewController::sizeForItemAtIndexPath(CollectionView&, FlowLayout&, const IndexPath& indexPath)
{
    // Only the label tile differs: it is narrow but keeps the full tile height so the row's tiles
    // stay aligned.
    if (indexPath.section == recommendedSectionIndex_ && indexPath.item == 0)
        return QSizeF(seeAlsoLabelTileWidth(), getCellSize().height());
    return getCellSize();
}

QSizeF ProgramInfoViewController::referenceSizeForHeaderInSection(CollectionView& collectionView, FlowLayout&,
                                                                  int section)
{
    // Sections before the recommended one get no header. The recommended section, and any after
    // it, get a header 1 point wide and as tall as the row, which holds the separator line.
    if (section < recommendedSectionIndex_)
        return QSizeF(0, 0);
    return QSizeF(1, collectionView.bounds().height());
}

std::shared_ptr<CollectionReusableView> ProgramInfoViewController::viewForSupplementaryElementOfKind(
    CollectionView& collectionView, const QString& kind, const IndexPath& indexPath)
{
    auto header = collectionView.dequeueReusableSupplementaryView(kind, kSectionHeader, indexPath);
    // A missing header is passed back unchanged.
    if (!header)
        return header;
    header->setBackgroundColor(Qt::transparent);
    // The space left above and below the separator line.
    const double gap = isPad() ? 42 : 26;
    // The line is found by its tag on reused headers, so each header holds only one line, however
    // often it is dequeued.
    auto line = header->viewWithTag(separatorTag);
    if (!line) {
        line = std::make_shared<View>();
        line->setTag(separatorTag);
        line->setBackgroundColor(QColor(255, 255, 255, 77));
        header->addSubview(line);
    }
    // Worked example on a pad with a row 300 high: the line starts at y = 44 and is 216 high, so
    // it ends at 260. That leaves 44 points above and 40 below.
    line->setFrame(QRectF(0, gap + 2, 1, collectionView.bounds().height() - 2 * gap));
    return header;
}

std::shared_ptr<CollectionViewCell> ProgramInfoViewController::cellForItemAtIndexPath(CollectionView& collectionView,
                                                                                    const IndexPath& indexPath)
{
    // The label tile ignores touches, so it can never start playback. For accessibility it reads
    // as one element.
    if (indexPath.section == recommendedSectionIndex_ && indexPath.item == 0) {
        auto cell = collectionView.dequeueReusableCell(kSeeMoreInfoCell, indexPath);
        cell->setAccessibilityElement(true);
        cell->setAccessibilityLabel(QStringLiteral("Se også"));
        cell->setAccessibilityValue(QString());
        cell->setUserInteractionEnabled(false);
        if (auto label = std::dynamic_pointer_cast<Label>(cell->viewWithTag(seeMoreLabelTag))) {
            // The font is set on every dequeue, because a reused tile keeps no record of which
            // device size it was set for.
            label->setFont(Fonts::font(kFontLFTEticaSemiBold, isPad() ? 22 : 14));
            label->setText(QStringLiteral("Se også"));
        }
        if (auto seeMore = std::dynamic_pointer_cast<SeeMoreInfoCell>(cell)) {
            // Over the first recommendation's title line: that tile begins one label tile and one
            // line spacing further on.
            const auto flow = std::dynamic_pointer_cast<FlowLayout>(collectionView.collectionViewLayout());
            // Where the first recommendation starts, measured from the label tile's left edge.
            // With a layout that is not a flow layout, the spacing counts as 0.
            const double next = seeAlsoLabelTileWidth() + (flow ? flow->minimumLineSpacing() : 0);
            // The band above the picture is where a tile's title line sits. The label is given
            // that band's height and the picture's width and left inset.
            const QRectF picture = InfoPageEpisodeCollectionViewCell::pictureFrame(getCellSize());
            seeMore->setTitleFrame(QRectF(next + picture.left(), 0, picture.width(), picture.top()));
        }
        return cell;
    }
    // Every other item is an episode, film, stack or recommendation tile.
    return episodeCellForItem(collectionView, indexPath);
}

void ProgramInfoViewController::scrollViewDidScroll(ScrollView&)
{
    // The sticky titles depend on which tiles lie under them, so they are recomputed on every
    // scroll step.
    adjustSeasonTitle();
}

void ProgramInfoViewController::expandedSeason(int section, std::function<void()> completion)
{
    ZULGoogleAnalyticsLogger::defaultGALogger().logEvent(kGACategoryProgramInfo, kGAActionExpandSeason, QString());
    // This must come before the reload so that `numberOfItemsInSection` returns the full episode
    // count instead of 1.
    markSeasonExpanded(section);
    // While this is set, `episodeCellForItem` gives the reloaded tiles their stacking order and
    // fan-out animation.
    isUpdatingSeasonFold_ = true;
    auto row = collectionView();
    if (row) {
        // Touches are blocked while the tiles fan out.
        row->setUserInteractionEnabled(false);
        row->reloadSections({section});
    }
    adjustSeasonTitle();
    std::weak_ptr<ProgramInfoViewController> weakSelf = sharedAs<ProgramInfoViewController>();
    // After 0.5 seconds (the same length as the spring in `animateExpandingSeasonForCell`), the
    // fold flag clears, touches return, and the tap latch `didTapOnProgram_` is released. If the
    // page was freed meanwhile, nothing runs.
    Tools::delayCallback(
        [weakSelf, completion = std::move(completion)] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            self->isUpdatingSeasonFold_ = false;
            if (auto row = self->collectionView())
                row->setUserInteractionEnabled(true);
            self->adjustSeasonTitle();
            self->didTapOnProgram_ = false;
            // `completion` runs last, after the page accepts taps again.
            if (completion)
                completion();
        },
        0.5, weak_from_this());
}
