// The parents' gate of the picker: a random direction named in the popover, two-finger swipes
// through the touch injector (and a Ctrl-drag through the window host), Settings sliding in
// from the right edge and leaving at once, the close button and VoiceOver.

#include "ProfilePickerFixture.h"
#include "ReaderNames.h"

#include "Views/BackgroundView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/view/Transform.h"
#include "platform/ui/window/WindowHost.h"
#include "profiles/ViewSettingsTransition.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QWindow>

namespace {

// Each test starts with two profiles whose tiles have already entered the picker, so the settings
// button can be tapped at once.
class ProfilePickerGate : public ProfilePickerTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the store is reset and the storyboard registered before
        // profiles are added.
        ProfilePickerTest::SetUp();
        addProfiles(2);
        show();
        letTilesEnter();
    }

    void openGate(unsigned draw)
    {
        // The random sequence is fixed to the single draw only for the tap, so the direction the
        // popover names is known.
        platform::ScopedRandomSequence draws({draw});
        injector->tap(*picker->editProfilesButton());
    }
    // Two fingers (or one) across the middle of the screen, 300 points in `direction`.
    void swipe(const QPointF& direction, int fingers = 2)
    {
        const QPointF middle(400, 384);
        // The drag runs 150 points before and 150 points after the middle along the direction, 300
        // points in all.
        injector->drag(middle - direction * 150, middle + direction * 150, 0.2, 10, fingers);
    }
    QStringList gateEvents() const { return analyticsEvents().filter("Choose settings"); }
};

// A draw maps to the unit vector of its swipe, the direction value the transition reports, the
// instruction text and the offset Settings starts from.
struct DirectionCase {
    unsigned draw;
    QPointF way;
    unsigned value;
    const char* instruction;
    QPointF startOffset;  // where Settings starts, against its place
};

// On the 1024 x 768 screen the start offset points the opposite way from the swipe. A rightward
// swipe, for example, starts Settings at -1024, off the left edge.
const DirectionCase kDirections[] = {
    {0, QPointF(1, 0), 1, "For å gjøre endringer, dra med to fingre til høyre", QPointF(-1024, 0)},
    {1, QPointF(-1, 0), 2, "For å gjøre endringer, dra med to fingre til venstre", QPointF(1024, 0)},
    {2, QPointF(0, -1), 4, "For å gjøre endringer, dra med to fingre oppover", QPointF(0, 768)},
    {3, QPointF(0, 1), 8, "For å gjøre endringer, dra med to fingre nedover", QPointF(0, -768)},
};

} // namespace

TEST_F(ProfilePickerGate, EachDrawNamesItsDirectionAndOnlyATwoFingerSwipeThatWayOpensSettings)
{
    for (const DirectionCase& c : kDirections) {
        SCOPED_TRACE(c.instruction);
        // Every pass opens the gate again on the same picker, so passes depend on the previous one
        // closing it.
        openGate(c.draw);
        EXPECT_FALSE(picker->parentPopoverView()->isHidden());
        EXPECT_EQ(picker->parentPopoverViewSubtitleLabel()->text(), c.instruction);
        // The tiles cannot be tapped while the gate is up.
        EXPECT_FALSE(picker->userProfilesCollectionView()->isUserInteractionEnabled());
        // Opening the gate again replaces the popover's recogniser instead of adding another one.
        EXPECT_EQ(picker->parentPopoverView()->gestureRecognizers().size(), 1u) << "the earlier recogniser went";

        // One finger the right way, or two the opposite way: nothing.
        swipe(c.way, 1);
        // Neither a one-finger swipe the right way nor a two-finger swipe the opposite way opens
        // anything, and the instruction stays the same.
        swipe(-c.way);
        EXPECT_FALSE(presented());
        EXPECT_FALSE(picker->parentPopoverView()->isHidden());
        EXPECT_EQ(picker->parentPopoverViewSubtitleLabel()->text(), c.instruction);

        swipe(c.way);
        ASSERT_TRUE(presented());
        EXPECT_EQ(presented()->sceneId(), "Settings");
        EXPECT_TRUE(picker->parentPopoverView()->isHidden());
        EXPECT_TRUE(picker->didEnterSettings());
        EXPECT_EQ(gateEvents().last(), "Profiles/Choose settings/Success");
        EXPECT_EQ(picker->settingsTransition()->swipeDirection(), c.value);
        EXPECT_EQ(ViewSettingsTransition::startingOffset(c.value, QSizeF(1024, 768)), c.startOffset);

        // The slide takes 0.35 s.
        const auto settingsView = presented()->view();
        const QTransform early = settingsView->layer()->presentation()->transform();
        // Just after presenting, Settings is still more than 100 points from its place.
        EXPECT_GT(QPointF(early.dx(), early.dy()).manhattanLength(), 100);
        // A positive dot product shows that Settings still lies on the side of its start offset.
        EXPECT_GT(early.dx() * c.startOffset.x() + early.dy() * c.startOffset.y(), 0) << "from the named edge";
        EXPECT_TRUE(presented()->isBeingPresented());
        // Advancing 0.36 s runs just past the 0.35 s slide, after which the transform is the
        // identity.
        loop.advance(0.36);
        EXPECT_FALSE(presented()->isBeingPresented());
        EXPECT_TRUE(settingsView->layer()->presentation()->transform().isIdentity());

        // Leaving Settings shows the picker at once, which reads its profiles again.
        addProfile(QStringLiteral("Ny %1").arg(c.draw));
        picker->dismiss(true);
        EXPECT_FALSE(presented());
        EXPECT_FALSE(picker->settingsTransition()->isPresenting());
        loop.advance(0.05);
        // There are two profiles from SetUp plus one added in each pass so far, so the pass with
        // draw d sees 3 + d. The first pass sees 3.
        EXPECT_EQ(picker->userProfiles().size(), 3 + int(c.draw));
        EXPECT_TRUE(picker->userProfilesCollectionView()->isUserInteractionEnabled());
    }
}

TEST_F(ProfilePickerGate, TheCloseButtonClosesTheGateAndOnlyTheNewlyNamedDirectionWorks)
{
    openGate(0);
    // The close button has this fixed tint, and it keeps it after a theme change.
    EXPECT_EQ(picker->closePopoverButton()->tintColor(), QColor(14, 87, 100));
    injector->tap(*picker->closePopoverButton());
    EXPECT_TRUE(picker->parentPopoverView()->isHidden());
    EXPECT_FALSE(picker->didSelectProfileOrSetting());
    EXPECT_TRUE(picker->userProfilesCollectionView()->isUserInteractionEnabled());
    // Closing logs only the Touch event, not Success.
    EXPECT_EQ(gateEvents(), QStringList{"Profiles/Choose settings/Touch"});
    // The close button keeps its colour when the theme changes.
    DataHandler::sharedDataHandler().updateColor(QStringLiteral("colorset-3"));
    platform::NotificationCenter::defaultCenter().post(kThemeChangedNotification);
    EXPECT_EQ(picker->closePopoverButton()->tintColor(), QColor(14, 87, 100));

    // Draw 2 names upwards, so the rightward swipe from draw 0 must stop working.
    openGate(2);  // now upwards
    swipe(QPointF(1, 0));
    EXPECT_FALSE(presented()) << "the first drawn direction no longer works";
    swipe(QPointF(0, -1));
    ASSERT_TRUE(presented());
    saveSnapshot(QStringLiteral("gate-settings-sliding-in"));
}

TEST_F(ProfilePickerGate, WhileTheGateIsUpTheReaderReachesOnlyThePopover)
{
    platform::ui::WindowHost host(window);
    ASSERT_TRUE(QAccessible::queryAccessibleInterface(host.qtWindow()));
    const auto namesRead = [&] { return namesReadAtTheTop(host.qtWindow()); };
    // The local list shadows the picker member, which is why the tap below uses this->picker.
    const QStringList picker = namesRead();
    ASSERT_TRUE(picker.contains("Instillinger")) << picker.join(" | ").toStdString();

    openGate(3);
    // With the gate up the reader reaches only the popover's title, its instruction and Lukk, in
    // that order.
    EXPECT_EQ(namesRead().join(" | ").toStdString(),
              "Bare for voksne | For å gjøre endringer, dra med to fingre nedover | Lukk");
    injector->tap(*this->picker->closePopoverButton());
    EXPECT_EQ(namesRead(), picker) << "the picker comes back when the gate goes";
}

TEST_F(ProfilePickerGate, APointerPassesTheGateWithCtrlHeldButNotWithOneFinger)
{
    platform::ui::WindowHost host(window);
    openGate(1);
    saveSnapshot(QStringLiteral("gate-popover"));
    // The mouse is pressed at x = 700 and moved left to x = 380 in steps of 40 points, 0.02 s
    // apart, then released. That is a 320-point leftward drag, the way draw 1 names.
    auto drag = [&](Qt::KeyboardModifiers modifiers) {
        auto send = [&](QEvent::Type type, QPointF at) {
            QMouseEvent event(type, at, at, at, Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, modifiers);
            QCoreApplication::sendEvent(host.qtWindow(), &event);
        };
        send(QEvent::MouseButtonPress, QPointF(700, 400));
        for (int x = 660; x >= 380; x -= 40) {
            loop.advance(0.02);
            send(QEvent::MouseMove, QPointF(x, 400));
        }
        send(QEvent::MouseButtonRelease, QPointF(380, 400));
    };
    // A plain drag counts as one finger, so it does not pass the gate.
    drag(Qt::NoModifier);
    EXPECT_FALSE(presented());
    // With Ctrl held, the same drag passes the gate.
    drag(Qt::ControlModifier);
    ASSERT_TRUE(presented());
    EXPECT_EQ(presented()->sceneId(), "Settings");
}

TEST_F(ProfilePickerGate, UnderVoiceOverTheSettingsButtonOpensSettingsAtOnceFromTheRightEdge)
{
    platform::ui::Accessibility::setVoiceOverRunning(true);
    injector->tap(*picker->editProfilesButton());
    // Under VoiceOver the popover never appears, and Settings opens straight away.
    EXPECT_TRUE(picker->parentPopoverView()->isHidden());
    ASSERT_TRUE(presented());
    EXPECT_EQ(presented()->sceneId(), "Settings");
    // The transition reports 2, the value of the leftward row in the table.
    EXPECT_EQ(picker->settingsTransition()->swipeDirection(), 2u) << "as after a leftward swipe";
    EXPECT_EQ(gateEvents(), QStringList{"Profiles/Choose settings/Success"});
    // VoiceOver is switched off again inside the test as well as by TearDown's reset.
    platform::ui::Accessibility::setVoiceOverRunning(false);
}
