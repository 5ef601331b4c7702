"""The running program, driven from outside: its window and controls found
through AT-SPI, typed into and clicked on X as a person would."""

import session
from words import CLOCK, END_TIME, HOURS, MINUTES, REMAINING, SECONDS, START, STOP

X_TITLE = "Form1 \u2014 Countdown"


class Clock:
    """The running program, its window and its controls, seen and driven
    through AT-SPI alone, as on any display server."""

    def __init__(self, desktop, program, platform, fake_time=None, zone=None, environment=None):
        self.dt = desktop
        env = desktop.program_environment(platform)
        env.update(environment or {})
        self.fake_time = fake_time
        if fake_time:
            env.update(fake_time.environment(program))
        self.zone = zone
        argv = [program]
        if zone:
            env.pop("TZ", None)
            argv = zone.command(program)
        self.process = session.spawn(argv, env=env)
        self.app = desktop.find_application(self.process.pid)
        self.window = desktop.window_named(self.app, "Form1")
        self.edit1 = self._control(CLOCK)
        self.picker = self._control(END_TIME)
        self.edit2 = self._control(REMAINING)
        self.fields = [self._control(n) for n in (HOURS, MINUTES, SECONDS)]
        self.button = self._button()

    def _control(self, wanted):
        # The labels in front of the boxes carry the same words; the control
        # is the one that is not a label.
        found = [a for a in self.dt.find_named(self.window, wanted)
                 if self.dt.role(a) != self.dt.pyatspi.ROLE_LABEL]
        assert len(found) == 1, f"{len(found)} controls named {wanted!r}"
        return found[0]

    def _button(self):
        found = [a for n in (START, STOP) for a in
                 self.dt.find_named(self.window, n, roles=(self.dt.pyatspi.ROLE_PUSH_BUTTON,))]
        assert len(found) == 1, f"{len(found)} buttons captioned {START!r} or {STOP!r}"
        return found[0]

    def caption(self):
        return self.dt.name(self.button)

    def clock(self):
        return self.dt.text(self.edit1)

    def field_texts(self):
        return tuple(self.dt.text(f) for f in self.fields)

    def type_field(self, index, keys):
        self.enter(self.fields[index], keys)
        self.dt.wait_for(f"field {index + 1} to read {keys!r}",
                         lambda: self.dt.text(self.fields[index]) == keys)

    def enter(self, field, keys):
        self.dt.set_text(field, keys)

    def press_button(self, expect_caption):
        self.push(self.button)
        self.dt.wait_for(f"the caption {expect_caption!r}", lambda: self.caption() == expect_caption)

    def push(self, button):
        self.dt.press(button)

    def message_boxes(self):
        return [w for w in self.dt.top_level_windows(self.app) if self.dt.name(w) != "Form1"]


class XClock(Clock):
    """The clock on the X server, typed into and clicked as a person would;
    told to run there, or, with platform None, choosing it itself."""

    def __init__(self, desktop, program, fake_time=None, zone=None, environment=None, platform="xcb"):
        super().__init__(desktop, program, platform, fake_time, zone, environment)
        self.x = desktop.XClient()
        # The title bar carries the application's title after the caption,
        # as the taskbar entry shows it.
        self.xwindow = self.x.window(self.process.pid, X_TITLE)

    def enter(self, field, keys):
        self.dt.type_into(self.xwindow.id, field, keys)

    def push(self, button):
        self.dt.click(button)

    def press_keys(self, control, keys):
        self.dt.press_keys(self.xwindow.id, control, keys)

    def close(self):
        self.x.close(self.xwindow)

    def box_windows(self):
        """The program's mapped X windows other than the main one: each
        message box is a window of its own."""
        return [w for w in self.x.windows.of_process(self.process.pid) if w.id != self.xwindow.id]
