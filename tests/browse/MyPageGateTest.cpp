// My page's parents' gate: the settings button opens it only while no press of the photo runs;
// a two-finger swipe the named way (or the pointer's forms of it) opens Settings sliding in that
// way, logged under "My page"; the close button closes it; under VoiceOver Settings open at once
// as after a leftward swipe; leaving Settings with more profiles than before ends on a picker.

#include "MyPageTestSupport.h"

#include "Views/BackgroundView.h"
#include "Views/ButtonWithBackground.h"
#include "Views/CustomButton.h"
#include "platform/core/Device.h"
#include "platform/core/Random.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/window/Accessibility.h"
#include "platform/ui/window/WindowHost.h"
#include "profiles/SelectUserViewController.h"
#include "profiles/SettingsViewController.h"
#include "profiles/ViewSettingsTransition.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

using namespace mypagetest;

namespace {

// Fixture for the parents' gate. Its helpers open My page, raise the gate with a pinned random
// draw, swipe across the screen, and read back what is presented and what is logged.
class MyPageGate : public MyPageTest {
protected:
    void openPage()
    {
        openMyPage();
        // Taps only land on the buttons' final frames once they have finished growing, so this
        // wait must come before any tap.
        loop.advance(0.5);  // the buttons have grown into place
    }
    void openGate(unsigned draw)
    {
        // Pins the random source to one draw so the gate always names the same direction. The
        // tests' notes pair draw 2 with upwards and draw 1 with leftwards. The gate itself is
        // raised by tapping the settings button.
        platform::ScopedRandomSequence draws({draw});
        input->tap(*myPage->settingButton());
    }
    // Two fingers (or one) across the middle of the screen, 300 points in `direction`.
    void swipe(const QPointF& direction, int fingers = 2)
    {
        const QPointF middle(500, 384);
        // The drag runs from 150 points before the middle to 150 points past it. For example,
        // direction (0, -1) goes from (500, 534) up to (500, 234).
        input->drag(middle - direction * 150, middle + direction * 150, 0.2, 10, fingers);
    }
    // Keeps only the gate's log lines, so other events logged by My page do not disturb the exact
    // list comparisons.
    QStringList gateEvents() const { return events().filter("|Choose settings|"); }
    std::shared_ptr<platform::ui::Screen> presented() const { return myPage->presentedViewController(); }
    // Returns an empty string when nothing is presented, so tests can compare with "" without a
    // null check first.
    QString presentedScene() const { return presented() ? presented()->sceneId() : QString(); }
};

} // namespace

TEST_F(MyPageGate, ASwipeTheNamedWayOpensSettingsSlidingInFromTheOtherEdge)
{
    openPage();
    openGate(2);  // upwards
    // The popover is fetched once, and the same object is checked again after the swipes below.
    const auto popover = myPage->parentPopoverView();
    EXPECT_FALSE(popover->isHidden());
    EXPECT_TRUE(popover->isUserInteractionEnabled());
    // The subtitle text follows the direction picked by the draw.
    EXPECT_EQ(myPage->parentPopoverViewSubtitleLabel()->text(), "For å gjøre endringer, dra med to fingre oppover");
    EXPECT_EQ(myPage->parentPopoverBackgroundView()->layer()->cornerRadius(), 10);
    EXPECT_TRUE(myPage->parentPopoverBackgroundView()->clipsToBounds());
    EXPECT_EQ(myPage->parentPopoverViewLabel()->font().pixelSize(), 32);
    EXPECT_EQ(myPage->parentPopoverViewSubtitleLabel()->font().pixelSize(), 20);
    EXPECT_EQ(myPage->closePopoverButton()->tintColor(), QColor(14, 87, 100));
    saveSnapshot("mypage-gate-pad");

    // One finger the named way, or two another way: nothing, and the popover stays as it is.
    swipe(QPointF(0, -1), 1);
    // Two fingers going leftwards, which is the wrong way for this draw.
    swipe(QPointF(-1, 0));
    EXPECT_EQ(presentedScene(), "");
    EXPECT_FALSE(popover->isHidden());
    EXPECT_TRUE(gateEvents().isEmpty());

    // Two fingers upwards, the named way, is the only swipe here that passes the gate.
    swipe(QPointF(0, -1));
    ASSERT_EQ(presentedScene(), "Settings");
    EXPECT_TRUE(popover->isHidden());
    // Settings are presented through My page's own settingsTransition, which records 4 as its
    // direction after this upward swipe.
    EXPECT_EQ(presented()->transitioningDelegate(), myPage->settingsTransition());
    EXPECT_EQ(myPage->settingsTransition()->swipeDirection(), 4u);
    EXPECT_EQ(gateEvents(), QStringList({"My page|Choose settings|Success"}));

    // Settings come up from the bottom edge in 0.35 s.
    const auto settingsView = presented()->view();
    // The transform is read right after the present and before the loop advances. The presentation
    // layer is therefore still early in its slide: more than 100 points low and not shifted
    // sideways.
    const QTransform early = settingsView->layer()->presentation()->transform();
    EXPECT_GT(early.dy(), 100) << "below its place";
    EXPECT_EQ(early.dx(), 0);
    // 0.36 s is just past the 0.35 s slide, so the presentation has ended and the transform is
    // back to identity.
    loop.advance(0.36);
    EXPECT_FALSE(presented()->isBeingPresented());
    EXPECT_TRUE(settingsView->layer()->presentation()->transform().isIdentity());
    saveSnapshot("mypage-gate-settings-pad");
}

TEST_F(MyPageGate, TheCloseButtonClosesTheGateAndAPressKeepsItShut)
{
    openPage();
    // Closing by the button is logged as "Touch", not as "Success".
    openGate(0);
    input->tap(*myPage->closePopoverButton());
    EXPECT_TRUE(myPage->parentPopoverView()->isHidden());
    EXPECT_EQ(gateEvents(), QStringList({"My page|Choose settings|Touch"}));

    // Opened again, only the newly named direction works.
    openGate(1);  // leftwards
    // Opening the gate again replaces its swipe recogniser instead of adding one, so exactly one
    // is attached.
    EXPECT_EQ(myPage->parentPopoverView()->gestureRecognizers().size(), 1u) << "the earlier recogniser went";
    // A rightward swipe does not match the newly named leftward way.
    swipe(QPointF(1, 0));
    EXPECT_EQ(presentedScene(), "");
    // Closing the gate here means the next part starts from a hidden popover.
    input->tap(*myPage->closePopoverButton());

    // A settings tap while the photo is held does nothing.
    input->down(0, myPage->profileImageView()->frame().center() + QPointF(0, 60));
    loop.advance(0.3);
    ASSERT_TRUE(myPage->isLongPressRunning());
    // A second finger taps the settings button while the press runs. The gate must stay hidden.
    input->down(1, myPage->settingButton()->frame().center());
    input->up(1);
    EXPECT_TRUE(myPage->parentPopoverView()->isHidden());
    input->up(0);
    EXPECT_EQ(presentedScene(), "");
}

TEST_F(MyPageGate, APointerPassesTheGateByCtrlDragOrTouchpadStrokeButNotByAPlainDrag)
{
    openPage();
    // Wraps the test window so the mouse and wheel events below go to its Qt window.
    platform::ui::WindowHost host(window);
    // Builds one mouse event. The held buttons are LeftButton for press and move, and none on
    // release, as Qt reports them after a release.
    auto mouse = [&](QEvent::Type type, QPointF at, Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(type, at, at, at, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(host.qtWindow(), &event);
    };
    // Drags leftwards at y 400: a press at x 700, then eight moves 20 ms apart at 660, 620 and so
    // on down to 380, then a release at 380.
    auto drag = [&](Qt::KeyboardModifiers modifiers) {
        mouse(QEvent::MouseButtonPress, QPointF(700, 400), modifiers);
        for (int x = 660; x >= 380; x -= 40) {
            loop.advance(0.02);
            mouse(QEvent::MouseMove, QPointF(x, 400), modifiers);
        }
        mouse(QEvent::MouseButtonRelease, QPointF(380, 400), modifiers);
    };
    openGate(1);  // leftwards
    drag(Qt::NoModifier);
    EXPECT_EQ(presentedScene(), "");
    // The same drag with Ctrl held passes the gate as the named leftward swipe.
    drag(Qt::ControlModifier);
    ASSERT_EQ(presentedScene(), "Settings");
    // Dismisses without animation, then waits so the gate can be raised again from a settled page.
    presented()->dismiss(false);
    loop.advance(0.5);

    // Two fingers on a touchpad moving the content left.
    const QPointingDevice touchpad(QStringLiteral("test touchpad"), 4712, QInputDevice::DeviceType::TouchPad,
                                   QPointingDevice::PointerType::Finger,
                                   QInputDevice::Capability::Position | QInputDevice::Capability::Scroll
                                       | QInputDevice::Capability::PixelScroll,
                                   5, 0);
    // Each wheel event carries the pixel delta, four times that as its angle delta, and the scroll
    // phase, all from the touchpad device.
    auto scroll = [&](QPoint pixels, Qt::ScrollPhase phase) {
        const QPointF at(500, 400);
        QWheelEvent event(at, at, pixels, pixels * 4, Qt::NoButton, Qt::NoModifier, phase, false,
                          Qt::MouseEventNotSynthesized, &touchpad);
        QCoreApplication::sendEvent(host.qtWindow(), &event);
    };
    openGate(1);
    // One stroke: a begin, eight updates of -30 px 16 ms apart (240 px leftwards in all), then an
    // end.
    scroll(QPoint(), Qt::ScrollBegin);
    for (int i = 0; i < 8; ++i) {
        loop.advance(0.016);
        scroll(QPoint(-30, 0), Qt::ScrollUpdate);
    }
    scroll(QPoint(), Qt::ScrollEnd);
    EXPECT_EQ(presentedScene(), "Settings");
    // Two successes are logged: one from the Ctrl drag and one from the touchpad stroke.
    EXPECT_EQ(gateEvents(), QStringList({"My page|Choose settings|Success", "My page|Choose settings|Success"}));
    loop.advance(0.5);
}

TEST_F(MyPageGate, UnderVoiceOverSettingsOpenAtOnceAsAfterALeftwardSwipe)
{
    openPage();
    // VoiceOver is reported as running only around this one tap.
    platform::ui::Accessibility::setVoiceOverRunning(true);
    input->tap(*myPage->settingButton());
    platform::ui::Accessibility::setVoiceOverRunning(false);
    // The popover never shows; Settings are presented straight from the tap.
    EXPECT_TRUE(myPage->parentPopoverView()->isHidden());
    ASSERT_EQ(presentedScene(), "Settings");
    // The transition records 2, and the view starts more than 100 points to the right of its
    // place.
    EXPECT_EQ(myPage->settingsTransition()->swipeDirection(), 2u);
    EXPECT_GT(presented()->view()->layer()->presentation()->transform().dx(), 100) << "from the right edge";
    EXPECT_EQ(gateEvents(), QStringList({"My page|Choose settings|Success"}));
    loop.advance(0.5);
}

TEST_F(MyPageGate, LeavingSettingsReturnsToMyPageOrWithMoreProfilesToANewPicker)
{
    struct Case {
        const char* name;
        bool addProfile;
    };
    for (const Case& c : {Case{"still one profile", false}, Case{"a profile added", true}}) {
        SCOPED_TRACE(c.name);
        // Each case begins with startCase and then a freshly opened My page.
        startCase();
        openPage();
        openGate(1);
        // This leftward swipe matches draw 1 in the line above.
        swipe(QPointF(-1, 0));
        loop.advance(0.5);
        const auto settings = std::dynamic_pointer_cast<SettingsViewController>(presented());
        ASSERT_TRUE(settings);
        if (c.addProfile) {
            // A profile is saved while Settings are open. The current profile is set back
            // afterwards, so only the number of profiles changes.
            auto& store = DataHandler::sharedDataHandler();
            const auto current = store.currentUserProfile();
            store.saveNewUserProfileWithImage(QImage(), QStringLiteral("Bo"), -1, -1, QStringLiteral("colorset-1"),
                                              std::nullopt);
            store.setCurrentUserProfile(current);
        }
        input->tap(*settings->exitButton());
        loop.advance(0.1);
        if (!c.addProfile) {
            // With the same number of profiles, leaving Settings brings back My page with its
            // settings button visible.
            EXPECT_EQ(presented(), nullptr) << "back on My page at once";
            EXPECT_TRUE(myPage->isOnDisplay());
            EXPECT_FALSE(myPage->settingButton()->isHidden());
            continue;
        }
        const auto picker = std::dynamic_pointer_cast<SelectUserViewController>(presented());
        ASSERT_TRUE(picker);
        // The picker appears without its logo animation, and My page's view keeps full alpha
        // underneath.
        EXPECT_TRUE(picker->skipLogoAnimation());
        EXPECT_TRUE(picker->isOnDisplay());
        EXPECT_EQ(myPage->view()->alpha(), 1);
        loop.advance(2);  // the tiles come in
        saveSnapshot("mypage-gate-picker-after-settings-pad");
    }
}

TEST_F(MyPageGate, OnPhonesThePopoverFitsTheScreenInTheSmallerFonts)
{
    for (const char* name : {"phone-480", "phone-736"}) {
        SCOPED_TRACE(name);
        platform::ScopedDevice device {*platform::Device::fromName(name)};
        // The device is set before startCase, so the page is built at that phone's size.
        startCase();
        openPage();
        openGate(3);
        // Phones use 22 and 14 point fonts, where the pad test above expects 32 and 20.
        EXPECT_EQ(myPage->parentPopoverViewLabel()->font().pixelSize(), 22);
        EXPECT_EQ(myPage->parentPopoverViewSubtitleLabel()->font().pixelSize(), 14);
        const QRectF screen(QPointF(0, 0), platform::Device::current().screenSize());
        const auto box = myPage->parentPopoverBackgroundView();
        // The box's bounds are converted with no target view and must lie inside the screen
        // rectangle that starts at the origin.
        EXPECT_TRUE(screen.contains(box->convertRectToView(box->bounds(), nullptr)));
        EXPECT_TRUE(screen.contains(myPage->parentPopoverView()->frame()));
        saveSnapshot(QStringLiteral("mypage-gate-%1").arg(name));
    }
}
