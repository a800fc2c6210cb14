// The page around the game shell: it turns the browser's events into the shell's calls (commands,
// keys, absences, the clock's wakes), builds the menus from the shell's command table, shows what
// the game's own code drew and does what the shell asks of it. No rule of the game lives here.
"use strict";

(() => {
  const TICK_MS = 50;
  const PICTURES = ["tiles", "ghost", "intro", "letters", "brush"];
  // The shell's reasons for an absence (TAway).
  const AWAY_HIDDEN = 0,
    AWAY_KEYBOARD_LOST = 2;
  // The desktop's virtual key codes of the keys that have one apart from letters and digits.
  const KEY_CODES = {
    ArrowLeft: 37,
    ArrowUp: 38,
    ArrowRight: 39,
    ArrowDown: 40,
    Space: 32,
    Enter: 13,
    NumpadEnter: 13,
    Escape: 27,
    Tab: 9,
    Backspace: 8,
    ShiftLeft: 16,
    ShiftRight: 16,
    ControlLeft: 17,
    ControlRight: 17,
    AltLeft: 18,
    AltRight: 18,
    MetaLeft: 17,
    MetaRight: 17,
    PageUp: 33,
    PageDown: 34,
    End: 35,
    Home: 36,
    Insert: 45,
    Delete: 46,
    F10: 121,
    F11: 122,
  };
  // Keys the browser would use to scroll the page.
  const SCROLL_KEYS = new Set(["ArrowLeft", "ArrowUp", "ArrowRight", "ArrowDown", "Space", "PageUp", "PageDown",
    "Home", "End"
  ]);
  const FONT_FALLBACKS = {
    "Arial": '"Liberation Sans", Arimo, Helvetica, sans-serif',
    "Courier New": '"Liberation Mono", Cousine, monospace'
  };

  const params = new URLSearchParams(location.search);
  // Tests drive the page's clock themselves (?clock=manual): time moves only by zumbraxPage.advance.
  const manualClock = params.get("clock") === "manual";
  let manualNow = 0;
  const now = () => (manualClock ? manualNow : performance.now());

  let game = null; // the Emscripten module
  let api = null;
  const controls = new Map(); // control id -> its element and, for images, its canvas
  let running = false;
  let nextTick = -1; // when the game clock wants its next wake; -1: nothing has work
  let frameRequest = 0;
  const held = new Set(); // key codes down now
  const page = { ready: false, introShownAt: null, ticks: 0, steps: 0, lastStepAt: null, frames: 0 };
  page.running = () => running;
  // The game's own counters of the ticks it ran and the steps it took.
  function count(t) {
    page.ticks = api.ticks();
    const steps = api.steps();
    if (steps !== page.steps) page.lastStepAt = t;
    page.steps = steps;
  }
  window.zumbraxPage = page;

  // For the page's other scripts (touch, gamepad, accessibility): the same ways in as the keys'.
  // A pressed code is held until it is let go, as a key is.
  page.command = (name) => {
    if (page.ready && commandIds.has(name)) runCommand(commandIds.get(name));
  };
  page.press = (code, mods = 0) => {
    if (!page.ready) return false;
    held.add(code);
    const taken = api.key(code, 1, mods, now()) !== 0;
    wake();
    show();
    return taken;
  };
  page.letGo = (code, mods = 0) => {
    if (!page.ready || !held.delete(code)) return;
    api.key(code, 0, mods, now());
    wake();
    show();
  };
  page.paused = () => page.ready && api.paused() !== 0;
  // A button of a pad or the screen that starts a game or ends a pause (the shell's rule), by its code.
  page.startOrPlayOn = (code) => {
    if (!page.ready) return;
    api.startOrPlayOn(code, now());
    wake();
    show();
  };
  // A pad's pause button: pauses a game on the board, never ends a pause (the shell's rule).
  page.pauseButton = () => {
    if (!page.ready) return;
    api.pauseButton(now());
    wake();
    show();
  };
  page.message = () => (api ? api.lastMessage() : "");
  // An English text of the game's catalogs in the page's language, as far as its catalog covers it;
  // each "%N" of it then given the Nth of `parts`, as they stand. The scripts' texts all come this way.
  page.text = (english, ...parts) => {
    const shown = page.ready ? game.ccall("web_text", "string", ["string"], [english]) : english;
    return parts.length ? shown.replace(/%([1-9])/g, (p, n) => (n <= parts.length ? String(parts[n - 1]) : p)) : shown;
  };
  // Calls `f` with the address of `data` (a string, as UTF-8, or bytes) in the game's heap, ending
  // in a zero byte. Replays and catalogs go this way: as a string argument they would be put on the
  // game's small stack, which one near the size limit overflows.
  page.inHeap = (game, data, f) => {
    const bytes = typeof data === "string" ? new TextEncoder().encode(data) : data;
    const address = game._malloc(bytes.length + 1);
    game.HEAPU8.set(bytes, address);
    game.HEAPU8[address + bytes.length] = 0;
    try {
      return f(address);
    } finally {
      game._free(address);
    }
  };
  // Told after the menus' captions were shown again in another language.
  page.onMenus = [];
  // Told after every showing of what the game drew.
  page.onShow = [];

  const $ = (id) => document.getElementById(id);

  // ---- Showing the controls the game's code laid out.

  const cssColor = (c) => "#" + (c & 0xffffff).toString(16).padStart(6, "0");
  const PARENT_COLOR = 0xffffffff;

  // Each control comes as numbers, and only once it changed (web_take_controls): a style is
  // written only when its own value changed, as every style written costs the browser a layout.
  const CONTROL_FIELDS = 17;

  function put(entry, name, value) {
    if (entry.shown[name] === value) return;
    entry.shown[name] = value;
    entry.el.style[name] = value;
  }

  function syncControls() {
    const at = api.takeControls();
    const count = game.HEAP32[at >> 2];
    if (!count) return;
    const rows = new Int32Array(game.HEAP32.buffer, at + 4, count * CONTROL_FIELDS);
    for (let r = 0; r < rows.length; r += CONTROL_FIELDS) {
      const [id, kind, parent, left, top, width, height, visible, color, fontSize, fontStyle, fontColor, bevel,
        transparent, alignment, captionAt, fontAt
      ] = rows.subarray(r, r + CONTROL_FIELDS);
      let entry = controls.get(id);
      if (!entry) {
        const el = document.createElement("div");
        el.className = ["form", "panel", "label", "image"][kind];
        entry = { el, shown: {} };
        if (kind === 3) {
          entry.canvas = document.createElement("canvas");
          entry.canvas.width = entry.canvas.height = 0;
          entry.ctx = entry.canvas.getContext("2d");
          el.appendChild(entry.canvas);
        }
        (parent < 0 ? $("client") : controls.get(parent).el).appendChild(el);
        controls.set(id, entry);
        if (kind === 3) el.dataset.image = id;
      }
      const fontName = game.UTF8ToString(fontAt);
      const caption = kind === 2 ? game.UTF8ToString(captionAt) : "";
      // As laid out for English, for the refit to another language's texts.
      entry.box = { kind, parent, left, top, width, height, bevel, fontStyle, fontSize, fontName, caption };
      put(entry, "left", left + "px");
      put(entry, "top", top + "px");
      put(entry, "width", width + "px");
      put(entry, "height", height + "px");
      put(entry, "visibility", visible ? "" : "hidden");
      put(entry, "backgroundColor", color >>> 0 === PARENT_COLOR || (kind === 2 && transparent) ? "" : cssColor(color));
      put(entry, "color", cssColor(fontColor));
      put(entry, "fontFamily", `"${fontName}", ${FONT_FALLBACKS[fontName] || "sans-serif"}`);
      put(entry, "fontSize", fontSize + "px");
      put(entry, "fontWeight", fontStyle & 1 ? "bold" : "normal");
      const cut = ["none", "lowered", "raised"][bevel];
      if (kind === 1 && entry.el.dataset.bevel !== cut) entry.el.dataset.bevel = cut;
      if (kind === 2) {
        // The text node kept and its text changed: the label's layout box stays, only its line is set again.
        const text = entry.el.firstChild;
        if (text && text.nodeType === Node.TEXT_NODE && !text.nextSibling) {
          if (text.data !== caption) text.data = caption;
        } else if (entry.el.textContent !== caption) {
          entry.el.textContent = caption;
        }
        put(entry, "textAlign", ["left", "center"][alignment]);
      }
    }
    if (refitting) refit();
  }

  // A language may need more room than the English the boxes were laid out for. As in the window,
  // a label grows to hold its whole text, a box to its right on its line moves over, keeping a gap
  // of a few pixels, the boxes of one column move together, and a label grown past its panel's
  // edge grows to the left instead. Measured on a canvas, so that no layout is forced.
  let refitting = false;
  const measure = document.createElement("canvas").getContext("2d");

  function textWidth(c) {
    measure.font = `${c.fontStyle & 1 ? "bold " : ""}${c.fontSize}px "${c.fontName}", ${FONT_FALLBACKS[c.fontName] || "sans-serif"}`;
    return Math.ceil(Math.max(...c.caption.split("\n").map((line) => measure.measureText(line).width)));
  }

  function refit() {
    const boxes = [...controls.values()].filter((e) => e.box);
    for (const e of boxes) {
      if (e.measuredFor !== e.box.caption) {
        e.measuredFor = e.box.caption;
        e.natural = e.box.kind === 2 ? textWidth(e.box) : 0;
      }
      e.width = Math.max(e.box.width, e.natural);
    }
    const pushOf = (e) => {
      const b = e.box;
      let push = 0;
      for (const l of boxes) {
        const a = l.box;
        if (l === e || a.kind !== 2 || a.parent !== b.parent || l.width <= a.width) continue;
        if (a.left + a.width > b.left || a.top + a.height <= b.top || a.top >= b.top + b.height) continue;
        push = Math.max(push, a.left + l.width + Math.min(b.left - (a.left + a.width), 6) - b.left);
      }
      return push;
    };
    for (const e of boxes) {
      const b = e.box;
      let push = 0;
      for (const o of boxes)
        if (o.box.parent === b.parent && o.box.left === b.left) push = Math.max(push, pushOf(o));
      let left = b.left + push;
      const parent = b.parent > 0 && controls.get(b.parent).box;
      if (parent && e.width > b.width) left = Math.max(0, Math.min(left, parent.width - (parent.bevel ? 1 : 0) - e.width));
      put(e, "left", left + "px");
      put(e, "width", e.width + "px");
    }
  }

  // The game hands over only the few rectangles it drew, so the browser paints again a few cells
  // a step.
  function blitImages() {
    for (const [id, entry] of controls) {
      if (!entry.canvas) continue;
      const at = api.takeImage(id);
      const [count, pictureWidth, pictureHeight, address] = new Int32Array(game.HEAP32.buffer, at, 4);
      if (entry.canvas.width !== pictureWidth || entry.canvas.height !== pictureHeight) {
        entry.canvas.width = pictureWidth;
        entry.canvas.height = pictureHeight;
      }
      const parts = new Int32Array(game.HEAP32.buffer, at + 16, 5 * count);
      for (let i = 0; i < parts.length; i += 5) {
        const width = parts[i + 2],
          height = parts[i + 3];
        const bytes = new Uint8ClampedArray(game.HEAPU8.buffer, address + parts[i + 4], width * height * 4);
        entry.ctx.putImageData(new ImageData(bytes, width, height), parts[i], parts[i + 1]);
      }
    }
  }

  function show() {
    syncControls();
    blitImages();
    for (const f of page.onShow) f();
  }

  // ---- The clock: ten steps a second on the page's own time, whatever the display's rate.

  // The game clock (the desktop's own) runs the ticks and the countdown seconds due and says when
  // it must be woken next; the page keeps no time of its own.
  function runDue(t) {
    nextTick = api.wake(t);
    running = api.running() !== 0;
    count(t);
  }

  function frame() {
    frameRequest = 0;
    page.frames += 1;
    runDue(now());
    show();
    schedule();
  }

  // Between ticks there is nothing to draw, so the page sleeps until the clock's next wake is due
  // and then asks for an animation frame, rather than taking all sixty frames a second. Paused or
  // idle, it sleeps until a key or a command.
  let wakeTimer = 0;

  function schedule() {
    if (manualClock || frameRequest || wakeTimer || nextTick < 0 || document.hidden) return;
    // Asked for once the wake is due: a frame asked for sooner may come before it, run nothing and
    // need a second frame, so that each tick took two frames on average.
    const wait = nextTick - now();
    if (wait <= 0) {
      frameRequest = requestAnimationFrame(frame);
      return;
    }
    // A timer's delay is whole milliseconds, cut down: one cut short would fire early and set another.
    wakeTimer = setTimeout(() => {
      wakeTimer = 0;
      schedule();
    }, Math.ceil(wait));
  }

  // After a command or a key: the game may run now, or its next tick may come sooner.
  function wake() {
    runDue(now());
    schedule();
  }

  // ---- Commands: the shell's table makes the menus; the shell runs them and asks for what is the page's.

  const commandIds = new Map(); // name -> the shell's id
  let commandTable = [];
  let commandsVersion = -1;

  function runCommand(id) {
    api.command(id, now());
    wake();
    show();
  }

  const plainCaption = (caption) => caption.replace(/&(&?)/g, "$1");

  // The menus' items, in the bar's four menus as the shell orders them.
  function buildMenus() {
    const table = JSON.parse(game.UTF8ToString(api.commandsJson()));
    commandTable = table.commands;
    const menus = document.querySelectorAll("#menubar > .menu");
    // The sound switch's item stays the element it was, which the touch pad's button follows.
    const soundItem = $("sound-item");
    table.menus.forEach((caption, m) => {
      if (!menus[m]) return;
      menus[m].querySelector(":scope > button").textContent = plainCaption(caption);
      const list = menus[m].querySelector(":scope > ul");
      list.textContent = "";
      let submenu = 0;
      for (const c of table.commands.filter((c) => c.menu === m)) {
        if (c.submenu !== submenu) list.appendChild(submenuBreak());
        submenu = c.submenu;
        commandIds.set(c.name, c.id);
        const item = (c.name === "sound" && soundItem) || document.createElement("li");
        item.textContent = "";
        item.dataset.command = c.name;
        if (c.name === "sound") item.id = "sound-item";
        // Share only where the browser has a share sheet.
        if (c.name === "share") item.hidden = typeof navigator.share !== "function";
        item.setAttribute("role", c.checkable ? "menuitemcheckbox" : "menuitem");
        item.tabIndex = -1;
        item.setAttribute("aria-label", plainCaption(c.caption));
        if (c.keys) item.setAttribute("aria-keyshortcuts", c.keys.split(", ").map((k) => k.replace("Ctrl+", "Control+")).join(" "));
        for (const text of [plainCaption(c.caption), c.keys]) {
          const span = document.createElement("span");
          span.textContent = text;
          item.appendChild(span);
        }
        // A submenu's rows, listed in the menu itself, line up under its ticks.
        if (c.submenu && !c.checkable) item.firstChild.style.paddingLeft = "14px";
        item.addEventListener("click", () => {
          if (!page.ready || item.getAttribute("aria-disabled") === "true") return;
          closeMenus();
          runCommand(c.id);
        });
        list.appendChild(item);
      }
    });
    showCommands();
  }

  // The menus' captions again, in the page's language; every item stays, the other scripts' too.
  function retitleMenus() {
    const table = JSON.parse(game.UTF8ToString(api.commandsJson()));
    const menus = document.querySelectorAll("#menubar > .menu");
    table.menus.forEach((caption, m) => {
      if (menus[m]) menus[m].querySelector(":scope > button").textContent = plainCaption(caption);
    });
    for (const c of table.commands) {
      const item = document.querySelector(`#menubar li[data-command="${c.name}"]`);
      if (!item) continue;
      item.firstElementChild.textContent = plainCaption(c.caption);
      item.setAttribute("aria-label", plainCaption(c.caption));
    }
    for (const f of page.onMenus) f();
  }

  // Where a submenu's rows begin or end: a line between them and the menu's own.
  function submenuBreak() {
    const line = document.createElement("li");
    line.setAttribute("role", "separator");
    Object.assign(line.style, { padding: "0", minHeight: "0", margin: "3px 2px", borderTop: "1px solid #a0a0a0" });
    return line;
  }

  function showCommands() {
    const version = api.commandsVersion();
    if (version === commandsVersion) return;
    commandsVersion = version;
    const states = new Map(JSON.parse(game.UTF8ToString(api.commandsJson())).commands.map((c) => [c.name, c]));
    for (const item of document.querySelectorAll("#menubar [data-command]")) {
      const c = states.get(item.dataset.command);
      if (!c) continue;
      if (!page.ready || !c.enabled) item.setAttribute("aria-disabled", "true");
      else item.removeAttribute("aria-disabled");
      if (c.checkable) item.setAttribute("aria-checked", String(Boolean(c.checked)));
    }
  }

  // What the shell asks of the page, by name.
  const performers = {
    sound() {
      zumbraxSound.toggle();
      api.setChecked(commandIds.get("sound"), zumbraxSound.on ? 1 : 0);
    },
    copyLink() { window.zumbraxReplays && zumbraxReplays.copyLink(); },
    share() { window.zumbraxReplays && zumbraxReplays.share(); },
    copyRaceLink() { window.zumbraxRace && zumbraxRace.copyLink(); },
  };
  const asks = {
    perform: (name) => performers[name] && performers[name](),
    help: (topic) => openHelp(Number(topic)),
    about: () => openAbout(),
    hall: () => window.zumbraxReplays && zumbraxReplays.showHall(),
    chooseReplay: () => $("replay-file").click(),
    findGhost: (from) => window.zumbraxRace && zumbraxRace.find(from),
    ghostCleared: () => window.zumbraxRace && zumbraxRace.cleared(),
    saveReplay: (name, text) => window.zumbraxReplays && zumbraxReplays.save(name, text),
    error: (text) => window.zumbraxReplays && zumbraxReplays.note(text),
    leaveFullScreen: () => document.fullscreenElement && document.exitFullscreen(),
    menuBar: () => openMenuBar(),
    gameOver: () => game.onGameOver && game.onGameOver(),
    commandsChanged: () => { if (page.ready) showCommands(); },
  };

  function keyCode(e) {
    // The letter the layout gives, as the window reads it; the key's place for other scripts.
    if (e.key.length === 1 && /[a-z]/i.test(e.key)) return e.key.toUpperCase().charCodeAt(0);
    if (/^Key[A-Z]$/.test(e.code)) return e.code.charCodeAt(3);
    if (/^Digit[0-9]$/.test(e.code)) return e.code.charCodeAt(5);
    if (KEY_CODES[e.code]) return KEY_CODES[e.code];
    return e.keyCode || 0;
  }

  // The shell's modifier bits: 1 Shift, 2 Alt, 4 Ctrl (or the Command key), 128 a repeat.
  const modsOf = (e) => (e.shiftKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.ctrlKey || e.metaKey ? 4 : 0) | (e.repeat ? 128 : 0);

  const typing = (e) => e.target instanceof HTMLElement &&
    (e.target.isContentEditable || ["INPUT", "TEXTAREA", "SELECT"].includes(e.target.tagName));

  function releaseAll() {
    if (held.size) api.releaseKeys(now());
    held.clear();
  }

  // The shell's away rule decides what an absence pauses.
  function away(why) {
    held.clear();
    api.away(why, now());
    wake();
    show();
  }

  function onKeyDown(e) {
    if (!page.ready || typing(e)) return;
    // The box takes its own keys; the browser keeps the rest (reload, find, zoom, Tab).
    if (aboutOpen()) {
      if (e.code === "Enter" || e.code === "NumpadEnter" || e.code === "Escape" || e.code === "Space") {
        closeAbout();
        e.preventDefault();
      }
      return;
    }
    const mods = modsOf(e);
    if (page.press(keyCode(e), mods)) {
      e.preventDefault();
      return;
    }
    const chord = e.ctrlKey || e.metaKey || e.altKey;
    if (!chord && (SCROLL_KEYS.has(e.code) || e.key.length === 1)) e.preventDefault();
  }

  function onKeyUp(e) {
    if (!page.ready || typing(e)) return;
    page.letGo(keyCode(e), modsOf(e));
  }

  // F10: the menu bar takes the keyboard at its first menu, the game's pause holding behind it.
  function openMenuBar() {
    const first = document.querySelector("#menubar > .menu > button");
    if (first && !document.getElementById("menubar").contains(document.activeElement)) first.focus();
  }

  // ---- Help and About.

  function openHelp(topic) {
    $("help-frame").src = `help.html#${topic}`;
    showHelp(true);
  }

  function showHelp(open) {
    $("help").hidden = !open;
    document.body.classList.toggle("help-open", open);
    fit();
  }

  function aboutOpen() { return !$("about").hidden; }

  function showAboutTexts() {
    const about = JSON.parse(game.UTF8ToString(api.aboutJson()));
    const labels = $("about").querySelectorAll(".label");
    [about.name, about.versionLabel, about.version, about.date, about.bits].forEach((text, i) => {
      if (labels[i]) labels[i].textContent = text;
    });
    $("about").setAttribute("aria-label", about.caption);
    $("about-ok").textContent = plainCaption(about.ok);
  }

  function openAbout() {
    releaseAll();
    $("about").hidden = false;
    fitAbout();
    $("about-ok").focus();
  }

  function closeAbout() {
    $("about").hidden = true;
    $("about-ok").blur();
  }

  // ---- The page's size: the largest zoom at which the window fits.

  // Counted in device pixels, so each picture pixel is a whole square of them at any display scale:
  // the largest whole number of device pixels that fits, even where that is less than a CSS pixel.
  // Only a viewport too small for one device pixel a picture pixel gets a fractional zoom. A touch
  // screen is the exception: there the game is played with fingers on it, and a phone's whole number
  // would halve it, so below a CSS pixel a picture pixel it takes the largest zoom that fits.
  // On a touch screen the menu bar is a finger high whatever the zoom, in whole pixels of the window.
  const TOUCH_TARGET = 44;
  const MENU_BAR = 20;

  function fit() {
    const win = $("window");
    const w = win.offsetWidth,
      clientHeight = $("client").offsetHeight;
    const room = $("stage");
    const dpr = window.devicePixelRatio || 1;
    const roomW = room.clientWidth * dpr,
      roomH = room.clientHeight * dpr;
    const touch = document.body.classList.contains("touch");
    let bar = MENU_BAR,
      device = 1;
    // The bar's height and the zoom depend on each other; a few rounds settle them.
    for (let round = 0; round < 4; round += 1) {
      const fits = Math.min(roomW / w, roomH / (clientHeight + bar));
      const whole = Math.floor(fits);
      device = touch ? (whole >= dpr ? whole : Math.min(fits, dpr)) : (whole >= 1 ? whole : fits);
      const wanted = touch ? Math.max(MENU_BAR, Math.ceil(TOUCH_TARGET * dpr / device)) : MENU_BAR;
      if (wanted === bar) break;
      bar = wanted;
    }
    $("menubar").style.height = bar === MENU_BAR ? "" : bar + "px";
    const h = clientHeight + bar;
    const zoom = device / dpr;
    // Whole device pixels from the corner too. Layout rounds lengths to its own fractions, which
    // are no whole device pixels at a scale such as 1.25; the transform keeps what they leave over.
    const left = Math.max(0, Math.floor((roomW - w * device) / 2)) / dpr;
    const top = Math.max(0, Math.floor((roomH - h * device) / 2)) / dpr;
    const frame = $("frame").style;
    frame.width = w * zoom + "px";
    frame.height = h * zoom + "px";
    frame.left = Math.floor(left) + "px";
    frame.top = Math.floor(top) + "px";
    win.style.transform = `translate(${left - Math.floor(left)}px, ${top - Math.floor(top)}px) scale(${zoom})`;
    win.style.setProperty("--zoom", zoom);
    page.zoom = zoom;
    page.deviceZoom = device;
    fitAbout();
  }

  // The About box at the window's zoom where the viewport holds it, else smaller; over the window's
  // middle, within the viewport.
  const ABOUT_MARGIN = 4;

  function fitAbout() {
    const box = $("about");
    const vw = document.documentElement.clientWidth,
      vh = document.documentElement.clientHeight;
    const w = box.offsetWidth || 327,
      h = box.offsetHeight || 392;
    const dpr = window.devicePixelRatio || 1;
    let scale = Math.min(page.zoom, (vw - 2 * ABOUT_MARGIN) / w, (vh - 2 * ABOUT_MARGIN) / h);
    if (scale * dpr >= 1) scale = Math.floor(scale * dpr) / dpr;
    const r = $("window").getBoundingClientRect();
    const clamp = (v, low, high) => Math.max(low, Math.min(v, high));
    const left = clamp(r.left + (r.width - w * scale) / 2, ABOUT_MARGIN, vw - ABOUT_MARGIN - w * scale);
    const top = clamp(r.top + (r.height - h * scale) / 2, ABOUT_MARGIN, vh - ABOUT_MARGIN - h * scale);
    box.style.transform = `scale(${scale})`;
    box.style.left = Math.round(left * dpr) / dpr + "px";
    box.style.top = Math.round(top * dpr) / dpr + "px";
  }

  function wireMenus() {
    for (const menu of document.querySelectorAll(".menu > button")) {
      menu.addEventListener("click", (e) => {
        const open = menu.parentElement.classList.contains("open");
        closeMenus();
        if (!open) menu.parentElement.classList.add("open");
        e.stopPropagation();
      });
    }
    document.addEventListener("click", closeMenus);
    // A click must not leave the keyboard on a button, where Space would press it again.
    for (const b of document.querySelectorAll("button")) b.addEventListener("mousedown", (e) => e.preventDefault());
    $("about-ok").addEventListener("click", closeAbout);
    $("help-close").addEventListener("click", () => showHelp(false));
  }

  function closeMenus() {
    for (const m of document.querySelectorAll(".menu.open")) m.classList.remove("open");
  }

  async function loadPicture(name) {
    const response = await fetch(`${name}.bmp`);
    if (!response.ok) throw new Error(`${name}.bmp: ${response.status}`);
    const bitmap = await createImageBitmap(await response.blob(), { colorSpaceConversion: "none", premultiplyAlpha: "none" });
    const canvas = document.createElement("canvas");
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const ctx = canvas.getContext("2d");
    ctx.drawImage(bitmap, 0, 0);
    return {
      name,
      width: bitmap.width,
      height: bitmap.height,
      rgba: ctx.getImageData(0, 0, bitmap.width, bitmap.height).data
    };
  }

  async function startUp() {
    const [module, pictures] = await Promise.all([ZumbraxModule(), Promise.all(PICTURES.map(loadPicture))]);
    game = module;
    api = {
      startUp: game.cwrap("web_start_up", null, ["number"]),
      command: game.cwrap("web_command", null, ["number", "number"]),
      key: game.cwrap("web_key", "number", ["number", "number", "number", "number"]),
      away: game.cwrap("web_away", null, ["number", "number"]),
      startOrPlayOn: game.cwrap("web_start_or_play_on", null, ["number", "number"]),
      pauseButton: game.cwrap("web_pause_button", null, ["number"]),
      releaseKeys: game.cwrap("web_release_keys", null, ["number"]),
      wake: game.cwrap("web_wake", "number", ["number"]),
      running: game.cwrap("web_running", "number", []),
      paused: game.cwrap("web_paused", "number", []),
      lastMessage: game.cwrap("web_last_message", "string", []),
      ticks: game.cwrap("web_ticks", "number", []),
      steps: game.cwrap("web_steps", "number", []),
      takeControls: game.cwrap("web_take_controls", "number", []),
      takeImage: game.cwrap("web_take_image", "number", ["number"]),
      addPicture: game.cwrap("web_add_picture", null, ["string", "number", "number", "number"]),
      setChecked: game.cwrap("web_set_checked", null, ["number", "number"]),
      commandsVersion: game.cwrap("web_commands_version", "number", []),
      commandsJson: game.cwrap("web_commands_json", "number", []),
      aboutJson: game.cwrap("web_about_json", "number", []),
      stateDigest: game.cwrap("web_state_digest", "number", []),
    };
    for (const p of pictures) {
      const address = game._malloc(p.rgba.length);
      game.HEAPU8.set(p.rgba, address);
      api.addPicture(p.name, p.width, p.height, address);
      game._free(address);
    }
    // The settings live in the browser's storage, read and written by the game's own code; a
    // better score another tab stores is taken at once.
    zumbraxStorage.attach(game);
    if (window.zumbraxSound && zumbraxSound.attach) zumbraxSound.attach(game);
    game.onAsk = (what, a, b) => asks[what] && asks[what](a, b);
    zumbraxStorage.watch(() => {
      game.ccall("web_settings_changed", null, ["number"], [0]);
      show();
    });
    api.startUp(now());
    buildMenus();
    api.setChecked(commandIds.get("sound"), zumbraxSound.on ? 1 : 0);
    showAboutTexts();
    page.stateDigest = () => api.stateDigest();
    show();
    fit();
    // For the replays' script: one of the game's calls at the page's time, then, unless it only
    // reads, the clock woken and the screen shown, as after a command.
    page.gameCall = (call, readOnly = false) => {
      const result = call(game, now());
      if (!readOnly) {
        wake();
        show();
      }
      return result;
    };
    // The game's own tables for the other scripts: what a pad's controls do, a replay's size cap.
    page.pad = JSON.parse(game.UTF8ToString(game.ccall("web_pad_json", "number", [], [])));
    page.replayMaxBytes = game.ccall("web_replay_max_bytes", "number", [], []);
    // The page's texts in another language (an index of the game's languages) from now on, its
    // catalog taken already: the menus, the boxes and the About box shown again.
    page.showLanguage = (language) => {
      game.ccall("web_show_language", null, ["number"], [language]);
      // Every box written again, at the place the game gave it or refitted.
      refitting = language !== 0;
      for (const entry of controls.values()) entry.seen = null;
      retitleMenus();
      showAboutTexts();
      show();
      fit();
    };
    $("loading").remove();
    page.ready = true;
    commandsVersion = -1;
    showCommands();
    requestAnimationFrame(() => { page.introShownAt = performance.now(); });
  }

  if (manualClock) {
    page.advance = (ms) => {
      for (let left = ms; left > 0; left -= TICK_MS) {
        manualNow += Math.min(left, TICK_MS);
        runDue(manualNow);
      }
      show();
    };
    // One animation frame after the clock jumped, as after a stall.
    page.frameAfter = (ms) => {
      manualNow += ms;
      runDue(manualNow);
      show();
    };
    // For the tests that hold the page to the game shell's own calls: the clock set to a moment
    // between two ticks, and run on over the 50 ms grid to a later one.
    page.setNow = (t) => { manualNow = Math.max(manualNow, t); };
    page.runTo = (t) => {
      for (let g = (Math.floor(manualNow / TICK_MS) + 1) * TICK_MS; g <= t; g += TICK_MS) {
        manualNow = g;
        runDue(g);
      }
      manualNow = Math.max(manualNow, t);
      show();
    };
    // The shell's away call as the page's events make it, without the events.
    page.away = (why) => away(why);
  }

  window.addEventListener("keydown", onKeyDown);
  window.addEventListener("keyup", onKeyUp);
  // Another program took the keyboard: its keys are let go and the game pauses, as in the window.
  window.addEventListener("blur", () => {
    if (page.ready) away(AWAY_KEYBOARD_LOST);
  });
  window.addEventListener("resize", fit);
  // The stage changes size with more than the window: the pad, the help beside the game.
  if (window.ResizeObserver) new ResizeObserver(() => fit()).observe($("stage"));
  // A hidden page does not play on: the shell's away rule, as for the window.
  document.addEventListener("visibilitychange", () => {
    if (!page.ready) return;
    if (document.hidden) {
      away(AWAY_HIDDEN);
    } else if (running) {
      wake();
    }
  });
  wireMenus();
  // The window stands where it will play while the game loads.
  fit();
  startUp().catch((error) => {
    $("failure").hidden = false;
    $("failure").textContent = `The game could not start: ${error}`;
    throw error;
  });
})();
