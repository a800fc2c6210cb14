// Offline play and install: the service worker keeps the site; the manifest names it. A new build
// the worker takes while the page is open is the next load's; until then the page says so.
"use strict";

if ("serviceWorker" in navigator) {
  // A page the worker served already: a change of worker from here on is a new build.
  const served = !!navigator.serviceWorker.controller;
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    const note = document.getElementById("update-note");
    if (served && note) note.hidden = false;
  });
  window.addEventListener("load", () => {
    // The worker's own file never from the browser's cache, so a new build is seen at the next load.
    navigator.serviceWorker.register("sw.js", { updateViaCache: "none" }).then((registration) => {
      // A page left open for days still hears of a new build when the player comes back to it.
      document.addEventListener("visibilitychange", () => {
        if (!document.hidden) registration.update().catch(() => {});
      });
    }).catch((error) => console.warn("No offline play:", error));
  });
  document.addEventListener("DOMContentLoaded", () => {
    const reload = document.getElementById("update-reload");
    if (reload) reload.addEventListener("click", () => location.reload());
  });
}
