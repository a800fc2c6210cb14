// The world's hall of fame on the page: the game's own client (web_world_*) sends through fetch,
// digests through crypto.subtle and waits through setTimeout; this also adds the hall box's World
// view and the switch. The hall's address is the site's hall.json ({"url": ...}), written when the
// site is deployed: empty for none (as built), "/" for the page's own origin where that serves the
// hall too, else the hall's address.
"use strict";

(() => {
  const MAX_ANSWER = 2 << 20;
  const page = window.zumbraxPage;
  const $ = (id) => document.getElementById(id);
  let game = null;
  let inWorld = false;
  // The hall's texts in the page's language; the game's messages come in English and go through it too.
  const text = page.text;
  // The rank of the row whose replay is on its way to be raced; 0 when it is to be watched.
  let raceRank = 0;

  async function send(id, method, url, body) {
    let status = 0,
      text = "",
      retry = 0;
    try {
      const r = await fetch(url, {
        method,
        body: method === "POST" ? body : undefined,
        redirect: "error",
        credentials: "omit",
        headers: method === "POST" ? { "Content-Type": "application/json" } : {},
        signal: AbortSignal.timeout(15000),
      });
      text = await r.text();
      status = text.length > MAX_ANSWER ? 0 : r.status;
      retry = parseInt(r.headers.get("Retry-After") || "0", 10) || 0;
    } catch (e) {
      status = 0;
    }
    game.ccall("web_world_answer", null, ["number", "number", "string", "number"], [id, status, status ? text : "", retry]);
  }

  async function digest(id, text) {
    const hash = await crypto.subtle.digest("SHA-256", new TextEncoder().encode(text));
    const hex = Array.from(new Uint8Array(hash), (b) => b.toString(16).padStart(2, "0")).join("");
    game.ccall("web_world_digest", null, ["number", "string"], [id, hex]);
  }

  async function address() {
    try {
      const r = await fetch("hall.json", { cache: "no-cache" });
      const j = r.ok ? await r.json() : null;
      if (j && typeof j.url === "string" && j.url) return new URL(j.url, location.href).href;
    } catch (e) { /* no hall named */ }
    return "";
  }

  const state = () => JSON.parse(game.ccall("web_world_state", "string", [], []));

  // The box's extras: World beside OK, the switch and the player's own rank below the rows.
  const hall = $("hall");
  const bar = document.createElement("div");
  bar.id = "world-bar";
  const toggle = document.createElement("button");
  toggle.type = "button";
  toggle.id = "world-toggle";
  toggle.textContent = text("World");
  const label = document.createElement("label");
  const sendBox = document.createElement("input");
  sendBox.type = "checkbox";
  sendBox.id = "world-send";
  label.append(sendBox, ` ${text("Send my games to the world's hall of fame")}`);
  const own = document.createElement("span");
  own.id = "world-own";
  const worldNote = document.createElement("div");
  worldNote.id = "world-note";
  bar.append(label, own, worldNote, toggle);
  hall.insertBefore(bar, $("hall-close"));
  bar.hidden = true;

  function showLocal() {
    inWorld = false;
    toggle.textContent = text("World");
    label.lastChild.textContent = ` ${text("Send my games to the world's hall of fame")}`;
    own.textContent = "";
    worldNote.textContent = "";
    $("hall-title").textContent = text("HALL OF FAME");
  }

  function showWorld(page) {
    if (!inWorld || hall.hidden) return;
    const table = $("hall-table");
    table.textContent = "";
    worldNote.textContent = page.error ? text(page.error) : page.rows.length ? "" : text("No game is in the world's hall yet.");
    page.rows.forEach((e) => {
      const row = table.insertRow();
      // Anyone's names: text, never markup.
      [`${e.rank}.`, e.name || "?", String(e.score), String(e.level), e.date].forEach((text, c) => {
        const cell = row.insertCell();
        cell.textContent = text;
        if (c === 2) cell.className = "score";
      });
      const watch = row.insertCell();
      const fetchFor = (rank) => () => {
        hall.hidden = true;
        raceRank = rank;
        game.ccall("web_world_fetch_replay", null, ["string"], [e.replay]);
      };
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = text("Watch");
      button.addEventListener("click", fetchFor(0));
      watch.appendChild(button);
      if (window.zumbraxRace) {
        const race = document.createElement("button");
        race.type = "button";
        race.textContent = text("Race");
        race.addEventListener("click", fetchFor(e.rank));
        watch.appendChild(race);
      }
    });
    own.textContent = page.own ? text("Your best: %1.", page.own.rank) : "";
  }

  toggle.addEventListener("click", () => {
    if (inWorld) return window.zumbraxReplays.showHall();
    inWorld = true;
    toggle.textContent = text("Local");
    $("hall-title").textContent = text("WORLD HALL OF FAME");
    $("hall-table").textContent = "";
    worldNote.textContent = text("Reading the world's hall of fame...");
    game.ccall("web_world_read_hall", null, [], []);
  });
  sendBox.addEventListener("change", () => {
    const s = state();
    const error = game.ccall("web_world_set", "string", ["number", "string"], [sendBox.checked ? 1 : 0, s.url]);
    if (error) {
      sendBox.checked = state().send;
      window.zumbraxReplays.note(text(error));
    }
  });

  const start = async () => {
    if (!page.ready || !window.zumbraxReplays) return setTimeout(start, 20);
    game = page.gameCall((g) => g, true);
    game.worldFetch = (id, method, url, body) => { send(id, method, url, body); };
    game.worldDigest = (id, text) => { digest(id, text); };
    game.onWorldHall = (json) => showWorld(JSON.parse(json));
    game.onWorldReplay = (replay, error) => {
      const rank = raceRank;
      raceRank = 0;
      if (error) {
        const why = text(error);
        return window.zumbraxReplays.note(rank ? text("This ghost cannot be raced: %1", why) : text("This replay cannot be watched: %1", why));
      }
      if (rank) return window.zumbraxRace.race(replay, window.zumbraxRace.FROM.world, rank);
      window.zumbraxReplays.watch(replay);
    };
    game.onWorldChanged = () => {
      const s = state();
      if (s.note) window.zumbraxReplays.note(text(s.note));
    };
    const local = window.zumbraxReplays.showHall;
    window.zumbraxReplays.showHall = () => {
      showLocal();
      local();
      const s = state();
      sendBox.checked = s.send;
      bar.hidden = false;
      toggle.hidden = !s.address;
    };
    game.ccall("web_world_start", null, ["string"], [await address()]);
  };
  start();
})();
