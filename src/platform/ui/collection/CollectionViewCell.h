#pragma once

#include "platform/ui/collection/CollectionViewLayout.h"
#include "platform/ui/view/View.h"

#include <QString>

#include <memory>
#include <optional>

namespace platform::ui {

// A view a collection view shows for an element and reuses: made once from a registered
// prototype, then handed out again (after prepareForReuse) for other items as they scroll in.
class CollectionReusableView : public View {
public:
    CollectionReusableView();
    explicit CollectionReusableView(const QRectF& frame);

    // The id it was registered and dequeued under.
    QString reuseIdentifier() const { return reuseIdentifier_; }

    // About to be handed out again for another element: clear what belonged to the last one.
    virtual void prepareForReuse() { }
    // Takes its place: frame, transform, alpha, hidden, z-index. The collection view applies
    // attributes when the view is handed out (before the data source fills it) and again only
    // when the layout's attributes for it change, so what the data source or an animation sets
    // on the view stays until then.
    virtual void applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes);

private:
    friend class CollectionView;
    QString reuseIdentifier_;
    std::optional<CollectionViewLayoutAttributes> appliedAttributes_;
};

// The view of one item. Its content goes into contentView(), which fills it; selected and
// highlighted follow the collection view's selection and the touch on it.
class CollectionViewCell : public CollectionReusableView {
public:
    CollectionViewCell();
    explicit CollectionViewCell(const QRectF& frame);

    const std::shared_ptr<View>& contentView() const { return contentView_; }

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

private:
    void setUp();

    std::shared_ptr<View> contentView_;
    bool selected_ = false;
    bool highlighted_ = false;
};

} // namespace platform::ui
