// Runs the browser build's DES glue (the page's bundled script) in node for
// the desktop's tests: reads calls from a JSON file, each
// {"op": "encrypt" | "decrypt", "key": hex, "iv": hex, "data": hex}, and
// prints a JSON array with each call's result: hex bytes, or null where the
// glue refused the input.
//   node des-glue.js SCRIPT CALLS.json
"use strict";
var fs = require("fs");
var des = require(require("path").resolve(process.argv[2]));
var calls = JSON.parse(fs.readFileSync(process.argv[3], "utf8"));
var results = calls.map(function (call) {
  var bytes = function (hex) { return Uint8Array.from(Buffer.from(hex, "hex")); };
  var out = des[call.op](bytes(call.key), bytes(call.iv), bytes(call.data));
  return out === null ? null : Buffer.from(out).toString("hex");
});
process.stdout.write(JSON.stringify(results) + "\n");
