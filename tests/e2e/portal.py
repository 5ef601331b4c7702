"""The desktop's settings portal on the session's bus, as GNOME runs it:
xdg-desktop-portal with its GTK backend alone, which reads the desktop's
settings through gsettings from a dconf of the session's own, so that the
colour scheme the program is told can be set, and set anew while it runs,
as GNOME's Settings → Appearance does."""

import os
import shutil
import subprocess

import session

PORTAL = "/usr/libexec/xdg-desktop-portal"
GTK_BACKEND = "/usr/libexec/xdg-desktop-portal-gtk"
DCONF = "/usr/libexec/dconf-service"
GTK_PORTAL_FILE = "/usr/share/xdg-desktop-portal/portals/gtk.portal"
NEEDS = (PORTAL, GTK_BACKEND, DCONF, GTK_PORTAL_FILE, "gsettings")

# What GNOME's Settings writes: "default", "prefer-dark" or "prefer-light".
SCHEME = ("org.gnome.desktop.interface", "color-scheme")


class Portal:
    """The portal, started in the session's folder with the colour scheme
    `scheme` already set; every process it starts is the session's."""

    def __init__(self, folder, scheme):
        portals = os.path.join(folder, "portals")
        os.mkdir(portals)
        shutil.copy(GTK_PORTAL_FILE, portals)
        # The GTK backend is the one for GNOME (UseIn=gnome in its file).
        self.env = dict(os.environ, XDG_DESKTOP_PORTAL_DIR=portals, XDG_CURRENT_DESKTOP="GNOME",
                        GSETTINGS_BACKEND="dconf", XDG_CONFIG_HOME=os.path.join(folder, "dconf-config"))
        self.env.pop("QT_QPA_PLATFORM", None)
        self._start([DCONF], "ca.desrt.dconf")
        self.set_scheme(scheme)
        self._start([GTK_BACKEND], "org.freedesktop.impl.portal.desktop.gtk")
        self._start([PORTAL], "org.freedesktop.portal.Desktop")

    def _start(self, argv, name, timeout=10.0):
        import desktop  # gi: for playing, which collecting does without
        process = session.spawn(argv, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        session.wait_until_ready(process, argv[0], lambda: desktop.name_has_owner(name), f"take {name} on the bus",
                                 timeout)

    def set_scheme(self, scheme):
        subprocess.run(["gsettings", "set", *SCHEME, scheme], env=self.env, check=True, timeout=10)
