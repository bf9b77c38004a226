// Runs inside dunebolt.js before the game's runtime starts: the system Back of a phone's
// browser presses the game's back key while the game has something open. After every frame
// the game says how many back presses the open screen takes (a lowered
// panel, the quit question, a screen other than the garage: one each); the page keeps that
// many entries of its own in the history. The system Back pops one, and the game's back key
// closes what it stood for; a panel closed in the game (its ✕, Escape) drops its entry again.
// With nothing open in the garage there is no entry of ours, and Back leaves the page.
/* global Module */
Module.duneboltBack = {
  steps: 0,    // the entries the game wants
  entries: 0,  // our entries in the history now
  dropping: 0, // entries going with a history.go(-n) whose popstate has not come yet
  setSteps: function (steps) {
    this.steps = Math.max(0, steps | 0);
    this.sync();
  },
  sync: function () {
    if (this.dropping) return;  // once the browser has gone back, the rest follows
    while (this.entries < this.steps) {
      this.entries += 1;
      history.pushState({ dunebolt: this.entries }, '');
    }
    if (this.entries > this.steps) {
      this.dropping = this.entries - this.steps;
      history.go(-this.dropping);
    }
  },
  // The game quit (a browser tab cannot close itself): the page goes back past our entries.
  leave: function () {
    this.steps = 0;
    this.dropping = this.entries + 1;
    history.go(-this.dropping);
  },
  popped: function () {
    if (this.dropping) {
      this.entries = Math.max(0, this.entries - this.dropping);
      this.dropping = 0;
      this.sync();
      return;
    }
    if (this.entries === 0) return;  // not one of ours
    // The player's Back: the game's back key closes what the entry stood for, and the next
    // frame says what is left open (an entry is pushed again if nothing closed).
    this.entries -= 1;
    if (Module.calledRun) Module.ccall('dunebolt_back_key', null, [], []);
  }
};
window.addEventListener('popstate', function () { Module.duneboltBack.popped(); });
