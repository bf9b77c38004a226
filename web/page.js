// The game's calls into the page (declared in the C++ sources as extern "C"); the work is done
// by web/module.js.
/* global mergeInto, LibraryManager, Module, UTF8ToString */
mergeInto(LibraryManager.library, {
  // SDL's Web Audio backend resumes its audio context through this helper of the runtime.
  dune_page_event__deps: ['$autoResumeAudioContext', '$dynCall'],
  dune_page_open_url: function (url) { Module.duneboltOpenUrl(UTF8ToString(url)); },
  dune_page_share: function (subject, text) { return Module.duneboltShare(UTF8ToString(subject), UTF8ToString(text)); },
  dune_page_share_fragment: function (fragment) { return Module.duneboltShareFragment(UTF8ToString(fragment)); },
  dune_page_take_ghost_link: function (buffer, size) {
    var text = Module.duneboltTakeGhostLink();
    if (!text) return 0;
    if (text.length >= size) return -1;
    stringToUTF8(text, buffer, size);
    return text.length;
  },
  dune_page_event: function (line) { Module.dunebolt.deliver(UTF8ToString(line)); },
  dune_page_saves_available: function () { return Module.duneboltSaves.available ? 1 : 0; },
  dune_page_write_saves: function () { Module.duneboltSaves.write(); },
  dune_page_set_tilt_mode: function (on) { Module.dunebolt.tiltMode = !!on; },
  dune_page_set_back_steps: function (steps) { Module.duneboltBack.setSteps(steps); },
  dune_page_leave: function () { Module.duneboltBack.leave(); },
  dune_page_mark: function (name) { performance.mark('dunebolt:' + UTF8ToString(name)); },
  dune_page_mark_at: function (name, ms) { performance.mark('dunebolt:' + UTF8ToString(name), { startTime: ms }); },
  dune_page_keep_awake: function (on) { Module.duneboltDevice.keepAwake(!!on); },
  // SDL sizes the canvas's drawing buffer by the device's pixel ratio: the page's, capped (web/device.js).
  emscripten_get_device_pixel_ratio__sig: 'd',
  emscripten_get_device_pixel_ratio: function () { return Module.duneboltDevice.pixelRatio(); }
});
