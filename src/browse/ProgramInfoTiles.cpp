// The programme page's episode tiles.

#include "browse/ProgramInfoViewController.h"

#include "model/Program.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "Views/CustomButton.h"

using namespace platform::ui;

void ProgramInfoViewController::registerEpisodeCell(CollectionView&) { }

std::shared_ptr<CollectionViewCell> ProgramInfoViewController::episodeCellForItem(CollectionView& row,
                                                                                const IndexPath& indexPath)
{
    auto cell = row.dequeueReusableCell(QStringLiteral("EpisodeCell"), indexPath);
    if (programAtIndexPath(indexPath) && indexPath.section == 0 && isFilmPage())
        currentProgramIndexPath_ = indexPath;
    return cell;
}

void ProgramInfoViewController::setTileSelected(const IndexPath&, bool) { }
void ProgramInfoViewController::showTileProgress(const IndexPath&, bool) { }
std::shared_ptr<Program> ProgramInfoViewController::tileProgram(const IndexPath&) const { return nullptr; }
void ProgramInfoViewController::adjustSeasonTitle() { }
void ProgramInfoViewController::animateExpandingSeasonForCell(const std::shared_ptr<InfoPageEpisodeCollectionViewCell>&) { }

std::shared_ptr<ImageView> ProgramInfoViewController::getImageToAnimate(const std::shared_ptr<InfoPageEpisodeCollectionViewCell>&)
{
    return std::make_shared<ImageView>();
}

std::shared_ptr<ImageView> ProgramInfoViewController::getCellImageView(const IndexPath& indexPath)
{
    auto copy = std::make_shared<ImageView>();
    if (auto row = collectionView(); row && row->cellForItemAtIndexPath(indexPath)) {
        auto cell = row->cellForItemAtIndexPath(indexPath);
        copy->setFrame(row->convertRectToView(cell->frame(), view().get()));
    }
    return copy;
}

void ProgramInfoViewController::returnedToPage()
{
    if (auto exit = exitButton()) {
        exit->setAccessibilityLabel(QStringLiteral("Lukk"));
        exit->setAccessibilityValue(titleLabel() ? titleLabel()->text() : QString());
    }
}
