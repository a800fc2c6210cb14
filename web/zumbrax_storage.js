// The page's side of the browser's storage: the game's own code reads and writes the settings,
// the sound switch and the hall there (store/browser_store.cpp); this only says, once and quietly,
// when the storage keeps nothing, and tells the game when another tab of it changed a key. The
// storage may be missing (site data blocked, an embedded frame), may refuse a write (a full
// quota), or may change under the page: none of that stops the game.
"use strict";

window.zumbraxStorage = (() => {
  const PREFIX = "zumbrax.";
  let noteShown = false;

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

  let available = false;
  try {
    window.localStorage.getItem(PREFIX + "HiScore"); // throws where the browser keeps no data for the page
    available = true;
  } catch (error) {
    available = false;
  }

  // The game's module: its refused writes are told here.
  function attach(game) {
    game.onStorageRefused = (reason) => tell(`${reason}.`);
    if (!available) tell("this browser keeps no data for this page.");
  }

  // `changed` is called whenever another tab changes one of the game's keys.
  function watch(changed) {
    window.addEventListener("storage", (event) => {
      if (!available || (event.key !== null && !event.key.startsWith(PREFIX))) return;
      changed();
    });
  }

  return { attach, watch };
})();
