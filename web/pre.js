// Runs before the game starts (linked in by web/Web.cmake): the saved progress lives in the browser's
// IndexedDB, mounted at /save (the game's data folder is /save/vexalune), read in before main runs.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.XDG_DATA_HOME = "/save";
  FS.mkdir("/save");
  FS.mount(IDBFS, {}, "/save");
  addRunDependency("vx-saves");
  FS.syncfs(true, function (error) {
    if (error) console.error("vexalune: cannot read the saved progress from the browser's storage: " + error);
    Module.vxSaved = Module.vxSaveState();
    removeRunDependency("vx-saves");
  });
});

// Saved files as of the last hand-over to IndexedDB (path -> modification time and size), and as of the
// last one the browser refused (tried again once the files change again).
Module.vxSaved = null;
Module.vxRefused = null;
Module.vxSyncing = false;
Module.vxSyncAgain = false;

// What the data folder holds now.
Module.vxSaveState = function () {
  var state = {};
  (function walk(dir) {
    var names;
    try { names = FS.readdir(dir); } catch (e) { return; }
    names.forEach(function (name) {
      if (name === "." || name === "..") return;
      var path = dir + "/" + name;
      var st = FS.stat(path);
      if (FS.isDir(st.mode)) walk(path);
      else state[path] = st.mtime.getTime() + ":" + st.size;
    });
  })("/save");
  return state;
};

// Starts writing the data folder to IndexedDB when a file changed since the last write; one write at a
// time (a change during a write starts another when it ends). A write the browser refuses (storage
// quota, private mode) is logged once per failure and the game goes on; IndexedDB keeps what it had,
// since a failed write changes nothing there.
Module.vxPersist = function () {
  if (Module.vxSyncing) { Module.vxSyncAgain = true; return; }
  var now = Module.vxSaveState();
  var same = function (a) {
    return a && Object.keys(now).length === Object.keys(a).length &&
        Object.keys(now).every(function (k) { return a[k] === now[k]; });
  };
  if (same(Module.vxSaved) || same(Module.vxRefused)) return;
  Module.vxSyncing = true;
  FS.syncfs(false, function (error) {
    Module.vxSyncing = false;
    // A file the game removed while the write was under way (the store's journal, at close) fails it
    // from the file system's side: the next write, right away, sees the folder as it is now.
    if (error && error.errno !== undefined && (Module.vxVanished = (Module.vxVanished || 0) + 1) <= 3) {
      Module.vxPersist();
      return;
    }
    Module.vxVanished = 0;
    if (error) {
      var why = error && error.name ? error.name + (error.message ? ": " + error.message : "") : String(error);
      Module.vxRefused = now;
      console.error("vexalune: the saved progress could not be stored in the browser (" + why +
                    ", storage full or not allowed); the game goes on and keeps what was stored before");
    } else {
      Module.vxSaved = now;
      Module.vxRefused = null;
    }
    if (Module.onPersisted) Module.onPersisted(!error);
    if (Module.vxSyncAgain) { Module.vxSyncAgain = false; Module.vxPersist(); }
  });
};

// A page going to the background may be closed without another frame: what changed is written now.
if (typeof document !== "undefined") {
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden" && Module.vxPersist && Module.calledRun) Module.vxPersist();
  });
}
