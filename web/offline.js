// Offline play and install: the service worker keeps the site; the manifest names it.
"use strict";

if ("serviceWorker" in navigator) {
  window.addEventListener("load", () => {
    navigator.serviceWorker.register("sw.js").catch((error) => console.warn("No offline play:", error));
  });
}
