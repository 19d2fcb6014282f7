// The screen base's offline watch: one dialog at a time, the loader stopped, the two hooks, and
// screens that are not on display.

#include "CommonViewControllerTestSupport.h"

#include "Views/CustomAlertView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/window/Renderer.h"

#include <QDir>

using platform::Device;
using platform::net::NetworkStatus;

namespace {

// Looks only at direct subviews; a dialog nested deeper is not found.
std::vector<std::shared_ptr<CustomAlertView>> dialogsIn(const platform::ui::View& view)
{
    std::vector<std::shared_ptr<CustomAlertView>> found;
    for (const auto& subview : view.subviews()) {
        if (auto dialog = std::dynamic_pointer_cast<CustomAlertView>(subview))
            found.push_back(dialog);
    }
    return found;
}

class OfflineTest : public ScreenBaseTest {
protected:
    void tapOk()
    {
        // Searches the whole window, so any "OK" on display can match.
        const auto ok = window->viewWithAccessibilityLabel(QStringLiteral("OK"));
        // ASSERT_TRUE returns from tapOk only, and the calling test goes on.
        ASSERT_TRUE(ok) << "no \"OK\" on display";
        touches->tap(*ok);
        // Gives the dialog's dismissal time to finish before the next check.
        loop.advance(0.5);
    }

    platform::ScopedDevice device {*Device::fromName("phone-568")};
};

} // namespace

TEST_F(OfflineTest, AScreenLoadedOfflineShowsExactlyOneDialogWithASingleOk)
{
    setConnection(NetworkStatus::NotReachable);
    // The connection is already lost before the screen appears, so both evaluations find it
    // offline and must still yield a single dialog.
    auto screen = showRoot();  // evaluated while loading and again when about to appear
    loop.advance(0.5);

    const auto dialogs = dialogsIn(*screen->view());
    ASSERT_EQ(dialogs.size(), 1u);
    const auto& dialog = dialogs.front();
    EXPECT_EQ(dialog->alertTitle()->text(), "Du er ikke koplet til nett");
    EXPECT_EQ(dialog->positiveButton()->title(), "OK");
    EXPECT_EQ(dialog->negativeButton(), nullptr);
    // The dialog sits at z 10, below the loader's 500.
    EXPECT_EQ(dialog->layer()->zPosition(), 10);
    EXPECT_EQ(dialog->alpha(), 1);
    EXPECT_EQ(screen->log, QStringList {"notAvailable"});
    EXPECT_TRUE(screen->isShowingNoConnectionMessage());
    EXPECT_TRUE(screen->didConnectionDisconnect());

    // Still offline: further evaluations keep the one dialog.
    setConnection(NetworkStatus::NotReachable);
    // A repeated report of the same offline state neither logs again nor adds a dialog.
    EXPECT_EQ(dialogsIn(*screen->view()).size(), 1u);
    EXPECT_EQ(screen->log, QStringList {"notAvailable"});

    // After "OK", the next evaluation that still finds no connection opens a new one.
    tapOk();
    EXPECT_TRUE(dialogsIn(*screen->view()).empty());
    EXPECT_FALSE(screen->isShowingNoConnectionMessage());
    // Closing the dialog clears the showing flag but not the record of the loss.
    EXPECT_TRUE(screen->didConnectionDisconnect());
    setConnection(NetworkStatus::NotReachable);
    EXPECT_EQ(dialogsIn(*screen->view()).size(), 1u);
    EXPECT_EQ(screen->log, (QStringList {"notAvailable", "notAvailable"}));
}

TEST_F(OfflineTest, GoingOfflineFadesOutARunningLoaderAndEveryReturnFollowsOneLoss)
{
    auto screen = showRoot();
    screen->startActivityIndicator();
    loop.advance(0.5);
    setConnection(NetworkStatus::ReachableViaWiFi);
    // A connection report with no earlier loss calls no hook.
    EXPECT_TRUE(screen->log.isEmpty()) << "no return without a loss";

    setConnection(NetworkStatus::NotReachable);
    // The loader stops as soon as the connection drops; after the 0.25 s fade it is out of the
    // view by 0.3 s.
    EXPECT_FALSE(screen->isLoading());
    loop.advance(0.3);
    EXPECT_EQ(screen->loaderView()->superview(), nullptr);
    EXPECT_EQ(dialogsIn(*screen->view()).size(), 1u);

    // Back and gone again under the open dialog: no second dialog, but the loss counts.
    setConnection(NetworkStatus::ReachableViaWWAN);
    EXPECT_TRUE(screen->isShowingNoConnectionMessage()) << "only \"OK\" clears it";
    EXPECT_EQ(dialogsIn(*screen->view()).size(), 1u) << "the dialog stays";
    screen->startActivityIndicator();
    setConnection(NetworkStatus::NotReachable);
    EXPECT_EQ(dialogsIn(*screen->view()).size(), 1u);
    EXPECT_TRUE(screen->didConnectionDisconnect());
    EXPECT_FALSE(screen->isLoading());
    setConnection(NetworkStatus::ReachableViaWiFi);
    setConnection(NetworkStatus::ReachableViaWiFi);
    // Log trace: the first loss, the return under the dialog, the second loss and one return. The
    // second WiFi report adds nothing, because each "available" answers exactly one loss.
    EXPECT_EQ(screen->log, (QStringList {"notAvailable", "available", "notAvailable", "available"}));
    // The return clears the loss record.
    EXPECT_FALSE(screen->didConnectionDisconnect());
}

TEST_F(OfflineTest, OnlyTheScreenOnDisplayReactsAndACoveredOneLooksAgainWhenItComesBack)
{
    auto covered = showRoot("Covered");
    auto top = std::make_shared<RecordingScreen>("Top");
    covered->present(top, false);
    loop.advance(0.5);

    setConnection(NetworkStatus::NotReachable);
    // Only the presented screen is on display, so the screen under it neither logs nor opens a
    // dialog.
    EXPECT_TRUE(covered->log.isEmpty());
    EXPECT_TRUE(dialogsIn(*covered->view()).empty());
    EXPECT_EQ(top->log, QStringList {"notAvailable"});
    EXPECT_EQ(dialogsIn(*top->view()).size(), 1u);

    // Back on display while still offline and without a dialog: it opens its own.
    top->dismiss(false);
    loop.advance(0.5);
    // Coming back on display while still offline logs once and opens its own dialog, since none
    // was showing.
    EXPECT_EQ(covered->log, QStringList {"notAvailable"});
    EXPECT_EQ(dialogsIn(*covered->view()).size(), 1u);

    // A screen that has gone ignores changes.
    const auto topLog = top->log;
    setConnection(NetworkStatus::ReachableViaWiFi);
    EXPECT_EQ(top->log, topLog);
    // The dismissed screen's log is frozen, and the covered screen, now on display, logs the
    // return.
    EXPECT_EQ(covered->log, (QStringList {"notAvailable", "available"}));
}

TEST_F(OfflineTest, SnapshotsOfTheOfflineDialogUnderTheMiniPlayer)
{
    for (const char* name : {"phone-568", "pad"}) {
        SCOPED_TRACE(name);
        platform::ScopedDevice device(*Device::fromName(name));
        // The mini-player is shared across screens, so it is reset to be built anew under each
        // device.
        MinimizedPlayerView::resetSharedInstanceForTests();
        auto mini = MinimizedPlayerView::sharedInstance();
        mini->setIsVisible(true);
        // A fresh window at the device's screen size, so the snapshot has that device's
        // dimensions.
        window = std::make_shared<platform::ui::Window>(Device::current().screenSize());
        auto screen = showRoot();
        screen->startActivityIndicator();
        setConnection(NetworkStatus::NotReachable);  // the loader fades out under the dialog
        loop.advance(0.5);
        EXPECT_EQ(screen->loaderView()->superview(), nullptr);
        // The shared mini-player has moved into this screen's view, so the snapshot shows the
        // dialog together with it.
        EXPECT_EQ(mini->superview(), screen->view().get());
        QDir().mkpath(QStringLiteral("screens"));
        EXPECT_TRUE(platform::ui::Renderer::writePng(platform::ui::Renderer::renderWindow(*window, 1),
                                                     QStringLiteral("screens/offline-%1.png").arg(name)));
        // Leaves the next device's pass online and without this screen.
        window->setRootScreen(nullptr);
        setConnection(NetworkStatus::ReachableViaWiFi);
    }
}
