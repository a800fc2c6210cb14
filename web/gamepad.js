// A gamepad, where the browser sees one, in the standard mapping: what each control does is the
// game's own pad map (page.pad, from web_pad_json): the d-pad and the left stick held as
// directions, as keys are held; the start buttons start a game or end a pause; one pauses.
// The page reads the pad once a frame while one is connected, and not at all otherwise.
"use strict";

(() => {
  const page = window.zumbraxPage;
  // How far the stick goes before it steers.
  const STICK_DEAD = 0.5;

  let polling = 0;
  let held = new Set(); // codes held now
  let pressed = new Set(); // buttons down at the last read
  let map = null;

  // The pad map's bindings by what they are: buttons that steer, the stick's four places, the
  // buttons pressed once.
  function readMap() {
    const steer = [],
      stick = {},
      press = [];
    for (const b of page.pad.bindings) {
      if (b.action === "steer" && b.button === undefined) stick[b.place.replace("stick-", "")] = b.key;
      else if (b.action === "steer") steer.push(b);
      else press.push(b);
    }
    return { steer, stick, press };
  }

  const down = (pad, i) => !!(pad.buttons[i] && (pad.buttons[i].pressed || pad.buttons[i].value > 0.5));

  function steering(pad) {
    const codes = [];
    for (const b of map.steer)
      if (down(pad, b.button)) codes.push(b.key);
    const [x = 0, y = 0] = pad.axes;
    if (Math.max(Math.abs(x), Math.abs(y)) >= STICK_DEAD) {
      codes.push(Math.abs(x) > Math.abs(y) ? map.stick[x < 0 ? "left" : "right"] :
        map.stick[y < 0 ? "up" : "down"]);
    }
    return new Set(codes);
  }

  function read() {
    polling = 0;
    if (!page.ready) {
      polling = requestAnimationFrame(read);
      return;
    }
    if (!map) map = readMap();
    const pads = [...(navigator.getGamepads ? navigator.getGamepads() : [])].filter((p) => p && p.connected);
    const pad = pads.find((p) => p.mapping === "standard") || pads[0];
    const now = pad ? steering(pad) : new Set();
    for (const code of held)
      if (!now.has(code)) page.letGo(code);
    for (const code of now)
      if (!held.has(code)) page.press(code);
    held = now;
    const buttons = new Set(pad ? map.press.filter((b) => down(pad, b.button)) : []);
    for (const b of buttons) {
      if (pressed.has(b)) continue;
      if (b.action === "pause") {
        page.pauseButton();
      } else {
        page.startOrPlayOn(b.key);
      }
    }
    pressed = buttons;
    if (pads.length) polling = requestAnimationFrame(read);
  }

  function poll() {
    if (!polling) polling = requestAnimationFrame(read);
  }
  window.addEventListener("gamepadconnected", poll);
  window.addEventListener("gamepaddisconnected", poll);
})();
