#pragma once

#include "Views/EpisodeCommonCollectionViewCell.h"

#include "platform/ui/image/Image.h"
#include "platform/ui/collection/IndexPath.h"

#include <QString>

#include <memory>

class Program;

namespace platform::ui {
class CollectionView;
class ImageView;
class Label;
class TapGestureRecognizer;
}

// The programme page's tile (episodes, the film and the recommended programmes): the season's
// title above the picture, the picture with its watched bar inside the frame, an optional title
// over the picture's darkened bottom, the episode number below it, a glowing frame around the
// current episode, and the stacked cards of a folded season peeking out behind the picture. A
// tap anywhere on the tile goes to the delegate with the tile's index path.
//
// Geometry follows the page's tile size: the picture is as wide as the tile less the side
// margins, with the season title's band above it and the number's band below.
class InfoPageEpisodeCollectionViewCell : public EpisodeCommonCollectionViewCell {
public:
    static const QString kReuseIdentifier;  // "EpisodeCell"
    static void registerPrototype(platform::ui::CollectionView& collectionView);

    InfoPageEpisodeCollectionViewCell();
    explicit InfoPageEpisodeCollectionViewCell(const QRectF& frame);
    ~InfoPageEpisodeCollectionViewCell() override;

    // ---- State, set by the programme page ----
    const std::shared_ptr<Program>& program() const { return program_; }
    void setProgram(std::shared_ptr<Program> program) { program_ = std::move(program); }
    const platform::ui::IndexPath& indexPath() const { return indexPath_; }
    void setIndexPath(const platform::ui::IndexPath& indexPath) { indexPath_ = indexPath; }

    // ---- Views ----
    const std::shared_ptr<platform::ui::ImageView>& episodeImageView() const { return episodeImageView_; }
    const std::shared_ptr<platform::ui::ImageView>& viewForBorder() const { return viewForBorder_; }
    const std::shared_ptr<platform::ui::Label>& episodeTitleLabel() const { return episodeTitleLabel_; }
    const std::shared_ptr<platform::ui::Label>& episodeNumberLabel() const { return episodeNumberLabel_; }
    const std::shared_ptr<platform::ui::ImageView>& seasonFoldImageView() const { return seasonFoldImageView_; }
    const std::shared_ptr<platform::ui::Label>& seasonTitleLabel() const { return seasonTitleLabel_; }
    // Insets of the watched bar from the picture's bottom, left and right edges (the leading one
    // negative, as the bar's leading edge lies that far right of the picture's).
    const std::shared_ptr<platform::ui::LayoutConstraint>& progressViewBottomConstraint() const
    {
        return progressViewBottomConstraint_;
    }
    const std::shared_ptr<platform::ui::LayoutConstraint>& progressViewLeadingConstraint() const
    {
        return progressViewLeadingConstraint_;
    }
    const std::shared_ptr<platform::ui::LayoutConstraint>& progressViewTrainlingConstraint() const
    {
        return progressViewTrainlingConstraint_;
    }
    const std::shared_ptr<platform::ui::TapGestureRecognizer>& tapRecognizer() const { return tapRecognizer_; }

    // ---- Operations ----
    // A picture makes the image view fully opaque first; a null one only empties it.
    void setEpisodeImage(const platform::ui::Image& image);
    std::shared_ptr<platform::ui::ImageView> getEpisodeImageView() const { return episodeImageView_; }
    // Selected: a 6-point (pad) or 3-point (phone) frame in the theme's secondary colour and the
    // glow around it in the same colour. Otherwise a 1-point grey frame and no glow. The watched
    // bar moves inside the frame either way.
    void setSelectedBorder(bool selected);
    // The text before the first ":" (all of it without one); a null or empty text empties it.
    void setEpisodeNumber(const QString& number);
    // A title darkens the picture (a veil on a phone, the bottom gradient on both); an empty one
    // takes the darkening away.
    void setEpisodeTitle(const QString& title);
    // The tap recognizer's action: tells the delegate, when there is one, the tile's index path.
    void tappedOnEpisode();

    std::shared_ptr<platform::ui::View> getViewForApplyingConstraints() override;
    void prepareForReuse() override;
    void layoutSubviews() override;

    // The picture's rectangle in the content view for a tile of this size.
    static QRectF pictureFrame(const QSizeF& tileSize);

    // Border widths and the unselected frame's grey.
    static double selectedBorderWidth();
    static constexpr double kPlainBorderWidth = 1;
    static QColor plainBorderColor() { return QColor(88, 88, 88); }

protected:
    QRectF progressContainerFrame(double height) const override;

private:
    std::shared_ptr<Program> program_;
    platform::ui::IndexPath indexPath_;
    std::shared_ptr<platform::ui::ImageView> episodeImageView_;
    std::shared_ptr<platform::ui::ImageView> viewForBorder_;
    std::shared_ptr<platform::ui::Label> episodeTitleLabel_;
    std::shared_ptr<platform::ui::Label> episodeNumberLabel_;
    std::shared_ptr<platform::ui::ImageView> seasonFoldImageView_;
    std::shared_ptr<platform::ui::Label> seasonTitleLabel_;
    std::shared_ptr<platform::ui::LayoutConstraint> progressViewBottomConstraint_;
    std::shared_ptr<platform::ui::LayoutConstraint> progressViewLeadingConstraint_;
    std::shared_ptr<platform::ui::LayoutConstraint> progressViewTrainlingConstraint_;
    std::shared_ptr<platform::ui::TapGestureRecognizer> tapRecognizer_;
};
