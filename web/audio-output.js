// The page's side of the game's audio output (engine/audio/WebAudioDevice.h).
// The mixer fills a ring of interleaved stereo floats in the shared wasm heap
// on a thread of its own; an AudioWorklet processor (or, where the page has no
// worklets, a script processor) plays it. The shared words, an Int32Array:
//   [0] ring frames written   [1] ring frames taken   [2] quanta reported
//   [4 + 4 k …] quantum k: context frame, frames, first ring frame taken, frames taken
// (counters wrap at 32 bits; the game extends them).
var PulsetrackAudio = {
  // Fills `left` and `right` with the next frames of the ring, silence for
  // what it does not hold, and reports the quantum. Runs in the worklet's
  // scope as well as on the page, so it uses nothing but its arguments.
  take: function (ring, left, right, contextFrame) {
    var words = ring.words;
    var frames = left.length;
    var read = Atomics.load(words, 1);
    var available = (Atomics.load(words, 0) - read) | 0;
    var taken = available < frames ? Math.max(available, 0) : frames;
    var samples = ring.samples;
    var mask = ring.mask;
    var i = 0;
    for (; i < taken; ++i) {
      var at = ((read + i) & mask) << 1;
      left[i] = samples[at];
      right[i] = samples[at + 1];
    }
    for (; i < frames; ++i) {
      left[i] = 0;
      right[i] = 0;
    }
    Atomics.store(words, 1, (read + taken) | 0);
    var quantum = Atomics.load(words, 2);
    var report = 4 + (quantum & (ring.events - 1)) * 4;
    words[report] = contextFrame;
    words[report + 1] = frames;
    words[report + 2] = read;
    words[report + 3] = taken;
    Atomics.store(words, 2, (quantum + 1) | 0);
    // Wakes the mixer's thread, which keeps the ring ahead.
    Atomics.notify(words, 1);
  },

  // The ring's views on the shared memory.
  ring: function (memory, words, samples, ringFrames, events) {
    return {
      words: new Int32Array(memory, words, 4 + 4 * events),
      samples: new Float32Array(memory, samples, 2 * ringFrames),
      mask: ringFrames - 1,
      events: events,
    };
  },

  // The worklet module's body (made into a module with `take` and `ring` beside it).
  worklet: function () {
    class PulsetrackOutput extends AudioWorkletProcessor {
      constructor(options) {
        super();
        var o = options.processorOptions;
        this.ring = ring(o.memory, o.words, o.samples, o.ringFrames, o.events);
      }
      process(inputs, outputs) {
        var out = outputs[0];
        take(this.ring, out[0], out[1] || out[0], currentFrame);
        return true;
      }
    }
    registerProcessor("pulsetrack-output", PulsetrackOutput);
  },

  // Makes the context and its player; `ready(kind, quantumFrames)` is called
  // once it plays (kind 1: the worklet, 2: the script processor). Returns the
  // context, or null without Web Audio.
  open: function (words, samples, ringFrames, events, scriptFrames, ready) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    var context = new Context({latencyHint: "interactive"});
    var memory = HEAP8.buffer;
    var audio = {context: context, node: null, closed: false, started: false,
                 latencyReadable: PulsetrackAudio.latencyReadable()};
    // Told after open returns, and never once the output is closed.
    var told = ready;
    ready = function (kind, frames) {
      Promise.resolve().then(function () { if (!audio.closed) told(kind, frames); });
    };
    var ring = PulsetrackAudio.ring(memory, words, samples, ringFrames, events);
    var useScriptProcessor = function () {
      var processor = context.createScriptProcessor(scriptFrames, 0, 2);
      processor.onaudioprocess = function (event) {
        var out = event.outputBuffer;
        PulsetrackAudio.take(ring, out.getChannelData(0), out.getChannelData(1),
                             Math.round(event.playbackTime * context.sampleRate));
      };
      processor.connect(context.destination);
      audio.node = processor;
      ready(2, scriptFrames);
    };
    var shared = typeof SharedArrayBuffer !== "undefined" && memory instanceof SharedArrayBuffer;
    if (context.audioWorklet && shared) {
      var source = "var take = " + PulsetrackAudio.take + ";\nvar ring = " + PulsetrackAudio.ring +
                   ";\n(" + PulsetrackAudio.worklet + ")();\n";
      var url = URL.createObjectURL(new Blob([source], {type: "application/javascript"}));
      context.audioWorklet.addModule(url).then(function () {
        URL.revokeObjectURL(url);
        if (audio.closed) return;
        var node = new AudioWorkletNode(context, "pulsetrack-output", {
          numberOfInputs: 0,
          numberOfOutputs: 1,
          outputChannelCount: [2],
          processorOptions: {memory: memory, words: words, samples: samples, ringFrames: ringFrames, events: events},
        });
        node.connect(context.destination);
        audio.node = node;
        ready(1, 128);
      }).catch(function (error) {
        console.error("[error] the audio worklet did not start (" + error + "): playing through a script processor");
        if (!audio.closed) useScriptProcessor();
      });
    } else {
      useScriptProcessor();
    }
    context.onstatechange = function () { if (context.state === "running") audio.started = true; };
    // Browsers start a context only after the player does something.
    audio.resume = function () { if (!audio.closed && !document.hidden && context.state !== "running") context.resume(); };
    // A hidden page plays nothing, and the mixer's thread waits.
    audio.visibility = function () {
      if (audio.closed) return;
      if (document.hidden) context.suspend();
      else if (audio.started) context.resume();
    };
    ["touchend", "mousedown", "keydown"].forEach(function (type) { document.addEventListener(type, audio.resume, true); });
    document.addEventListener("visibilitychange", audio.visibility);
    audio.resume();
    return audio;
  },

  close: function (audio) {
    audio.closed = true;
    ["touchend", "mousedown", "keydown"].forEach(function (type) { document.removeEventListener(type, audio.resume, true); });
    document.removeEventListener("visibilitychange", audio.visibility);
    if (audio.node) {
      audio.node.onaudioprocess = null;
      audio.node.disconnect();
    }
    // The player may take one more quantum until the context has closed.
    var release = function () { if (audio.release) audio.release(); };
    audio.context.close().then(release, release);
  },

  // Whether the page may read the context's output latency. Firefox works it
  // out on the page's thread by asking the sound server, holding the lock its
  // audio thread takes for every callback; a callback arriving meanwhile
  // waits for that lock while the server waits for the callback, and the page
  // hangs for good. It keeps the figure once it is not zero, but until then
  // every read (`outputLatency`, and `getOutputTimestamp()`, which reads it)
  // risks the hang, so Firefox's are never read. Its output timestamp gives
  // the context's time at the page's time of the call, with no latency, so the
  // clock loses nothing the timestamp would have told.
  latencyReadable: function () {
    return !(typeof navigator !== "undefined" && /Firefox\/\d/.test(navigator.userAgent || ""));
  },

  // Where the speaker is: `out` gets the context position it plays (seconds),
  // the page's clock then (seconds), whether the context runs, its output
  // latency and its base latency. False while the context has not run.
  timestamp: function (audio, out) {
    var context = audio.context;
    var running = context.state === "running";
    var outputLatency = audio.latencyReadable ? context.outputLatency || 0 : 0;
    var baseLatency = context.baseLatency || 0;
    var stamp = audio.latencyReadable && context.getOutputTimestamp ? context.getOutputTimestamp() : null;
    if (stamp && stamp.performanceTime > 0) {
      out[0] = stamp.contextTime;
      out[1] = stamp.performanceTime / 1000;
    } else {
      // Without output timestamps (or before the first): the context's own
      // time, later by its latencies.
      if (context.currentTime <= 0) return false;
      out[0] = context.currentTime - baseLatency - outputLatency;
      out[1] = performance.now() / 1000;
    }
    out[2] = running ? 1 : 0;
    out[3] = outputLatency;
    out[4] = baseLatency;
    out[5] = context.currentTime;
    out[6] = performance.now() / 1000;
    return true;
  },
};
