#pragma once

#include "platform/ui/control/Control.h"
#include "platform/ui/image/Image.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"

#include <QMarginsF>

#include <map>

namespace platform::ui {

// A control with a title, an image and a background image, each settable per state (normal and
// highlighted; others fall back to normal). The background image fills the bounds; the image and
// the title sit side by side, centred in the bounds less the content insets, the image shrunk to
// fit when it is too big. Template images are drawn in the button's tint colour. The title is
// white in the system font at 15 points unless set.
//
// While pressed, a button without pictures of its own for the highlighted state shows its
// normal ones darkened (adjustsImageWhenHighlighted, on by default), and optionally its title
// darkened too when no highlighted title colour is set (adjustsTitleWhenHighlighted, off by
// default: a plain button keeps its title as it is). With showsTouchWhenHighlighted a soft white
// glow lights up its centre while pressed.
//
// A disabled button without a look of its own for the disabled state looks disabled: its image
// and background image are drawn faded (adjustsImageWhenDisabled, on by default) and its title
// colour loses the same share of its opacity. Setting a disabled picture or title colour shows
// that instead, as it is; a button that should not change at all sets its normal colour for the
// disabled state too.
//
// Its subviews, bottom to top: backgroundImageView(), imageView(), titleLabel(); views put
// between them (a pressed overlay under the icon) stay where they are put.
class Button : public Control {
public:
    Button();
    explicit Button(const QRectF& frame);

    void setTitle(const QString& title, ControlState state = ControlState::Normal);
    QString title(ControlState state = ControlState::Normal) const;
    QString currentTitle() const;
    void setTitleColor(const QColor& color, ControlState state = ControlState::Normal);
    QColor titleColor(ControlState state = ControlState::Normal) const;
    void setImage(const Image& image, ControlState state = ControlState::Normal);
    Image image(ControlState state = ControlState::Normal) const;
    Image currentImage() const;
    void setBackgroundImage(const Image& image, ControlState state = ControlState::Normal);
    Image backgroundImage(ControlState state = ControlState::Normal) const;
    Image currentBackgroundImage() const;

    QFont titleFont() const { return titleLabel_->font(); }
    void setTitleFont(const QFont& font);

    QMarginsF contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const QMarginsF& insets);
    QMarginsF titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const QMarginsF& insets);
    QMarginsF imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const QMarginsF& insets);

    bool adjustsImageWhenHighlighted() const { return adjustsImage_; }
    void setAdjustsImageWhenHighlighted(bool adjusts);
    bool adjustsTitleWhenHighlighted() const { return adjustsTitle_; }
    void setAdjustsTitleWhenHighlighted(bool adjusts);
    bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool adjusts);
    // The share of opacity that disabled pictures (and titles) lose.
    static constexpr double disabledFading = 0.6;
    bool showsTouchWhenHighlighted() const { return showsTouch_; }
    void setShowsTouchWhenHighlighted(bool shows);
    // The share of black laid over pictures (and titles) that darken while pressed.
    static constexpr double highlightDarkening = 0.3;
    // The glow's name among the button's layers while it shows.
    static QString touchGlowName() { return QStringLiteral("touchGlow"); }

    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ImageView>& backgroundImageView() const { return backgroundView_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    void layoutSubviews() override;

protected:
    void stateDidChange() override;

private:
    template <typename T>
    static T forState(const std::map<int, T>& values, ControlState state, const T& fallback);
    ControlState shownState() const;
    // Whether the shown state is the highlighted one and `values` has nothing of its own for it.
    template <typename T>
    bool highlightFallsBack(const std::map<int, T>& values) const;
    // The same for the disabled state.
    template <typename T>
    bool disabledFallsBack(const std::map<int, T>& values) const;
    void refresh();
    void showTouchGlow(bool shown);

    std::shared_ptr<ImageView> backgroundView_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<Label> titleLabel_;
    std::map<int, QString> titles_;
    std::map<int, QColor> titleColors_;
    std::map<int, Image> images_;
    std::map<int, Image> backgroundImages_;
    QMarginsF contentInsets_;
    QMarginsF titleInsets_;
    QMarginsF imageInsets_;
    QString mirroredTitle_;
    bool adjustsImage_ = true;
    bool adjustsTitle_ = false;
    bool adjustsImageWhenDisabled_ = true;
    bool showsTouch_ = false;
    std::shared_ptr<Layer> touchGlow_;
};

} // namespace platform::ui
