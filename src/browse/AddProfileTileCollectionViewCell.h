#pragma once

#include "browse/ProgramFrameCollectionViewCell.h"

// The large tile that invites the built-in default user to make a profile: a picture and a line
// of text on the theme colour. It shows no programme picture and no plug box.
class AddProfileTileCollectionViewCell : public ProgramFrameCollectionViewCell {
public:
    // The view tag of the tile's text.
    static constexpr int kTextLabelTag = 10;

    AddProfileTileCollectionViewCell();

    const std::shared_ptr<platform::ui::ImageView>& registerProfileImageView() const { return registerProfileImageView_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<BackgroundView> backgroundView_;
    std::shared_ptr<platform::ui::ImageView> registerProfileImageView_;
    std::shared_ptr<platform::ui::Label> textLabel_;
};
