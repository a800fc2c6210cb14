// Race Ghost on the page: a replay (the best of this browser's hall, a hall row, a row of the
// world's hall, a file, or a #ghost= link) raced beside every game from the next Start Game until cleared. The game's own code
// keeps the menu's race commands, checks, runs and draws the ghost (web_race_ghost); this only
// finds the text the shell asks for (findGhost) and hands out the race link (copyRaceLink).
"use strict";

(() => {
  const LINK_PREFIX = "#ghost=";
  const FROM = { best: 0, hall: 1, file: 2, link: 3, world: 4 };
  const page = window.zumbraxPage;
  const replays = window.zumbraxReplays;
  const $ = (id) => document.getElementById(id);

  const note = replays.note;

  // Empty when the ghost is taken, else why not; either way said on the page.
  function race(text, from, row = 0) {
    const error = page.gameCall((game, t) => page.inHeap(game, text, (address) =>
      game.ccall("web_race_ghost", "string", ["number", "number", "number", "number"], [address, from, row, t])));
    note(error ? page.text(error) : page.text("The ghost races you from the next Start Game on."));
    return error;
  }

  const zumbraxRace = {
    FROM,
    race,
    fromHall(i) {
      const rows = replays.hall();
      if (!rows[i]) return note(page.text("The hall of fame holds no game to race yet."));
      return race(rows[i].replay, i === 0 ? FROM.best : FROM.hall, i + 1);
    },
    // The shell's ask for Race My Best, Race a Hall of Fame Row... (the hall's rows have their Race
    // buttons) and Race a Replay File....
    find(from) {
      if (from === "best") zumbraxRace.fromHall(0);
      else if (from === "hall") replays.showHall();
      else if (from === "file") $("ghost-file").click();
    },
    cleared: () => note(page.text("The ghost is cleared: the next game is yours alone.")),
    // "Race me": the last game as a ghost for someone else.
    async copyLink() {
      const text = replays.lastText();
      if (!text) return note(page.text("No game has been played yet."));
      await replays.copy(await zumbraxRace.link(text), page.text("The race link to the last game is copied."));
    },
    ghostLine: () => page.gameCall((game) => game.ccall("web_ghost_line", "string", [], []), true),
    // The same packing as a replay link, under its own name.
    async link(text) {
      return (await replays.link(text)).replace("#replay=", LINK_PREFIX);
    },
    async fromLink(hash) {
      return replays.fromLink(`#replay=${hash.slice(LINK_PREFIX.length)}`);
    },
  };
  window.zumbraxRace = zumbraxRace;

  $("ghost-file").addEventListener("change", async (e) => {
    const file = e.target.files[0];
    e.target.value = "";
    if (file) race(await file.slice(0, (1 << 20) + 1).text(), FROM.file);
  });

  // A race link takes its ghost once the game has started up; the address loses it, so a reload
  // does not take it again.
  function takeLink() {
    const hash = location.hash;
    if (!hash.startsWith(LINK_PREFIX)) return;
    history.replaceState(history.state, "", location.pathname + location.search);
    const start = () => {
      if (!page.ready) return setTimeout(start, 20);
      zumbraxRace.fromLink(hash).then((text) => race(text, FROM.link), (error) => note(error instanceof RangeError ?
        page.text("This link's ghost cannot be raced: %1.", error.message) : page.text("This link's ghost is damaged.")));
    };
    start();
  }
  takeLink();
  window.addEventListener("hashchange", takeLink);
})();
