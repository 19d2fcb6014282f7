#pragma once

#include "Views/BackgroundView.h"
#include "Views/EpisodeCollectionViewCellDelegate.h"
#include "Views/TouchFeedbackCollectionViewCell.h"

#include "platform/ui/view/LayoutConstraint.h"

#include <memory>

// The base of every episode tile: a watched-progress bar (a grey track with the watched part in
// the secondary colour) that is set at once or grows over 1.1 seconds, and the named dark and
// gradient layers the tiles lay over their pictures.
//
// The bar's container lies at the bottom of the content view unless a subclass places it
// elsewhere (progressContainerFrame); its height is progressViewHeightConstraint.
class EpisodeCommonCollectionViewCell : public TouchFeedbackCollectionViewCell {
public:
    EpisodeCommonCollectionViewCell();
    explicit EpisodeCommonCollectionViewCell(const QRectF& frame);
    ~EpisodeCommonCollectionViewCell() override;

    std::shared_ptr<EpisodeCollectionViewCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<EpisodeCollectionViewCellDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<platform::ui::View>& progressContainerView() const { return progressContainerView_; }
    const std::shared_ptr<platform::ui::View>& grayProgressView() const { return grayProgressView_; }
    const std::shared_ptr<BackgroundView>& actualProgressView() const { return actualProgressView_; }
    const std::shared_ptr<platform::ui::LayoutConstraint>& progressViewHeightConstraint() const
    {
        return progressViewHeightConstraint_;
    }
    const std::shared_ptr<platform::ui::LayoutConstraint>& actualProgressWidthPercentageConstraint() const
    {
        return actualProgressWidthPercentageConstraint_;
    }

    // Hidden: no bar, 4 points high, a fraction of 0.01 behind it. Shown: 24 points high on a
    // pad, 20 on a phone.
    void hideProgressView(bool hide);
    // The watched fraction (0..1; others are clamped for drawing), at once.
    void setProgressPercentage(float fraction);
    // The same over 1.1 seconds.
    void updateProgressPercentageTo(float fraction);
    // The fraction clamped to 0..1.
    static float getProgressWidth(float fraction);

    // Named layers on a picture: "gradientBottom" (black fading upwards) and "darkLayer" (a thin
    // black veil). Adding one again replaces the earlier one.
    static void addBottomGradientToView(const std::shared_ptr<platform::ui::View>& view);
    static void addDarkLayerToView(const std::shared_ptr<platform::ui::View>& view);
    static void removeImageGradient(const std::shared_ptr<platform::ui::View>& view);

    void layoutSubviews() override;

protected:
    // Where the bar's container lies in the content view, `height` points high.
    virtual QRectF progressContainerFrame(double height) const;

private:
    std::weak_ptr<EpisodeCollectionViewCellDelegate> delegate_;
    std::shared_ptr<platform::ui::View> progressContainerView_;
    std::shared_ptr<platform::ui::View> grayProgressView_;
    std::shared_ptr<BackgroundView> actualProgressView_;
    std::shared_ptr<platform::ui::LayoutConstraint> progressViewHeightConstraint_;
    std::shared_ptr<platform::ui::LayoutConstraint> actualProgressWidthPercentageConstraint_;
};
