/*
 * Builds a screen's root view lazily and repaints it when the title changes.
 */
#include "platform/ui/Screen.h"

namespace platform::ui {

std::shared_ptr<View> Screen::view()
{
    if (!view_) {
        // An override of loadView that never calls setView still gets a plain view; viewDidLoad
        // runs once, after view_ is set, so calling view() inside it does not load again.
        loadView();
        if (!view_)
            view_ = std::make_shared<View>();
        viewDidLoad();
    }
    return view_;
}

void Screen::loadView()
{
    setView(std::make_shared<View>());
}

void Screen::setScene(const QString& storyboardName, const QString& sceneId)
{
    storyboardName_ = storyboardName;
    sceneId_ = sceneId;
}

void Screen::setTitle(const QString& title)
{
    // Setting the same title leaves the view as it is, with no repaint asked for.
    if (title_ == title)
        return;
    title_ = title;
    if (view_)
        view_->setNeedsDisplay();
}

} // namespace platform::ui
