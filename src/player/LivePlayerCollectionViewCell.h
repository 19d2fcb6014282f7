#pragma once

#include "Views/EpisodeCommonCollectionViewCell.h"

#include "platform/ui/collection/IndexPath.h"
#include "platform/ui/image/Image.h"

#include <QString>

#include <memory>

namespace platform::ui {
class CollectionView;
class ImageView;
class Label;
}

// A programme of the live player's guide strip: the programme's picture with its title over a
// darkened bottom, its start time in the band below, a glowing frame in the theme's colour when
// it is the programme being watched, and a grey cover while it has not started. The watched bar
// of the base is not used.
//
// The tile is e + (h - e) x 16/9 wide and h high (e: 36 points on a pad, 26 on a phone): the
// 16:9 picture is h - e high, with half the band on either side of it and the time below it.
class LivePlayerCollectionViewCell : public EpisodeCommonCollectionViewCell {
public:
    static const QString kReuseIdentifier; // "LiveCell"
    static void registerPrototype(platform::ui::CollectionView& collectionView);

    LivePlayerCollectionViewCell();
    ~LivePlayerCollectionViewCell() override;

    // The fixed band of a tile: 36 points on a pad, 26 on a phone.
    static double bandSize();
    // The size of a tile in a strip `stripHeight` points high.
    static QSizeF tileSize(double stripHeight);
    static constexpr double kPlainBorderWidth = 1;
    static QColor plainBorderColor() { return QColor(88, 88, 88); }
    static double selectedBorderWidth();

    const platform::ui::IndexPath& indexPath() const { return indexPath_; }
    void setIndexPath(const platform::ui::IndexPath& indexPath) { indexPath_ = indexPath; }

    const std::shared_ptr<platform::ui::ImageView>& episodeImageView() const { return episodeImageView_; }
    const std::shared_ptr<platform::ui::ImageView>& viewForBorder() const { return viewForBorder_; }
    const std::shared_ptr<platform::ui::Label>& episodeTitleLabel() const { return episodeTitleLabel_; }
    const std::shared_ptr<platform::ui::View>& grayLayerView() const { return grayLayerView_; }
    const std::shared_ptr<platform::ui::Label>& temporaryTimeLabel() const { return temporaryTimeLabel_; }

    void setProgramTitle(const QString& title);
    // Lays the tile out, sets the picture, and adds the dark layer (phone) and the gradient once.
    void setProgramImage(const platform::ui::Image& image);
    void setSelectedBorder(bool selected);
    void showTopGrayedLayer(bool show);
    // Each added once per picture view, recognised by its name.
    void addDarkLayerToView();
    void addBottomGradientToView();

    std::shared_ptr<platform::ui::View> getViewForApplyingConstraints() override;
    void layoutSubviews() override;

private:
    platform::ui::IndexPath indexPath_;
    std::shared_ptr<platform::ui::ImageView> episodeImageView_;
    std::shared_ptr<platform::ui::ImageView> viewForBorder_;
    std::shared_ptr<platform::ui::Label> episodeTitleLabel_;
    std::shared_ptr<platform::ui::View> grayLayerView_;
    std::shared_ptr<platform::ui::Label> temporaryTimeLabel_;
};
