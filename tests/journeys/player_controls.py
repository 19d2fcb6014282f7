"""The players' controls as a journey meets them. They hide 4 s after the last touch and fade out
for 0.5 s, taking no touch while they fade; a tap on the video shows them while they are hidden and
hides them while they are shown. The app lists on the accessibility bus only what is shown: the
moment the controls start to fade they leave the tree, and an element found earlier reads as
neither visible nor showing.

So a step on the controls is decided before its input, from the clock: it is made only while the
tap that showed the controls afresh is recent enough that their idle timer cannot fire before the
input lands. Aimed too late, nothing is made: the controls are shown afresh and the step aimed
again. An input made is never made again: where its result is absent, the step fails, and where
the controls were gone right after it, that says the app hid them (the input reached the video,
not the control)."""

import time

SLIDER = "Tidslinje"
# On the video, inside the area that takes taps, clear of every control.
VIDEO_SPOT = (512, 200)
IDLE_SECONDS = 4.0
FADE_SECONDS = 0.5
# What an input needs from the moment it is made until the app has taken it on a busy machine
# (starting xdotool, the X server, the app's main thread): a step is made only while the tap that
# showed the controls is at most IDLE_SECONDS - INPUT_MARGIN old.
INPUT_MARGIN = 1.0
# How long a tap on the video may take to show the controls before it counts as lost (it fell
# into the fade): a busy machine answers late.
SHOW_ANSWER_SECONDS = 3.0
# Steps aimed too late are aimed again after showing the controls afresh, this many times.
AIMS = 6


def slider_shown(d):
    """The scrubber while the controls are shown (one look at the tree), else None."""
    return d.first(lambda e: d.name(e) == SLIDER)


def snapshot(d):
    """The elements shown now by label, read in one walk of the tree."""
    return d.by_label()


def _wait(condition, timeout, interval=0.1):
    deadline = time.time() + timeout
    while True:
        found = condition()
        if found or time.time() > deadline:
            return found
        time.sleep(interval)


def show_afresh(d, timeout=40):
    """Shows the controls afresh: their scrubber, and the time just before the tap that showed
    them (their idle timer runs from no earlier). Controls shown since a moment the journey did not
    see are hidden first by a tap on the video and shown again; the tap to show them waits until
    they have been seen hidden for longer than their fade, which takes no tap. A tap that showed
    nothing in time is made again, and then the first of those taps counts: either may be the one
    that showed them."""
    deadline = time.time() + timeout
    first_tap = last_tap = None
    hidden_since = None
    while time.time() < deadline:
        slider = slider_shown(d)
        if slider is not None and first_tap is not None:
            return slider, first_tap
        if slider is not None:
            hidden_since = None
            d.tap_at(*VIDEO_SPOT)
            _wait(lambda: slider_shown(d) is None, 3)
            continue
        now = time.time()
        if hidden_since is None:
            hidden_since = now
        if now - hidden_since <= FADE_SECONDS:
            time.sleep(0.1)
        elif last_tap is None or now - last_tap > SHOW_ANSWER_SECONDS:
            d.tap_at(*VIDEO_SPOT)
            first_tap = first_tap or now
            last_tap = now
        else:
            time.sleep(0.1)
    d.fail("the player's controls do not show on a tap on the video")


def shown_controls(d):
    """The scrubber of controls just shown afresh (never one the idle timer is about to hide)."""
    return show_afresh(d)[0]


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
    """One step on the controls: shown afresh, `aim(slider)` finds where the input goes, and
    `act` makes it, but only while the tap that showed them is recent enough for the input to land
    before their idle timer can fire; then `done()` is awaited. Aimed later than that, the
    controls are shown afresh and the step aimed again (no input was made). The input is made
    once: without its result the step fails."""
    latest = IDLE_SECONDS - INPUT_MARGIN
    for _ in range(AIMS):
        slider, shown_at = show_afresh(d)
        target = aim(slider)
        since = time.time() - shown_at
        if since > latest:
            d.note("aimed %.1f s after the tap that showed the controls (at most %.1f s): shown afresh" % (since, latest))
            continue
        act(target)
        # Only to say what happened where the result is absent: the app's state right after.
        hid = not d.showing(slider)
        if _wait(done, timeout, interval=0.2):
            return
        if hid:
            d.fail("%s: no result, and the controls were gone right after the input, made %.1f s after the tap that "
                   "showed them (they hide %.0f s after it): the app hid them, the input did not reach the control"
                   % (what, since, IDLE_SECONDS))
        d.fail("%s: no result, though the controls were shown when the input came (%.1f s after the tap that "
               "showed them)" % (what, since))
    d.fail("%s: aimed too late each time, %d times, to reach the controls before they hide" % (what, AIMS))


def tap_control(d, name, what_follows, done, timeout=20):
    """A tap on a control of the overlay (by its label), its result awaited."""
    def aim(_slider):
        control = d.first(lambda e: d.label(e) == name)
        if control is None:
            d.fail("no control %r among the shown controls" % name)
        return d.centre(control)

    on_controls(d, "the tap on %r (then %s)" % (name, what_follows), aim, lambda spot: d.tap_at(*spot), done, timeout)
