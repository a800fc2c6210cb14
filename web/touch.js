// Touch play: a direction pad and the Start, Pause, Sound and Help buttons beside or under the maze on a
// touch screen, and drags and taps on the game. Each pad button is held as a key is held, through
// the page's own key calls; the game decides, as for the keys.
"use strict";

(() => {
  const page = window.zumbraxPage;
  // The codes a gamepad's d-pad and left stick have; the pad is a d-pad, a drag is a stick.
  const PAD = { left: 0xcd, up: 0xcb, right: 0xce, down: 0xcc };
  const STICK = { left: 0xd6, up: 0xd3, right: 0xd5, down: 0xd4 };
  // A press that steers nowhere: it ends a pause, as any key does.
  const TAP_KEY = 0xc3;
  // How far a finger goes before a drag steers, in CSS pixels.
  const DRAG_PX = 14;

  const $ = (id) => document.getElementById(id);
  const coarse = window.matchMedia("(pointer: coarse)");

  function button(label, className, data) {
    const b = document.createElement("button");
    b.type = "button";
    b.className = className;
    b.textContent = label;
    Object.assign(b.dataset, data);
    return b;
  }

  const pad = document.createElement("div");
  pad.id = "pad";
  const cross = document.createElement("div");
  cross.className = "cross";
  cross.setAttribute("role", "group");
  cross.setAttribute("aria-label", "Steer");
  for (const [dir, label, name] of [
      ["up", "▲", "Up"],
      ["left", "◀", "Left"],
      ["right", "▶", "Right"],
      ["down", "▼", "Down"]
    ]) {
    const b = button(label, `dir ${dir}`, { dir });
    b.setAttribute("aria-label", name);
    cross.appendChild(b);
  }
  const commands = document.createElement("div");
  commands.className = "commands";
  for (const [label, command] of [
      ["Start", "start"],
      ["Pause", "pause"],
      ["Sound", "sound"],
      ["Help", "help"]
    ])
    commands.appendChild(button(label, "command", { pad: command }));
  // The Sound button shows the View menu's switch, whoever turns it.
  const soundButton = commands.querySelector("[data-pad=sound]");
  const soundItem = $("sound-item");
  const showSound = () => soundButton.setAttribute("aria-pressed", soundItem.getAttribute("aria-checked") || "true");
  new MutationObserver(showSound).observe(soundItem, { attributes: true, attributeFilter: ["aria-checked"] });
  showSound();
  pad.append(cross, commands);
  $("stage").after(pad);

  // The buttons' words in the page's language, again whenever the menus take another.
  function retitle() {
    const text = page.text;
    cross.setAttribute("aria-label", text("Steer"));
    const names = { up: text("Up"), left: text("Left"), right: text("Right"), down: text("Down") };
    for (const b of cross.querySelectorAll("button")) b.setAttribute("aria-label", names[b.dataset.dir]);
    const captions = { start: text("Start"), pause: text("Pause"), sound: text("Sound"), help: text("Help") };
    for (const b of commands.querySelectorAll("button")) b.textContent = captions[b.dataset.pad];
  }
  page.onMenus.push(retitle);

  function showPad() {
    document.body.classList.toggle("touch", coarse.matches);
    window.dispatchEvent(new Event("resize"));
  }
  coarse.addEventListener("change", showPad);
  showPad();

  // ---- The pad: each finger holds its button's direction until it lifts.
  const holding = new Map(); // pointer id -> code
  function letGo(pointer) {
    const code = holding.get(pointer);
    if (code === undefined) return;
    holding.delete(pointer);
    if (![...holding.values()].includes(code)) page.letGo(code);
  }
  for (const b of cross.querySelectorAll("button")) {
    b.addEventListener("pointerdown", (e) => {
      e.preventDefault();
      letGo(e.pointerId);
      holding.set(e.pointerId, PAD[b.dataset.dir]);
      b.setPointerCapture(e.pointerId);
      page.press(PAD[b.dataset.dir]);
    });
    for (const type of ["pointerup", "pointercancel", "lostpointercapture"])
      b.addEventListener(type, (e) => letGo(e.pointerId));
  }

  function playOrPause() {
    if (page.paused()) page.startOrPlayOn(TAP_KEY);
    else page.command("pause");
  }

  const tap = () => page.startOrPlayOn(TAP_KEY);

  for (const b of commands.querySelectorAll("button")) {
    b.addEventListener("pointerdown", (e) => e.preventDefault());
    b.addEventListener("click", () => {
      ({
        start: () => page.command("start"),
        pause: playOrPause,
        help: () => page.command("help"),
        sound: () => page.command("sound")
      })[b.dataset.pad]();
    });
  }

  // ---- Drags and taps on the game, the menu bar left to its own.
  const stage = $("stage");
  const drags = new Map(); // pointer id -> {x, y, code, moved}
  stage.addEventListener("pointerdown", (e) => {
    if (e.pointerType === "mouse" || e.target.closest("#menubar")) return;
    drags.set(e.pointerId, { x: e.clientX, y: e.clientY, code: 0, moved: false });
  });
  stage.addEventListener("pointermove", (e) => {
    const drag = drags.get(e.pointerId);
    if (!drag) return;
    const dx = e.clientX - drag.x,
      dy = e.clientY - drag.y;
    if (Math.max(Math.abs(dx), Math.abs(dy)) < DRAG_PX) return;
    // From here on the way the finger goes now counts, so a turn back steers at once.
    drag.x = e.clientX;
    drag.y = e.clientY;
    drag.moved = true;
    const code = Math.abs(dx) > Math.abs(dy) ? (dx < 0 ? STICK.left : STICK.right) :
      (dy < 0 ? STICK.up : STICK.down);
    if (code === drag.code) return;
    if (drag.code) page.letGo(drag.code);
    drag.code = code;
    page.press(code);
  });

  function endDrag(e, lifted) {
    const drag = drags.get(e.pointerId);
    if (!drag) return;
    drags.delete(e.pointerId);
    if (drag.code && ![...drags.values()].some((d) => d.code === drag.code)) page.letGo(drag.code);
    if (lifted && !drag.moved) tap();
  }
  stage.addEventListener("pointerup", (e) => endDrag(e, true));
  stage.addEventListener("pointercancel", (e) => endDrag(e, false));
  // A long press opens no menu of the browser's over the game.
  for (const el of [stage, pad]) el.addEventListener("contextmenu", (e) => e.preventDefault());
})();
