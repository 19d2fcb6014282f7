"""The players' controls as a journey meets them. They hide 4 s after the last touch and fade out
for 0.5 s, taking no touch while they fade; a tap on the video shows them while they are hidden and
hides them while they are shown. The app lists on the accessibility bus only what is shown: the
moment the controls start to fade they leave the tree, and an element found earlier reads as
neither visible nor showing.

So a step on the controls is made right after they were shown afresh, at once, and judged by the
app's state: where the controls were seen gone right after the input and the step's result is
absent, the input came too late and the step is made again (at most twice, said in the log);
where they were there, a missing result is a fault of the app and fails."""

import time

SLIDER = "Tidslinje"
# On the video, inside the area that takes taps, clear of every control.
VIDEO_SPOT = (512, 200)
FADE_SECONDS = 0.5
# How long a tap on the video may take to show the controls before it counts as lost (it fell
# into the fade): a busy machine answers late.
SHOW_ANSWER_SECONDS = 3.0
REPEATS = 2


def slider_shown(d):
    """The scrubber while the controls are shown (one look at the tree), else None."""
    return d.first(lambda e: e.name == SLIDER)


def snapshot(d):
    """The elements shown now by label, read in one walk of the tree."""
    shown = {}
    for element in d.elements():
        try:
            shown.setdefault(d.label(element), element)
        except Exception:
            pass  # gone while it was read
    return shown


def _wait(condition, timeout, interval=0.1):
    deadline = time.time() + timeout
    while True:
        found = condition()
        if found or time.time() > deadline:
            return found
        time.sleep(interval)


def show_afresh(d, timeout=40):
    """Shows the controls afresh and gives their scrubber, so that the step that follows has the
    idle timer's whole 4 s. Controls shown since a moment the journey did not see are hidden first
    by a tap on the video and shown again; a tap that fell into the fade shows nothing, and the
    video is tapped again once it has had time to answer."""
    deadline = time.time() + timeout
    tapped_to_show = None
    while time.time() < deadline:
        slider = slider_shown(d)
        if slider is not None and tapped_to_show is not None:
            return slider  # they came after the tap
        if slider is not None:
            d.tap_at(*VIDEO_SPOT)
            _wait(lambda: slider_shown(d) is None, 3)
            time.sleep(FADE_SECONDS + 0.1)
            continue
        if tapped_to_show is None or time.time() - tapped_to_show > SHOW_ANSWER_SECONDS:
            d.tap_at(*VIDEO_SPOT)
            tapped_to_show = time.time()
        else:
            time.sleep(0.1)
    d.fail("the player's controls do not show on a tap on the video")


def shown_controls(d):
    """The scrubber of controls just shown afresh (never one the idle timer is about to hide)."""
    return show_afresh(d)


def read(d, timeout=40):
    """What the controls show, by label, read in one look while they are shown (a reading does
    not race the idle timer: it is whole or it is made again). Shows them when they are hidden."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        shown = snapshot(d)
        if SLIDER in shown:
            return shown
        show_afresh(d, timeout=max(1, deadline - time.time()))
    d.fail("the player's controls could not be read")


def on_controls(d, what, aim, act, done, timeout=20):
    """One step on the controls: shown afresh, `aim(slider)` finds where the input goes, `act`
    makes it at once, and `done()` is awaited. Made again only where the app's tree shows that the
    controls hid before the input reached them (gone right after it, and no result)."""
    lost = 0
    for _ in range(20):
        slider = show_afresh(d)
        target = aim(slider)
        if not d.showing(slider):
            continue  # gone before any input was made: shown again, nothing repeated
        act(target)
        hid = not d.showing(slider)
        if _wait(done, timeout, interval=0.2):
            return
        if not hid:
            d.fail("%s: no result, though the controls were shown when the input came" % what)
        lost += 1
        if lost > REPEATS:
            d.fail("%s: the controls hid before the input reached them %d times" % (what, lost))
        d.note("made again (%d of %d): %s; the controls hid before the input reached them" % (lost, REPEATS, what))
    d.fail("%s: the controls hide each time before the step can aim at them" % what)


def tap_control(d, name, what_follows, done, timeout=20):
    """A tap on a control of the overlay (by its label), its result awaited."""
    def aim(_slider):
        control = d.first(lambda e: d.label(e) == name)
        if control is None:
            d.fail("no control %r among the shown controls" % name)
        return d.centre(control)

    on_controls(d, "the tap on %r (then %s)" % (name, what_follows), aim, lambda spot: d.tap_at(*spot), done, timeout)
