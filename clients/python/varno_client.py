"""Drive a running Varno console through its control API (standard library only).

    from varno_client import Console
    with Console() as console:               # the default socket, or Console("/path/api.sock")
        console.call("link.connectUdp", localPort=3100, remoteAddress="127.0.0.1", remotePort=3101)
        answer = console.press("terminal1", "单终端快捷令", fields={"一级ID": "1", "命令": "3"})
        print(answer["frame"], answer["echo"])
        print(console.wait_for(r"基本应答--OK--", timeout_ms=3000)["line"]["text"])

Every method of `varno --api-schema` is `console.call(name, **params)`; an error answer raises
VarnoError with the console's code and text.
"""

import json
import os
import socket
from collections import deque

REFUSED = -32001
TIMED_OUT = -32002
NEEDS_CONFIRMATION = -32003


class VarnoError(Exception):
    def __init__(self, code, message, data=None):
        super().__init__(f"{code}: {message}")
        self.code = code
        self.message = message
        self.data = data


def default_socket_path():
    runtime = os.environ.get("XDG_RUNTIME_DIR")
    if runtime and runtime.startswith("/"):
        return os.path.join(runtime, "varno", "api.sock")
    return os.path.join(os.path.expanduser("~"), ".local", "state", "varno", "api.sock")


class Console:
    """One connection to the console's control API."""

    def __init__(self, path=None, timeout=30.0):
        self._socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._socket.settimeout(timeout)
        self._socket.connect(path or default_socket_path())
        self._reader = self._socket.makefile("rb")
        self._next_id = 0
        self._lines = deque()
        self._mark = None  # the last press's or send's mark: waits count the lines after it
        self.missed = 0  # lines the console dropped because this client read too slowly

    def close(self):
        self._reader.close()
        self._socket.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def call(self, method, **params):
        """Runs one method and returns its result; raises VarnoError on an error answer."""
        self._next_id += 1
        request = {"jsonrpc": "2.0", "id": self._next_id, "method": method, "params": params}
        self._socket.sendall(json.dumps(request, ensure_ascii=False).encode("utf-8") + b"\n")
        while True:
            message = self._read()
            if "id" not in message:
                self._take_notification(message)
                continue
            if message["id"] != self._next_id:
                continue
            if "error" in message:
                error = message["error"]
                raise VarnoError(error["code"], error["message"], error.get("data"))
            return message["result"]

    def press(self, page, button, fields=None, confirm=False):
        """Presses a page's button as varno-run names it: {"frame", "echo", "fields"}."""
        params = {"page": page, "button": button}
        if fields:
            params["fields"] = fields
        if confirm:
            params["confirm"] = True
        result = self.call("press", **params)
        self._mark = result.get("mark")
        return result

    def send_hex(self, hex_text):
        """Sends bytes as a command-bar row with HEX ticked: {"frame", "echo"}."""
        result = self.call("commandBar.send", hex=hex_text)
        self._mark = result.get("mark")
        return result

    def wait_for(self, regex, timeout_ms=5000):
        """The first decoded line after this client's last press (or from now on, before any)
        that regex matches: {"line", "groups"}; VarnoError TIMED_OUT when none comes in time."""
        params = {"regex": regex, "timeoutMs": timeout_ms}
        if self._mark is not None:
            params["after"] = self._mark
        return self.call("lines.waitFor", **params)

    def lines(self):
        """Every line of the log from this call on, as {"time", "kind", "text"}: an iterator
        that blocks until the next line comes (self.missed counts lines the console dropped)."""
        self.call("lines.subscribe")
        return self._each_line()

    def _each_line(self):
        while True:
            while self._lines:
                yield self._lines.popleft()
            self._take_notification(self._read())

    def _read(self):
        raw = self._reader.readline()
        if not raw:
            raise ConnectionError("the console closed the control API connection")
        return json.loads(raw.decode("utf-8"))

    def _take_notification(self, message):
        if message.get("method") != "lines":
            return
        params = message.get("params", {})
        self.missed += params.get("missed", 0)
        self._lines.extend(params.get("lines", []))
