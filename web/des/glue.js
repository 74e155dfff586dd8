// The profile cipher's DES in the page: DES-CBC with PKCS#7 padding over
// bytes, on des.js. des.js runs here without its own padding, which would take
// a last byte of 0 for "no padding"; the padding is checked as OpenSSL checks
// it (the last byte n is 1 to 8 and the last n bytes are all n), so that the
// desktop and the browser accept and refuse the same texts.
var des = require("des.js");
var Cbc = des.CBC.instantiate(des.DES);
var BLOCK = 8;

function run(type, key, iv, bytes) {
  var cipher = Cbc.create({type: type, key: key, iv: iv, padding: false});
  return cipher.update(bytes).concat(cipher.final());
}

module.exports = {
  // The ciphertext of `bytes` (Uint8Array): a whole number of blocks, at least one.
  encrypt: function (key, iv, bytes) {
    var pad = BLOCK - (bytes.length % BLOCK);
    var padded = new Uint8Array(bytes.length + pad);
    padded.set(bytes);
    padded.fill(pad, bytes.length);
    return Uint8Array.from(run("encrypt", key, iv, padded));
  },
  // The plain bytes of `bytes`, or null when they are empty, not a whole
  // number of blocks or do not end in a valid padding (as with another key).
  decrypt: function (key, iv, bytes) {
    if (bytes.length === 0 || bytes.length % BLOCK !== 0) return null;
    var plain = run("decrypt", key, iv, bytes);
    var pad = plain[plain.length - 1];
    if (pad < 1 || pad > BLOCK) return null;
    for (var i = plain.length - pad; i < plain.length; i++) {
      if (plain[i] !== pad) return null;
    }
    return Uint8Array.from(plain.slice(0, plain.length - pad));
  }
};
