// The on-demand player's "Se også" row: up to four recommended programmes that follow the last
// episode; a tile opens that programme's page over the player.

#include "player/PlayerViewController.h"

#include "Views/MyPageEpisodeCollectionViewCell.h"
#include "browse/ProgramInfoViewController.h"
#include "helpers/AnalyticsNames.h"
#include "helpers/CommonTools.h"
#include "helpers/Tools.h"
#include "helpers/ZULGoogleAnalyticsLogger.h"
#include "model/Program.h"
#include "network/ImageFetcher.h"
#include "platform/core/Device.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/view/GradientLayer.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/screen/Storyboard.h"

#include <algorithm>
#include <cmath>

using namespace platform::ui;

namespace {

// Drives the row of recommended programmes. loadRecommendedView makes this controller the row's
// data source and delegates, sizes the row and the pad's gradient, and runs a layout pass; show
// and hide toggle the row and its back button, and show also pauses playback. The collection
// callbacks read recommendedProgramsArray_ within recommendationCount(), fill reusable
// MyPageEpisodeCollectionViewCell tiles with cached or fetched pictures, and on a tap log
// analytics, clean up the player and present the chosen programme's info page.
bool isPad()
{
    return platform::Device::current().isPad();
}

// Below this in either direction the tapped tile's size is no size for a tile.
constexpr double smallestTileSide = 50;

} // namespace

void PlayerViewController::loadRecommendedView()
{
    auto row = outlets_.recommendedCollectionView.lock();
    if (row) {
        // Only a flow layout gets the insets, spacing and size delegate; any other layout is left
        // as it is.
        if (auto flow = std::dynamic_pointer_cast<FlowLayout>(row->collectionViewLayout())) {
            flow->setSectionInset(QMarginsF(0, 0, 0, 0));
            flow->setMinimumLineSpacing(isPad() ? 10 : 5);
            flow->setDelegate(sharedAs<PlayerViewController>());
        }
        row->setDataSource(sharedAs<PlayerViewController>());
        row->setDelegate(sharedAs<PlayerViewController>());
    }
    if (auto width = outlets_.recommendedCollectionWidth.lock())
        width->setConstant(recommendedCellSize_.width() * 2 + 20);
    // An empty list skips the reload.
    if (row && recommendationCount() > 0)
        row->reloadData();
    if (isPad()) {
        if (auto gradient = outlets_.infoBottomGradientConstraint.lock()) {
            auto description = outlets_.descriptionTextView.lock();
            const double height = description ? description->frame().height() : 0;
            // At least 150, else the description's height plus 60: a 120-point description gives
            // 180, to which layoutScene adds 150 for the gradient's height.
            gradient->setConstant(std::max(150.0, height + 60));
        }
    }
    view()->setNeedsLayout();
    view()->layoutIfNeeded();
    // The gradient layer is not laid out by the view, so it is matched to the band's new bounds
    // after the layout pass.
    if (auto gradientView = outlets_.gradientView.lock(); gradientView && padInfoBottomGradient_)
        padInfoBottomGradient_->setFrame(gradientView->bounds());
}

void PlayerViewController::showRecommednedProgramsView()
{
    // Playback pauses before the row appears.
    pause();
    if (auto row = outlets_.recommendedView.lock()) {
        row->setAlpha(1);
        row->setHidden(false);
    }
    // Without a list there is no episode to go back to.
    if (auto back = outlets_.recommendedPreviousEpisodeButton.lock()) {
        back->setHidden(episodeCount() == 0);
        back->setAlpha(1);
    }
}

void PlayerViewController::hideRecommednedProgramsView()
{
    if (auto row = outlets_.recommendedView.lock()) {
        // Both alpha and hidden are set, mirroring the show method, which sets both back.
        row->setAlpha(0);
        row->setHidden(true);
    }
    if (auto back = outlets_.recommendedPreviousEpisodeButton.lock()) {
        back->setHidden(true);
        back->setAlpha(0);
    }
}

AttributedText PlayerViewController::myLabelAttributes(const QString& text)
{
    TextAttributes attributes;
    attributes.color = QColor(Qt::white);
    // Only colour and stroke are set; the font and other attributes keep their defaults.
    attributes.stroke = TextStroke {QColor(Qt::black), -5};
    return AttributedText(text, attributes);
}

// --- The tiles ----------------------------------------------------------------------------------------

int PlayerViewController::numberOfItemsInSection(CollectionView&, int)
{
    return recommendationCount();
}

std::shared_ptr<CollectionViewCell> PlayerViewController::cellForItemAtIndexPath(CollectionView& collectionView,
                                                                                  const IndexPath& indexPath)
{
    auto dequeued = collectionView.dequeueReusableCell(recommendationReuseIdentifier(), indexPath);
    auto cell = std::dynamic_pointer_cast<MyPageEpisodeCollectionViewCell>(dequeued);
    // An index past recommendationCount() gets no programme. With no programme, or a cell of
    // another type, the dequeued cell is returned unconfigured.
    const auto programme = indexPath.item < recommendationCount() ? recommendedProgramsArray_->at(indexPath.item) : nullptr;
    if (!cell || !programme)
        return dequeued;
    const double scale = platform::Device::current().scale();
    // Rasterized at the screen's scale so the cached bitmap stays sharp.
    cell->layer()->setShouldRasterize(true);
    cell->layer()->setRasterizationScale(scale);
    cell->layoutIfNeeded();
    cell->contentView()->layoutIfNeeded();
    cell->setAccessibilityElement(true);

    const QString programId = programme->programId().value_or(QString());
    // The id is stored before any fetch so the completion below can tell whether the tile still
    // shows this programme.
    cell->setProgramId(programId);
    // Cleared first so a reused tile does not keep the previous programme's picture while this one
    // loads.
    cell->setEpisodeImage(Image());
    const QString imageId = programme->imageId().value_or(QString());
    // The fetch asks in pixels, not points: a 200-point tile at scale 2 asks for 400.
    const int width = int(cell->bounds().width() * scale);
    const QImage cached = ImageFetcher::sharedFetcher().getCachedImage(imageId, width);
    // A cached picture is set at once. An empty image id starts no fetch, and the tile stays
    // blank.
    if (!cached.isNull()) {
        cell->setEpisodeImage(Image(cached, scale));
    } else if (!imageId.isEmpty()) {
        std::weak_ptr<MyPageEpisodeCollectionViewCell> weakCell = cell;
        ImageFetcher::sharedFetcher().fetchImageWithId(imageId, width, [weakCell, programId, scale](const QImage& picture) {
            // The picture is posted to the main loop before it touches the view.
            platform::MainLoop::post([weakCell, programId, scale, picture] {
                // A reused tile showing another programme by now keeps its own picture.
                auto tile = weakCell.lock();
                if (tile && tile->programId() == programId)
                    tile->setEpisodeImage(Image(picture, scale));
            });
        });
    }
    cell->setTitleLabel(programme->title().value_or(QString()), QString());
    cell->setAccessibilityLabel(QStringLiteral("Se også"));
    cell->setAccessibilityValue(programme->title().value_or(QString()));
    return cell;
}

QSizeF PlayerViewController::sizeForItemAtIndexPath(CollectionView&, FlowLayout&, const IndexPath&)
{
    // A stored tile size is used only when both sides reach 50 points.
    if (recommendedCellSize_.width() >= smallestTileSide && recommendedCellSize_.height() >= smallestTileSide)
        return recommendedCellSize_;
    // Fallback: a third of the screen width, less a little, at 16:9. A 375-wide screen gives
    // 117.19 by 65.92.
    const double width = Tools::screenSizeOrientationIndependent().width() / 3.2;
    return QSizeF(width, width * 9 / 16);
}

void PlayerViewController::didSelectItemAtIndexPath(CollectionView&, const IndexPath& indexPath)
{
    if (indexPath.item < 0 || indexPath.item >= recommendationCount())
        return;
    const auto chosen = recommendedProgramsArray_->at(indexPath.item);
    if (!chosen)
        return;
    // An empty storyboard name falls back to "Main".
    const QString storyboard = storyboardName().isEmpty() ? QStringLiteral("Main") : storyboardName();
    auto page = std::dynamic_pointer_cast<ProgramInfoViewController>(
        Storyboard::instantiate(storyboard, QStringLiteral("ProgramInfo")));
    if (page)
        page->setProgram(chosen);

    auto& analytics = ZULGoogleAnalyticsLogger::defaultGALogger();
    const QString seriesId = chosen->seriesId().value_or(QString());
    // The label uses the series id, or the programme id when there is none.
    analytics.logEvent(kGACategoryPlayer, kGAActionShowInfoPage,
                       CommonTools::makeLogLabelSeriesId(seriesId.isEmpty() ? chosen->programId().value_or(QString())
                                                                            : seriesId));
    // The second event is logged only when a programme is playing.
    if (program_)
        analytics.logEvent(kGACategoryPlayer, kGAActionChooseAlsoWatch,
                           CommonTools::makeLogLabelFromProgram(*program_, *chosen));
    // Player cleanup runs even when no page was made; only a page that was made is presented,
    // without animation.
    cleanBeforeExitPlayer();
    if (page)
        present(page, false);
}
