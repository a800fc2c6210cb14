// The page in the player's language: the system's (the browser's list of languages, first one the
// game speaks, as the desktop reads its environment's) or one chosen in the View menu, which the
// game's settings keep. A language's texts are a file of their own (texts/de.json), fetched the
// first time that language is shown, so a first visit downloads English alone.
"use strict";

(() => {
  const page = window.zumbraxPage;
  const SYSTEM = "system";
  const ENGLISH = "en";
  const plain = (caption) => caption.replace(/&(&?)/g, "$1");
  const call = (name, type, types = [], args = []) => page.gameCall((game) => game.ccall(name, type, types, args), true);

  let languages = []; // [{code, caption}] in the game's order, English first
  const taken = new Set([ENGLISH]); // the catalogs the game holds
  let wanted = ENGLISH; // the last language asked for: a slower catalog that comes after it is not shown
  const items = new Map(); // the View menu's choices: code or SYSTEM -> item
  let caption = null; // the group's heading

  page.language = ENGLISH; // the code of the language shown
  const indexOf = (code) => languages.findIndex((l) => l.code === code);

  function systemLanguage() {
    const tags = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""];
    for (const tag of tags) {
      const i = call("web_language_of", "number", ["string"], [tag]);
      if (i >= 0) return languages[i].code;
    }
    return ENGLISH;
  }

  // A catalog file into the game's table, through the heap.
  async function take(code) {
    if (taken.has(code)) return;
    const response = await fetch(`texts/${code}.json`);
    if (!response.ok) throw new Error(`texts/${code}.json: ${response.status}`);
    // The bytes as they came: the game refuses a file that is no UTF-8 rather than see it mended.
    const bytes = new Uint8Array(await response.arrayBuffer());
    const ok = page.gameCall((game) => page.inHeap(game, bytes, (address) =>
      game.ccall("web_take_catalog", "number", ["number", "number"], [indexOf(code), address])), true);
    if (!ok) throw new Error(`texts/${code}.json is no catalog`);
    taken.add(code);
    // Kept for offline play from now on.
    if (navigator.serviceWorker) {
      navigator.serviceWorker.ready.then((r) => r.active && r.active.postMessage({ keep: `texts/${code}.json` }));
    }
  }

  // The page's own texts that the catalogs have: data-text the English of an element's text,
  // data-label that of its name.
  function showPageTexts() {
    for (const el of document.querySelectorAll("[data-text]")) el.textContent = plain(page.text(el.dataset.text));
    for (const el of document.querySelectorAll("[data-label]")) el.setAttribute("aria-label", plain(page.text(el.dataset.label)));
  }

  async function show(code) {
    wanted = code;
    if (code === page.language) return;
    try {
      await take(code);
    } catch (error) {
      // Offline before this language was ever shown: the page stays in the one it shows.
      console.warn("No texts in this language:", error);
      return;
    }
    if (wanted !== code) return;
    page.showLanguage(indexOf(code));
    document.documentElement.lang = code;
    showPageTexts();
    page.language = code;
  }

  const choice = () => call("web_language_choice", "string") || SYSTEM;

  function check() {
    const chosen = choice();
    for (const [code, item] of items) item.setAttribute("aria-checked", String(code === chosen));
  }

  function choose(code) {
    call("web_choose_language", null, ["string"], [code]);
    check();
    return show(code === SYSTEM ? systemLanguage() : code);
  }

  // After Sound in the View menu, as the desktop's Language submenu: the system's language, then
  // each in its own name.
  function addItems() {
    const list = document.querySelectorAll("#menubar > .menu")[2].querySelector(":scope > ul");
    caption = document.createElement("li");
    caption.className = "menu-caption";
    caption.setAttribute("role", "presentation");
    caption.addEventListener("click", (e) => e.stopPropagation());
    list.appendChild(caption);
    const choices = [
      [SYSTEM, "&System Language"]
    ].concat(languages.map((l) => [l.code, l.caption]));
    for (const [code, text] of choices) {
      const item = document.createElement("li");
      item.dataset.language = code;
      item.setAttribute("role", "menuitemradio");
      item.tabIndex = -1;
      item.append(document.createElement("span"), document.createElement("span"));
      item.firstChild.textContent = plain(text);
      item.setAttribute("aria-label", plain(text));
      item.addEventListener("click", () => {
        for (const m of document.querySelectorAll(".menu.open")) m.classList.remove("open");
        choose(code);
      });
      list.appendChild(item);
      items.set(code, item);
    }
    retitle();
    check();
  }

  // The heading and the system's item in the page's language; each language keeps its own name.
  function retitle() {
    caption.textContent = plain(page.text("&Language"));
    const system = items.get(SYSTEM);
    system.firstChild.textContent = plain(page.text("&System Language"));
    system.setAttribute("aria-label", system.firstChild.textContent);
  }

  function start() {
    if (!page.ready) return setTimeout(start, 20);
    languages = JSON.parse(call("web_languages_json", "string"));
    addItems();
    page.onMenus.push(retitle);
    page.chooseLanguage = choose;
    const chosen = choice();
    show(chosen === SYSTEM ? systemLanguage() : chosen);
  }
  start();
})();
