#pragma once

#include "platform/ui/collection/CollectionViewCell.h"
#include "platform/ui/collection/IndexPath.h"

#include <memory>

namespace platform::ui {
class GestureRecognizer;
class ImageView;
class Label;
}

// Told when the photo of a profile tile is tapped.
class ProfileSelectorCollectionViewCellDelegate {
public:
    virtual ~ProfileSelectorCollectionViewCellDelegate() = default;
    virtual void tappedOnProfileAtIndexPath(const platform::ui::IndexPath& indexPath) = 0;
};

// The profile picker's tile of one child: the round photo in its container and the name below.
// Only a tap on the photo counts; the name and the empty parts of the tile take none.
//
// Scene layout: the photo (a square, made round by the picker) is centred in the tile; the name
// label, one line that shrinks its font to fit, sits just below it across the tile.
class ProfileSelectorCollectionViewCell : public platform::ui::CollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "ProfileSelectorCell";

    ProfileSelectorCollectionViewCell();

    const std::shared_ptr<platform::ui::View>& profileContainerView() const { return profileContainerView_; }
    const std::shared_ptr<platform::ui::ImageView>& profileImageView() const { return profileImageView_; }
    const std::shared_ptr<platform::ui::Label>& profileNameLabel() const { return profileNameLabel_; }

    std::shared_ptr<ProfileSelectorCollectionViewCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ProfileSelectorCollectionViewCellDelegate> delegate) { delegate_ = std::move(delegate); }

    platform::ui::IndexPath indexPath() const { return indexPath_; }
    void setIndexPath(const platform::ui::IndexPath& indexPath) { indexPath_ = indexPath; }

    // Reports a tap that landed on the photo to the delegate.
    void tappedOnProfile(platform::ui::GestureRecognizer& recognizer);

    // The photo's side and the name's font size for the current device.
    static double photoSize();
    static double nameFontSize();

    void layoutSubviews() override;

private:
    std::shared_ptr<platform::ui::View> profileContainerView_;
    std::shared_ptr<platform::ui::ImageView> profileImageView_;
    std::shared_ptr<platform::ui::Label> profileNameLabel_;
    std::weak_ptr<ProfileSelectorCollectionViewCellDelegate> delegate_;
    platform::ui::IndexPath indexPath_;
};
