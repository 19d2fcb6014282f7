/*
 * Provides helpers for the presentation tests. AppearanceLoggingScreen writes each of its four
 * appearance callbacks into a string list that the caller owns. Several screens can share one log,
 * so the order of its entries shows how their callbacks interleave during a transition. hasSubview
 * tells whether a view is a direct child of another.
 */
#pragma once

#include "platform/ui/screen/Screen.h"
#include "platform/ui/window/Window.h"

#include <QStringList>

#include <algorithm>
#include <memory>

// A screen that writes its appearance calls into a shared log, prefixed with its name.
class AppearanceLoggingScreen : public platform::ui::Screen {
public:
    AppearanceLoggingScreen(QString name, QStringList& log) : name_(std::move(name)), log_(log) { }

    void viewWillAppear(bool) override { log_ << name_ + ":willAppear"; }
    void viewDidAppear(bool) override { log_ << name_ + ":didAppear"; }
    void viewWillDisappear(bool) override { log_ << name_ + ":willDisappear"; }
    void viewDidDisappear(bool) override { log_ << name_ + ":didDisappear"; }

    QString name() const { return name_; }

protected:
    QStringList& log() { return log_; }

    void loadView() override
    {
        // The root view is bare and carries the screen's name as its accessibility label, so
        // checks on views can tell the screens apart.
        auto root = std::make_shared<platform::ui::ScreenView>();
        root->setAccessibilityLabel(name_);
        setView(root);
    }

private:
    QString name_;
    // Held by reference, so the list must outlive the screen, as the fixture's log does.
    QStringList& log_;
};

// Compares raw pointers against the direct subviews only, so deeper descendants are not found.
inline bool hasSubview(const platform::ui::View& parent, const platform::ui::View* child)
{
    const auto& subviews = parent.subviews();
    return std::any_of(subviews.begin(), subviews.end(), [child](const auto& view) { return view.get() == child; });
}
