// Runs the browser build's audio output script (web/audio-output.js) in node
// for the desktop's tests: for each browser named by its user agent, reads the
// speaker's position from a context that records which of its latency figures
// were read, and prints a JSON array with, for each, whether the script reads
// the latency, what was read and what the position came out as.
//   node web-audio-timestamp.js SCRIPT AGENTS.json
"use strict";
var fs = require("fs");
var vm = require("vm");
var script = fs.readFileSync(process.argv[2], "utf8");
var agents = JSON.parse(fs.readFileSync(process.argv[3], "utf8"));
var results = agents.map(function (agent) {
  var page = vm.createContext({navigator: {userAgent: agent}, performance: {now: function () { return 4000; }}});
  vm.runInContext(script, page);
  var read = {outputLatency: false, getOutputTimestamp: false};
  var context = {
    state: "running",
    currentTime: 2.5,
    baseLatency: 0.01,
    get outputLatency() { read.outputLatency = true; return 0.03; },
    getOutputTimestamp: function () { read.getOutputTimestamp = true; return {contextTime: 2.4, performanceTime: 3990}; },
  };
  var audio = {context: context, latencyReadable: page.PulsetrackAudio.latencyReadable()};
  var out = [0, 0, 0, 0, 0, 0, 0];
  var valid = page.PulsetrackAudio.timestamp(audio, out);
  return {readable: audio.latencyReadable, read: read, valid: valid, out: out};
});
process.stdout.write(JSON.stringify(results) + "\n");
