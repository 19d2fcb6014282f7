#pragma once

#include "platform/ui/collection/CollectionViewCell.h"

#include <memory>

namespace platform::ui {
class Button;
class ImageView;
}

// Told when the add tile's plus button is tapped.
class AddProfileSelectUserCollectionViewCellDelegate {
public:
    virtual ~AddProfileSelectUserCollectionViewCellDelegate() = default;
    virtual void tappedOnAddProfile() = 0;
};

// The last tile of the profile picker's row: a plus picture with a button over it that starts a
// new profile. Scene layout: the plus sits where the profile photos' centres are (the middle of
// the tile), the button covers it with some room around.
class AddProfileSelectUserCollectionViewCell : public platform::ui::CollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "addUserCell";
    // The bundle picture of the plus.
    static constexpr const char* plusImageName = "AddProfilePlus";

    AddProfileSelectUserCollectionViewCell();

    const std::shared_ptr<platform::ui::ImageView>& plusImageView() const { return plusImageView_; }
    const std::shared_ptr<platform::ui::Button>& plusButton() const { return plusButton_; }

    std::shared_ptr<AddProfileSelectUserCollectionViewCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AddProfileSelectUserCollectionViewCellDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }

    // Action of the plus button.
    void plusButtonTapped();

    void layoutSubviews() override;

private:
    std::shared_ptr<platform::ui::ImageView> plusImageView_;
    std::shared_ptr<platform::ui::Button> plusButton_;
    std::weak_ptr<AddProfileSelectUserCollectionViewCellDelegate> delegate_;
};
