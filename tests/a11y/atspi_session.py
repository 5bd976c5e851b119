#!/usr/bin/python3
"""The installer's main window as a screen reader reads it.

Starts a private X server, a private session bus and the accessibility bus on it, switches
the session's accessibility status on (as a screen reader does), starts the installer and
reads its window back over AT-SPI with pyatspi: the named buttons, "自定义安装" pressed through
its action, the entry with the install directory, the ticked check boxes, and the focus
followed through Tab and Shift+Tab, announced as events and seen in the states.

    atspi_session.py TESSALY_SETUP [--dump]

Exit 77 (skipped) when a program or module it needs is missing.
"""
import importlib.util
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


def skip(why):
    print(f"SKIPPED: {why}")
    sys.exit(SKIP)


class Session:
    """The private X server, buses and installer; everything it started is ended."""

    def __init__(self, work):
        self.work = work
        self.processes = []
        self.env = dict(os.environ)
        for name in ("AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY"):
            self.env.pop(name, None)
        # The window on the private X server, whatever driver the other suites ask for.
        self.env["SDL_VIDEODRIVER"] = "x11"
        # The window in Simplified Chinese, the language whose texts this reader looks for,
        # whatever locale the machine runs the tests in.
        self.env.pop("LC_ALL", None)
        self.env["LC_MESSAGES"] = "zh_CN.UTF-8"
        home = os.path.join(work, "home")
        for sub in ("config", "data", "cache", "run"):
            os.makedirs(os.path.join(home, sub), mode=0o700)
        self.env.update(HOME=home, XDG_CONFIG_HOME=f"{home}/config", XDG_DATA_HOME=f"{home}/data",
                        XDG_CACHE_HOME=f"{home}/cache", XDG_RUNTIME_DIR=f"{home}/run")

    def start(self, argv, **kwargs):
        process = subprocess.Popen(argv, env=self.env, **kwargs)
        self.processes.append(process)
        return process

    def first_line(self, argv, what):
        read, write = os.pipe()
        self.start(argv + [str(write)], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as stream:
            line = stream.readline().strip()
        if not line:
            raise RuntimeError(f"{what} did not start")
        return line

    def open(self):
        display = self.first_line(["Xvfb", "-screen", "0", "1024x700x24", "-nolisten", "tcp", "-displayfd"], "Xvfb")
        self.env["DISPLAY"] = f":{display}"
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.first_line(
            ["dbus-daemon", "--session", "--nofork", "--print-address"], "dbus-daemon")
        self.start([BUS_LAUNCHER, "--launch-immediately"], stderr=subprocess.DEVNULL)
        for _ in range(100):
            if self.dbus_send("org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                              "variant:boolean:true"):
                break
            time.sleep(0.1)
        else:
            raise RuntimeError("the accessibility bus did not start")
        os.environ.update({k: self.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS")})

    def dbus_send(self, method, *args):
        return subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                               method, *args], env=self.env, capture_output=True).returncode == 0

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    for program in ("Xvfb", "dbus-daemon", "dbus-send", "xdotool"):
        if not shutil.which(program):
            skip(f"{program} is not installed")
    if not os.access(BUS_LAUNCHER, os.X_OK):
        skip("at-spi2-core (at-spi-bus-launcher) is not installed")
    if importlib.util.find_spec("pyatspi") is None:
        skip("python3-pyatspi is not installed")

    work = tempfile.mkdtemp(prefix="tessaly-a11y-")
    session = Session(work)
    try:
        session.open()
        log = open(os.path.join(work, "setup.log"), "w")
        setup = session.start([sys.argv[1]], stdout=log, stderr=subprocess.STDOUT)
        return Reader(session, setup, dump="--dump" in sys.argv).run()
    finally:
        session.close()
        shutil.rmtree(work, ignore_errors=True)


class Reader:
    def __init__(self, session, setup, dump):
        import pyatspi  # after the session's addresses are in the environment
        from gi.repository import GLib
        self.pyatspi = pyatspi
        self.GLib = GLib
        self.session = session
        self.setup = setup
        self.dump = dump
        self.focus_events = []
        self.failures = []

    def check(self, ok, what):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            self.failures.append(what)
        return ok

    def pump(self, seconds):
        context = self.GLib.MainContext.default()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while context.iteration(False):
                pass
            time.sleep(0.02)

    # Generous limits: each wait ends as soon as its answer comes, and a sanitizer build on a
    # busy machine takes many seconds to start and to answer.
    def wait_for(self, what, seconds=30):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            found = what()
            if found:
                return found
            self.pump(0.1)
        return None

    def application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "tessaly-setup" and app.childCount > 0:
                return app
        return None

    def walk(self, node, depth=0):
        yield node, depth
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                yield from self.walk(child, depth + 1)

    def find(self, root, role=None, name=None, showing=True):
        for node, _ in self.walk(root):
            if role is not None and node.getRole() != role:
                continue
            if name is not None and node.name != name:
                continue
            if showing and not node.getState().contains(self.pyatspi.STATE_SHOWING):
                continue
            return node
        return None

    def focused(self, root):
        for node, _ in self.walk(root):
            if node.getState().contains(self.pyatspi.STATE_FOCUSED):
                return node
        return None

    def print_tree(self, root):
        S = self.pyatspi
        marks = [(S.STATE_SHOWING, "showing"), (S.STATE_FOCUSED, "focused"), (S.STATE_CHECKED, "checked"),
                 (S.STATE_SENSITIVE, "sensitive"), (S.STATE_EDITABLE, "editable"), (S.STATE_SELECTED, "selected")]
        for node, depth in self.walk(root):
            states = node.getState()
            shown = ",".join(label for state, label in marks if states.contains(state))
            where = ""
            if node.getRole() != S.ROLE_APPLICATION:
                e = node.queryComponent().getExtents(S.DESKTOP_COORDS)
                where = f" @{e.x},{e.y} {e.width}x{e.height}"
            print(f"{'  ' * depth}[{node.getRoleName()}] {node.name!r} ({shown}){where}")

    def on_focus(self, event):
        if event.detail1 == 1:
            self.focus_events.append(event.source.name)

    def press(self, keys):
        subprocess.run(["xdotool", "key", "--delay", "50", *keys], env=self.session.env, check=True)

    def run(self):
        S = self.pyatspi
        app = self.wait_for(self.application, 90)
        if not self.check(app is not None, "the installer is on the accessibility bus as 'tessaly-setup'"):
            return 1
        frame = self.wait_for(lambda: self.find(app, S.ROLE_FRAME))
        self.check(frame is not None, "its main window is a frame")
        if frame is None:
            return 1
        self.wait_for(lambda: frame.getState().contains(S.STATE_ACTIVE))
        if self.dump:
            self.print_tree(app)

        for name in ("立即安装", "自定义安装", "最小化", "关闭"):
            self.check(self.find(frame, S.ROLE_PUSH_BUTTON, name) is not None, f"a push button named {name!r}")
        self.check(self.find(frame, S.ROLE_PAGE_TAB_LIST, showing=False) is not None, "the pages are a page tab list")
        self.check(self.find(frame, S.ROLE_ENTRY) is None, "the custom page's entry is not showing yet")

        custom = self.find(frame, S.ROLE_PUSH_BUTTON, "自定义安装")
        action = custom.queryAction()
        self.check(action.nActions == 1 and action.getName(0) == "click", "'自定义安装' has the action 'click'")
        S.Registry.registerEventListener(self.on_focus, "object:state-changed:focused")
        action.doAction(0)
        entry = self.wait_for(lambda: self.find(frame, S.ROLE_ENTRY))
        if not self.check(entry is not None, "after the action the install directory entry is showing"):
            return 1
        text = entry.queryText().getText(0, -1)
        data_home = self.session.env["XDG_DATA_HOME"]
        self.check(text.startswith(data_home + "/") and len(text) > len(data_home) + 1,
                   f"the entry holds the install directory under the data home ({text!r})")
        self.check(entry.getState().contains(S.STATE_EDITABLE), "the entry is editable")
        extents = entry.queryComponent().getExtents(S.DESKTOP_COORDS)
        window = frame.queryComponent().getExtents(S.DESKTOP_COORDS)
        self.check(window.x <= extents.x and extents.x + extents.width <= window.x + window.width and
                   extents.width > 0, "the entry lies inside the window in screen coordinates")
        for name in ("创建桌面快捷方式", "添加到快速启动栏"):
            box = self.find(frame, S.ROLE_CHECK_BOX, name)
            self.check(box is not None and box.getState().contains(S.STATE_CHECKED), f"check box {name!r} is ticked")
        quick = [node for node, _ in self.walk(frame) if node.getRole() == S.ROLE_PAGE_TAB]
        self.check(sum(1 for tab in quick if tab.getState().contains(S.STATE_SHOWING)) == 1,
                   "exactly one page is showing")
        if self.dump:
            self.print_tree(frame)

        # Focus asked for through the bus puts the keyboard in the window; from the entry, Tab
        # visits every stop, each focused in the states and announced.
        self.check(entry.queryComponent().grabFocus(), "the entry takes the focus when asked")
        self.check(self.wait_for(lambda: entry.getState().contains(S.STATE_FOCUSED)) is not None,
                   "the entry is focused")
        seen = []
        # Round the whole page once (its controls, then the title row) and back to the entry.
        for _ in range(10):
            self.press(["Tab"])
            self.pump(0.3)
            node = self.wait_for(lambda: self.focused(frame), 15)
            seen.append(node.name if node else None)
        print("focus through Tab:", seen)
        print("focus events:", self.focus_events)
        self.check(None not in seen, "each Tab leaves one control focused")
        order = ["浏览", "创建桌面快捷方式", "添加到快速启动栏", "立即安装"]
        self.check(seen[:len(order)] == order and "请选择安装目录" in seen[len(order):],
                   f"Tab goes through {order} in turn and comes round to the entry")
        self.check(all(name in self.focus_events for name in seen if name), "every focus change was announced")
        before = seen[-2]
        self.press(["shift+Tab"])
        self.pump(0.3)
        back = self.wait_for(lambda: self.focused(frame), 15)
        self.check(back is not None and seen[-1] != before and back.name == before,
                   f"Shift+Tab goes back from {seen[-1]!r} to {before!r}")

        box = self.find(frame, S.ROLE_CHECK_BOX, "添加到快速启动栏")
        box.queryAction().doAction(0)
        self.check(self.wait_for(lambda: not box.getState().contains(S.STATE_CHECKED)) is not None or
                   not box.getState().contains(S.STATE_CHECKED), "'toggle' unticks a check box")
        if self.failures:
            print(f"{len(self.failures)} failed")
            return 1
        return 0


if __name__ == "__main__":
    sys.exit(main())
