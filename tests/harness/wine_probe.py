"""The window probe under Wine, which looks into the running window from outside: one
question per run, its answer on standard output."""
import shutil
import subprocess
import tempfile
import time


class WineProbe:
    def __init__(self, probe, env=None, timeout=30):
        self.probe, self.env, self.timeout = probe, env, timeout
        self.wine = shutil.which("wine")

    def run(self, *args):
        """The probe's exit status and answer to ARGS."""
        # Into a file, not a pipe: a wineserver the probe starts would keep a pipe open.
        with tempfile.TemporaryFile() as out:
            done = subprocess.run([self.wine, self.probe, *args], stdout=out, stderr=subprocess.DEVNULL,
                                  env=self.env, timeout=self.timeout)
            out.seek(0)
            return done.returncode, out.read().decode("utf-8", "replace").strip()

    def until(self, what, *args, want=None):
        """Asks the probe for `what` again, a tenth of a second between tries, until it
        answers `want` (or anything, when None); after 100 tries gives the last answer
        and says so."""
        answer = None
        for _ in range(100):
            code, answer = self.run(*args)
            if code == 0 and (want is None or answer == want):
                return answer
            time.sleep(0.1)
        print(f"gave up waiting for the {what}: the probe last said {answer!r}", flush=True)
        return answer
