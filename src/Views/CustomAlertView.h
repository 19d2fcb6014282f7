#pragma once

#include "platform/ui/control/Button.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/LayoutConstraint.h"
#include "platform/ui/view/View.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The app's own modal dialog: a dimmed backdrop over the whole host view with a rounded box that
// holds a title and one or two white-bordered buttons. A tap on a button takes the dialog out of
// the host and then runs that button's block; nothing else closes it, and touches on the backdrop
// go nowhere. Made with std::make_shared, shown once; the host keeps it alive while it shows.
class CustomAlertView : public platform::ui::View {
public:
    using ClickBlock = std::function<void()>;

    CustomAlertView();
    ~CustomAlertView() override;

    // Adds the dialog over `host` and fades it in over 0.25 seconds. A missing title keeps the
    // text (or attributed text) `alertTitle` already has; a missing negative text makes a
    // one-button dialog.
    void showAlertOnTopOfView(const std::shared_ptr<platform::ui::View>& host, const std::optional<QString>& title,
                              const QString& positiveText, const std::optional<QString>& negativeText,
                              ClickBlock positiveCallBack, ClickBlock negativeCallBack);

    void setPositiveButtonBackgroundColor(const QColor& color);

    // The buttons' touch-up-inside actions: close, then run the matching block.
    void positiveAction(platform::ui::Control& sender);
    void negativeAction(platform::ui::Control& sender);

    // Installs the layout for the current device; the show operation calls it.
    void setConstraints();

    const std::shared_ptr<platform::ui::Label>& alertTitle() const { return alertTitle_; }
    const std::shared_ptr<platform::ui::View>& alertView() const { return alertView_; }
    const std::shared_ptr<platform::ui::View>& buttonsContainer() const { return buttonsContainer_; }
    const std::shared_ptr<platform::ui::Button>& positiveButton() const { return positiveButton_; }
    // Null once a one-button dialog is shown.
    const std::shared_ptr<platform::ui::Button>& negativeButton() const { return negativeButton_; }
    ClickBlock onPositiveClick() const { return onPositiveClick_; }
    void setOnPositiveClick(ClickBlock block) { onPositiveClick_ = std::move(block); }
    ClickBlock onNegativeClick() const { return onNegativeClick_; }
    void setOnNegativeClick(ClickBlock block) { onNegativeClick_ = std::move(block); }
    // The box in the current profile's secondary colour instead of the default one.
    bool isThemeColoring() const { return isThemeColoring_; }
    void setIsThemeColoring(bool on) { isThemeColoring_ = on; }

    void layoutSubviews() override;

    // The backdrop swallows every touch, and tap recognisers of the screen below leave them alone:
    // the screen cannot be used while the dialog is up.
    bool isControl() const override { return true; }
    void touchesBegan(const platform::ui::TouchList& touches) override;
    void touchesMoved(const platform::ui::TouchList& touches) override;
    void touchesEnded(const platform::ui::TouchList& touches) override;
    void touchesCancelled(const platform::ui::TouchList& touches) override;

private:
    void close();
    void styleButton(platform::ui::Button& button) const;

    std::shared_ptr<platform::ui::Label> alertTitle_;
    std::shared_ptr<platform::ui::View> alertView_;
    std::shared_ptr<platform::ui::View> buttonsContainer_;
    std::shared_ptr<platform::ui::Button> positiveButton_;
    std::shared_ptr<platform::ui::Button> negativeButton_;
    ClickBlock onPositiveClick_;
    ClickBlock onNegativeClick_;
    bool isThemeColoring_ = false;

    // The layout's numbers, named after what they tie together; installed by setConstraints.
    struct Constraints {
        std::shared_ptr<platform::ui::LayoutConstraint> boxLeading, boxTrailing, boxTop, boxBottom;
        std::shared_ptr<platform::ui::LayoutConstraint> titleLeading, titleTrailing, titleTop, titleBottom;
        std::shared_ptr<platform::ui::LayoutConstraint> containerTop, containerHeight;
        std::shared_ptr<platform::ui::LayoutConstraint> buttonInset, buttonHeight, buttonMinimumWidth, buttonGap;
    };
    std::optional<Constraints> constraints_;
};
