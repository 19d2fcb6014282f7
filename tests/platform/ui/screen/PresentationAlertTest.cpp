/*
 * Checks alert views: their button layout and titles, the single answer a tapped or dismissed
 * alert gives through its completion, the list of visible alerts, and showing over the shared
 * application's window. The application's record of opened URLs is checked too. Answer collects
 * what a completion receives, and recordInto binds a completion to one Answer by reference, so
 * that Answer must outlive the alert.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/ui/control/AlertView.h"
#include "platform/ui/window/Application.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/window/Window.h"

using namespace platform::ui;

namespace {

struct Answer {
    // Starts at -99, so a completion that never ran leaves a value no test expects.
    int index = -99;
    QString title;
    int calls = 0;
};

AlertView::Completion recordInto(Answer& answer)
{
    return [&answer](int index, const QString& title) {
        answer.index = index;
        answer.title = title;
        ++answer.calls;
    };
}

} // namespace

TEST(AlertView, ATappedButtonAnswersOnceWithItsIndexAndTitleAndTheAlertGoes)
{
    TestLoop loop;
    auto window = std::make_shared<Window>(QSizeF(1024, 768));
    Answer answer;
    auto alert = std::make_shared<AlertView>("Oppdatering", "Du må oppdatere appen", "Avbryt", QStringList {"Ok"},
                                             recordInto(answer));
    alert->showInView(window);
    EXPECT_TRUE(alert->isVisible());
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(AlertView::visibleAlerts().front(), alert);
    EXPECT_EQ(alert->numberOfButtons(), 2);
    // The cancel title takes index 0, so "Ok" is button 1.
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "Ok");
    // The alert's frame equals the window's bounds, so it covers the whole window.
    EXPECT_EQ(alert->frame(), window->bounds()) << "it covers the window and takes its touches";
    ASSERT_EQ(window->viewWithAccessibilityLabel("Ok"), alert->buttonAtIndex(1));

    TouchInjector touches(window);
    touches.setClockAdvance([&](double seconds) { loop.advance(seconds); });
    touches.tap(*alert->buttonAtIndex(1));
    loop.advance(0.5);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.index, 1);
    EXPECT_EQ(answer.title, "Ok");
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(alert->superview(), nullptr);
    EXPECT_TRUE(AlertView::visibleAlerts().empty());

    // Dismissing the same alert again after its answer does not call the completion a second time.
    alert->dismissWithClickedButtonIndex(0);
    EXPECT_EQ(answer.calls, 1) << "one answer per alert";
}

TEST(AlertView, ButtonsWithoutCancelAndClosingWithoutAnAnswer)
{
    auto host = std::make_shared<View>(QRectF(0, 0, 480, 320));
    Answer answer;
    auto alert = std::make_shared<AlertView>("Title", "", "", QStringList {"One", "Two", "Three"}, recordInto(answer));
    alert->showInView(host);
    // An empty cancel title gives no cancel button, reported as -1.
    EXPECT_EQ(alert->cancelButtonIndex(), -1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "One");
    // Three buttons use indices 0 to 2; index 3 gives an empty title.
    EXPECT_EQ(alert->buttonTitleAtIndex(3), "");
    // Stacked: each button below the one before.
    EXPECT_LT(alert->buttonAtIndex(0)->frame().y(), alert->buttonAtIndex(1)->frame().y());
    EXPECT_LT(alert->buttonAtIndex(1)->frame().y(), alert->buttonAtIndex(2)->frame().y());

    // Index 7 matches no button: the alert is removed, but no answer is given.
    alert->dismissWithClickedButtonIndex(7);
    EXPECT_EQ(answer.calls, 0);
    EXPECT_EQ(alert->superview(), nullptr);
}

TEST(AlertView, ShowsOverTheApplicationsWindowByDefault)
{
    auto& app = Application::shared();
    Answer answer;
    auto alert = AlertView::show("Title", "Message", "OK", {}, recordInto(answer));
    EXPECT_EQ(alert->superview(), app.window().get());
    // The cancel button's index answers with the cancel title, "OK".
    alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex());
    EXPECT_EQ(answer.title, "OK");
    // Resets the shared application so its state does not carry into later tests.
    app.resetForTests();
}

TEST(ApplicationURLs, OpenedURLsAreRecordedAndBadOnesRefused)
{
    Application app;
    EXPECT_TRUE(app.openURL(QUrl("https://apps.example.com/app/pobbo")));
    // An empty URL and one with an unclosed bracket are refused and left out of the record.
    EXPECT_FALSE(app.openURL(QUrl()));
    EXPECT_FALSE(app.openURL(QUrl("http://[broken")));
    EXPECT_EQ(app.openedURLs(), QList<QUrl> {QUrl("https://apps.example.com/app/pobbo")});
    app.resetForTests();
    EXPECT_TRUE(app.openedURLs().isEmpty());
}
