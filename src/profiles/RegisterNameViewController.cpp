/*
 * Runs the wizard's name step. loadView builds a greeting, a centred text field, a Next button and
 * the exit button, and viewWillLayoutSubviews places them by hand. viewDidLoad hides Next and
 * wires the field and buttons through weak pointers: editing shows Next only for a name that is
 * not blank after trimming, and insertions are capped at maximumNameLength. Next instantiates the
 * photo step from the same storyboard, tells it whether settings or the user picker presented this
 * step, hands it the trimmed name and presents it. Exit only dismisses.
 */
#include "profiles/RegisterNameViewController.h"

#include "Views/ButtonWithBackground.h"
#include "Views/CustomButton.h"
#include "app/AppConstants.h"
#include "helpers/Tools.h"
#include "platform/core/Device.h"
#include "platform/ui/image/BundleImages.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/screen/Storyboard.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/window/Accessibility.h"
#include "profiles/CaptureImageViewController.h"
#include "profiles/NewProfileWizard.h"
#include "profiles/SelectUserViewController.h"
#include "profiles/SettingsViewController.h"

using namespace platform::ui;

namespace {

bool isPad()
{
    return platform::Device::current().isPad();
}

// The field's accessibility label while the screen is announced.
const QString kNameQuestionFormat = QStringLiteral("Hva heter du %1");
// Seconds after viewDidAppear before the field gets its own accessibility label back.
constexpr double kAccessibilityRestoreSeconds = 1.0;

} // namespace

RegisterNameViewController::RegisterNameViewController() = default;
RegisterNameViewController::~RegisterNameViewController() = default;

void RegisterNameViewController::loadView()
{
    auto root = NewProfileWizard::makeStepRootView(kRegisterNameScene);
    setView(root);

    pageIndicatorImageView_ = NewProfileWizard::makePageIndicator(QStringLiteral("PageIndicatorStep1"));
    root->addSubview(pageIndicatorImageView_);

    greetingLabel_ = NewProfileWizard::makeStepLabel(QStringLiteral("Hei! Hva heter du?"));
    root->addSubview(greetingLabel_);

    nameTextInputField_ = std::make_shared<TextField>();
    nameTextInputField_->setTextColor(Qt::white);
    nameTextInputField_->setTextAlignment(Qt::AlignCenter);
    nameTextInputField_->setPlaceholder(QStringLiteral("Skriv navnet ditt"));
    nameTextInputField_->setAccessibilityLabel(fieldAccessibilityLabel());
    root->addSubview(nameTextInputField_);

    nextButton_ = NewProfileWizard::makeIconButton(QStringLiteral("NextArrow"), QStringLiteral("Neste"));
    root->addSubview(nextButton_);

    exitButton_ = NewProfileWizard::makeExitButton(QRectF());
    root->addSubview(exitButton_);
}

void RegisterNameViewController::viewWillLayoutSubviews()
{
    // The field and Next stay above the keyboard: in the upper half of a phone, the upper
    // 55 % of a pad.
    const QRectF bounds = view()->bounds();
    const bool pad = isPad();
    const double margin = NewProfileWizard::stepMargin();
    NewProfileWizard::layoutHeader(bounds, *exitButton_, pageIndicatorImageView_.get());

    const double greetingTop = pad ? 120 : 58;
    const double greetingHeight = pad ? 64 : 40;
    greetingLabel_->setFrame(QRectF(margin, greetingTop, bounds.width() - 2 * margin, greetingHeight));
    const double fieldHeight = pad ? 110 : 56;
    const double nextSide = pad ? 90 : 56;
    const double fieldTop = greetingTop + greetingHeight + (pad ? 20 : 4);
    // Next stands a little in from the edge on a pad; the centred field keeps clear of it.
    const double nextInset = pad ? 40 : 0;
    // The field is centred and keeps, on each side, a margin, Next's inset, Next's side and one
    // more margin, so it never reaches Next. For example, with a margin of 16 on a phone 375 wide
    // it is 375 - 2 * (16 + 0 + 56 + 16) = 199 wide.
    const double fieldWidth = bounds.width() - 2 * (margin + nextInset + nextSide + margin);
    nameTextInputField_->setFrame(QRectF((bounds.width() - fieldWidth) / 2, fieldTop, fieldWidth, fieldHeight));
    // Next is vertically centred on the field; on a phone both are 56 high, so their tops match.
    nextButton_->setFrame(QRectF(bounds.width() - margin - nextSide - nextInset,
                                 fieldTop + (fieldHeight - nextSide) / 2, nextSide, nextSide));
}

void RegisterNameViewController::viewDidLoad()
{
    CommonViewController::viewDidLoad();
    view()->setBackgroundColor(Tools::getDefaultSecondaryColor());
    // Next stays hidden until valueChanged sees a name that is not blank.
    nextButton_->setHidden(true);
    nextButton_->setNewTintColor(NewProfileWizard::accentColor());

    const bool pad = isPad();
    const double longSide = Tools::screenSizeOrientationIndependent().width();
    greetingLabel_->setFont(Fonts::font(kFontLFTEticaDisplayThin, pad ? 50 : 30));
    // Phones whose long side is exactly 480 get size 30 instead of 40; pads get 80.
    nameTextInputField_->setFont(Fonts::font(kFontLFTEticaDisplayThin, pad ? 80 : (longSide == 480 ? 30 : 40)));

    std::weak_ptr<RegisterNameViewController> weak = self();
    // Once the controller is gone the hook returns false, so no edit is accepted.
    nameTextInputField_->setShouldChangeText([weak](TextField& field, int start, int length, const QString& text) {
        const auto step = weak.lock();
        return step && step->textFieldShouldChangeCharacters(field, start, length, text);
    });
    nameTextInputField_->addTarget(ControlEvent::EditingChanged, [weak](Control&) {
        if (auto step = weak.lock())
            step->valueChanged();
    });
    nameTextInputField_->addTarget(ControlEvent::EditingDidEnd, [weak](Control&) {
        if (auto step = weak.lock())
            step->editingDidEnd();
    });
    nextButton_->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto step = weak.lock())
            step->nextButtonTapped();
    });
    exitButton_->addTarget(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto step = weak.lock())
            step->exitButtonTapped();
    });
}

void RegisterNameViewController::viewDidAppear(bool animated)
{
    CommonViewController::viewDidAppear(animated);
    std::weak_ptr<RegisterNameViewController> weak = self();
    // Focus, and with it the keyboard, is requested through a zero-delay callback rather than
    // inline, and is skipped if the controller is gone by then.
    Tools::delayCallback([weak] {
        if (auto step = weak.lock())
            step->nameTextInputField_->becomeFirstResponder();
    }, 0, weak);

    // The question is prefixed to the field's label for the screen-change announcement; the
    // captured original is restored after kAccessibilityRestoreSeconds.
    const QString ownLabel = nameTextInputField_->accessibilityLabel();
    nameTextInputField_->setAccessibilityLabel(kNameQuestionFormat.arg(ownLabel));
    Accessibility::post(AccessibilityEvent::ScreenChanged, nameTextInputField_->accessibilityLabel());
    Tools::delayCallback([weak, ownLabel] {
        if (auto step = weak.lock())
            step->nameTextInputField_->setAccessibilityLabel(ownLabel);
    }, kAccessibilityRestoreSeconds, weak);
}

void RegisterNameViewController::viewWillDisappear(bool animated)
{
    CommonViewController::viewWillDisappear(animated);
    // Ends editing anywhere in the view, forcing it, so the field gives up focus before the step
    // leaves.
    view()->endEditing(true);
}

QString RegisterNameViewController::trimmedName(const QString& text)
{
    // Only tabs and characters in Unicode's space-separator category count as blank, and only at
    // the ends; line breaks and inner spaces are kept. A tab and a space before Ola Nordmann and a
    // space after it trim to Ola Nordmann, and an all-blank text trims to empty.
    const auto isBlank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

bool RegisterNameViewController::textFieldShouldChangeCharacters(TextField& field, int start, int length,
                                                                 const QString& replacement) const
{
    Q_UNUSED(start);
    // Edits that replace existing characters pass without a length check. Pure insertions pass
    // only while the current length plus the inserted text stays within maximumNameLength, so with
    // a limit of N a field holding N - 1 characters takes one more character but refuses a
    // two-character paste.
    if (length > 0)
        return true;
    return field.text().size() + replacement.size() <= maximumNameLength;
}

void RegisterNameViewController::valueChanged()
{
    // A text of only spaces trims to empty and keeps Next hidden.
    nextButton_->setHidden(trimmedName(nameTextInputField_->text()).isEmpty());
}

void RegisterNameViewController::editingDidEnd()
{
    nameTextInputField_->resignFirstResponder();
}

void RegisterNameViewController::nextButtonTapped()
{
    const QString name = trimmedName(nameTextInputField_->text());
    // The trimmed name is checked again, so a tap while it is blank does nothing.
    if (name.isEmpty())
        return;
    auto photoStep = std::dynamic_pointer_cast<CaptureImageViewController>(
        Storyboard::instantiate(NewProfileWizard::storyboardOf(*this), kCaptureImageScene));
    // If the scene does not yield a CaptureImageViewController, the tap does nothing.
    if (!photoStep)
        return;
    const auto presenter = presentingViewController();
    // A SettingsViewController presenter sets the settings flag and a SelectUserViewController
    // presenter sets the other; any other presenter leaves both as NewProfileOrigin starts them.
    NewProfileOrigin origin;
    if (std::dynamic_pointer_cast<SettingsViewController>(presenter))
        origin.fromSettings = true;
    else if (std::dynamic_pointer_cast<SelectUserViewController>(presenter))
        origin.fromSelectUser = true;
    photoStep->setIsCreatingNewUserProfileFromSettings(origin.fromSettings);
    photoStep->setIsCreatingNewUserProfileFromSelectUser(origin.fromSelectUser);
    photoStep->setIsCreatingNewUserProfile(true);
    photoStep->setUserName(name);
    present(photoStep, true);
}

void RegisterNameViewController::exitButtonTapped()
{
    // Dismisses this step with animation; no profile is created from here.
    dismiss(true);
}
