// Runs inside dunebolt.js before the game's runtime starts: the game's sound through an
// AudioWorklet (web/audio-worklet.js). SDL's Web Audio output asks its audio context for a
// ScriptProcessorNode and mixes a block into it on every audio-process event; here it gets a node
// of the same shape whose blocks are mixed on the page's thread when the worklet asks for one
// and played on the audio thread. Where the browser has no AudioWorklet (a page not served
// securely), SDL gets the node it asked for. The audio context sleeps while the page is hidden.
/* global Module */
(function () {
  var Context = typeof AudioContext !== 'undefined' ? AudioContext : null;
  if (!Context || typeof AudioWorkletNode === 'undefined' || !Context.prototype.createScriptProcessor) return;
  var scriptProcessor = Context.prototype.createScriptProcessor;
  var AHEAD = 3;  // blocks mixed ahead of the one playing

  function WorkletOutput(context, frames, channels) {
    var self = this;
    this.onaudioprocess = null;
    this.context = context;
    this.frames = frames;
    this.channels = channels;
    this.destination = null;
    this.node = null;
    this.closed = false;
    this.mixed = 0;  // blocks SDL mixed
    if (!context.duneboltWorklet) context.duneboltWorklet = context.audioWorklet.addModule('audio-worklet.js');
    context.duneboltWorklet.then(function () {
      if (self.closed) return;
      self.node = new AudioWorkletNode(context, 'dunebolt-output',
                                       { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [channels] });
      self.node.port.onmessage = function () { self.mix(); };
      if (self.destination) self.node.connect(self.destination);
      for (var i = 0; i < AHEAD; ++i) self.mix();
    }, function (e) {
      console.warn('dunebolt: no audio worklet (' + e + '): the sound plays through a script processor');
      if (self.closed) return;
      self.node = scriptProcessor.call(context, frames, 0, channels);
      self.node.onaudioprocess = function (event) { if (self.onaudioprocess) self.onaudioprocess(event); };
      if (self.destination) self.node.connect(self.destination);
    });
  }

  WorkletOutput.prototype.connect = function (destination) {
    this.destination = destination;
    if (this.node) this.node.connect(destination);
  };
  WorkletOutput.prototype.disconnect = function () {
    this.closed = true;
    this.destination = null;
    if (this.node) this.node.disconnect();
  };
  // One block, mixed by SDL into arrays of its own that then go to the audio thread.
  WorkletOutput.prototype.mix = function () {
    if (this.closed || !this.onaudioprocess) return;
    var channels = [];
    for (var c = 0; c < this.channels; ++c) channels.push(new Float32Array(this.frames));
    var block = {
      numberOfChannels: this.channels, length: this.frames, sampleRate: this.context.sampleRate,
      getChannelData: function (c) { return channels[c]; }
    };
    this.onaudioprocess({ outputBuffer: block });
    ++this.mixed;
    this.node.port.postMessage(channels, channels.map(function (a) { return a.buffer; }));
  };

  Context.prototype.createScriptProcessor = function (frames, inputs, outputs) {
    if (inputs || !this.audioWorklet) return scriptProcessor.apply(this, arguments);  // capture keeps the real one
    return new WorkletOutput(this, frames, outputs);
  };

  // A hidden page makes no sound and spends nothing on it; it sounds again when shown, where it did.
  var slept = false;
  document.addEventListener('visibilitychange', function () {
    var sdl = Module.SDL2, context = sdl && sdl.audioContext;
    if (!context) return;
    if (document.visibilityState === 'hidden') {
      if (context.state === 'running') {
        slept = true;
        context.suspend().catch(function () {});
      }
    } else if (slept) {
      slept = false;
      context.resume().catch(function () {});
    }
  });
})();
