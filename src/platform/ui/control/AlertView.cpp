/*
 * Builds a modal alert as a dimming view that fills its host and holds a rounded panel with the
 * title, the message and one tappable label per button. The constructor fixes the button order,
 * build() creates every subview once, and layoutSubviews() sizes the text and places the buttons
 * below it. showInView() adds the alert to its host and records it in a process-wide list of weak
 * pointers that visibleAlerts() reads. dismissWithClickedButtonIndex(), reached from a tap or
 * called directly, removes the alert from that list and from its host, and runs the completion at
 * most once.
 */
#include "platform/ui/control/AlertView.h"

#include "platform/ui/window/Application.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/window/UiLog.h"

#include <algorithm>

namespace platform::ui {

namespace {

// A function-local static created on first use. It holds weak pointers, so being listed does not
// keep an alert alive, and dead entries are pruned when alerts are shown or dismissed.
std::vector<std::weak_ptr<AlertView>>& shownAlerts()
{
    static std::vector<std::weak_ptr<AlertView>> alerts;
    return alerts;
}

QFont fontOf(int pixelSize, bool bold)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

const QColor kButtonTextColor(0, 122, 255);
const QColor kSurfaceColor(248, 248, 248);
const QColor kSeparatorColor(205, 205, 210);

} // namespace

AlertView::AlertView(QString title, QString message, QString cancelButtonTitle, QStringList otherButtonTitles,
                     Completion completion)
    : title_(std::move(title)), message_(std::move(message)), completion_(std::move(completion))
{
    // Button indices follow buttonTitles_. With cancel "Cancel" and others {"OK", "Delete"} the
    // titles are [Cancel, OK, Delete] and the cancel index is 0; with an empty cancel title the
    // others start at 0 and the index stays -1.
    if (!cancelButtonTitle.isEmpty()) {
        cancelButtonIndex_ = 0;
        buttonTitles_ << cancelButtonTitle;
    }
    buttonTitles_ << otherButtonTitles;
    build();
}

AlertView::~AlertView() = default;

std::shared_ptr<AlertView> AlertView::show(const QString& title, const QString& message,
                                           const QString& cancelButtonTitle, const QStringList& otherButtonTitles,
                                           Completion completion)
{
    auto alert = std::make_shared<AlertView>(title, message, cancelButtonTitle, otherButtonTitles, std::move(completion));
    alert->show();
    return alert;
}

void AlertView::build()
{
    setBackgroundColor(QColor(0, 0, 0, 100));
    setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    setAccessibilityIdentifier(QStringLiteral("alert"));
    setAccessibilityViewIsModal(true);
    layer()->setZPosition(1000);

    panel_ = std::make_shared<View>();
    // The panel's own colour shows as the hairlines between the text and the buttons.
    panel_->setBackgroundColor(kSeparatorColor);
    panel_->layer()->setCornerRadius(12);
    panel_->setClipsToBounds(true);
    addSubview(panel_);
    textArea_ = std::make_shared<View>();
    textArea_->setBackgroundColor(kSurfaceColor);
    panel_->addSubview(textArea_);

    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setFont(fontOf(17, true));
    titleLabel_->setTextAlignment(Qt::AlignCenter);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setText(title_);
    panel_->addSubview(titleLabel_);

    messageLabel_ = std::make_shared<Label>();
    messageLabel_->setFont(fontOf(13, false));
    messageLabel_->setTextAlignment(Qt::AlignCenter);
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setText(message_);
    panel_->addSubview(messageLabel_);

    for (int index = 0; index < buttonTitles_.size(); ++index) {
        auto button = std::make_shared<Label>();
        button->setText(buttonTitles_[index]);
        // Only the cancel button's title is bold, and each button's accessibility identifier
        // carries its index, such as "alert.button.2".
        button->setFont(fontOf(17, index == cancelButtonIndex_));
        button->setTextColor(kButtonTextColor);
        button->setTextAlignment(Qt::AlignCenter);
        button->setBackgroundColor(kSurfaceColor);
        button->setAccessibilityLabel(buttonTitles_[index]);
        button->setAccessibilityIdentifier(QStringLiteral("alert.button.%1").arg(index));
        button->setAccessibilityElement(true);
        button->setUserInteractionEnabled(true);
        // Acts only once the tap has ended, and the index is captured by value so each button
        // reports its own position.
        button->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this, index](GestureRecognizer& tap) {
            if (tap.state() != GestureState::Ended)
                return;
            auto keep = weak_from_this().lock();  // the alert may leave its last owner below
            dismissWithClickedButtonIndex(index);
        }));
        panel_->addSubview(button);
        buttons_.push_back(button);
    }
}

QString AlertView::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < buttonTitles_.size() ? buttonTitles_[index] : QString();
}

std::shared_ptr<View> AlertView::buttonAtIndex(int index) const
{
    return index >= 0 && index < int(buttons_.size()) ? buttons_[std::size_t(index)] : nullptr;
}

void AlertView::show()
{
    showInView(Application::shared().window());
}

void AlertView::showInView(const std::shared_ptr<View>& host)
{
    if (!host) {
        qCWarning(lcUi).noquote() << QStringLiteral("alert \"%1\" has no view to show in").arg(title_);
        return;
    }
    // The alert takes the host's whole bounds and is laid out at once, so the panel is already
    // centred before the first display.
    setFrame(host->bounds());
    host->addSubview(shared_from_this());
    layoutIfNeeded();
    // Registers only on the first show while not visible, so showing it again does not list it
    // twice.
    if (!visible_) {
        visible_ = true;
        auto& alerts = shownAlerts();
        alerts.erase(std::remove_if(alerts.begin(), alerts.end(), [](const auto& weak) { return weak.expired(); }),
                     alerts.end());
        alerts.push_back(std::static_pointer_cast<AlertView>(shared_from_this()));
    }
}

void AlertView::dismissWithClickedButtonIndex(int index)
{
    // answered_ is set first and never cleared, so any later tap or call does nothing, including
    // one made from inside the completion.
    if (answered_)
        return;
    answered_ = true;
    // Keeps the alert alive across removeFromSuperview(), which may drop the host's reference,
    // until the completion has run.
    auto keep = weak_from_this().lock();
    visible_ = false;
    auto& alerts = shownAlerts();
    alerts.erase(std::remove_if(alerts.begin(), alerts.end(),
                                [this](const auto& weak) { return weak.expired() || weak.lock().get() == this; }),
                 alerts.end());
    removeFromSuperview();
    // An index outside the buttons, such as -1 or 3 with three buttons, closes the alert without
    // calling the completion.
    if (index < 0 || index >= buttonTitles_.size())
        return;
    // The completion is moved into a local before the call and runs only when it is non-empty.
    if (auto completion = std::move(completion_))
        completion(index, buttonTitles_[index]);
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts()
{
    std::vector<std::shared_ptr<AlertView>> shown;
    for (const auto& weak : shownAlerts()) {
        if (auto alert = weak.lock(); alert && alert->visible_)
            shown.push_back(alert);
    }
    return shown;
}

void AlertView::layoutSubviews()
{
    // Text is inset 16 on each side, so the inner width is 270 - 32 = 238. A title 22 high and a
    // message 32 high put the message at y = 20 + 22 + 6 = 48 and end the text area at 48 + 32 +
    // 20 = 100. An empty title or message takes no height and drops the 6-point gap.
    const double inner = panelWidth - 32;
    const double titleHeight = title_.isEmpty() ? 0 : titleLabel_->sizeThatFits(QSizeF(inner, 0)).height();
    const double messageHeight = message_.isEmpty() ? 0 : messageLabel_->sizeThatFits(QSizeF(inner, 0)).height();
    double y = 20;
    titleLabel_->setFrame(QRectF(16, y, inner, titleHeight));
    y += titleHeight + (titleHeight > 0 && messageHeight > 0 ? 6 : 0);
    messageLabel_->setFrame(QRectF(16, y, inner, messageHeight));
    y += messageHeight + 20;
    textArea_->setFrame(QRectF(0, 0, panelWidth, y));

    // Two buttons side by side; any other number stacked, the cancel button at the bottom.
    const int count = int(buttons_.size());
    // Each button starts 0.5 below the edge above it, and that gap shows the panel's separator
    // colour. Two buttons split 269.5 into halves of 134.75, the second starting at x = 135.25,
    // with index 0 on the left.
    if (count == 2) {
        const double half = (panelWidth - 0.5) / 2;
        buttons_[0]->setFrame(QRectF(0, y + 0.5, half, buttonHeight));
        buttons_[1]->setFrame(QRectF(half + 0.5, y + 0.5, half, buttonHeight));
        y += buttonHeight + 0.5;
    } else {
        // Three titles with cancel at 0 stack in the order 1, 2, 0, each row adding 44.5. With a
        // text area of 100 the panel is 233.5 high.
        std::vector<int> order;
        for (int index = 0; index < count; ++index) {
            if (index != cancelButtonIndex_)
                order.push_back(index);
        }
        if (cancelButtonIndex_ >= 0)
            order.push_back(cancelButtonIndex_);
        for (int index : order) {
            buttons_[std::size_t(index)]->setFrame(QRectF(0, y + 0.5, panelWidth, buttonHeight));
            y += buttonHeight + 0.5;
        }
    }
    panel_->setFrame(QRectF(0, 0, panelWidth, y));
    panel_->setCenter(bounds().center());
}

} // namespace platform::ui
