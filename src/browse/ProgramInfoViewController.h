#pragma once

#include "Views/CommonViewController.h"
#include "Views/EpisodeCollectionViewCellDelegate.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/collection/FlowLayout.h"
#include "platform/ui/image/Image.h"
#include "platform/ui/collection/IndexPath.h"

#include <QFont>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class CustomButton;
class InfoPageEpisodeCollectionViewCell;
class JSONHelper;
class Program;
class Series;
class ViewInfoPageTransition;
class ViewPlayerTransition;
class WatchedEpisode;

namespace platform {
struct Notification;
}
namespace platform::ui {
class Button;
class ImageView;
class Label;
class LayoutConstraint;
}

// One element of the page's seasons: a season of the series ("id" and "name" as the catalogue
// sends them), or, on a film page, the page's programme itself as its only element.
struct ProgramInfoSeason {
    QJsonObject dictionary;
    std::shared_ptr<Program> film;

    bool isFilm() const { return bool(film); }
    QString name() const { return dictionary.value(QStringLiteral("name")).toString(); }
    bool operator==(const ProgramInfoSeason& other) const
    {
        return dictionary == other.dictionary && film == other.film;
    }
};

// The programme page, scene "ProgramInfo": the title over a full-screen picture of the programme,
// a play button, and a horizontally scrolling row of episode tiles grouped by season (seasons and
// their episodes newest first, long seasons folded into one stacked tile until opened), followed
// by a "Se også" row of recommended programmes. It loads the programme once, at its first
// appearance; a series page (no programme id) first looks for the series' first available
// episode. The child's newest watched episode of the series is opened instead of the tapped one
// (unless a plug was tapped), and when it is fully watched the next episode's tile is current.
//
// A tap on an episode or the play button opens the on-demand player with the page's episodes in
// order; a tap on a "Se også" tile opens another page over this one. While the player is up the
// page follows its moves from episode to episode so that its closing flies back onto the right
// tile. Main thread only.
class ProgramInfoViewController : public CommonViewController,
                                  public platform::ui::CollectionViewDataSource,
                                  public platform::ui::FlowLayoutDelegate,
                                  public EpisodeCollectionViewCellDelegate {
public:
    using ProgramList = QList<std::shared_ptr<Program>>;
    using SeasonEpisodes = QList<std::pair<QJsonObject, ProgramList>>;

    ProgramInfoViewController();
    ~ProgramInfoViewController() override;

    // --- What the presenter sets --------------------------------------------------------------
    // A non-empty programId opens that programme (or episode); none with a seriesId the series.
    std::shared_ptr<Program> program() const { return program_; }
    void setProgram(std::shared_ptr<Program> program) { program_ = std::move(program); }
    // The image id of the tile picture that flies into the page.
    void transitionImageName(const QString& imageName) { imageName_ = imageName; }
    QString imageName() const { return imageName_; }
    // The transition's picture becomes the background at once; a null image is ignored.
    void setMainImage(const platform::ui::Image& image);
    // The cached picture of the episode last handed to the player, at the tile width; null when
    // nothing was played or the picture is not cached.
    QImage getSelectedProgramImage() const;

    // --- Data ---------------------------------------------------------------------------------
    // All episodes, season after season in display order; built once, empty for a film.
    ProgramList getAllEpisodesInOrder();
    std::optional<ProgramList> getSeasonEpisodes(const ProgramInfoSeason& season) const;
    // The first tile (in display order) showing a programme with the same programId.
    std::optional<platform::ui::IndexPath> getIndexPathByProgram(const std::shared_ptr<Program>& program) const;
    bool isEpisodeAvailable(const WatchedEpisode& episode) const;
    static bool isSeriesEpisodesDataBased(const Series& series);
    template <typename T>
    static QList<T> reversedArray(const QList<T>& list)
    {
        return QList<T>(list.crbegin(), list.crend());
    }

    // --- Loading steps --------------------------------------------------------------------------
    void loadAllEpisodes(const std::shared_ptr<Series>& series);
    void fetchBySeriesId();
    void showPlayButton();
    void handleProgramDataRecieved();
    void loadProgramImage();

    // --- State --------------------------------------------------------------------------------
    // None until the first programme has been handled.
    const std::optional<QList<ProgramInfoSeason>>& seasonsArray() const { return seasonsArray_; }
    const SeasonEpisodes& programsPerSeasonDict() const { return programsPerSeasonDict_; }
    const ProgramList& recommendedProgramsArray() const { return recommendedProgramsArray_; }
    int recommendedSectionIndex() const { return recommendedSectionIndex_; }
    const std::optional<platform::ui::IndexPath>& currentProgramIndexPath() const { return currentProgramIndexPath_; }
    const std::shared_ptr<Program>& selectedProgram() const { return selectedProgram_; }
    const QList<int>& expandedSeasonsArray() const { return expandedSeasonsArray_; }
    bool didLoadProgramImage() const { return didLoadProgramImage_; }
    bool didLogPlayMain() const { return didLogPlayMain_; }
    bool didTapOnProgram() const { return didTapOnProgram_; }
    bool isUpdatingSeasonFold() const { return isUpdatingSeasonFold_; }
    const std::shared_ptr<ViewPlayerTransition>& playerTransition() const { return playerTransition_; }
    const std::shared_ptr<ViewInfoPageTransition>& infoPageTransition() const { return infoPageTransition_; }
    // Presented by the player or by another programme page.
    bool isNested() const;

    // --- Outlets ------------------------------------------------------------------------------
    std::shared_ptr<platform::ui::CollectionView> collectionView() const { return collectionView_.lock(); }
    std::shared_ptr<CustomButton> playButton() const { return playButton_.lock(); }
    std::shared_ptr<platform::ui::ImageView> backgroundImageView() const { return backgroundImageView_.lock(); }
    std::shared_ptr<platform::ui::ImageView> gradientImageView() const { return gradientImageView_.lock(); }
    std::shared_ptr<platform::ui::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::ui::Label> seasonStickyTitleLabel() const { return seasonStickyTitleLabel_.lock(); }
    std::shared_ptr<platform::ui::View> stickySeMoreView() const { return stickySeMoreView_.lock(); }
    std::shared_ptr<platform::ui::Label> stickySeMoreLabel() const { return stickySeMoreLabel_.lock(); }
    std::shared_ptr<platform::ui::Label> notAvailableLabel() const { return notAvailableLabel_.lock(); }
    std::shared_ptr<platform::ui::Button> exitButton() const { return exitButton_.lock(); }
    std::shared_ptr<platform::ui::Button> backButton() const { return backButton_.lock(); }
    const std::shared_ptr<platform::ui::LayoutConstraint>& titleLabelTopConstraint() const { return titleLabelTopConstraint_; }
    const std::shared_ptr<platform::ui::LayoutConstraint>& playButtonTopConstraint() const { return playButtonTopConstraint_; }
    const std::shared_ptr<platform::ui::LayoutConstraint>& stickySeeMoreViewWidthConstraint() const
    {
        return stickySeeMoreViewWidthConstraint_;
    }

    // --- Screen: seasons, folding, titles, messages ---------------------------------------------
    bool shouldFoldSeason(int section);
    bool isSeasonExpanded(int section) const { return expandedSeasonsArray_.contains(section); }
    void markSeasonExpanded(int section) { expandedSeasonsArray_.append(section); }
    // Opens a folded season with the fan-out; the row takes no touches for the 0.5 s it runs.
    void expandedSeason(int section, std::function<void()> completion);
    void animateExpandingSeasonForCell(const std::shared_ptr<InfoPageEpisodeCollectionViewCell>& cell);
    void adjustSeasonTitle();
    void updateTitle(bool takeProgramTitle);
    int titleNumberOfLines() const;
    // The message that replaces the row, or the row back; a null programme: nothing available.
    void handleNotAvailableCase(const std::shared_ptr<Program>& program);
    static QSizeF getCellSize();
    static QFont getSeasonTitleFont();

    // --- Taps, playing and nested pages ---------------------------------------------------------
    void tappedOnEpisodeAtIndexPath(const platform::ui::IndexPath& indexPath) override;
    void playButtonTapped();
    void backButtonTapped();
    void exitButtonTapped();
    void playProgram(const std::shared_ptr<Program>& program,
                     const std::shared_ptr<platform::ui::ImageView>& imageToAnimate);
    // Copies of a tile's episode picture over the tile, in the page's view.
    std::shared_ptr<platform::ui::ImageView> getImageToAnimate(
        const std::shared_ptr<InfoPageEpisodeCollectionViewCell>& cell);
    std::shared_ptr<platform::ui::ImageView> getCellImageView(const platform::ui::IndexPath& indexPath);
    void playerSwitchEpisodeNotification(const platform::Notification& notification);
    void setTransitionForIndexPath(const platform::ui::IndexPath& indexPath);
    void backToOcean(const platform::Notification& notification);
    static QString notificationBackToOcean() { return QStringLiteral("notificationBackToOcean"); }

    // --- Collection view -----------------------------------------------------------------------
    int numberOfSectionsInCollectionView(platform::ui::CollectionView& collectionView) override;
    int numberOfItemsInSection(platform::ui::CollectionView& collectionView, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(
        platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
    std::shared_ptr<platform::ui::CollectionReusableView> viewForSupplementaryElementOfKind(
        platform::ui::CollectionView& collectionView, const QString& kind,
        const platform::ui::IndexPath& indexPath) override;
    QSizeF sizeForItemAtIndexPath(platform::ui::CollectionView& collectionView, platform::ui::FlowLayout& layout,
                                  const platform::ui::IndexPath& indexPath) override;
    QSizeF referenceSizeForHeaderInSection(platform::ui::CollectionView& collectionView,
                                           platform::ui::FlowLayout& layout, int section) override;
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

    // --- Life cycle ------------------------------------------------------------------------------
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // The section header's separator line.
    static constexpr int separatorTag = 100;
    // The label of the "Se også" label tile.
    static constexpr int seeMoreLabelTag = 10;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void buildScene();
    void registerRowViews(platform::ui::CollectionView& row);
    // The episode tiles (their prototype, filling, pictures, borders and progress).
    void registerEpisodeCell(platform::ui::CollectionView& row);
    std::shared_ptr<platform::ui::CollectionViewCell> episodeCellForItem(platform::ui::CollectionView& row,
                                                                          const platform::ui::IndexPath& indexPath);
    void setTileSelected(const platform::ui::IndexPath& indexPath, bool selected);
    // The tile on screen shows the profile's watched progress of its programme again.
    void showTileProgress(const platform::ui::IndexPath& indexPath, bool animated);
    // The programme the tile on screen at the path shows; null when no tile is on screen there.
    std::shared_ptr<Program> tileProgram(const platform::ui::IndexPath& indexPath) const;
    std::shared_ptr<InfoPageEpisodeCollectionViewCell> episodeCell(const platform::ui::IndexPath& indexPath) const;
    void loadCellImage(const std::shared_ptr<InfoPageEpisodeCollectionViewCell>& cell,
                       const platform::ui::IndexPath& indexPath);
    void layoutScene();
    void fetchProgram(const QString& programId, const std::shared_ptr<Series>& series);
    void programFetched(const std::shared_ptr<Program>& fetched, const std::shared_ptr<Series>& series);
    void loadFailed();
    // Steps of handleProgramDataRecieved.
    void buildSeasons(std::shared_ptr<Program>& current);
    void buildRecommendations();
    void moveCurrentTileToNextIfWatched();
    void announceFilm();
    void announceEpisode(const std::shared_ptr<Program>& current);
    void revealRow();
    // The programme a season or film tile shows; null outside the data.
    std::shared_ptr<Program> programAtIndexPath(const platform::ui::IndexPath& indexPath) const;
    bool isFilmPage() const;
    bool isFoldedStack(int section);
    void openRecommendation(const platform::ui::IndexPath& indexPath);
    void playTile(const platform::ui::IndexPath& indexPath);
    bool isInPageData(const platform::ui::IndexPath& indexPath);
    void returnedToPage();
    void observeBackToOcean();

    std::shared_ptr<Program> program_;
    QString imageName_;
    std::shared_ptr<JSONHelper> jsonHelper_;

    std::optional<QList<ProgramInfoSeason>> seasonsArray_;
    SeasonEpisodes programsPerSeasonDict_;
    ProgramList allEpisodesInOrder_;
    ProgramList recommendedProgramsArray_;
    int recommendedSectionIndex_ = -1;
    std::optional<platform::ui::IndexPath> currentProgramIndexPath_;
    std::shared_ptr<Program> selectedProgram_;
    QList<int> expandedSeasonsArray_;
    bool didLoadProgramImage_ = false;
    bool didLogPlayMain_ = false;
    bool didTapOnProgram_ = false;
    bool isUpdatingSeasonFold_ = false;
    bool didLoadOnce_ = false;
    bool observesPlayerSwitch_ = false;
    std::shared_ptr<ViewPlayerTransition> playerTransition_;
    std::shared_ptr<ViewInfoPageTransition> infoPageTransition_;
    // The player this page presented last: only its switches are followed.
    std::weak_ptr<platform::ui::Screen> presentedPlayer_;

    std::weak_ptr<platform::ui::CollectionView> collectionView_;
    std::weak_ptr<CustomButton> playButton_;
    std::weak_ptr<platform::ui::ImageView> backgroundImageView_;
    std::weak_ptr<platform::ui::ImageView> gradientImageView_;
    std::weak_ptr<platform::ui::Label> titleLabel_;
    std::weak_ptr<platform::ui::Label> seasonStickyTitleLabel_;
    std::weak_ptr<platform::ui::View> stickySeMoreView_;
    std::weak_ptr<platform::ui::Label> stickySeMoreLabel_;
    std::weak_ptr<platform::ui::Label> notAvailableLabel_;
    std::weak_ptr<platform::ui::Button> exitButton_;
    std::weak_ptr<platform::ui::Button> backButton_;
    std::shared_ptr<platform::ui::LayoutConstraint> titleLabelTopConstraint_;
    std::shared_ptr<platform::ui::LayoutConstraint> playButtonTopConstraint_;
    std::shared_ptr<platform::ui::LayoutConstraint> stickySeeMoreViewWidthConstraint_;
};
