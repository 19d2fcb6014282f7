#pragma once

#include "platform/ui/View.h"

#include <QString>

#include <memory>

namespace platform::ui {

// One full screen of the app: it builds its view tree on first use and is told when it comes on
// screen and goes away. Subclasses build their views in loadView (or add to the default view in
// viewDidLoad) and override the appearance calls they care about.
class Screen : public std::enable_shared_from_this<Screen> {
public:
    Screen() = default;
    virtual ~Screen() = default;

    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // The screen's root view, built on first use: loadView, then viewDidLoad.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return bool(view_); }

    // The scene this screen was made from, and its storyboard; empty for a screen made in code.
    QString sceneId() const { return sceneId_; }
    QString storyboardName() const { return storyboardName_; }
    void setScene(const QString& storyboardName, const QString& sceneId);

    QString title() const { return title_; }
    void setTitle(const QString& title);

    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated); }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated); }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated); }

protected:
    // Builds the root view and gives it with setView. The default is a plain, clear view.
    virtual void loadView();
    // The root view exists; add to it here.
    virtual void viewDidLoad() { }
    void setView(std::shared_ptr<View> view) { view_ = std::move(view); }

private:
    std::shared_ptr<View> view_;
    QString sceneId_;
    QString storyboardName_;
    QString title_;
};

} // namespace platform::ui
