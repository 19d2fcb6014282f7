/*
 * Implements a button whose titles, title colours, images and background images sit in per-state
 * maps keyed by the integer value of ControlState. Every setter and every control state change
 * ends in refresh(). refresh() takes the values for the one state shownState() picks, falling back
 * to Normal, and pushes them into the three subviews. It also adds whatever darkening, fading or
 * touch glow the highlighted and disabled states call for. layoutSubviews() places the image and
 * title side by side within the content insets, and sizeThatFits() reports the size that holds
 * both.
 */
#include "platform/ui/control/Button.h"

#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/TextLayout.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace platform::ui {

Button::Button()
    : backgroundView_(std::make_shared<ImageView>())
    , imageView_(std::make_shared<ImageView>())
    , titleLabel_(std::make_shared<Label>())
{
    backgroundView_->setContentMode(ContentMode::ScaleToFill);
    imageView_->setContentMode(ContentMode::ScaleAspectFit);
    titleLabel_->setFont(Fonts::systemFont(15));
    titleLabel_->setTextColor(Qt::white);
    titleLabel_->setTextAlignment(Qt::AlignCenter);
    addSubview(backgroundView_);
    addSubview(imageView_);
    addSubview(titleLabel_);
    setAccessibilityElement(true);
}

Button::Button(const QRectF& frame)
    : Button()
{
    setFrame(frame);
}

template <typename T>
T Button::forState(const std::map<int, T>& values, ControlState state, const T& fallback)
{
    // The exact state's value wins, then the Normal value, then the caller's fallback. A button
    // with only a Normal title shows it while highlighted, and one with no titles shows an empty
    // string.
    auto found = values.find(int(state));
    if (found != values.end())
        return found->second;
    found = values.find(int(ControlState::Normal));
    return found != values.end() ? found->second : fallback;
}

ControlState Button::shownState() const
{
    // Only one state is reported, checked in the order disabled, highlighted, selected, so a
    // disabled and selected button looks up its Disabled values.
    if (!isEnabled())
        return ControlState::Disabled;
    if (isHighlighted())
        return ControlState::Highlighted;
    if (isSelected())
        return ControlState::Selected;
    return ControlState::Normal;
}

void Button::setTitle(const QString& title, ControlState state)
{
    titles_[int(state)] = title;
    refresh();
}

QString Button::title(ControlState state) const
{
    return forState(titles_, state, QString());
}

QString Button::currentTitle() const
{
    return title(shownState());
}

void Button::setTitleColor(const QColor& color, ControlState state)
{
    titleColors_[int(state)] = color;
    refresh();
}

QColor Button::titleColor(ControlState state) const
{
    return forState(titleColors_, state, QColor(Qt::white));
}

void Button::setImage(const Image& image, ControlState state)
{
    images_[int(state)] = image;
    refresh();
}

Image Button::image(ControlState state) const
{
    return forState(images_, state, Image());
}

Image Button::currentImage() const
{
    return image(shownState());
}

void Button::setBackgroundImage(const Image& image, ControlState state)
{
    backgroundImages_[int(state)] = image;
    refresh();
}

Image Button::backgroundImage(ControlState state) const
{
    return forState(backgroundImages_, state, Image());
}

Image Button::currentBackgroundImage() const
{
    return backgroundImage(shownState());
}

template <typename T>
bool Button::highlightFallsBack(const std::map<int, T>& values) const
{
    // True only when the shown value came from the Normal entry or the fallback because nothing
    // was set for Highlighted.
    return shownState() == ControlState::Highlighted && values.find(int(ControlState::Highlighted)) == values.end();
}

template <typename T>
bool Button::disabledFallsBack(const std::map<int, T>& values) const
{
    return shownState() == ControlState::Disabled && values.find(int(ControlState::Disabled)) == values.end();
}

void Button::setAdjustsImageWhenHighlighted(bool adjusts)
{
    adjustsImage_ = adjusts;
    refresh();
}

void Button::setAdjustsTitleWhenHighlighted(bool adjusts)
{
    adjustsTitle_ = adjusts;
    refresh();
}

void Button::setAdjustsImageWhenDisabled(bool adjusts)
{
    adjustsImageWhenDisabled_ = adjusts;
    refresh();
}

void Button::setShowsTouchWhenHighlighted(bool shows)
{
    showsTouch_ = shows;
    refresh();
}

void Button::setTitleFont(const QFont& font)
{
    titleLabel_->setFont(font);
    setNeedsLayout();
}

void Button::setContentEdgeInsets(const QMarginsF& insets)
{
    contentInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const QMarginsF& insets)
{
    titleInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const QMarginsF& insets)
{
    imageInsets_ = insets;
    setNeedsLayout();
}

void Button::stateDidChange()
{
    refresh();
}

void Button::refresh()
{
    const QString title = currentTitle();
    titleLabel_->setText(title);
    QColor color = titleColor(shownState());
    // Darkening scales each channel by 0.7 and keeps the alpha, so (0, 122, 255) becomes about (0,
    // 85, 179).
    if (adjustsTitle_ && highlightFallsBack(titleColors_) && color.isValid()) {
        const double keep = 1 - highlightDarkening;
        color = QColor::fromRgbF(float(color.redF() * keep), float(color.greenF() * keep), float(color.blueF() * keep),
                                 color.alphaF());
    }
    // A disabled title without a Disabled colour keeps 0.4 of its alpha, so an opaque colour drops
    // to 0.4 opacity.
    if (disabledFallsBack(titleColors_) && color.isValid())
        color.setAlphaF(float(color.alphaF() * (1 - disabledFading)));
    titleLabel_->setTextColor(color);
    imageView_->setImage(currentImage());
    // Pictures darken by 0.3 or fade by 0.6 only when their own map lacks the shown state, so a
    // picture set for Highlighted or Disabled appears as it is.
    imageView_->setDarkening(adjustsImage_ && highlightFallsBack(images_) ? highlightDarkening : 0);
    imageView_->setFading(adjustsImageWhenDisabled_ && disabledFallsBack(images_) ? disabledFading : 0);
    backgroundView_->setImage(currentBackgroundImage());
    backgroundView_->setDarkening(adjustsImage_ && highlightFallsBack(backgroundImages_) ? highlightDarkening : 0);
    backgroundView_->setFading(adjustsImageWhenDisabled_ && disabledFallsBack(backgroundImages_) ? disabledFading : 0);
    showTouchGlow(showsTouch_ && shownState() == ControlState::Highlighted);
    // The title speaks for the button unless a label was set on purpose.
    if (accessibilityLabel().isEmpty() || accessibilityLabel() == mirroredTitle_)
        setAccessibilityLabel(title);
    // Remembers the mirrored title. If the title later changes from "Save" to "Saved", a label
    // still reading "Save" is replaced, while any other label stays.
    mirroredTitle_ = title;
    setNeedsLayout();
    setNeedsDisplay();
}

void Button::showTouchGlow(bool shown)
{
    // Hiding only detaches the glow layer, which is kept for the next press.
    if (!shown) {
        if (touchGlow_)
            touchGlow_->removeFromSuperlayer();
        return;
    }
    if (!touchGlow_) {
        touchGlow_ = Layer::make();
        touchGlow_->setName(touchGlowName());
        touchGlow_->setDrawHandler([](QPainter& painter, const QRectF& bounds) {
            QRadialGradient glow(bounds.center(), bounds.width() / 2);
            glow.setColorAt(0, QColor(255, 255, 255, 230));
            glow.setColorAt(0.4, QColor(255, 255, 255, 120));
            glow.setColorAt(1, QColor(255, 255, 255, 0));
            painter.setPen(Qt::NoPen);
            painter.setBrush(glow);
            painter.drawEllipse(bounds);
        });
    }
    // A glow of 40 points over the middle, above everything else of the button.
    View::performWithoutAnimation([this] {
        // Moved to the current centre on each press without animating from its old frame, so it
        // follows a button that was resized since.
        touchGlow_->setFrame(QRectF(bounds().center() - QPointF(20, 20), QSizeF(40, 40)));
        layer()->addSublayer(touchGlow_);
    });
}

QSizeF Button::sizeThatFits(const QSizeF& size) const
{
    // The proposed size is ignored. Width is image plus title plus left and right insets; height
    // is the taller of the two plus top and bottom insets. A 24x24 image, a 50x18 title and insets
    // of 8 give 98x40.
    Q_UNUSED(size);
    const QSizeF imageSize = currentImage().size();
    const QSizeF titleSize = titleLabel_->text().isEmpty() ? QSizeF(0, 0) : titleLabel_->sizeThatFits(QSizeF());
    return QSizeF(imageSize.width() + titleSize.width() + contentInsets_.left() + contentInsets_.right(),
                  std::max(imageSize.height(), titleSize.height()) + contentInsets_.top() + contentInsets_.bottom());
}

void Button::layoutSubviews()
{
    const QRectF area = bounds();
    backgroundView_->setFrame(area);
    const QRectF content = area.marginsRemoved(contentInsets_);

    QSizeF titleSize(0, 0);
    if (!titleLabel_->text().isEmpty()) {
        titleSize = titleLabel_->sizeThatFits(QSizeF());
        // The title is no wider than the content area, and a content area with negative width
        // counts as zero.
        titleSize.setWidth(std::min(titleSize.width(), std::max(0.0, content.width())));
    }
    // The picture fits the content less its own insets, shrunk when it is too big, and is
    // shifted by the difference between opposite insets.
    const QRectF imageArea = content.marginsRemoved(imageInsets_);
    QSizeF imageSize = currentImage().size();
    // Content 100x30 with no image insets and a 60-wide title leaves 40x30 for a 64x64 image,
    // which scales by min(40/64, 30/64) = 0.46875 to 30x30.
    const double roomForImage = std::max(0.0, imageArea.width() - titleSize.width());
    const double heightForImage = std::max(0.0, imageArea.height());
    if (!imageSize.isEmpty() && (imageSize.width() > roomForImage || imageSize.height() > heightForImage)) {
        const double shrink = std::min(roomForImage / imageSize.width(), heightForImage / imageSize.height());
        imageSize *= std::max(0.0, shrink);
    }
    const double total = imageSize.width() + titleSize.width();
    // Image and title are centred as a pair: a total of 90 in content 100 starts 5 in, and each is
    // centred vertically on its own.
    const double left = content.left() + (content.width() - total) / 2;
    // A left image inset of 10 and a right inset of 0 shift only the image 5 to the right.
    const QPointF shift((imageInsets_.left() - imageInsets_.right()) / 2, (imageInsets_.top() - imageInsets_.bottom()) / 2);
    const QRectF imageFrame(QPointF(left, content.center().y() - imageSize.height() / 2) + shift, imageSize);
    const QRectF titleFrame(left + imageSize.width(), content.center().y() - titleSize.height() / 2, titleSize.width(),
                            titleSize.height());
    imageView_->setFrame(imageFrame);
    titleLabel_->setFrame(titleFrame.marginsRemoved(titleInsets_));
}

} // namespace platform::ui
