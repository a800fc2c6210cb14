// The page's replays: the last game watched again or saved as a .zumbrax-replay file, a file chosen
// or dropped on the page watched, and a replay carried in a link (#replay=, the file deflated and
// base64url-encoded). The game's own code records, checks and plays them (web_* calls).
"use strict";

(() => {
  const LINK_PREFIX = "#replay=";
  const page = window.zumbraxPage;
  // The game's own limit of a replay file's size, known once the game has started up; a link is
  // refused as soon as it would inflate past it.
  const maxBytes = () => page.replayMaxBytes;
  const tooBig = () => page.text("too big for a replay: more than %1 bytes", maxBytes());
  // Deflate makes no file larger by more than a little, so a longer link is no replay's.
  const maxLinkChars = () => Math.ceil((maxBytes() + 1024) * 4 / 3);
  const $ = (id) => document.getElementById(id);

  function note(text) {
    const box = $("replay-note");
    box.textContent = text;
    box.hidden = !text;
  }

  async function through(stream, bytes) {
    const out = new Blob([bytes]).stream().pipeThrough(stream);
    return new Uint8Array(await new Response(out).arrayBuffer());
  }

  function toBase64Url(bytes) {
    let binary = "";
    for (const b of bytes) binary += String.fromCharCode(b);
    return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  }

  // Inflated only as far as a replay may go: a small link can stand for gigabytes.
  async function inflate(bytes) {
    const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate-raw")).getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > maxBytes()) {
        reader.cancel().catch(() => {});
        throw new RangeError(tooBig());
      }
      parts.push(value);
    }
    const out = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
      out.set(part, at);
      at += part.length;
    }
    return out;
  }

  function fromBase64Url(text) {
    const binary = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }

  const inHeap = page.inHeap;

  const replays = {
    // The last game's file text; empty when none was played.
    lastText() {
      return page.gameCall((game) => game.UTF8ToString(game.ccall("web_last_replay", "number", [], [])), true);
    },
    // Watches a replay's text: empty when it plays, else what is wrong with it.
    watch(text) {
      const big = new TextEncoder().encode(text).length > maxBytes();
      const error = big ? tooBig() : page.gameCall((game, t) => inHeap(game, text, (address) =>
        game.ccall("web_watch_replay", "string", ["number", "number"], [address, t])));
      note(error ? page.text("This replay cannot be watched: %1.", page.text(error)) : "");
      return error;
    },
    // -1 none, 0 playing, 1 ended as it claims, 2 ended otherwise.
    state: () => page.gameCall((game) => game.ccall("web_replay_state", "number", [], []), true),
    score: () => page.gameCall((game) => game.ccall("web_score", "number", [], []), true),
    async link(text) {
      const packed = await through(new CompressionStream("deflate-raw"), new TextEncoder().encode(text));
      return `${location.origin}${location.pathname}${LINK_PREFIX}${toBase64Url(packed)}`;
    },
    async fromLink(hash) {
      const packed = hash.slice(LINK_PREFIX.length);
      if (packed.length > maxLinkChars()) throw new RangeError(tooBig());
      return new TextDecoder().decode(await inflate(fromBase64Url(packed)));
    },
    async watchFile(file) {
      // One byte more than a replay may have is enough to tell it is too big.
      const text = await file.slice(0, maxBytes() + 1).text();
      return replays.watch(text);
    },
  };
  replays.note = note;
  // Puts a link on the clipboard and says so; where the browser refuses, shows the link to copy.
  replays.copy = async (link, copied) => {
    try {
      await navigator.clipboard.writeText(link);
      note(copied);
    } catch {
      note(link);
    }
  };
  window.zumbraxReplays = replays;

  // ---- The hall of fame: the ten best games of this browser, each with its replay, kept and ranked
  // by the game's own code (web_hall_*); this shows the name box and the rows.

  const HALL_PLACES = 10;
  const call = (name, type, types = [], args = []) => page.gameCall((game) => game.ccall(name, type, types, args), true);

  // The name box, under the game: it never takes the keyboard by itself, and the game keeps its
  // keys while it is open. `done` gets the name typed; tests put their own box.
  replays.askName = (suggested, done) => {
    const form = $("hall-name");
    const input = $("hall-name-input");
    input.value = suggested;
    form.hidden = false;
    form.onsubmit = (e) => {
      e.preventDefault();
      form.hidden = true;
      done(input.value);
    };
  };
  // The rows as stored, checked or not yet, each with its replay's text.
  replays.hall = () => JSON.parse(call("web_hall_rows", "string", ["number"], [0]))
    .map((e, i) => ({ ...e, replay: call("web_hall_replay", "string", ["number"], [i]) }));

  // A game is entered once its name is given, as on the desktop; a game over that comes while the
  // box is still open enters the one before under the name the box holds.
  let pending = null;

  function enter(name, text) {
    pending = null;
    const error = page.gameCall((game) => inHeap(game, text, (address) =>
      game.ccall("web_hall_enter", "string", ["string", "number"], [name, address])), true);
    if (error) note(page.text("The hall of fame will not keep this game: %1.", page.text(error)));
  }

  function enterHall(text) {
    if (pending) {
      $("hall-name").hidden = true;
      enter($("hall-name-input").value, pending);
    }
    const place = page.gameCall((game) => inHeap(game, text, (address) =>
      game.ccall("web_hall_place", "number", ["number"], [address])), true);
    if (place < 0) return;
    pending = text;
    replays.askName(call("web_hall_offered_name", "string"), (typed) => enter(typed, text));
  }

  // Rows are shown once their replays check; one check a turn, so the box opens at once.
  function showHall() {
    const table = $("hall-table");
    table.textContent = "";
    const rows = JSON.parse(page.gameCall((game) => game.ccall("web_hall_rows", "string", ["number"], [1]), true));
    for (let i = 0; i < HALL_PLACES; i += 1) {
      const e = rows[i];
      const row = table.insertRow();
      const cells = e ? [`${i + 1}.`, e.name || "?", String(e.score), String(e.level), e.date] : [`${i + 1}.`, "...", "", "", ""];
      cells.forEach((text, c) => {
        const cell = row.insertCell();
        cell.textContent = text;
        if (c === 2) cell.className = "score";
      });
      const watch = row.insertCell();
      if (e && !e.checked) {
        watch.textContent = page.text("not checked yet");
      } else if (e) {
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = page.text("Watch");
        button.addEventListener("click", () => {
          $("hall").hidden = true;
          replays.watch(call("web_hall_replay", "string", ["number"], [i]));
        });
        watch.appendChild(button);
        if (window.zumbraxRace) {
          const race = document.createElement("button");
          race.type = "button";
          race.textContent = page.text("Race");
          race.addEventListener("click", () => {
            $("hall").hidden = true;
            window.zumbraxRace.fromHall(i);
          });
          watch.appendChild(race);
        }
      }
    }
    $("hall").hidden = false;
    if (rows.some((e) => !e.checked)) setTimeout(() => { if (!$("hall").hidden) showHall(); }, 0);
  }
  $("hall-close").addEventListener("click", () => { $("hall").hidden = true; });
  // Typing a name is no steering.
  for (const type of ["keydown", "keyup"]) $("hall-name-input").addEventListener(type, (e) => e.stopPropagation());

  // Each game over is looked at once, after the game's call that ended it.
  function takeGameOver() {
    const text = page.gameCall((game) => game.UTF8ToString(game.ccall("web_take_game_over", "number", [], [])), true);
    if (text) enterHall(text);
  }
  const hookGameOver = () => {
    if (!page.ready) return setTimeout(hookGameOver, 20);
    page.gameCall((game) => { game.onGameOver = () => setTimeout(takeGameOver, 0); }, true);
  };
  hookGameOver();

  // What the game's Game menu asks of the page: the hall shown, a replay saved as a download, the
  // last game's link copied.
  replays.showHall = () => showHall();
  // What a game over hands the hall, by its replay's text.
  replays.enterHall = (text) => enterHall(text);
  replays.save = (name, text) => {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([text], { type: "text/plain" }));
    a.download = name;
    a.click();
    URL.revokeObjectURL(a.href);
  };
  const actions = {
    // The system's share sheet, where the browser has one.
    async share() {
      const text = replays.lastText();
      if (!text) return note(page.text("No game has been played yet."));
      const link = await replays.link(text);
      try {
        await navigator.share({ title: "zUMbRAX", text: page.text("A game of zUMbRAX: %1 points.", (/^score (\d+)$/m.exec(text) || [, "?"])[1]), url: link });
      } catch (error) {
        if (error.name !== "AbortError") note(link);
      }
    },
    async copyLink() {
      const text = replays.lastText();
      if (!text) return note(page.text("No game has been played yet."));
      await replays.copy(await replays.link(text), page.text("The link to the last game is copied."));
    },
  };

  replays.copyLink = () => actions.copyLink();
  replays.share = () => actions.share();
  $("replay-file").addEventListener("change", (e) => {
    if (e.target.files.length) replays.watchFile(e.target.files[0]);
    e.target.value = "";
  });
  document.addEventListener("dragover", (e) => e.preventDefault());
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    if (e.dataTransfer.files.length) replays.watchFile(e.dataTransfer.files[0]);
  });

  // A link with a replay plays it once the game has started up, and only once: the address loses
  // the replay, so a reload is the game again. A refused link leaves the game as it was.
  function takeLink() {
    const hash = location.hash;
    if (!hash.startsWith(LINK_PREFIX)) return;
    history.replaceState(history.state, "", location.pathname + location.search);
    const start = () => {
      if (!page.ready) return setTimeout(start, 20);
      replays.fromLink(hash).then(replays.watch, (error) => note(error instanceof RangeError ?
        page.text("This link's replay cannot be watched: %1.", error.message) : page.text("This link's replay is damaged.")));
    };
    start();
  }
  takeLink();
  // A link pasted into the address of the open page.
  window.addEventListener("hashchange", takeLink);
})();
