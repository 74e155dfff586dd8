// Before the game starts: one tab at a time plays on the writable folder. Every
// tab of the page shares /data in IndexedDB, and the file lock the game takes
// holds only inside its own tab, so the page asks for a Web Lock on the
// folder and keeps it for as long as it is open. A tab that does not get it
// starts the game all the same, which then finds the folder in use and stops
// as the desktop's game does (FolderLock::Take reads Module.pulsetrackFolderLock).
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var locks = typeof navigator !== "undefined" ? navigator.locks : undefined;
  if (!locks || typeof locks.request !== "function") {
    // Without Web Locks (an address that is not https) the folder is not locked across tabs.
    Module.pulsetrackFolderLock = "not locked";
    console.log("[info] the writable folder is not locked across tabs: the browser offers no Web Locks here");
    return;
  }
  addRunDependency("lock the writable folder");
  locks.request("pulsetrack /data", {ifAvailable: true}, function (lock) {
    Module.pulsetrackFolderLock = lock ? "held" : "in use";
    removeRunDependency("lock the writable folder");
    // Held until the page goes away: the promise never settles.
    return lock ? new Promise(function () {}) : undefined;
  }).catch(function (error) {
    Module.pulsetrackFolderLock = "not locked";
    console.error("[error] the writable folder could not be locked across tabs: " + error);
    removeRunDependency("lock the writable folder");
  });
});
// A tab turned away shows why on the page, not a blank canvas (the game's log has the full text).
Module.postRun = Module.postRun || [];
Module.postRun.push(function () {
  if (Module.pulsetrackFolderLock !== "in use" || typeof Module.setStatus !== "function") return;
  // After the runtime's own status update, which clears the text once main has run.
  setTimeout(function () { Module.setStatus("The game is already open in another tab."); }, 100);
});
