#!/usr/bin/python3
"""The real program read through the AT-SPI bus, as a screen reader reads it.

Run under an X server (xvfb-run) and a D-Bus session of its own (dbus-run-session):
starts the accessibility bus, then build/zavi on a fresh copy of the shipped local file
with a registered user; on the menu, every control that shows has a name, and "Press"
on "Esferas de Poder" opens the powers screen.

usage: atspi_menu.py ZAVI SHIPPED_DB
"""
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

import pyatspi

from atspi_tools import CONTROLS, nodes, showing, wait_for

def shown_window(app, title):
    """The app's window of this title while it shows."""
    for window in app:
        if window is not None and window.name == title and showing(window):
            return window
    return None


def main():
    program, shipped = sys.argv[1], sys.argv[2]
    home = tempfile.mkdtemp(prefix="zavi-atspi-")
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    app_process = None
    try:
        local = os.path.join(home, "zaviDB.db")
        shutil.copy(shipped, local)
        with sqlite3.connect(local) as db:
            db.execute("UPDATE usuarios_tb SET usuario_id=3, nome='Ana', "
                       "email='ana@exemplo.com.br', UF='Sergipe'")
        env = {k: v for k, v in os.environ.items() if not k.startswith("ZAVI_")}
        env.update(ZAVI_LOCAL_DB=local, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_CONFIG_HOME=home,
                   XDG_DATA_HOME=home)
        env.pop("QT_QUICK_CONTROLS_STYLE", None)
        app_process = subprocess.Popen([program], env=env)

        def find_app():
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == app_process.pid:
                    return app
            return None

        app = wait_for(find_app)
        if app is None:
            sys.exit("the program never came on the accessibility bus")
        menu = wait_for(lambda: shown_window(app, "Zavi"))
        if menu is None:
            sys.exit("the menu's window never showed")
        # The menu's page is in place once its buttons show.
        wait_for(lambda: any(n.name == "Esferas de Poder" and showing(n) for n in nodes(menu)))

        controls = [n for n in nodes(menu) if n.getRole() in CONTROLS and showing(n)]
        unnamed = [n.getRoleName() for n in controls if not n.name.strip()]
        print("menu controls: %d, %s" % (len(controls), ", ".join(
            "%s %r" % (n.getRoleName(), n.name) for n in controls)))
        if unnamed:
            sys.exit("unnamed controls on the menu: %s" % unnamed)
        # The search field, the three buttons, the three icons and the two at the foot.
        if len(controls) != 9:
            sys.exit("the menu shows %d controls, not 9" % len(controls))
        hidden = [n.name for n in nodes(menu) if n.getRole() in CONTROLS and not showing(n)
                  and n.getRole() != pyatspi.ROLE_LIST_ITEM]
        if hidden:
            sys.exit("controls that do not show are in the tree: %s" % hidden)

        button = next(n for n in controls if n.name == "Esferas de Poder")
        action = button.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "Press" not in names:
            sys.exit("'Esferas de Poder' offers no Press: %s" % names)
        action.doAction(names.index("Press"))
        powers = wait_for(lambda: shown_window(app, "Poderes"))
        if powers is None:
            sys.exit("'Press' on 'Esferas de Poder' did not open the powers screen")
        if not wait_for(lambda: not showing(menu) or shown_window(app, "Zavi") is None):
            sys.exit("the menu stayed on screen")
        print("Press on 'Esferas de Poder' opened the powers screen")
    finally:
        if app_process is not None:
            app_process.terminate()
            app_process.wait(10)
        bus.terminate()
        bus.wait(10)
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
