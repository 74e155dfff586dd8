// Before the game starts: the writable folder /data is kept in IndexedDB,
// and what an earlier visit saved there is loaded first.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("load the writable folder");
  FS.syncfs(true, function (error) {
    if (error) console.error("[error] the writable folder could not be loaded: " + error);
    removeRunDependency("load the writable folder");
  });
});
