/*
 * Draws a window's view tree as plain background colours, recursively from the window down, and
 * then writes the root screen's title over it in black or white, whichever contrasts with the
 * background found there.
 */
#include "platform/ui/PlaceholderRenderer.h"

#include "platform/ui/Window.h"

#include <QFont>
#include <QPainter>

namespace platform::ui {

namespace {

void paintView(QPainter& painter, const View& view)
{
    if (view.isHidden())
        return;
    painter.save();
    // Translating by the frame origin makes each subview's frame relative to its superview; save
    // and restore undo it for the siblings.
    painter.translate(view.frame().topLeft());
    const QColor background = view.backgroundColor();
    // An invalid or fully transparent background is skipped.
    if (background.isValid() && background.alpha() > 0)
        painter.fillRect(view.bounds(), background);
    // A hidden subview returns early, so its whole subtree is skipped.
    for (const auto& subview : view.subviews())
        paintView(painter, *subview);
    painter.restore();
}

// The colour of the first opaque background under the window's centre, white when there is none.
QColor backgroundBehindTitle(const Window& window)
{
    // The screen's view is only read when already loaded, so painting never builds it.
    QColor found = window.backgroundColor().isValid() ? window.backgroundColor() : QColor(Qt::white);
    if (auto screen = window.rootScreen(); screen && screen->isViewLoaded()) {
        const QColor screenColor = screen->view()->backgroundColor();
        if (screenColor.isValid() && screenColor.alpha() > 0)
            found = screenColor;
    }
    return found;
}

void paintTitle(QPainter& painter, Window& window)
{
    auto screen = window.rootScreen();
    if (!screen || screen->title().isEmpty())
        return;
    QFont font = painter.font();
    // The title's pixel size is a sixteenth of the window height, for example 50 pixels in an
    // 800-point-tall window.
    font.setPixelSize(int(window.bounds().height() / 16));
    painter.setFont(font);
    // A background lighter than half gets black text, a darker one white.
    painter.setPen(backgroundBehindTitle(window).lightnessF() > 0.5 ? Qt::black : Qt::white);
    painter.drawText(window.bounds(), Qt::AlignCenter | Qt::TextWordWrap, screen->title());
}

} // namespace

void PlaceholderRenderer::paint(QPainter& painter, Window& window)
{
    // The white fill shows wherever no view paints an opaque background.
    painter.fillRect(window.bounds(), Qt::white);
    paintView(painter, window);
    paintTitle(painter, window);
}

} // namespace platform::ui
