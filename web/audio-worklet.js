// The game's sound on the audio thread: blocks of samples mixed on the page's thread arrive
// through the port, one array per channel, and are played in order; each block played asks
// for the next. Nothing to play (the page was busy) plays silence until more arrives.
class DuneboltOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.at = 0;  // frames of blocks[0] already played
    this.port.onmessage = (e) => { this.blocks.push(e.data); };
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const frames = out[0].length;
    let done = 0;
    while (done < frames && this.blocks.length) {
      const block = this.blocks[0];
      const n = Math.min(frames - done, block[0].length - this.at);
      for (let c = 0; c < out.length; ++c) out[c].set(block[Math.min(c, block.length - 1)].subarray(this.at, this.at + n), done);
      done += n;
      this.at += n;
      if (this.at >= block[0].length) {
        this.blocks.shift();
        this.at = 0;
        this.port.postMessage(1);
      }
    }
    return true;
  }
}

registerProcessor('dunebolt-output', DuneboltOutput);
