// Writes the page's DES script: glue.js and the CommonJS modules it requires
// (des.js, inherits, minimalistic-assert, as npm installed them), each wrapped
// in a function, with a `require` of their own. The script defines
// `pulsetrackDes` ({encrypt, decrypt}) wherever it is loaded: the page, its
// workers (Emscripten's --pre-js is part of every worker's script) and node
// (module.exports), where the tests call the same glue.
//   node bundle.js NODE_MODULES OUT.js
"use strict";
var fs = require("fs");
var path = require("path");

var modulesDir = path.resolve(process.argv[2]);
var outFile = process.argv[3];
var glue = path.join(__dirname, "glue.js");
// Only these packages may be bundled: the versions package-lock.json pins.
var allowed = ["des.js", "inherits", "minimalistic-assert"];

function fail(text) {
  console.error("bundle.js: " + text);
  process.exit(1);
}

// The file a package's name stands for: its "browser" entry (inherits has
// one, without node's util) or its "main".
function packageEntry(name) {
  if (allowed.indexOf(name) < 0) fail("a module requires " + name + ", which is not one of " + allowed.join(", "));
  var dir = path.join(modulesDir, name);
  var manifest;
  try {
    manifest = JSON.parse(fs.readFileSync(path.join(dir, "package.json"), "utf8"));
  } catch (error) {
    fail("no installed package " + name + " in " + modulesDir + ": " + error.message);
  }
  var entry = typeof manifest.browser === "string" ? manifest.browser : manifest.main || "index.js";
  return withExtension(path.join(dir, entry));
}

function withExtension(file) {
  if (fs.existsSync(file) && fs.statSync(file).isFile()) return file;
  if (fs.existsSync(file + ".js")) return file + ".js";
  fail("no module file " + file);
}

function resolve(from, name) {
  return name.startsWith(".") ? withExtension(path.resolve(path.dirname(from), name)) : packageEntry(name);
}

function id(file) {
  return file === glue ? "glue" : path.relative(modulesDir, file).split(path.sep).join("/");
}

// Every module reachable from the glue, each with the ids its requires stand for.
var modules = [];
var seen = {};
(function visit(file) {
  if (seen[file]) return;
  seen[file] = true;
  var source = fs.readFileSync(file, "utf8");
  var requires = {};
  var pattern = /require\(\s*(['"])([^'"]+)\1\s*\)/g;
  for (var match; (match = pattern.exec(source)) !== null;) {
    var target = resolve(file, match[2]);
    requires[match[2]] = id(target);
    visit(target);
  }
  modules.push({id: id(file), source: source, requires: requires});
})(glue);

var versions = allowed.map(function (name) {
  return name + " " + JSON.parse(fs.readFileSync(path.join(modulesDir, name, "package.json"), "utf8")).version;
});

var out = [];
out.push("// The profile cipher's DES (" + versions.join(", ") + "), written by web/des/bundle.js.");
out.push("var pulsetrackDes = (function () {");
out.push("  var definitions = {};");
modules.forEach(function (m) {
  out.push("  definitions[" + JSON.stringify(m.id) + "] = {requires: " + JSON.stringify(m.requires) +
           ", run: function (module, exports, require) {\n" + m.source + "\n}};");
});
out.push("  var loaded = {};");
out.push("  function load(name) {");
out.push("    if (loaded[name]) return loaded[name].exports;");
out.push("    var definition = definitions[name];");
out.push("    var module = loaded[name] = {exports: {}};");
out.push("    definition.run(module, module.exports, function (wanted) { return load(definition.requires[wanted]); });");
out.push("    return module.exports;");
out.push("  }");
out.push("  return load(\"glue\");");
out.push("})();");
out.push("if (typeof module === \"object\" && module && module.exports) module.exports = pulsetrackDes;");
fs.mkdirSync(path.dirname(path.resolve(outFile)), {recursive: true});
fs.writeFileSync(outFile, out.join("\n") + "\n");
