"""Firefox over WebDriver BiDi, its own protocol on --remote-debugging-port, for Debian has no
geckodriver. Just what the page's tests call of a Selenium driver: execute_script, get, refresh,
keys pressed and released, and the console's errors."""
import asyncio
import json
import socket
import subprocess

import websockets

FIREFOX = "/usr/bin/firefox-esr"

# A profile that asks nothing and fetches nothing of its own.
PREFS = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "browser.safebrowsing.update.enabled": False,
    "network.captive-portal-service.enabled": False,
}


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def to_remote(value):
    """A Python value as a BiDi local value."""
    if value is None:
        return {"type": "null"}
    if isinstance(value, bool):
        return {"type": "boolean", "value": value}
    if isinstance(value, (int, float)):
        return {"type": "number", "value": value}
    if isinstance(value, str):
        return {"type": "string", "value": value}
    if isinstance(value, (list, tuple)):
        return {"type": "array", "value": [to_remote(v) for v in value]}
    if isinstance(value, dict):
        return {"type": "object", "value": [[k, to_remote(v)] for k, v in value.items()]}
    raise TypeError(f"no BiDi value for {value!r}")


def from_remote(value):
    """A BiDi remote value as Python's."""
    kind = value["type"]
    if kind in ("undefined", "null"):
        return None
    if kind in ("string", "boolean"):
        return value["value"]
    if kind == "number":
        v = value["value"]
        return int(v) if isinstance(v, (int, float)) and float(v).is_integer() else v
    if kind == "array":
        return [from_remote(v) for v in value.get("value", [])]
    if kind == "object":
        return {k: from_remote(v) for k, v in value.get("value", [])}
    raise TypeError(f"no Python value for a {kind}")


class Firefox:
    def __init__(self, profile):
        with open(f"{profile}/user.js", "w") as f:
            for name, value in PREFS.items():
                f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        port = free_port()
        self.process = subprocess.Popen([FIREFOX, "--headless", "--no-remote", "--profile", profile,
                                         f"--remote-debugging-port={port}", "about:blank"],
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        for line in self.process.stdout:
            if "WebDriver BiDi listening" in line:
                break
        else:
            raise RuntimeError(f"Firefox ended with {self.process.wait()} before it listened")
        # Firefox goes on writing; nobody reads it.
        self.process.stdout.close()
        self.loop = asyncio.new_event_loop()
        asyncio.set_event_loop(self.loop)
        self.socket = self.loop.run_until_complete(
            websockets.connect(f"ws://127.0.0.1:{port}/session", max_size=None, ping_interval=None))
        self.next_id = 0
        self.log = []
        self.call("session.new", {"capabilities": {}})
        self.call("session.subscribe", {"events": ["log.entryAdded"]})
        self.context = self.call("browsingContext.getTree", {})["contexts"][0]["context"]

    def call(self, method, params):
        return self.loop.run_until_complete(self._call(method, params))

    async def _call(self, method, params):
        self.next_id += 1
        await self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(await self.socket.recv())
            if message.get("type") == "event":
                if message["method"] == "log.entryAdded":
                    self.log.append(message["params"])
                continue
            if message.get("id") != self.next_id:
                continue
            if message["type"] == "error":
                raise RuntimeError(f"{method}: {message['error']}: {message.get('message')}")
            return message["result"]

    def execute_script(self, script, *args):
        result = self.call("script.callFunction", {
            "functionDeclaration": f"function() {{ {script} }}", "arguments": [to_remote(a) for a in args],
            "target": {"context": self.context}, "awaitPromise": False})
        if result["type"] == "exception":
            raise RuntimeError(f"script error: {result['exceptionDetails'].get('text')}")
        return from_remote(result["result"])

    def execute_promise(self, body):
        """The value of an async function's body, once its promise settles."""
        result = self.call("script.callFunction", {
            "functionDeclaration": f"async function() {{ {body} }}", "arguments": [],
            "target": {"context": self.context}, "awaitPromise": True})
        if result["type"] == "exception":
            raise RuntimeError(f"script error: {result['exceptionDetails'].get('text')}")
        return from_remote(result["result"])

    def get(self, url):
        self.call("browsingContext.navigate", {"context": self.context, "url": url, "wait": "complete"})

    def refresh(self):
        self.call("browsingContext.reload", {"context": self.context, "wait": "complete"})

    def keys(self, *actions):
        """("down", "s"), ("up", "s"): one key action after the other."""
        steps = [{"type": "keyDown" if kind == "down" else "keyUp", "value": key} for kind, key in actions]
        self.call("input.performActions", {"context": self.context,
                                           "actions": [{"type": "key", "id": "keyboard", "actions": steps}]})

    def errors(self):
        return [e.get("text") for e in self.log if e.get("level") == "error"]

    def quit(self):
        try:
            self.call("session.end", {})
            self.loop.run_until_complete(self.socket.close())
        finally:
            self.loop.close()
            self.process.terminate()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
