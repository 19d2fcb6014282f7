#pragma once

#include "platform/ui/collection/CollectionViewCell.h"
#include "platform/ui/view/LayoutConstraint.h"

#include <memory>

// A tile that darkens while the finger is on it: a black overlay (alpha 0 at rest, 0.5 while
// highlighted) above everything in the content view, over the view that
// getViewForApplyingConstraints names (the whole content view unless a subclass names another).
//
// Subclasses place their own views in layoutSubviews and then call this class's layoutSubviews,
// which puts the overlay over the named view.
class TouchFeedbackCollectionViewCell : public platform::ui::CollectionViewCell {
public:
    TouchFeedbackCollectionViewCell();
    explicit TouchFeedbackCollectionViewCell(const QRectF& frame);
    ~TouchFeedbackCollectionViewCell() override;

    const std::shared_ptr<platform::ui::View>& touchFeedbackView() const { return touchFeedbackView_; }

    // The view the overlay covers; it must lie inside the content view.
    virtual std::shared_ptr<platform::ui::View> getViewForApplyingConstraints();

    void didHighlightCell();
    void didUnhighlightCell();

    void layoutSubviews() override;

protected:
    void setConstraints();

private:
    std::shared_ptr<platform::ui::View> touchFeedbackView_;
    // Width, height, centre x and centre y of the overlay against the named view's.
    std::shared_ptr<platform::ui::LayoutConstraint> overlayWidth_, overlayHeight_, overlayCenterX_, overlayCenterY_;
};
