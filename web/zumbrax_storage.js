// The page's settings in the browser's storage, under keys of the game's own name. The storage
// may be missing (site data blocked, an embedded frame), may refuse a write (a full quota), or may
// change under the page (another tab of the game): none of that stops the game, which then plays
// on with what it has.
"use strict";

window.zumbraxStorage = (() => {
  const PREFIX = "zumbrax.";
  // The settings file's keys, kept one to one.
  const KEYS = ["Left", "Top", "HiScore", "Hi2"];
  // No value of ours is longer; a longer one is junk and spoils only its own key.
  const MAX_VALUE = 32;

  let store = null;
  let noteShown = false;
  let seen = null;  // the text last taken from the storage or put there

  // Said once, in the notes over the game.
  function tell(reason) {
    if (noteShown) return;
    noteShown = true;
    const note = document.createElement("div");
    note.id = "storage-note";
    note.textContent = `Scores will not be kept: ${reason}`;
    note.className = "note";
    note.setAttribute("role", "status");
    (document.getElementById("notes") || document.body).appendChild(note);
  }

  try {
    store = window.localStorage;  // throws where the browser keeps no data for the page
    store.getItem(PREFIX + "HiScore");
  } catch (error) {
    store = null;
  }

  function get(key) {
    try {
      return store ? store.getItem(key) : null;
    } catch (error) {
      return null;
    }
  }

  function set(key, value) {
    try {
      store.setItem(key, value);
      return true;
    } catch (error) {
      tell(`the browser's storage refused them (${error.name}).`);
      return false;
    }
  }

  // Values under the names of before are read once and moved.
  function moveOldKeys() {
    for (const key of KEYS) {
      const old = get(key);
      if (old === null) continue;
      if (get(PREFIX + key) === null && !set(PREFIX + key, old)) return;
      try {
        store.removeItem(key);
      } catch (error) {
        return;
      }
    }
  }

  // The stored settings as the settings file's text: a key whose value is no short single line
  // is left out, and reads as its default.
  function text() {
    let result = "[main]\n";
    for (const key of KEYS) {
      const value = get(PREFIX + key);
      if (value !== null && value.length <= MAX_VALUE && !/[\r\n]/.test(value)) result += `${key}=${value}\n`;
    }
    return result;
  }

  function load() {
    if (!store) {
      tell("this browser keeps no data for this page.");
    } else {
      moveOldKeys();
    }
    seen = text();
    return seen;
  }

  // Stores what the game wrote, unless the storage changed since the page last saw it: `merge`
  // then gets the stored text (to put where the game reads it, and to merge with), and the game
  // writes again, so a better score another tab stored is never written over.
  function save(written, merge) {
    if (!store) return;
    const now = text();
    if (now !== seen) {
      seen = now;
      merge(now);
      return;
    }
    for (const line of written.split("\n")) {
      const eq = line.indexOf("=");
      if (eq < 0) continue;
      const key = KEYS.find((k) => k.toLowerCase() === line.slice(0, eq).trim().toLowerCase());
      if (key && !set(PREFIX + key, line.slice(eq + 1).trim())) break;
    }
    seen = text();
  }

  // `changed` gets the stored text whenever another tab changes one of the game's keys.
  function watch(changed) {
    window.addEventListener("storage", (event) => {
      if (!store || (event.key !== null && !event.key.startsWith(PREFIX))) return;
      seen = text();
      changed(seen);
    });
  }

  return { load, save, watch };
})();
