#pragma once

#include "Views/EpisodeCommonCollectionViewCell.h"

#include "platform/ui/view/GradientLayer.h"
#include "platform/ui/image/Image.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"

#include <QString>

#include <memory>

// The episode tile of the child's own page and of the player's "Se også" row: the picture, the
// watched bar under it, a title with a lighter subtitle shortened with "..." to fit, a tag for
// new episodes, and a greyed not-available-abroad look for geo-blocked episodes outside Norway.
class MyPageEpisodeCollectionViewCell : public EpisodeCommonCollectionViewCell {
public:
    MyPageEpisodeCollectionViewCell();
    explicit MyPageEpisodeCollectionViewCell(const QRectF& frame);
    ~MyPageEpisodeCollectionViewCell() override;

    const std::shared_ptr<platform::ui::ImageView>& episodeImageView() const { return episodeImageView_; }
    const std::shared_ptr<platform::ui::Label>& episodeTitleLabel() const { return episodeTitleLabel_; }
    const std::shared_ptr<platform::ui::Label>& nyLabel() const { return nyLabel_; }
    const std::shared_ptr<platform::ui::View>& tagView() const { return tagView_; }
    // Made the first time the tile is not available.
    const std::shared_ptr<platform::ui::Label>& geoblockLabel() const { return geoblockLabel_; }

    QString programId() const { return programId_; }
    void setProgramId(const QString& programId) { programId_ = programId; }
    bool isGeoBlocked() const { return isGeoBlocked_; }
    void setIsGeoBlocked(bool blocked) { isGeoBlocked_ = blocked; }

    // The title, followed by the subtitle in a lighter face when there is one; the title is
    // shortened until both fit the tile's width.
    void setTitleLabel(const QString& title, const QString& subtitle);
    void setEpisodeImage(const platform::ui::Image& image);
    // The available or not-available look, from isGeoBlocked and the geo-IP flag.
    void checkGeoblock();
    void showNewTag();

    void layoutSubviews() override;

private:
    std::shared_ptr<platform::ui::ImageView> episodeImageView_;
    std::shared_ptr<platform::ui::Label> episodeTitleLabel_;
    std::shared_ptr<platform::ui::Label> nyLabel_;
    std::shared_ptr<platform::ui::View> tagView_;
    std::shared_ptr<platform::ui::Label> geoblockLabel_;
    std::shared_ptr<platform::ui::GradientLayer> geoblockVeil_;
    QString programId_;
    bool isGeoBlocked_ = false;
};
