"""A few pages of the console driven from Python, against the simulator."""

import json
import os
import subprocess

import pytest

from conftest import program
from varno_client import NEEDS_CONFIRMATION, REFUSED, VarnoError


def test_a_quick_command_is_answered(console):
    answer = console.press("terminal1", "单终端快捷令", fields={"一级ID": "5", "命令": "2"})
    assert answer["frame"].endswith("47")
    assert answer["echo"].startswith("发送指令：单终端快捷令")
    line = console.wait_for(r"基本应答--(\w+)--", timeout_ms=5000)
    assert line["groups"][1] == "OK"


def test_the_gateway_tells_its_version(console):
    console.press("gateway", "查询版本")
    assert "VGW-SIM" in console.wait_for(r"版本号:(\S+)", timeout_ms=5000)["groups"][1]


def test_factory_reset_asks_first(console):
    with pytest.raises(VarnoError) as asked:
        console.press("gateway", "恢复出厂")
    assert asked.value.code == NEEDS_CONFIRMATION
    console.press("gateway", "恢复出厂", confirm=True)


def test_a_refused_field_says_why(console):
    with pytest.raises(VarnoError) as refused:
        console.press("terminal1", "单终端快捷令", fields={"命令": "9"})
    assert refused.value.code == REFUSED


def test_lines_stream_in_order(console):
    lines = console.lines()
    console.send_hex("59 02 00 04 09 10 47")
    kinds = [next(lines)["kind"] for _ in range(3)]
    assert kinds[0] == "sent"


def test_the_agent_adapter_lists_and_calls_tools(console_socket):
    requests = [
        {"jsonrpc": "2.0", "id": 1, "method": "initialize",
         "params": {"protocolVersion": "2025-06-18", "capabilities": {}, "clientInfo": {"name": "pytest", "version": "1"}}},
        {"jsonrpc": "2.0", "method": "notifications/initialized"},
        {"jsonrpc": "2.0", "id": 2, "method": "tools/list"},
        {"jsonrpc": "2.0", "id": 3, "method": "tools/call", "params": {"name": "link.status", "arguments": {}}},
    ]
    given = "".join(json.dumps(r) + "\n" for r in requests)
    done = subprocess.run([program("varno-mcp"), "--socket", console_socket], input=given,
                          capture_output=True, text=True, timeout=30)
    answers = [json.loads(line) for line in done.stdout.splitlines()]
    assert [a["id"] for a in answers] == [1, 2, 3]
    tools = {tool["name"]: tool for tool in answers[1]["result"]["tools"]}
    assert tools["press"]["annotations"]["destructiveHint"] is True
    assert tools["stats.get"]["annotations"]["readOnlyHint"] is True
    assert tools["press"]["inputSchema"]["required"] == ["page", "button"]
    called = answers[2]["result"]
    assert called["isError"] is False
    assert called["structuredContent"]["mode"] == "none"
