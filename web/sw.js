// The service worker of the browser build: it keeps every file of one build in a cache named after the
// build's content hash, so the game loads and plays with no network; a new build (a new hash) replaces
// the cache of the old one once it has stored all of its own files.
"use strict";
const VERSION = "/*VX_VERSION*/";
const FILES = /*VX_CACHED*/[];
const CACHE = "vexalune-" + VERSION;

self.addEventListener("install", (event) => {
  // Each file is asked for again: the browser's cache holds what the page has just downloaded, and the
  // server answers "not modified" for those, so nothing comes twice.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("vexalune-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// The build's files come from the cache (the page's parameters do not matter: ?seed=3 is the same page);
// anything else goes to the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  const lookup = request.mode === "navigate" ? caches.match("./", { cacheName: CACHE, ignoreSearch: true })
                                             : caches.match(request, { cacheName: CACHE, ignoreSearch: true });
  event.respondWith(lookup.then((hit) => hit || fetch(request)));
});
