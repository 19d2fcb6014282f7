"""The bench's quit timing (scripts/bench-app.py) against stand-ins for the app: small programs
that quit cleanly, crash on SIGTERM, ignore it or end before they are told to, or play with or
without a pinned quality's read of the master playlist; and the rows made of the runs, judged on
their worst.

  python3 -m unittest discover -s scripts -p "test_*.py"
"""
import importlib.util
import os
import shutil
import sys
import tempfile
import unittest

spec = importlib.util.spec_from_file_location("bench_app", os.path.join(os.path.dirname(__file__), "bench-app.py"))
bench = importlib.util.module_from_spec(spec)
spec.loader.exec_module(bench)
QuitRun = bench.QuitRun

KILL_AFTER = 2  # s after SIGTERM, for the stand-ins that ignore it

# Each waits in the background so that the shell's trap runs at once; a stand-in that goes takes
# its sleep along, which would hold the output pipe open.
STAND_INS = [  # name, body, failure, whether the end is timed (it ended by itself after SIGTERM)
    ("quits cleanly", "trap 'kill $!; exit 0' TERM; sleep 9 & wait", None, True),
    ("exits with a status on SIGTERM", "trap 'kill $!; exit 3' TERM; sleep 9 & wait", "exited with status 3", True),
    ("crashes on SIGTERM", "trap 'kill $!; kill -SEGV $$' TERM; sleep 9 & wait", "ended by SIGSEGV", True),
    ("has no handler for SIGTERM", "exec sleep 9", "ended by SIGTERM", True),
    ("ignores SIGTERM", "trap '' TERM; exec sleep 9", "killed 2 s after SIGTERM", False),
    ("ends before it is told to", "exit 0", "ended before it was told to", False),
]

# A play as the app logs it: the player's line as it has the stream's address, then (with a pinned
# quality) the line of the master playlist's read 0.3 s later. On SIGTERM it exits 0 only if that
# came at least 0.5 s after the read's start (4 otherwise: SIGTERM timed from the earlier line).
PINNED_PLAY = """
import signal, sys, time
def log(text):
    print("%s at monotonic %.1f ms" % (text, time.monotonic() * 1000.0), flush=True)
    return time.monotonic()
log("setting up the stream")
time.sleep(0.3)
read = log("reading the master playlist of a pinned quality")
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0 if time.monotonic() - read >= 0.5 else 4))
time.sleep(9)
"""
# Automatic quality: the player's line, and no read of the master playlist.
AUTOMATIC_PLAY = """
import signal, sys, time
print("setting up the stream at monotonic %.1f ms" % (time.monotonic() * 1000.0), flush=True)
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
time.sleep(9)
"""


class QuitOfAStandIn(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="bench-quit-test-")
        bench.data_root = self.folder

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def stand_in(self, body, interpreter="/bin/sh"):
        path = os.path.join(self.folder, "app")
        with open(path, "w") as script:
            script.write("#!%s\n%s\n" % (interpreter, body))
        os.chmod(path, 0o755)
        bench.app = path

    def assertQuick(self, run, kill_after):
        # Each stand-in ends at once on SIGTERM: a time near the kill is a timer that waited it out.
        self.assertIsNotNone(run.ms)
        self.assertLess(run.ms, kill_after * 1000.0 / 2)

    def test_every_way_a_quit_can_go(self):
        for name, body, failure, timed in STAND_INS:
            with self.subTest(name):
                self.stand_in(body)
                run = bench.quit_ms(dict(os.environ), [], 0.3, kill_after=KILL_AFTER)
                self.assertEqual(run.failure, failure)
                self.assertEqual(run.ms is not None, timed)
                if timed:
                    self.assertQuick(run, KILL_AFTER)

    def test_the_late_play_is_timed_from_the_start_of_the_pinned_read(self):
        self.stand_in(PINNED_PLAY, sys.executable)
        run = bench.late_play_quit(dict(os.environ), self.folder, kill_after=5)
        self.assertEqual(run, QuitRun(run.ms, None))
        self.assertQuick(run, 5)

    def test_a_play_that_reads_no_pinned_playlist_fails_the_run(self):
        for name, body in (("automatic quality", AUTOMATIC_PLAY), ("logs nothing", "import time; time.sleep(9)")):
            with self.subTest(name):
                self.stand_in(body, sys.executable)
                run = bench.late_play_quit(dict(os.environ), self.folder, line_timeout=1)
                self.assertEqual(run, QuitRun(None, 'never logged "reading the master playlist of a pinned quality"'))


class QuitRows(unittest.TestCase):
    def test_rows_of_the_runs_and_their_verdict_on_a_goal_of_500_ms(self):
        killed = QuitRun(None, "killed 30 s after SIGTERM")
        crashed = QuitRun(40.0, "ended by SIGSEGV")
        cases = [
            ("all clean", [QuitRun(100.0, None), QuitRun(300.0, None), QuitRun(200.0, None)], (200.0, 300.0, None),
             "yes"),
            ("the worst run just at the goal", [QuitRun(100.0, None), QuitRun(500.0, None), QuitRun(200.0, None)],
             (200.0, 500.0, None), "yes"),
            ("quick runs and one clean 5 s run: a quick median", [QuitRun(100.0, None), QuitRun(5000.0, None),
                                                                  QuitRun(120.0, None)], (120.0, 5000.0, None), "NO"),
            ("one killed", [QuitRun(100.0, None), killed, QuitRun(200.0, None)],
             (None, None, "1 of 3 runs killed 30 s after SIGTERM"), "NO: 1 of 3 runs killed 30 s after SIGTERM"),
            ("a quick crash is no quick quit", [QuitRun(100.0, None), crashed, QuitRun(200.0, None)],
             (None, None, "1 of 3 runs ended by SIGSEGV"), "NO: 1 of 3 runs ended by SIGSEGV"),
            ("failures of two kinds", [killed, crashed, killed],
             (None, None, "2 of 3 runs killed 30 s after SIGTERM; 1 of 3 runs ended by SIGSEGV"),
             "NO: 2 of 3 runs killed 30 s after SIGTERM; 1 of 3 runs ended by SIGSEGV"),
            ("no runs", [], (None, None, None), "?"),
        ]
        for name, runs, (median, worst, failed), verdict in cases:
            with self.subTest(name):
                rows = bench.quit_rows("idle", runs)
                self.assertEqual(rows, {"quit_idle_ms": median, "quit_idle_worst_ms": worst, "quit_idle_failed": failed})
                self.assertEqual(bench.quit_verdict(rows, "idle", 500), verdict)


if __name__ == "__main__":
    unittest.main()
