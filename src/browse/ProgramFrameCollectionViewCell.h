#pragma once

#include "Views/TouchFeedbackCollectionViewCell.h"
#include "platform/ui/image/Image.h"
#include "platform/ui/collection/IndexPath.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class BackgroundView;
class LivePlayerView;
class Program;

namespace platform::ui {
class CollectionView;
class ImageView;
class Label;
class LayoutConstraint;
class View;
}

// One tile of the main screen's quilt. One class serves four prototypes, picked by reuse id: a
// small tile, a large tile (with the plug box that grows out of its corner), the live tile (the
// muted live preview and the programme on air) and the birthday tile (the child's photo and a
// greeting). The main screen fills it, asks it to slide in, to animate its picture now and then,
// and reads back the picture it shows.
class ProgramFrameCollectionViewCell : public TouchFeedbackCollectionViewCell {
public:
    enum class Prototype { Small, Big, Live, Birthday, AddProfile };

    static const QString kProgramCellSmall;
    static const QString kProgramCellBig;
    static const QString kProgramCellLive;
    static const QString kProgramCellBirthday;
    static const QString kProgramCellAddProfile;

    // Registers the five prototypes of the quilt on the collection view.
    static void registerPrototypes(platform::ui::CollectionView& collectionView);

    explicit ProgramFrameCollectionViewCell(Prototype prototype = Prototype::Small);
    ~ProgramFrameCollectionViewCell() override;

    Prototype prototype() const { return prototype_; }

    // ---- State ----
    const std::shared_ptr<Program>& program() const { return program_; }
    void setProgram(std::shared_ptr<Program> program) { program_ = std::move(program); }
    const platform::ui::IndexPath& indexPath() const { return indexPath_; }
    void setIndexPath(const platform::ui::IndexPath& indexPath) { indexPath_ = indexPath; }
    // 1 small, 2 large.
    std::int32_t programSize() const { return programSize_; }
    void setProgramSize(std::int32_t size) { programSize_ = size; }
    // Live, birthday and add-profile tiles never show the plug box.
    bool isSpecialCell() const { return isSpecialCell_; }
    void setIsSpecialCell(bool special) { isSpecialCell_ = special; }
    bool shouldAnimatePlugView() const { return shouldAnimatePlugView_; }
    void setShouldAnimatePlugView(bool animate) { shouldAnimatePlugView_ = animate; }
    // Whether the picture shown is the series image (else the programme's own or the plug's).
    bool isSeriesImageShowing() const { return isSeriesImageShowing_; }
    // Without a picture id the tile names the series image or the programme's by the flag alone.
    void setIsSeriesImageShowing(bool showing)
    {
        isSeriesImageShowing_ = showing;
        shownImageId_.clear();
    }
    // The picture the set-up chose: its id, and whether it is the series image.
    void setShownImage(const QString& imageId, bool isSeriesImage)
    {
        isSeriesImageShowing_ = isSeriesImage;
        shownImageId_ = imageId;
    }
    std::int32_t plugWidth() const { return plugWidth_; }

    // ---- Views ----
    const std::shared_ptr<platform::ui::ImageView>& programImageView() const { return programImageView_; }
    const std::shared_ptr<platform::ui::ImageView>& animationImageView() const { return animationImageView_; }
    const std::shared_ptr<platform::ui::ImageView>& zoomAnimationImageView() const { return zoomAnimationImageView_; }
    const std::shared_ptr<platform::ui::LayoutConstraint>& zoomAnimationImageViewWidthConstraint() const
    {
        return zoomWidthConstraint_;
    }
    const std::shared_ptr<platform::ui::LayoutConstraint>& zoomAnimationImageViewHeightConstraint() const
    {
        return zoomHeightConstraint_;
    }
    const std::shared_ptr<BackgroundView>& plugView() const { return plugView_; }
    const std::shared_ptr<platform::ui::Label>& plugTitleLabel() const { return plugTitleLabel_; }
    const std::shared_ptr<platform::ui::Label>& plugSubtextLabel() const { return plugSubtextLabel_; }
    const std::shared_ptr<platform::ui::LayoutConstraint>& plugViewWidthConstraint() const { return plugWidthConstraint_; }
    const std::shared_ptr<platform::ui::LayoutConstraint>& titleLabelTopConstraint() const { return titleTopConstraint_; }
    // The live tile's views; null on the other prototypes.
    const std::shared_ptr<platform::ui::View>& liveView() const { return liveView_; }
    const std::shared_ptr<LivePlayerView>& livePlayerView() const { return livePlayerView_; }
    const std::shared_ptr<BackgroundView>& noBroadcastView() const { return noBroadcastView_; }
    const std::shared_ptr<platform::ui::ImageView>& liveNowImageView() const { return liveNowImageView_; }
    const std::shared_ptr<platform::ui::Label>& liveOnTVLabel() const { return liveOnTVLabel_; }
    const std::shared_ptr<platform::ui::Label>& liveProgramTitleLabel() const { return liveProgramTitleLabel_; }
    const std::shared_ptr<platform::ui::LayoutConstraint>& liveNowImageViewWidthConstraint() const
    {
        return liveNowWidthConstraint_;
    }
    const std::shared_ptr<platform::ui::LayoutConstraint>& liveOnTVLeadingConstraint() const
    {
        return liveOnTVLeadingConstraint_;
    }
    const std::shared_ptr<platform::ui::LayoutConstraint>& liveTitleBottomSpaceConstraint() const
    {
        return liveTitleBottomConstraint_;
    }
    // The birthday tile's views; null on the other prototypes.
    const std::shared_ptr<platform::ui::View>& birthdayView() const { return birthdayView_; }
    const std::shared_ptr<platform::ui::ImageView>& birthdayProfileImageView() const { return birthdayProfileImageView_; }
    const std::shared_ptr<platform::ui::ImageView>& birthdayPresentImageView() const { return birthdayPresentImageView_; }
    const std::shared_ptr<platform::ui::Label>& birthdayGreetingLabel() const { return birthdayGreetingLabel_; }
    const std::shared_ptr<platform::ui::LayoutConstraint>& birthdayGreetingTopSpaceConstraint() const
    {
        return birthdayGreetingTopConstraint_;
    }

    // ---- Operations ----
    // Shows the picture; a null image empties the tile.
    void setImage(const platform::ui::Image& image);
    platform::ui::Image getCurrentImage() const;
    // The id of the picture shown: the one the set-up or the last slide chose; without one, the
    // series image while it shows, else the programme's image.
    QString getCurrentImageName() const;
    // Lays out and shows or hides the plug box.
    void updatePlugView();
    // The entrance slide of the tile at that row.
    void animateCell(unsigned row);
    // One promotion slide (plugs) or one zoom (other tiles).
    void animateImage();
    // Fills the live variant: whether a programme is scheduled, whether the channel is on air.
    void updateLiveViewWithProgram(bool hasProgram, bool isLive);
    // The dark gradient at the bottom of `view`, added once.
    void addBottomGradientToView(const std::shared_ptr<platform::ui::View>& view);
    // Fills the birthday variant from the current profile.
    void updateBirthdayView();
    // "profileEditedNotification": the birthday greeting follows the edit.
    void profileImageChanged();

    void prepareForReuse() override;
    void layoutSubviews() override;
    void applyLayoutAttributes(const platform::ui::CollectionViewLayoutAttributes& attributes) override;

    // Width of the plug box for texts measuring `titleWidth` and `subtextWidth` on a tile
    // `tileWidth` wide, before the layout bounds it.
    static std::int32_t plugWidthFor(double titleWidth, double subtextWidth, double tileWidth);

private:
    void buildImageViews();
    void buildPlugView();
    void buildLiveView();
    void buildBirthdayView();
    void layoutImageViews(const QRectF& bounds);
    void layoutPlugView(const QRectF& bounds);
    void layoutLiveView(const QRectF& bounds);
    void layoutBirthdayView(const QRectF& bounds);
    void slideToImage(const platform::ui::Image& image);
    void zoomImage();

    Prototype prototype_;
    std::shared_ptr<Program> program_;
    platform::ui::IndexPath indexPath_;
    std::int32_t programSize_ = 1;
    bool isSpecialCell_ = false;
    bool shouldAnimatePlugView_ = false;
    bool isSeriesImageShowing_ = true;
    QString shownImageId_;
    std::int32_t plugWidth_ = 0;
    // The picture a promotion slide waits for; a delivery for anything else is dropped.
    QString awaitedSlideImageId_;
    // A promotion slide is moving the picture views; the layout leaves their frames alone.
    bool imageSlideRunning_ = false;
    // The z-position the entrance gave the tile (its row), kept when the quilt places it again.
    std::optional<double> entranceZPosition_;

    std::shared_ptr<platform::ui::ImageView> programImageView_;
    std::shared_ptr<platform::ui::ImageView> animationImageView_;
    std::shared_ptr<platform::ui::ImageView> zoomAnimationImageView_;
    std::shared_ptr<platform::ui::LayoutConstraint> zoomWidthConstraint_;
    std::shared_ptr<platform::ui::LayoutConstraint> zoomHeightConstraint_;
    std::shared_ptr<BackgroundView> plugView_;
    std::shared_ptr<platform::ui::Label> plugTitleLabel_;
    std::shared_ptr<platform::ui::Label> plugSubtextLabel_;
    std::shared_ptr<platform::ui::LayoutConstraint> plugWidthConstraint_;
    std::shared_ptr<platform::ui::LayoutConstraint> titleTopConstraint_;

    std::shared_ptr<platform::ui::View> liveView_;
    std::shared_ptr<LivePlayerView> livePlayerView_;
    std::shared_ptr<BackgroundView> noBroadcastView_;
    std::shared_ptr<platform::ui::ImageView> liveNowImageView_;
    std::shared_ptr<platform::ui::Label> liveOnTVLabel_;
    std::shared_ptr<platform::ui::Label> liveProgramTitleLabel_;
    std::shared_ptr<platform::ui::LayoutConstraint> liveNowWidthConstraint_;
    std::shared_ptr<platform::ui::LayoutConstraint> liveOnTVLeadingConstraint_;
    std::shared_ptr<platform::ui::LayoutConstraint> liveTitleBottomConstraint_;

    std::shared_ptr<platform::ui::View> birthdayView_;
    std::shared_ptr<BackgroundView> birthdayBackgroundView_;
    std::shared_ptr<platform::ui::ImageView> birthdayProfileImageView_;
    std::shared_ptr<platform::ui::ImageView> birthdayPresentImageView_;
    std::shared_ptr<platform::ui::Label> birthdayGreetingLabel_;
    std::shared_ptr<platform::ui::LayoutConstraint> birthdayGreetingTopConstraint_;
};
