/*
 * Exercises controls through injected touches in a 600 × 400 window, with a TestLoop clock that
 * the TouchInjector advances. recordEvents attaches one target per control event, each appending a
 * short tag to events, so a test can check the exact order of down, up-inside, up-outside, cancel
 * and value events. The tests cover buttons (touch tracking, disabled fading, per-state titles and
 * images, image layout within insets, highlight darkening and the touch glow), tap recognisers
 * around a button, text fields with the keyboard and its notifications, a slider and a switch, a
 * text field's left view, and ignoring new touches.
 */
#include <gtest/gtest.h>

#include "TestLoop.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/window/Renderer.h"
#include "platform/ui/control/Slider.h"
#include "platform/ui/control/Switch.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/input/TouchDispatcher.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/window/Window.h"

using namespace platform::ui;

namespace {

class ControlTest : public ::testing::Test {
protected:
    ControlTest()
    {
        window = std::make_shared<Window>(QSizeF(600, 400));
        input = std::make_unique<TouchInjector>(window);
        // Each injected step runs the loop, so animations and timers see the gesture's own time.
        input->setClockAdvance([this](double seconds) { loop.advance(seconds); });
    }

    void recordEvents(Control& control)
    {
        // Every control's value changes log as "value", so the same recorder serves buttons,
        // sliders and switches.
        control.addTarget(ControlEvent::TouchDown, [this](Control&) { events << "down"; });
        control.addTarget(ControlEvent::TouchUpInside, [this](Control&) { events << "upInside"; });
        control.addTarget(ControlEvent::TouchUpOutside, [this](Control&) { events << "upOutside"; });
        control.addTarget(ControlEvent::TouchCancel, [this](Control&) { events << "cancel"; });
        control.addTarget(ControlEvent::ValueChanged, [this](Control&) { events << "value"; });
    }

    TestLoop loop;
    std::shared_ptr<Window> window;
    std::unique_ptr<TouchInjector> input;
    QStringList events;
};

Image square(const QSizeF& size, const QColor& color)
{
    // A solid picture whose pixels a test can check after rendering.
    return Image::solidColor(color, size);
}

} // namespace

TEST_F(ControlTest, AButtonSendsDownUpInsideUpOutsideAndCancel)
{
    auto button = std::make_shared<Button>(QRectF(100, 100, 100, 50));
    window->addSubview(button);
    recordEvents(*button);

    input->down(1, QPointF(150, 125));
    // A touch down inside highlights at once; lifting inside sends down, then upInside.
    EXPECT_TRUE(button->isHighlighted());
    input->up(1);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(events, (QStringList{"down", "upInside"}));

    events.clear();
    input->down(1, QPointF(150, 125));
    input->move(1, QPointF(500, 380));  // beyond the 70-point slack
    EXPECT_FALSE(button->isHighlighted());
    input->up(1);
    // A finger lifted after leaving the slack area sends upOutside rather than upInside.
    EXPECT_EQ(events, (QStringList{"down", "upOutside"}));

    events.clear();
    input->down(1, QPointF(150, 125));
    input->cancel(1);
    // A cancelled touch sends cancel and no up event.
    EXPECT_EQ(events, (QStringList{"down", "cancel"}));

    events.clear();
    button->setEnabled(false);
    input->tap(QPointF(150, 125));
    EXPECT_TRUE(events.isEmpty()) << "disabled";
}

TEST_F(ControlTest, ADisabledButtonFadesUnlessItHasADisabledLook)
{
    auto button = std::make_shared<Button>(QRectF(0, 0, 100, 50));
    button->setTitleColor(Qt::white);
    button->setImage(square(QSizeF(20, 20), Qt::red));
    button->setEnabled(false);
    // The title keeps its colour but loses disabledFading of its alpha: 1 − disabledFading.
    EXPECT_NEAR(button->titleLabel()->textColor().alphaF(), 1 - Button::disabledFading, 1e-3);
    // The image is faded through the image view's fading, not by changing the picture.
    EXPECT_EQ(button->imageView()->fading(), Button::disabledFading);

    button->setTitleColor(Qt::yellow, ControlState::Disabled);
    button->setImage(square(QSizeF(20, 20), Qt::gray), ControlState::Disabled);
    EXPECT_EQ(button->titleLabel()->textColor(), QColor(Qt::yellow)) << "its own disabled look, as it is";
    EXPECT_EQ(button->imageView()->fading(), 0);

    button->setEnabled(true);
    // Enabling again restores the normal colour and clears the fading.
    EXPECT_EQ(button->titleLabel()->textColor(), QColor(Qt::white));
    EXPECT_EQ(button->imageView()->fading(), 0);
}

TEST_F(ControlTest, TapRecognisersAroundAButtonLeaveItsTapsAlone)
{
    auto panel = std::make_shared<View>(QRectF(0, 0, 600, 400));
    window->addSubview(panel);
    auto button = std::make_shared<Button>(QRectF(100, 100, 100, 50));
    panel->addSubview(button);
    recordEvents(*button);
    int panelTaps = 0;
    // The recogniser covers the whole panel, the button included.
    panel->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++panelTaps; }));

    input->tap(QPointF(150, 125));
    EXPECT_EQ(events, (QStringList{"down", "upInside"}));
    // A tap on the button reaches the button's targets and not the panel's recogniser.
    EXPECT_EQ(panelTaps, 0);
    input->tap(QPointF(400, 300));
    // Outside the button (100–200 × 100–150), the panel's recogniser gets the tap.
    EXPECT_EQ(panelTaps, 1);
}

TEST_F(ControlTest, AButtonShowsItsStateAndLaysOutImageAndTitleInsideItsInsets)
{
    Button button(QRectF(0, 0, 100, 100));
    button.setTitle("Lagre");
    button.setTitle("Lagrer", ControlState::Highlighted);
    button.setImage(square(QSizeF(40, 40), Qt::blue));
    button.setBackgroundImage(square(QSizeF(1, 1), QColor(0, 0, 0, 38)), ControlState::Highlighted);
    // With nothing set for the current state, the normal title shows and the accessibility label
    // follows it.
    EXPECT_EQ(button.currentTitle(), "Lagre");
    EXPECT_EQ(button.accessibilityLabel(), "Lagre");
    // A background image exists only for Highlighted, so none shows in the normal state.
    EXPECT_TRUE(button.currentBackgroundImage().isNull());
    button.setHighlighted(true);
    EXPECT_EQ(button.currentTitle(), "Lagrer");
    EXPECT_FALSE(button.currentBackgroundImage().isNull());
    button.setHighlighted(false);
    EXPECT_EQ(button.title(ControlState::Selected), "Lagre") << "falls back to normal";

    // With an empty title, the image alone is placed in the content area.
    button.setTitle("");
    button.setContentEdgeInsets(QMarginsF(15, 15, 15, 15));
    button.layoutIfNeeded();
    // Insets of 15 leave 70 × 70 at (15, 15), and the 40 × 40 image is centred there: 15 + (70 −
    // 40) / 2 = 30.
    EXPECT_EQ(button.imageView()->frame(), QRectF(30, 30, 40, 40)) << "fits: natural size, centred";
    button.setImage(square(QSizeF(140, 70), Qt::blue));
    button.layoutIfNeeded();
    // 140 × 70 scaled to the 70-wide area becomes 70 × 35, centred vertically at 15 + (70 − 35) /
    // 2 = 32.5.
    EXPECT_EQ(button.imageView()->frame(), QRectF(15, 32.5, 70, 35)) << "too big: shrunk to fit";
    // The background image view ignores the content insets and fills the bounds.
    EXPECT_EQ(button.backgroundImageView()->frame(), QRectF(0, 0, 100, 100));
    button.setContentEdgeInsets(QMarginsF());
    button.setImage(square(QSizeF(80, 80), Qt::blue));
    button.setImageEdgeInsets(QMarginsF(30, 25, 20, 25));
    button.layoutIfNeeded();
    // The image insets leave x 30–80 and y 25–75, 50 × 50, so the 80 × 80 image shrinks to fit.
    EXPECT_EQ(button.imageView()->frame(), QRectF(30, 25, 50, 50)) << "fitted within the image insets";
    button.setImageEdgeInsets(QMarginsF());

    // Template pictures take the button's tint.
    button.setImage(square(QSizeF(40, 40), Qt::black).templateImage());
    // The black template picture is drawn in the tint; at 40 × 40 centred in 100 × 100 it covers
    // 30–70, so the centre pixel reads red.
    button.setTintColor(Qt::red);
    // At scale 1, pixel coordinates equal points.
    EXPECT_EQ(Renderer::snapshot(button, 1.0).pixelColor(50, 50), QColor(Qt::red));
}

TEST_F(ControlTest, APressedButtonDarkensPicturesThatHaveNoHighlightedForm)
{
    auto button = std::make_shared<Button>(QRectF(0, 0, 100, 40));
    button->setBackgroundImage(square(QSizeF(1, 1), QColor(200, 100, 50)));
    button->setImage(square(QSizeF(20, 20), QColor(0, 0, 250)));
    button->setTitle("Ok");
    button->setTitleColor(QColor(250, 250, 250));
    // The share of each colour channel left after darkening; the expectations allow 1 for
    // rounding.
    const double keep = 1 - Button::highlightDarkening;
    // Renders afresh on each call, so it sees the state set just before.
    auto pixel = [&](int x, int y) { return Renderer::snapshot(*button, 1.0).pixelColor(x, y); };
    button->layoutIfNeeded();
    // Read after layout, so the icon's centre is where it is drawn.
    const QPoint background(2, 2), icon(button->imageView()->frame().center().toPoint());
    EXPECT_EQ(pixel(background.x(), background.y()), QColor(200, 100, 50));

    button->setHighlighted(true);
    // The red background's 200 becomes 200 × keep.
    EXPECT_NEAR(pixel(background.x(), background.y()).red(), 200 * keep, 1);
    // The icon's blue 250 becomes 250 × keep.
    EXPECT_NEAR(pixel(icon.x(), icon.y()).blue(), 250 * keep, 1);
    EXPECT_EQ(button->titleLabel()->textColor(), QColor(250, 250, 250)) << "the title stays unless asked";
    button->setAdjustsTitleWhenHighlighted(true);
    // With the title adjustment on, the title darkens by the same factor.
    EXPECT_NEAR(button->titleLabel()->textColor().red(), 250 * keep, 1);

    // Pictures of its own for the highlighted state are shown as they are; so is everything with
    // the adjustment off.
    button->setBackgroundImage(square(QSizeF(1, 1), QColor(0, 200, 0)), ControlState::Highlighted);
    EXPECT_EQ(pixel(background.x(), background.y()), QColor(0, 200, 0));
    // The background now has a highlighted form, but the icon has none, so the icon alone is still
    // darkened.
    EXPECT_NEAR(pixel(icon.x(), icon.y()).blue(), 250 * keep, 1) << "the icon still has no highlighted form";
    button->setAdjustsImageWhenHighlighted(false);
    // With the image adjustment off, the icon keeps its own colour.
    EXPECT_EQ(pixel(icon.x(), icon.y()), QColor(0, 0, 250));

    button->setHighlighted(false);
    // Leaving the highlight undoes all darkening.
    EXPECT_EQ(pixel(background.x(), background.y()), QColor(200, 100, 50));
    EXPECT_EQ(button->titleLabel()->textColor(), QColor(250, 250, 250));

    // The glow lights up only while the finger is down.
    button->setShowsTouchWhenHighlighted(true);
    // Added to the window only now, so injected touches can reach it.
    window->addSubview(button);
    input->down(1, QPointF(50, 20));
    EXPECT_TRUE(button->layer()->sublayerNamed(Button::touchGlowName()));
    // The glow at the touch point lifts green well above the background's 100.
    EXPECT_GT(pixel(50, 20).green(), 200);
    input->up(1);
    // Lifting the finger removes the glow layer.
    EXPECT_FALSE(button->layer()->sublayerNamed(Button::touchGlowName()));
}

TEST_F(ControlTest, ATextFieldBringsTheKeyboardTypesAndReturns)
{
    auto field = std::make_shared<TextField>(QRectF(10, 10, 200, 40));
    window->addSubview(field);
    QStringList posted;
    auto& centre = platform::NotificationCenter::defaultCenter();
    // Only its address is used, as the observer's identity for removeObserver.
    int token = 0;
    for (const QString& name : {Keyboard::willShowNotification(), Keyboard::didShowNotification(),
                                Keyboard::willHideNotification(), Keyboard::didHideNotification()})
        centre.addObserver(&token, name, nullptr, [&posted](const platform::Notification& n) {
            posted << n.name;
            EXPECT_TRUE(n.userInfo.value("frame").toRectF().isValid());
        });
    field->addTarget(ControlEvent::EditingChanged, [&](Control&) { events << "changed"; });
    field->addTarget(ControlEvent::EditingDidEndOnExit, [&](Control&) { events << "return"; });

    input->tap(QPointF(50, 30));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(posted, (QStringList{Keyboard::willShowNotification(), Keyboard::didShowNotification()}));
    // A tap in the field makes it first responder and shows the keyboard, posting will-show, then
    // did-show.
    EXPECT_TRUE(Keyboard::isShown());

    field->setMaximumLength(4);
    // "Ola" fits within 4. "fa" would make 5 and is refused whole, with no change event; the
    // delete then leaves "Ol", giving two change events in all.
    field->insertText("Ola");
    field->insertText("fa");  // would make five
    field->deleteBackward();
    EXPECT_EQ(field->text(), "Ol");
    EXPECT_EQ(events, (QStringList{"changed", "changed"}));

    // Return is accepted only when there is text, here "Ol".
    field->setShouldReturn([](TextField& f) { return !f.text().isEmpty(); });
    field->pressReturn();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(events.last(), "return");
    // Returning resigns first responder, sends EditingDidEndOnExit and hides the keyboard, posting
    // will-hide and did-hide: four notifications in all.
    EXPECT_EQ(posted.size(), 4);
    EXPECT_FALSE(Keyboard::isShown());
    centre.removeObserver(&token);
}

TEST_F(ControlTest, TheKeyboardStaysUpBetweenFieldsAndGoesWithTheEditedView)
{
    auto form = std::make_shared<View>(QRectF(0, 0, 600, 200));
    window->addSubview(form);
    auto name = std::make_shared<TextField>(QRectF(10, 10, 200, 40));
    auto day = std::make_shared<TextField>(QRectF(10, 60, 200, 40));
    form->addSubview(name);
    form->addSubview(day);
    QStringList posted;
    QList<QVariantMap> infos;
    auto& centre = platform::NotificationCenter::defaultCenter();
    int token = 0;
    // Only the will notifications are watched, so posted shows whether any hiding happened between
    // fields.
    for (const QString& notification : {Keyboard::willShowNotification(), Keyboard::willHideNotification()})
        centre.addObserver(&token, notification, nullptr, [&](const platform::Notification& n) {
            posted << n.name;
            infos << n.userInfo;
        });
    name->addTarget(ControlEvent::EditingDidEnd, [&](Control&) { events << "name ended"; });

    ASSERT_TRUE(name->becomeFirstResponder());
    ASSERT_EQ(infos.size(), 1);
    // frame is where the keyboard ends up, frameBegin where it starts.
    const QRectF shown = infos[0].value("frame").toRectF(), from = infos[0].value("frameBegin").toRectF();
    // The window is 400 high.
    EXPECT_EQ(shown.bottom(), 400) << "at the bottom of the window";
    EXPECT_EQ(from.top(), 400) << "coming up from below it";

    ASSERT_TRUE(day->becomeFirstResponder());
    // Moving first responder to day ends name's editing.
    EXPECT_EQ(events, QStringList{"name ended"});
    EXPECT_TRUE(day->isFirstResponder());
    EXPECT_TRUE(Keyboard::isShown());
    EXPECT_EQ(posted, (QStringList{Keyboard::willShowNotification(), Keyboard::willShowNotification()}))
        << "shown again for the new field, with no hiding between fields";
    EXPECT_EQ(infos.last().value("frame").toRectF(), shown);
    EXPECT_EQ(infos.last().value("frameBegin").toRectF(), shown) << "it stays where it is";

    // name is no longer first responder, so endEditing has nothing to resign and still returns
    // true, leaving day editing.
    EXPECT_TRUE(name->endEditing()) << "nothing to end in the other field";
    EXPECT_TRUE(day->isFirstResponder());
    // endEditing on the form reaches the editing field inside it.
    EXPECT_TRUE(form->endEditing());
    EXPECT_FALSE(Keyboard::isShown());
    EXPECT_EQ(infos.last().value("frameBegin").toRectF(), shown) << "going down from where it was";

    day->becomeFirstResponder();
    form->removeFromSuperview();
    EXPECT_FALSE(Keyboard::isShown()) << "a field taken out of the window takes the keyboard down";
    // One hide came from form->endEditing, the other from removing the form while day was editing.
    EXPECT_EQ(posted.count(Keyboard::willHideNotification()), 2);
    centre.removeObserver(&token);
}

TEST_F(ControlTest, ASliderFollowsItsThumbAndASwitchFlipsOnATap)
{
    auto slider = std::make_shared<Slider>(QRectF(100, 100, 228, 40));
    window->addSubview(slider);
    recordEvents(*slider);
    // The 28 × 28 thumb is centred in the 40-point height, (40 − 28) / 2 = 6, and sits at x 0 for
    // value 0.
    EXPECT_EQ(slider->thumbRect(), QRectF(0, 6, 28, 28));
    // The thumb's centre is at window x 100 + 14 = 114. It travels 228 − 28 = 200, so moving 100
    // gives 0.5.
    input->drag(QPointF(114, 120), QPointF(214, 120), 0.1, 4);
    EXPECT_NEAR(slider->value(), 0.5, 1e-9);
    EXPECT_EQ(events.count("value"), 4);
    slider->setValue(7);
    // 7 lies beyond the maximum of 1.
    EXPECT_EQ(slider->value(), 1) << "clamped";

    // Animated, the value changes at once and the thumb slides there on the clock.
    slider->setValue(0, true);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(slider->thumbRect(), QRectF(0, 6, 28, 28));
    // The model frame moved at once, while the presentation stays at x 200, the position for value
    // 1.
    EXPECT_EQ(slider->thumbLayer()->presentation()->frame().x(), 200) << "still where it was";
    loop.advance(Slider::valueAnimationDuration / 2);
    const double midway = slider->thumbLayer()->presentation()->frame().x();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 200);
    slider->setValue(0.5);  // a plain change stops the slide
    // 0.5 × 200 = 100, reached without animation.
    EXPECT_EQ(slider->thumbLayer()->presentation()->frame().x(), 100);

    events.clear();
    // A zero size is replaced by the switch's own 51 × 31.
    auto toggle = std::make_shared<Switch>(QRectF(20, 20, 0, 0));
    window->addSubview(toggle);
    recordEvents(*toggle);
    EXPECT_EQ(toggle->frame().size(), QSizeF(51, 31));
    // (40, 35) lies within the switch's 20–71 × 20–51.
    input->tap(QPointF(40, 35));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(events.contains("value"));
    toggle->setOn(false);
    EXPECT_EQ(events.count("value"), 1) << "code sends nothing";
}

TEST_F(ControlTest, ATextFieldsLeftViewIsAlwaysShownAndTheTextStartsAfterIt)
{
    auto field = std::make_shared<TextField>(QRectF(10, 10, 200, 40));
    field->setTextColor(Qt::black);
    field->setText("Mmm");
    window->addSubview(field);
    // Scans columns from the left and returns the first x with a pixel more than half opaque, or
    // −1 if none, so its shift shows how far the text moved.
    const auto firstInkColumn = [&] {
        const QImage picture = Renderer::snapshot(*field, 1.0);
        for (int x = 0; x < picture.width(); ++x)
            for (int y = 0; y < picture.height(); ++y)
                if (picture.pixelColor(x, y).alpha() > 128)
                    return x;
        return -1;
    };
    // The baseline without a left view, against which later shifts are compared.
    const int withoutLeftView = firstInkColumn();
    ASSERT_GE(withoutLeftView, 0);

    auto spacer = std::make_shared<View>(QRectF(0, 0, 10, 10));
    field->setLeftView(spacer);
    field->layoutIfNeeded();
    EXPECT_EQ(spacer->superview(), field.get());
    EXPECT_EQ(spacer->frame(), QRectF(0, 15, 10, 10)) << "at the left edge, centred";
    // The text area starts after the 10-wide left view: 200 − 10 = 190 wide.
    EXPECT_EQ(field->textRect(), QRectF(10, 0, 190, 40));
    // The ink moves right by the left view's 10 points.
    EXPECT_EQ(firstInkColumn(), withoutLeftView + 10);
    // The same when empty (the placeholder), and a touch on the left view edits the field.
    field->setText({});
    field->setPlaceholder("Mmm");
    EXPECT_EQ(firstInkColumn(), withoutLeftView + 10);
    // Window point (14, 30) is field point (4, 20), which lies inside the left view at 0–10 ×
    // 15–25.
    input->tap(QPointF(14, 30));
    EXPECT_TRUE(field->isFirstResponder());

    field->setLeftView(nullptr);
    EXPECT_EQ(spacer->superview(), nullptr);
    // Removing the left view detaches it and gives the text the whole bounds again.
    EXPECT_EQ(field->textRect(), field->bounds());
}

TEST_F(ControlTest, WhileScreensMoveNewTouchesAreDroppedAndTouchesAlreadyDownGoOn)
{
    auto button = std::make_shared<Button>(QRectF(100, 100, 100, 50));
    window->addSubview(button);
    recordEvents(*button);

    input->down(1, QPointF(150, 125));
    TouchDispatcher::beginIgnoringNewTouches(*window);
    input->up(1);
    // The touch was down before ignoring began, so its up is still delivered.
    EXPECT_EQ(events, QStringList({"down", "upInside"})) << "a touch already down ends as usual";

    events.clear();
    input->tap(QPointF(150, 125));
    // A touch that begins while ignoring is dropped entirely, with no down event either.
    EXPECT_EQ(events, QStringList());
    // After endIgnoringNewTouches, taps reach the button again.
    TouchDispatcher::endIgnoringNewTouches(*window);
    input->tap(QPointF(150, 125));
    EXPECT_EQ(events, QStringList({"down", "upInside"}));
}
