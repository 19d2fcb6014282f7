#pragma once

#include "platform/ui/view/View.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {

class Label;

// A system alert with a title, a message and buttons, whose answer comes to one completion
// block. The buttons are numbered with the cancel button (when there is one) first, then the
// others in order; tapping one runs the completion with its index and title, once, and the
// alert goes. It dims and covers the view it is shown in (the application's window by default)
// and takes all touches there while it is up; a screen reader reaches only the alert meanwhile.
//
// Each button carries its title as accessibility label, so tests and screen readers find it.
class AlertView : public View {
public:
    using Completion = std::function<void(int buttonIndex, const QString& buttonTitle)>;

    AlertView(QString title, QString message, QString cancelButtonTitle, QStringList otherButtonTitles,
              Completion completion);
    ~AlertView() override;

    // Makes an alert and shows it over the application's window.
    static std::shared_ptr<AlertView> show(const QString& title, const QString& message,
                                           const QString& cancelButtonTitle, const QStringList& otherButtonTitles,
                                           Completion completion);

    // Over the application's window.
    void show();
    // Over `host`, filling it.
    void showInView(const std::shared_ptr<View>& host);
    bool isVisible() const { return visible_; }

    QString title() const { return title_; }
    QString message() const { return message_; }
    int numberOfButtons() const { return int(buttonTitles_.size()); }
    // The title of a button; empty for an index out of range.
    QString buttonTitleAtIndex(int index) const;
    // -1 when the alert has no cancel button.
    int cancelButtonIndex() const { return cancelButtonIndex_; }
    // The button's view (a label that takes taps), or null.
    std::shared_ptr<View> buttonAtIndex(int index) const;

    // As if the button had been tapped. An index out of range closes the alert without
    // running the completion.
    void dismissWithClickedButtonIndex(int index);

    // The alerts on display now, oldest first.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();

    void layoutSubviews() override;

    static constexpr double panelWidth = 270;
    static constexpr double buttonHeight = 44;

private:
    void build();

    QString title_;
    QString message_;
    QStringList buttonTitles_;
    int cancelButtonIndex_ = -1;
    Completion completion_;
    bool visible_ = false;
    bool answered_ = false;

    std::shared_ptr<View> panel_;
    std::shared_ptr<View> textArea_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::shared_ptr<Label>> buttons_;
};

} // namespace platform::ui
