"""Fixtures for driving a headless console against the simulator.

The programs are found on PATH, or where VARNO_CONSOLE, VARNO_GATEWAY_SIM and VARNO_MCP say (as
CTest runs it, on the build tree's programs); every test gets a fresh working folder, a simulator on a free UDP
port and a console started with -platform offscreen and the control API on a socket of its own.
"""

import os
import socket
import subprocess
import sys
import tempfile
import time

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "clients", "python"))

from varno_client import Console  # noqa: E402


PROGRAMS = {"varno": "VARNO_CONSOLE", "varno-gateway-sim": "VARNO_GATEWAY_SIM", "varno-mcp": "VARNO_MCP"}


def program(name):
    return os.environ.get(PROGRAMS[name], name)


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        probe.bind(("0.0.0.0", 0))
        return probe.getsockname()[1]


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.02)
    raise TimeoutError(what)


@pytest.fixture
def workdir():
    with tempfile.TemporaryDirectory(prefix="varno-pytest-") as folder:
        yield folder


@pytest.fixture
def simulator(workdir):
    port = free_udp_port()
    process = subprocess.Popen([program("varno-gateway-sim"), "--port", str(port), "--quiet"],
                               cwd=workdir, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    first = process.stdout.readline()
    assert "listening" in first, first
    yield port
    process.terminate()
    process.wait(timeout=10)


@pytest.fixture
def console_socket(workdir):
    path = os.path.join(workdir, "api.sock")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=os.path.join(workdir, "config"))
    process = subprocess.Popen([program("varno"), "-platform", "offscreen", "--api-socket", path],
                               cwd=workdir, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wait_for(lambda: os.path.exists(path) or process.poll() is not None, 30, "the console's socket")
    assert process.poll() is None, process.stderr.read()
    yield path
    process.terminate()
    process.wait(timeout=20)


@pytest.fixture
def console(console_socket, simulator):
    with Console(console_socket) as connected:
        connected.call("link.connectUdp", localPort=free_udp_port(), remoteAddress="127.0.0.1",
                       remotePort=simulator)
        yield connected
