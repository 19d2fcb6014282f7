/*
 * Places a black overlay over the view that getViewForApplyingConstraints names and switches its
 * alpha as the tile is highlighted and released. The constructor makes four named constraints, and
 * layoutSubviews resolves them against the named view's size and centre, converted into
 * content-view coordinates. Subclasses arrange their own views before calling layoutSubviews here.
 */
#include "Views/TouchFeedbackCollectionViewCell.h"

using namespace platform::ui;

TouchFeedbackCollectionViewCell::TouchFeedbackCollectionViewCell()
    : touchFeedbackView_(std::make_shared<View>())
{
    touchFeedbackView_->setBackgroundColor(Qt::black);
    touchFeedbackView_->setAlpha(0);
    // A z position of 300 keeps the overlay above the tile's other content.
    touchFeedbackView_->layer()->setZPosition(300);
    contentView()->addSubview(touchFeedbackView_);
    setConstraints();
}

TouchFeedbackCollectionViewCell::TouchFeedbackCollectionViewCell(const QRectF& frame)
    : TouchFeedbackCollectionViewCell()
{
    setFrame(frame);
}

TouchFeedbackCollectionViewCell::~TouchFeedbackCollectionViewCell() = default;

std::shared_ptr<View> TouchFeedbackCollectionViewCell::getViewForApplyingConstraints()
{
    return contentView();
}

void TouchFeedbackCollectionViewCell::setConstraints()
{
    overlayWidth_ = LayoutConstraint::make(QStringLiteral("touchFeedbackView.width"));
    overlayHeight_ = LayoutConstraint::make(QStringLiteral("touchFeedbackView.height"));
    overlayCenterX_ = LayoutConstraint::make(QStringLiteral("touchFeedbackView.centerX"));
    overlayCenterY_ = LayoutConstraint::make(QStringLiteral("touchFeedbackView.centerY"));
    // The constraints carry only a name. layoutSubviews turns each one into a value from the named
    // view's width, height or centre.
    for (const auto& constraint : {overlayWidth_, overlayHeight_, overlayCenterX_, overlayCenterY_})
        contentView()->addConstraint(constraint);
}

void TouchFeedbackCollectionViewCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    // The content view fills the cell; lay it out first so the named view has its frame.
    contentView()->setFrame(bounds());
    auto target = getViewForApplyingConstraints();
    // A subclass that returns null falls back to the whole content view.
    if (!target)
        target = contentView();
    // Any view other than the content view has its bounds converted into the content view's
    // coordinates, because the overlay lives there.
    const QRectF area = target.get() == contentView().get()
                            ? contentView()->bounds()
                            : target->convertRectToView(target->bounds(), contentView().get());
    touchFeedbackView_->setBounds(QRectF(0, 0, overlayWidth_->valueFor(area.width()), overlayHeight_->valueFor(area.height())));
    touchFeedbackView_->setCenter(QPointF(overlayCenterX_->valueFor(area.center().x()),
                                          overlayCenterY_->valueFor(area.center().y())));
}

void TouchFeedbackCollectionViewCell::didHighlightCell()
{
    // Highlighting shows the black overlay at half strength; releasing hides it again.
    touchFeedbackView_->setAlpha(0.5);
}

void TouchFeedbackCollectionViewCell::didUnhighlightCell()
{
    touchFeedbackView_->setAlpha(0);
}
