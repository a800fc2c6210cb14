// A gamepad, where the browser sees one, in the standard mapping: the d-pad and the left stick
// held as directions, as keys are held; A or Start starts a game or ends a pause; Select pauses.
// The page reads the pad once a frame while one is connected, and not at all otherwise.
"use strict";

(() => {
  const page = window.zumbraxPage;
  // The standard mapping's buttons.
  const A = 0, SELECT = 8, START = 9, UP = 12, DOWN = 13, LEFT = 14, RIGHT = 15;
  // Desktops' virtual key codes of the same controls.
  const CODES = {
    pad: { up: 0xcb, down: 0xcc, left: 0xcd, right: 0xce },
    stick: { up: 0xd3, down: 0xd4, right: 0xd5, left: 0xd6 },
    [A]: 0xc3, [START]: 0xcf,
  };
  // How far the stick goes before it steers.
  const STICK_DEAD = 0.5;

  let polling = 0;
  let held = new Set();  // codes held now
  let pressed = new Set();  // buttons down at the last read

  const down = (pad, i) => !!(pad.buttons[i] && (pad.buttons[i].pressed || pad.buttons[i].value > 0.5));

  function steering(pad) {
    const codes = [];
    for (const [i, dir] of [[UP, "up"], [DOWN, "down"], [LEFT, "left"], [RIGHT, "right"]])
      if (down(pad, i)) codes.push(CODES.pad[dir]);
    const [x = 0, y = 0] = pad.axes;
    if (Math.max(Math.abs(x), Math.abs(y)) >= STICK_DEAD) {
      codes.push(Math.abs(x) > Math.abs(y) ? CODES.stick[x < 0 ? "left" : "right"]
                                           : CODES.stick[y < 0 ? "up" : "down"]);
    }
    return new Set(codes);
  }

  function read() {
    polling = 0;
    const pads = [...(navigator.getGamepads ? navigator.getGamepads() : [])].filter((p) => p && p.connected);
    const pad = pads.find((p) => p.mapping === "standard") || pads[0];
    const now = pad ? steering(pad) : new Set();
    for (const code of held) if (!now.has(code)) page.letGo(code);
    for (const code of now) if (!held.has(code)) page.press(code);
    held = now;
    const buttons = new Set(pad ? [A, SELECT, START].filter((i) => down(pad, i)) : []);
    for (const i of buttons) {
      if (pressed.has(i)) continue;
      if (i === SELECT) {
        page.pauseButton();
      } else {
        page.startOrPlayOn(CODES[i]);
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
