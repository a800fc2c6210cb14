// The page for screen readers and the keyboard: the board's texts in a polite live region, the
// canvases named, the menus as a menu bar that arrow keys, Enter and Escape walk, and the help and
// the hall of fame as dialogs that take the focus and close with Escape.
"use strict";

(() => {
  const page = window.zumbraxPage;
  const $ = (id) => document.getElementById(id);

  // ---- The board's texts, told as the game shows them.
  const live = document.createElement("div");
  live.id = "board-text";
  live.className = "screen-reader";
  live.setAttribute("role", "status");
  live.setAttribute("aria-live", "polite");
  document.body.appendChild(live);
  let told = null;
  page.onShow.push(() => {
    const text = page.message();
    if (text === told) return;
    told = text;
    live.textContent = text;
    const canvases = document.querySelectorAll("#client canvas");
    label(canvases[0], page.text("Maze"));
    label(canvases[1], text ? page.text("Message board: %1", text) : page.text("Message board"));
  });
  // Named again in another language at the next showing.
  page.onMenus.push(() => { told = null; });

  function label(canvas, name) {
    if (!canvas) return;
    canvas.setAttribute("role", "img");
    canvas.setAttribute("aria-label", name);
  }

  // ---- The menu bar.
  const bar = $("menubar");
  bar.setAttribute("role", "menubar");
  bar.setAttribute("aria-label", "zUMbRAX");
  const menus = [...bar.querySelectorAll(".menu")];
  const heads = menus.map((m) => m.querySelector(":scope > button"));
  menus.forEach((menu, i) => {
    const head = heads[i];
    const list = menu.querySelector("ul");
    head.setAttribute("role", "menuitem");
    head.setAttribute("aria-haspopup", "menu");
    head.setAttribute("aria-expanded", "false");
    head.id = `menu-${i}`;
    head.tabIndex = i === 0 ? 0 : -1;
    list.setAttribute("role", "menu");
    list.setAttribute("aria-labelledby", head.id);
    for (const item of list.querySelectorAll("li")) {
      if (!item.hasAttribute("role")) item.setAttribute("role", "menuitem");
      item.tabIndex = -1;
      const [name, keys] = item.querySelectorAll("span");
      item.setAttribute("aria-label", name.textContent);
      item.setAttribute("aria-keyshortcuts",
        keys.textContent.split(", ").map((k) => k.replace("Ctrl+", "Control+")).join(" "));
    }
    new MutationObserver(() => head.setAttribute("aria-expanded", String(menu.classList.contains("open"))))
      .observe(menu, { attributes: true, attributeFilter: ["class"] });
  });

  // A line between groups and a group's heading are no items.
  const items = (menu) => [...menu.querySelectorAll("li:not([hidden]):not([role=separator]):not([role=presentation])")];
  const openMenu = () => menus.find((m) => m.classList.contains("open"));

  function open(i, focusItem) {
    for (const m of menus) m.classList.remove("open");
    menus[i].classList.add("open");
    const list = items(menus[i]);
    if (focusItem === "first") list[0].focus();
    else if (focusItem === "last") list[list.length - 1].focus();
    else heads[i].focus();
  }

  function close(focusHead) {
    const menu = openMenu();
    if (menu) menu.classList.remove("open");
    if (focusHead && menu) heads[menus.indexOf(menu)].focus();
  }

  // The keys the menus take; the game gets every other key, a shortcut letter included.
  function onKey(e) {
    const menu = openMenu();
    const inBar = bar.contains(document.activeElement);
    // F10 goes to the menu bar and back, and is no key of the game's.
    if (e.key === "F10" && !e.altKey && !e.ctrlKey) {
      e.preventDefault();
      e.stopImmediatePropagation();
      if (menu || inBar) {
        close(false);
        document.activeElement.blur();
      } else {
        heads[0].focus();
      }
      return;
    }
    if (!menu && !inBar) return;
    const focused = document.activeElement;
    const i = menu ? menus.indexOf(menu) : heads.indexOf(focused);
    const list = menu ? items(menu) : [];
    const at = list.indexOf(focused);
    const step = (d) => (i + d + menus.length) % menus.length;
    let handled = true;
    switch (e.key) {
      case "ArrowDown":
        if (!menu) open(i, "first");
        else list[(at + 1) % list.length].focus();
        break;
      case "ArrowUp":
        if (!menu) open(i, "last");
        else list[(at - 1 + list.length) % list.length].focus();
        break;
      case "Home":
        if (menu) list[0].focus();
        else heads[0].focus();
        break;
      case "End":
        if (menu) list[list.length - 1].focus();
        else heads[heads.length - 1].focus();
        break;
      case "ArrowRight":
      case "ArrowLeft": {
        const next = step(e.key === "ArrowRight" ? 1 : -1);
        if (menu) open(next, "first");
        else heads[next].focus();
        break;
      }
      case "Enter":
      case " ":
        if (at >= 0) {
          focused.blur();
          focused.click();
        } else {
          open(i, "first");
        }
        break;
      case "Escape":
        if (menu) close(true);
        else focused.blur();
        break;
      case "Tab":
        close(false);
        handled = false;
        break;
      default:
        handled = false;
    }
    if (handled) {
      e.preventDefault();
      e.stopImmediatePropagation();
    }
  }
  // Before the game's own handler, which would steer with the arrows.
  window.addEventListener("keydown", onKey, true);
  // The heads keep one place in the tab order: the one last focused.
  bar.addEventListener("focusin", (e) => {
    const i = heads.indexOf(e.target);
    if (i >= 0) heads.forEach((h, j) => { h.tabIndex = j === i ? 0 : -1; });
  });

  // ---- The help and the hall of fame: the focus goes in as one opens and back as it closes.
  const dialogs = [
    ["hall", "hall-close"],
    ["help", "help-close"]
  ].map(([id, close]) => ({ box: $(id), close: $(close) }));
  for (const dialog of dialogs) {
    new MutationObserver(() => {
      if (!dialog.box.hidden) {
        if (!dialog.box.contains(document.activeElement)) {
          dialog.back = document.activeElement;
          dialog.box.focus();
        }
        return;
      }
      if (dialog.box.contains(document.activeElement) || document.activeElement === $("help-frame")) {
        const back = dialog.back;
        if (back && back !== document.body && back.isConnected) back.focus();
        else document.activeElement.blur();
      }
      dialog.back = null;
    }).observe(dialog.box, { attributes: true, attributeFilter: ["hidden"] });
  }
  // The one in front first: the hall lies over the help.
  function closeDialog(e) {
    if (e.key !== "Escape" || e.altKey || e.ctrlKey || e.metaKey) return false;
    const open = dialogs.find((d) => !d.box.hidden);
    if (!open || openMenu()) return false;
    e.preventDefault();
    e.stopImmediatePropagation();
    open.close.click();
    return true;
  }
  window.addEventListener("keydown", closeDialog, true);
  // Keys pressed in the help's own page never reach this one: Escape is heard there too.
  $("help-frame").addEventListener("load", () => {
    const inner = $("help-frame").contentWindow;
    if (inner) inner.addEventListener("keydown", closeDialog, true);
  });
})();
