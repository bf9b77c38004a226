// Runs inside dunebolt.js before the game's runtime starts: saved progress in the browser.
//
// The store's folder /saves lives in memory; IndexedDB keeps a copy of its files, read in before
// main() and written back after every commit that reached the folder (the engine commits as
// soon as the handlers of a phase of its frame have run: a finish right after the physics step
// that made it), so the write is on its way before the frame is drawn, and kept once its
// IndexedDB transaction completes. A page that is hidden or put away commits and writes what is
// still pending. The copy keeps the layout the runtime's own IndexedDB file system used
// (database "/saves", version 21, store FILE_DATA keyed by path, {timestamp, mode, contents}),
// so the progress of earlier builds reads in as it is, and what this one writes reads in there.
//
// One tab of the game holds the saves at a time (the Web Lock "dunebolt-saves"): a second tab
// says the game is open in another one and offers to play there instead, taking the saves over;
// the tab that lost them stops writing and offers the same.
/* global Module, FS */
Module.duneboltSaves = (function () {
  var FOLDER = '/saves';
  var DB_NAME = '/saves', DB_VERSION = 21, STORE = 'FILE_DATA';
  var PROGRESS = FOLDER + '/prefs.sqlite';  // the progress store (coins, unlocks, stars)
  var LOCK = 'dunebolt-saves';
  var TAKE_OVER = 'dunebolt-take-over';  // sessionStorage: this tab asked to take the saves over
  var saves = {
    available: false,  // the browser gave the page its storage and the saves were read in
    held: false,       // this tab holds the saves
    refused: false,    // a write failed: the game said so once, nothing more is tried
    db: null,
    written: {},       // path -> the contents last handed to IndexedDB
    writes: 0,         // transactions started / completed, when the last began and how long
                       // each took, for the page's tests
    completed: 0,
    startedAt: 0,
    took: [],
    askedToPersist: false,
    // Strict: a transaction completes once its data is on the disk. Relaxed completes sooner,
    // but a browser killed in the milliseconds after a relaxed write lost it more often in the
    // save trials (bench/page-audit/save-trials.mjs with DURABILITY=strict,relaxed).
    durability: 'strict'
  };

  // Once the player has progress, the browser is asked to keep the page's storage even when
  // space runs short (it may say no; the saves are kept as before either way).
  function keepProgress() {
    if (saves.askedToPersist || !navigator.storage || !navigator.storage.persist) return;
    saves.askedToPersist = true;
    navigator.storage.persisted().then(function (already) { return already || navigator.storage.persist(); })
      .catch(function () {});
  }

  function storage() {
    try {
      return typeof indexedDB !== 'undefined' && indexedDB ? indexedDB : null;
    } catch (e) {
      return null;  // a sandboxed frame may throw on the very read
    }
  }

  function refuse(why) {
    if (saves.refused) return;
    saves.refused = true;
    console.warn('dunebolt: the saves cannot be kept: ' + why);
    if (Module.calledRun) Module.ccall('dunebolt_storage_refused', null, [], []);
  }

  // Every regular file under the folder, but SQLite's shared-memory index, which it rebuilds.
  function localFiles() {
    var files = {};
    (function walk(dir) {
      FS.readdir(dir).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var path = dir + '/' + name, stat = FS.stat(path);
        if (FS.isDir(stat.mode)) walk(path);
        else if (FS.isFile(stat.mode) && !/-shm$/.test(name)) files[path] = { mode: stat.mode, contents: FS.readFile(path) };
      });
    })(FOLDER);
    return files;
  }

  function same(a, b) {
    if (!a || a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // One IndexedDB transaction of `puts` (path -> file) and `gone` (paths), handed over at once.
  function transact(puts, gone) {
    var transaction;
    try {
      transaction = saves.db.transaction([STORE], 'readwrite', { durability: saves.durability });
      var store = transaction.objectStore(STORE), now = new Date();
      Object.keys(puts).forEach(function (path) {
        store.put({ timestamp: now, mode: puts[path].mode, contents: puts[path].contents }, path);
        saves.written[path] = puts[path].contents;
      });
      gone.forEach(function (path) {
        store.delete(path);
        delete saves.written[path];
      });
      ++saves.writes;
      var started = saves.startedAt = performance.now();
      if (transaction.commit) transaction.commit();  // nothing more comes: no need to wait for the task's end
    } catch (e) {
      saves.written = {};
      refuse(e && e.message ? e.message : String(e));
      return false;
    }
    transaction.oncomplete = function () {
      ++saves.completed;
      saves.took.push(performance.now() - started);
      keepProgress();
    };
    transaction.onabort = function () {
      saves.written = {};  // what IndexedDB holds is no longer known: the next write writes it all
      refuse(transaction.error ? transaction.error.message : 'the write was aborted');
    };
    return true;
  }

  // Hands every file that changed since the last write to IndexedDB, at once. The progress
  // store goes in a transaction of its own, first: the coins and unlocks of a finish do not wait
  // for the ghost store's bytes beside them (it grows with every best run kept), and IndexedDB
  // completes the two in the order they were made, so the ghosts are never ahead of the
  // progress. Each store's file is whole in either, as SQLite left it after its commit.
  saves.write = function () {
    if (!saves.available || !saves.held || saves.refused || !saves.db) return;
    var files = localFiles(), progress = {}, others = {}, gone = [];
    Object.keys(files).forEach(function (path) {
      if (same(saves.written[path], files[path].contents)) return;
      (path === PROGRESS ? progress : others)[path] = files[path];
    });
    Object.keys(saves.written).forEach(function (path) { if (!files[path]) gone.push(path); });
    if (Object.keys(progress).length && !transact(progress, [])) return;
    if (Object.keys(others).length || gone.length) transact(others, gone);
  };

  // What the game holds but has not committed yet goes now: the page may not come back.
  saves.flush = function () {
    try {
      if (Module.calledRun && saves.held) Module.ccall('dunebolt_commit_saves', null, [], []);
    } catch (e) {
      console.warn('dunebolt: the last changes could not be committed: ' + e);  // a runtime that stopped: what it wrote still goes
    }
    saves.write();
  };
  window.addEventListener('pagehide', saves.flush);
  document.addEventListener('visibilitychange', function () { if (document.visibilityState === 'hidden') saves.flush(); });

  // Reads the copy into the folder; `done` runs once, whatever happens.
  function readIn(then) {
    var ended = false;
    var done = function () {
      if (ended) return;
      ended = true;
      then();
    };
    var idb = storage();
    if (!idb) return done();
    var request;
    try {
      request = idb.open(DB_NAME, DB_VERSION);
    } catch (e) {
      return done();  // a private mode that refuses IndexedDB: the game plays on without saving
    }
    request.onupgradeneeded = function () {
      var db = request.result;
      var store = db.objectStoreNames.contains(STORE) ? request.transaction.objectStore(STORE) : db.createObjectStore(STORE);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onerror = function (e) {
      e.preventDefault();
      done();
    };
    request.onblocked = function () { done(); };
    request.onsuccess = function () {
      var db = request.result;
      var entries = [];
      var read;
      try {
        read = db.transaction([STORE], 'readonly').objectStore(STORE).openCursor();
      } catch (e) {
        return done();
      }
      read.onerror = function (e) {
        e.preventDefault();
        done();
      };
      read.onsuccess = function () {
        var cursor = read.result;
        if (cursor) {
          entries.push([String(cursor.key), cursor.value]);
          cursor.continue();
          return;
        }
        // Folders first, so that every file has its folder.
        entries.sort(function (a, b) { return a[0].length - b[0].length; });
        entries.forEach(function (entry) {
          var path = entry[0], value = entry[1];
          if (path.indexOf(FOLDER + '/') !== 0 || !value) return;
          if (FS.isDir(value.mode)) {
            FS.mkdirTree(path);
          } else if (FS.isFile(value.mode) && value.contents) {
            var bytes = new Uint8Array(value.contents);
            FS.writeFile(path, bytes);
            saves.written[path] = bytes;
          }
        });
        saves.db = db;
        saves.available = true;
        if (Object.keys(saves.written).length) keepProgress();
        db.onversionchange = function () { db.close(); };
        done();
      };
    };
  }

  // The cover that says the game is open in another tab, with its button to play here instead.
  function otherTab(text, play) {
    var cover = document.getElementById('other-tab');
    cover.querySelector('.message').textContent = text;
    cover.querySelector('button').onclick = function () {
      cover.hidden = true;
      play();
    };
    cover.hidden = false;
  }

  // This tab lost the saves to another that took them over: it stops writing and rests.
  function lost() {
    saves.held = false;
    if (Module.pauseMainLoop) Module.pauseMainLoop();
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'running') sdl.audioContext.suspend().catch(function () {});
    otherTab('Dunebolt is now open in another tab. Your progress is saved there.', function () {
      sessionStorage.setItem(TAKE_OVER, '1');
      location.reload();
    });
  }

  function hold(steal, whenHeld) {
    var granted = false;
    navigator.locks.request(LOCK, steal ? { steal: true } : { ifAvailable: true }, function (lock) {
      if (!lock) {
        otherTab('Dunebolt is open in another tab.', function () { hold(true, whenHeld); });
        return null;
      }
      granted = true;
      saves.held = true;
      whenHeld();
      return new Promise(function () {});  // held for the page's life
    }).catch(function (e) {
      if (granted && e && e.name === 'AbortError') lost();
    });
  }

  Module.preRun = (Module.preRun || []).concat([function () {
    FS.mkdir(FOLDER);
    Module.addRunDependency('saves');
    var start = function () { readIn(function () { Module.removeRunDependency('saves'); }); };
    var steal = false;
    try {
      steal = sessionStorage.getItem(TAKE_OVER) === '1';
      sessionStorage.removeItem(TAKE_OVER);
    } catch (e) { /* no session storage: ask as a new tab */ }
    if (navigator.locks && navigator.locks.request) {
      hold(steal, start);
    } else {
      saves.held = true;  // a browser without Web Locks: nothing to agree with
      start();
    }
  }]);

  return saves;
})();
