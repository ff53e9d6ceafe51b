// Runs before the game starts (linked in by web/Web.cmake). The saved progress lives in the browser's
// IndexedDB: its files are read into /save before main runs (the game's data folder is /save/vexalune),
// and each frame that changed one of them hands the change to IndexedDB before the frame ends
// (Module.vxPersist, called by the game), in one transaction that is already under way when the frame
// is over: a tab closed right after a purchase keeps it.
var VX_DB = "vexalune-saves", VX_STORE = "files", VX_ROOT = "/save";

Module.vxDb = null;          // the open database
Module.vxIssued = null;      // the folder as of the last transaction started (path -> "mtime:size")
Module.vxCommitted = null;   // as of the last one that completed
Module.vxPending = 0;        // transactions started and not finished yet
Module.vxFailing = false;    // the last transaction failed (logged once until one succeeds)

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.XDG_DATA_HOME = VX_ROOT;
  FS.mkdir(VX_ROOT);
  addRunDependency("vx-saves");
  var done = function () {
    Module.vxIssued = Module.vxCommitted = Module.vxSaveState();
    removeRunDependency("vx-saves");
  };
  var open;
  try {
    open = indexedDB.open(VX_DB, 1);
  } catch (e) {
    console.warn("vexalune: this browser keeps no saved progress (" + e + "); progress lasts this visit only");
    done();
    return;
  }
  open.onupgradeneeded = function () { open.result.createObjectStore(VX_STORE); };
  open.onerror = function () {
    console.warn("vexalune: cannot open the saved progress (" + open.error + "); progress lasts this visit only");
    done();
  };
  open.onsuccess = function () {
    var db = Module.vxDb = open.result;
    var store = db.transaction(VX_STORE, "readonly").objectStore(VX_STORE);
    var keys = store.getAllKeys(), values = store.getAll();
    values.onsuccess = function () {
      keys.result.forEach(function (path, i) {
        var parts = path.split("/").slice(1, -1), dir = "";
        parts.forEach(function (p) { dir += "/" + p; try { FS.mkdir(dir); } catch (e) {} });
        FS.writeFile(path, values.result[i]);
      });
      done();
    };
    values.onerror = function () {
      console.error("vexalune: cannot read the saved progress: " + values.error);
      done();
    };
  };
});

// What the data folder holds now: path -> "mtime:size".
Module.vxSaveState = function () {
  var state = {};
  (function walk(dir) {
    var names;
    try { names = FS.readdir(dir); } catch (e) { return; }
    names.forEach(function (name) {
      if (name === "." || name === "..") return;
      var path = dir + "/" + name, st = FS.stat(path);
      if (FS.isDir(st.mode)) walk(path);
      else state[path] = st.mtime.getTime() + ":" + st.size;
    });
  })(VX_ROOT);
  return state;
};

// Hands every file that changed since the last call to IndexedDB, and the removal of every file that
// went, in one transaction. A transaction the browser refuses (storage full, private mode) is logged
// and the game goes on; IndexedDB keeps what it had (a failed transaction changes nothing there), and
// the next change writes everything that differs from what was last stored.
Module.vxPersist = function () {
  if (!Module.vxDb || !Module.vxIssued) return;
  var now = Module.vxSaveState(), before = Module.vxIssued;
  var changed = Object.keys(now).filter(function (k) { return before[k] !== now[k]; });
  var gone = Object.keys(before).filter(function (k) { return !(k in now); });
  if (!changed.length && !gone.length) return;
  var tx;
  try {
    tx = Module.vxDb.transaction(VX_STORE, "readwrite");
    var store = tx.objectStore(VX_STORE);
    changed.forEach(function (path) { store.put(FS.readFile(path), path); });
    gone.forEach(function (path) { store.delete(path); });
    if (tx.commit) tx.commit();  // nothing more comes: the browser may commit it now
  } catch (e) {
    Module.vxRefused(e, now);
    return;
  }
  Module.vxIssued = now;
  Module.vxPending++;
  tx.oncomplete = function () {
    Module.vxPending--;
    Module.vxCommitted = now;
    Module.vxFailing = false;
    if (Module.onPersisted) Module.onPersisted(true);
  };
  tx.onabort = function () {
    Module.vxPending--;
    Module.vxRefused(tx.error, now);
  };
};

Module.vxRefused = function (error, state) {
  // The next change is compared with what IndexedDB holds, so it writes all that this one did.
  Module.vxIssued = Module.vxCommitted;
  if (!Module.vxFailing) {
    var why = error && error.name ? error.name + (error.message ? ": " + error.message : "") : String(error);
    console.error("vexalune: the saved progress could not be stored in the browser (" + why +
                  "); the game goes on and keeps what was stored before");
  }
  Module.vxFailing = true;
  if (Module.onPersisted) Module.onPersisted(false);
};

// A page going to the background may be closed without another frame: what changed is written now.
if (typeof document !== "undefined") {
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden" && Module.calledRun) Module.vxPersist();
  });
}
