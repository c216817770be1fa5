#!/usr/bin/python3
"""bench-sair: how long the real program takes to end once the user leaves it, in each
state a user can leave it in: from the tap on "Sair" (or, where the page that shows has
none, the close request a window manager sends) to the end of the process.

The program is driven as a user drives it: each control is found by its accessible name
on the AT-SPI bus and tapped at its place with xdotool; text is typed with xdotool.
Everything stays on 127.0.0.1: the MariaDB server of scripts/devdb (its environment
set), a proxy that holds every answer of that server 200 ms, a port that accepts and
never answers, and a web page served here.

usage (under an X server and a D-Bus session of their own):
  eval "$(scripts/devdb env)"
  xvfb-run -a dbus-run-session /usr/bin/python3 bench/sair.py build/zavi build/shipped/zaviDB.db \
      [runs [words of a state's title]]
"""
import ctypes
import http.server
import os
import secrets
import select
import shutil
import socket
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import threading
import time

import pyatspi
from gi.repository import Atspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
from atspi_tools import CONTROLS, nodes, showing  # noqa: E402
import atspi_tools  # noqa: E402

TARGET = 0.3


def wait_for(what, seconds=30):
    return atspi_tools.wait_for(what, seconds, every=0.05)


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True, stdout=subprocess.DEVNULL)


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


class Display:
    """The X server, spoken to directly so that the clock starts when the server has
    taken the user's action (xdotool's own start and end take 100 ms or more)."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtest = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XInternAtom.restype = ctypes.c_ulong
        self.x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_long, ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtest.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int,
                                                    ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        self.xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint,
                                                    ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)

    def tap(self, x, y):
        """A left click at a point of the screen; returns once the server has it."""
        self.xtest.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.xtest.XTestFakeButtonEvent(self.display, 1, 1, 0)
        self.xtest.XTestFakeButtonEvent(self.display, 1, 0, 0)
        self.x11.XSync(self.display, 0)

    def request_close(self, window):
        """What a window manager's close button sends: WM_DELETE_WINDOW in a
        WM_PROTOCOLS client message."""
        event = _Event()
        event.client.type = 33  # ClientMessage
        event.client.window = window
        event.client.message_type = self.x11.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = self.x11.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        self.x11.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        self.x11.XSync(self.display, 0)


class Proxy:
    """Forwards 127.0.0.1:port to the server, or, with target None, accepts and never
    answers. Each answer of the server is held `delay` seconds."""

    def __init__(self, target=None, delay=0.0):
        self.target, self.delay = target, delay
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.held = []
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            client, _ = self.listener.accept()
            self.held.append(client)
            if self.target:
                threading.Thread(target=self._pipe, args=(client,), daemon=True).start()

    def _pipe(self, client):
        server = socket.create_connection(self.target)
        ends = {client: server, server: client}
        try:
            while True:
                ready, _, _ = select.select(list(ends), [], [])
                for end in ready:
                    data = end.recv(65536)
                    if not data:
                        return
                    if end is server:
                        time.sleep(self.delay)
                    ends[end].sendall(data)
        except OSError:
            return
        finally:
            client.close()
            server.close()


class Page(http.server.BaseHTTPRequestHandler):
    # A page that keeps working: a timer and an animation.
    BODY = (b"<!doctype html><title>Pagina local</title><body><h1 id=n>0</h1>"
            b"<div style='width:40px;height:40px;background:teal;animation:r 1s linear "
            b"infinite'></div><style>@keyframes r{to{transform:rotate(360deg)}}</style>"
            b"<script>let n=0;setInterval(()=>{document.getElementById('n').textContent=++n},"
            b"16)</script>")

    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(self.BODY)))
        self.end_headers()
        self.wfile.write(self.BODY)

    def log_message(self, *arguments):
        pass


def admin(sql):
    """A statement on the development server, as its administrator."""
    result = subprocess.run(
        ["mariadb", "-N", "-u", os.environ["ZAVI_DEVDB_ADMIN"],
         "-S", os.environ["ZAVI_DEVDB_SOCKET"], os.environ["ZAVI_REMOTE_DATABASE"], "-e", sql],
        check=True, capture_output=True, text=True)
    return result.stdout.strip()


class Bench:
    def __init__(self, program, shipped):
        self.program, self.shipped = program, shipped
        self.home = tempfile.mkdtemp(prefix="zavi-sair-")
        self.site = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Page)
        threading.Thread(target=self.site.serve_forever, daemon=True).start()
        self.server = (os.environ["ZAVI_REMOTE_HOST"], int(os.environ["ZAVI_REMOTE_PORT"]))
        # A registered user of the development server of this run's own (the server takes
        # 20 suggestions an hour from one user), with this run's device.
        self.key = secrets.token_hex(32)
        email = "bench-sair-%s@exemplo.com.br" % secrets.token_hex(4)
        self.user = int(admin(
            "INSERT INTO usuarios_tb (nome, email, senha, data_cadastro, PerfilProfissional, "
            f"UF) VALUES ('Bench', '{email}', '', NOW(), 1, 25) ON DUPLICATE KEY UPDATE "
            "usuario_id = LAST_INSERT_ID(usuario_id); SELECT LAST_INSERT_ID()"))
        admin(f"INSERT INTO dispositivos_tb (IdUser, chave_hash) VALUES ({self.user}, "
              f"UNHEX(SHA2('{self.key}', 256)))")
        self.email = email
        self.process = self.app = None
        self.display = Display()

    def start(self, registered=True, port=None, old_glossary=False):
        local = os.path.join(self.home, "zaviDB.db")
        shutil.copy(self.shipped, local)
        with sqlite3.connect(local) as db:
            if registered:
                db.execute("UPDATE usuarios_tb SET usuario_id=?, nome='Bench', email=?, "
                           "UF='Sergipe'", (self.user, self.email))
                db.execute("INSERT INTO dispositivo_tb (chave) VALUES (?)", (self.key,))
            db.execute("UPDATE poderes_tb SET Link = ? || Id WHERE Tipo = 0",
                       ("http://127.0.0.1:%d/" % self.site.server_address[1],))
            if old_glossary:
                db.execute("UPDATE tabelas_tb SET Atualizacao = 0 WHERE tabela='tbGlossario'")
        env = {k: v for k, v in os.environ.items() if not k.startswith("ZAVI_")}
        for name in ("HOST", "DATABASE", "USER", "PASSWORD", "CA", "PORT"):
            env["ZAVI_REMOTE_" + name] = os.environ["ZAVI_REMOTE_" + name]
        if port:
            env["ZAVI_REMOTE_PORT"] = str(port)
        env.update(ZAVI_LOCAL_DB=local, ZAVI_REMOTE_TIMEOUT="60", QT_QPA_PLATFORM="xcb",
                   QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   XDG_CONFIG_HOME=self.home, XDG_DATA_HOME=self.home)
        env.pop("QT_QUICK_CONTROLS_STYLE", None)
        self.process = subprocess.Popen([self.program], env=env)
        self.pidfd = os.pidfd_open(self.process.pid)

        def find_app():
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            return None

        self.app = wait_for(find_app)
        if self.app is None:
            sys.exit("the program never came on the accessibility bus")
        # The tree as it is each time it is read: a page change leaves a cached one stale.
        self.app.set_cache_mask(Atspi.Cache.NONE)

        def shown_window():
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                    str(self.process.pid), "--name", "^Zavi$"],
                                   capture_output=True, text=True).stdout.split()
            return found[0] if found else None

        self.window = int(wait_for(shown_window))

    def find(self, name, role=None):
        for window in self.app:
            if window is None or not showing(window):
                continue
            for node in nodes(window):
                if (node.name == name and showing(node)
                        and (role or node.getRole()) == node.getRole()
                        and node.getRole() in CONTROLS | {pyatspi.ROLE_PANEL}):
                    return node
        return None

    def tap(self, name):
        node = wait_for(lambda: self.find(name))
        if node is None:
            sys.exit("no control %r shows" % name)
        self.display.tap(*self.rest(node))

    def rest(self, node):
        """The middle of a control once it stays in place."""
        # Where it rests: a page that slides in moves its controls for a while.
        def extents():
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return box.x, box.y, box.width, box.height

        box = extents()
        while True:
            time.sleep(0.1)
            now = extents()
            if now == box:
                break
            box = now
        x, y, width, height = box
        return x + width // 2, y + height // 2

    def enabled(self, name):
        node = self.find(name)
        return node is not None and node.getState().contains(pyatspi.STATE_ENABLED)

    def leave(self, close=False):
        """Seconds from the tap on "Sair" (or the close request) to the end."""
        place = None if close else self.rest(wait_for(lambda: self.find("Sair")))
        begun = time.monotonic()
        if close:
            self.display.request_close(self.window)
        else:
            self.display.tap(*place)
        # Woken by the process's end itself (Popen.wait with a time limit polls).
        ended, _, _ = select.select([self.pidfd], [], [], 30)
        if not ended:
            self.process.kill()
            self.process.wait()
            return float("inf")
        over = time.monotonic() - begun
        self.process.wait()
        os.close(self.pidfd)
        return over


def on_menu(bench):
    wait_for(lambda: bench.find("Esferas de Poder"))


def started(bench, **settings):
    """On the menu once the content update the start runs has ended: it takes the window
    to its progress page and back to the menu."""
    bench.start(**settings)
    on_menu(bench)
    time.sleep(3)
    on_menu(bench)


def open_icon(bench, name):
    """A menu icon: the first tap shows its callout, the second opens its page."""
    bench.tap(name)
    time.sleep(0.3)
    bench.tap(name)


# Each state: how to reach it and how the user leaves it (True: the close request).
def idle(bench):
    started(bench)
    return False


def through_profile(button):
    """The state after "Meu Perfil" (its read), left by `button` back to the menu."""
    def reach(bench):
        started(bench)
        open_icon(bench, "Meu Perfil")
        wait_for(lambda: bench.enabled("Nome de Usuário"))
        time.sleep(0.5)
        bench.tap(button)
        on_menu(bench)
        return False
    return reach


def after_suggestion(bench):
    started(bench)
    open_icon(bench, "Fale conosco")
    bench.tap("Mensagem")
    xdotool("type", "--delay", "5", "Mensagem de teste")
    bench.tap("Enviar Mensagem")
    bench.tap("OK")
    # The message sent, the menu comes back by itself.
    if not wait_for(lambda: bench.find("Esferas de Poder"), 10):
        sys.exit("the menu did not come back after the message")
    return False


def after_email_check(bench):
    bench.start(registered=False)
    time.sleep(3)
    bench.tap("Cadastrar")
    bench.tap("E-mail")
    xdotool("type", "--delay", "5", "novo-%s@exemplo.com.br" % secrets.token_hex(4))
    xdotool("key", "Tab")
    if not wait_for(lambda: bench.enabled("Nome de Usuário")):
        sys.exit("the e-mail check never answered")
    time.sleep(0.5)
    # A new user's registration has no way back to the menu: the window is closed.
    return bench.find("Sair") is None


def after_web_page(bench):
    started(bench)
    bench.tap("Esferas de Poder")
    bench.tap("Executivo")
    bench.tap("Advocacia-Geral da União")
    if not wait_for(lambda: bench.find("Fechar")):
        sys.exit("the web page never showed")
    time.sleep(2)
    bench.tap("Fechar")
    on_menu(bench)
    time.sleep(1)
    return False


def during_early_start(bench):
    started(bench)
    bench.tap("Esferas de Poder")
    bench.tap("Executivo")
    # The list in view starts the web engine ahead; the user goes back at once.
    wait_for(lambda: bench.find("Advocacia-Geral da União"))
    bench.tap("Menu principal")
    on_menu(bench)
    return False


def during_update(bench):
    proxy = Proxy(bench.server, 0.2)
    bench.start(port=proxy.port, old_glossary=True)
    # The update starts a second after the menu shows; its progress page has no "Sair".
    if not wait_for(lambda: bench.find("Atualização", pyatspi.ROLE_PANEL), 60):
        sys.exit("the update never started")
    time.sleep(1)
    return True


def during_silent_call(bench):
    silent = Proxy()
    started(bench, port=silent.port)
    open_icon(bench, "Meu Perfil")
    if not wait_for(lambda: silent.held, 10):
        sys.exit("the call never reached the port")
    time.sleep(1)
    # "Aguarde..." covers the page: the window is closed.
    return True


STATES = [
    ("menu, idle 3 s (the anchor)", idle),
    ("after \"Meu Perfil\" (the profile read)", through_profile("Voltar ao Menu Principal")),
    ("after the profile's \"Salvar\"", through_profile("Salvar")),
    ("after \"Enviar Mensagem\"", after_suggestion),
    ("after the e-mail's check (\"Cadastrar\")", after_email_check),
    ("after a web page", after_web_page),
    ("while the web engine starts ahead", during_early_start),
    ("during an update (answers 200 ms late)", during_update),
    ("during \"Meu Perfil\" on a silent server", during_silent_call),
]


def main():
    program, shipped = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    only = sys.argv[4] if len(sys.argv) > 4 else ""
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    bench = Bench(program, shipped)
    print("from the tap on \"Sair\" (or the close request*) to the end of the process, "
          "%d runs (s)" % runs)
    try:
        worst = 0.0
        for title, reach in (s for s in STATES if only in s[0]):
            figures = []
            close = False
            for _ in range(runs):
                close = reach(bench)
                figures.append(bench.leave(close))
            worst = max(worst, max(figures))
            print("  %-46s median %.3f  max %.3f" % (
                title + ("*" if close else ""), statistics.median(figures), max(figures)),
                flush=True)
        print("worst %.3f s (target %.1f s)" % (worst, TARGET))
    finally:
        if bench.process and bench.process.poll() is None:
            bench.process.kill()
        bus.terminate()
        shutil.rmtree(bench.home, ignore_errors=True)


if __name__ == "__main__":
    main()
