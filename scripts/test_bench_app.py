"""The bench's quit timing (scripts/bench-app.py) against stand-ins for the app: small programs
that quit cleanly, crash on SIGTERM, ignore it or end before they are told to; and the rows made
of the runs.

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

# Each waits in the background so that the shell's trap runs at once; a stand-in that goes takes
# its sleep along, which would hold the output pipe open.
STAND_INS = [  # name, body, failure, whether the end is timed (it ended by itself after SIGTERM)
    ("quits cleanly", "trap 'kill $!; exit 0' TERM; sleep 9 & wait", None, True),
    ("exits with a status on SIGTERM", "trap 'kill $!; exit 3' TERM; sleep 9 & wait", "exited with status 3", True),
    ("crashes on SIGTERM", "trap 'kill $!; kill -SEGV $$' TERM; sleep 9 & wait", "ended by SIGSEGV", True),
    ("has no handler for SIGTERM", "exec sleep 9", "ended by SIGTERM", True),
    ("ignores SIGTERM", "trap '' TERM; exec sleep 9", "killed 1 s after SIGTERM", False),
    ("ends before it is told to", "exit 0", "ended before it was told to", False),
]

# Logs the player's line a moment after its start, and on SIGTERM exits 0 only if it came at
# least 0.5 s after the moment logged (4 otherwise).
AFTER_THE_LINE = """
import signal, sys, time
time.sleep(0.3)
logged = time.monotonic()
print("setting up the stream at monotonic %.1f ms" % (logged * 1000.0), flush=True)
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0 if time.monotonic() - logged >= 0.5 else 4))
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

    def test_every_way_a_quit_can_go(self):
        for name, body, failure, timed in STAND_INS:
            with self.subTest(name):
                self.stand_in(body)
                run = bench.quit_ms(dict(os.environ), [], 0.3, kill_after=1)
                self.assertEqual(run.failure, failure)
                self.assertEqual(run.ms is not None, timed)

    def test_sigterm_is_timed_from_the_moment_logged_on_the_line(self):
        self.stand_in(AFTER_THE_LINE, sys.executable)
        run = bench.quit_ms(dict(os.environ), [], 0.5, after_line="setting up the stream", kill_after=5)
        self.assertEqual(run, QuitRun(run.ms, None))
        self.assertIsNotNone(run.ms)

    def test_a_line_never_logged_fails_the_run(self):
        self.stand_in("exec sleep 9")
        run = bench.quit_ms(dict(os.environ), [], 0.5, after_line="setting up the stream", line_timeout=0.5)
        self.assertEqual(run, QuitRun(None, 'never logged "setting up the stream"'))


class QuitRows(unittest.TestCase):
    def test_rows_of_the_runs(self):
        killed = QuitRun(None, "killed 30 s after SIGTERM")
        crashed = QuitRun(40.0, "ended by SIGSEGV")
        cases = [
            ("all clean", [QuitRun(100.0, None), QuitRun(300.0, None), QuitRun(200.0, None)], (200.0, 300.0, None)),
            ("one killed", [QuitRun(100.0, None), killed, QuitRun(200.0, None)],
             (None, None, "1 of 3 runs killed 30 s after SIGTERM")),
            ("a quick crash is no quick quit", [QuitRun(100.0, None), crashed, QuitRun(200.0, None)],
             (None, None, "1 of 3 runs ended by SIGSEGV")),
            ("failures of two kinds", [killed, crashed, killed],
             (None, None, "2 of 3 runs killed 30 s after SIGTERM; 1 of 3 runs ended by SIGSEGV")),
            ("no runs", [], (None, None, None)),
        ]
        for name, runs, (median, worst, failed) in cases:
            with self.subTest(name):
                self.assertEqual(bench.quit_rows("idle", runs),
                                 {"quit_idle_ms": median, "quit_idle_worst_ms": worst, "quit_idle_failed": failed})


if __name__ == "__main__":
    unittest.main()
