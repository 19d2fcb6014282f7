"""The journeys' reads against the real app held still (SIGSTOP), as a busy machine can hold it: a
read that got no answer fails the step with its error and never counts as an element not shown;
an app held for a moment is read again and found once it answers."""

import os
import signal
import threading
import time

from desktop import UnreadableTree

NORMAL = "--screen-reader=off"
BUTTON = "Søk"


def held(d, seconds=None):
    """Stops the app, for `seconds` or until resumed."""
    os.kill(d.app.pid, signal.SIGSTOP)
    if seconds is not None:
        threading.Timer(seconds, os.kill, (d.app.pid, signal.SIGCONT)).start()


def stopped(d, data_root):
    d.start_app(data_root, NORMAL)
    d.find(BUTTON, "push button")
    d.find("Legg til ny bruker", "push button")
    # Past the start's allowance, in which calls wait up to 15 s for a starting app.
    time.sleep(d.bus.startup_left())
    d.shot("main-screen")

    looks = {"shows": lambda: d.shows(BUTTON), "wait_gone": lambda: d.wait_gone(BUTTON, timeout=10)}
    for name, look in looks.items():
        held(d)
        try:
            with d.unreadable_tree_raised():
                answer = look()
        except UnreadableTree as failure:
            d.check("could not be read" in str(failure) and "Timeout was reached" in str(failure),
                    "%s on an app that does not answer fails with the read's error, found: %s" % (name, failure))
        else:
            d.fail("%s on an app that does not answer said %r instead of failing" % (name, answer))
        finally:
            os.kill(d.app.pid, signal.SIGCONT)

    # Held for a moment, the app is read again until it answers.
    held(d, 1.5)
    d.check(d.shows(BUTTON), "%r is found once the app, held 1.5 s, answers" % BUTTON)
    d.shot("answering-again")
    d.stop_app()
