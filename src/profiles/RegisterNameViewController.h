#pragma once

#include "Views/CommonViewController.h"

#include <QString>

#include <memory>

class ButtonWithBackground;
class CustomButton;
namespace platform::ui {
class ImageView;
class Label;
class TextField;
}

// The new-profile wizard's first step, scene "RegisterNameViewController": the child types a
// name of at most 15 characters; Next (shown once the name holds more than spaces and tabs)
// opens the photo step with the trimmed name and the wizard's origin, taken from the class of
// the screen that presented this one. Exit closes the step, storing and posting nothing.
class RegisterNameViewController : public CommonViewController {
public:
    RegisterNameViewController();
    ~RegisterNameViewController() override;

    static constexpr int maximumNameLength = 15;

    // Outlets.
    const std::shared_ptr<platform::ui::TextField>& nameTextInputField() const { return nameTextInputField_; }
    const std::shared_ptr<platform::ui::Label>& greetingLabel() const { return greetingLabel_; }
    const std::shared_ptr<ButtonWithBackground>& nextButton() const { return nextButton_; }
    const std::shared_ptr<CustomButton>& exitButton() const { return exitButton_; }

    // Actions.
    void nextButtonTapped();
    void exitButtonTapped();
    void valueChanged();
    void editingDidEnd();

    // The field's delegate: a change is taken when it replaces text (a deletion, or a selection
    // replaced whatever the length) or keeps the text within the limit (UTF-16 units).
    bool textFieldShouldChangeCharacters(platform::ui::TextField& field, int start, int length,
                                         const QString& replacement) const;
    // The name without leading and trailing spaces and tabs (line breaks stay).
    static QString trimmedName(const QString& text);

    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;

    static QString fieldAccessibilityLabel() { return QStringLiteral("Navn"); }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    std::shared_ptr<RegisterNameViewController> self() { return sharedAs<RegisterNameViewController>(); }

    std::shared_ptr<platform::ui::TextField> nameTextInputField_;
    std::shared_ptr<platform::ui::Label> greetingLabel_;
    std::shared_ptr<ButtonWithBackground> nextButton_;
    std::shared_ptr<CustomButton> exitButton_;
    std::shared_ptr<platform::ui::ImageView> pageIndicatorImageView_;
};
