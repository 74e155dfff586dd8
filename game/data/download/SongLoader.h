#pragma once
// The clip of a song: the packaged copy when the song ships with the game,
// else the cached download, else a download from the song server into the
// cache, after which the cached copy is read. One transfer per song: later
// callers wait for the running download.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/download/LoadCallBacks.h"
#include "data/download/RequestQueue.h"

class SongLoader {
public:
  static constexpr const char* kSongPath = "/quavira/{0}.mp3";
  /// Followed by the address, when the song server finished without a song.
  static constexpr const char* kSongNotSent = "the song server sent no song: ";
  /// Followed by the address, when the song server's answer was empty.
  static constexpr const char* kEmptySong = "the song server sent an empty answer: ";
  /// What the player reads when a download failed: one of the reasons
  /// below, then the transfer's own text.
  static constexpr const char* kNotDownloaded = "The song could not be downloaded: ";
  static constexpr const char* kNoAnswer = "the server did not answer.";
  static constexpr const char* kRefused = "the server refused it.";
  static constexpr const char* kTooLarge = "it is larger than the download limit.";
  static constexpr const char* kNotStored = "it could not be stored on this device.";
  static constexpr const char* kNoSong = "the server sent no song.";

  /// The player's text for a download that failed with the transfer's `error`.
  static std::string NotDownloadedText(const std::string& error);

  explicit SongLoader(RequestQueue& requests) : requests(requests) {}
  SongLoader(const SongLoader&) = delete;
  SongLoader& operator=(const SongLoader&) = delete;

  /// The caller sees progress twice for a downloaded song (the download, then
  /// the local read) and `callBack` once, with the clip.
  void DownLoadSong(int songId, ObjectCallBack callBack, FloatCallBack progress, StringCallBack fail);
  /// Forgets every running download without telling its waiters (their
  /// requests were cancelled).
  void Clear() { songDownloads.clear(); }
  /// Whether a download of song `songId` from the server is running.
  bool Downloading(int songId) const { return songDownloads.count(songId) != 0; }

  /// The song server's address of a song.
  static std::string SongServerUrl(int songId);
  /// The cache file of a song.
  static std::filesystem::path SongCachePath(int songId);

private:
  struct SongWaiter {
    ObjectCallBack callBack;
    FloatCallBack progress;
    StringCallBack fail;
  };
  /// A song being downloaded: who waits for it, and its queued request.
  struct SongDownload {
    std::vector<SongWaiter> waiters;
    RequestQueue::RequestId request = RequestQueue::kNoRequest;
  };

  void LoadSong(int songId, ObjectCallBack callBack, FloatCallBack progress, StringCallBack fail, bool downloaded);
  void LoadCachedSong(int songId, const std::string& address, ObjectCallBack callBack, FloatCallBack progress,
                      StringCallBack fail, bool downloaded);
  void DownloadSong(int songId, ObjectCallBack callBack, FloatCallBack progress, StringCallBack fail);
  /// Ends the download of a song: gives back the use of `url` and hands over its waiters.
  std::vector<SongWaiter> EndSongDownload(int songId, const std::string& url);
  /// A song download that left the queue without having answered (a status
  /// other than 200) is ended too, so the next play of the song starts
  /// afresh, and its waiters are told of the failure.
  void DownloadLeft(int songId, const std::string& url, RequestQueue::RequestId request);
  /// Every waiter's failure handler gets `text`; when none has one, the tip
  /// screen shows it.
  static void FailSongWaiters(const std::vector<SongWaiter>& waiters, const std::string& text);

  RequestQueue& requests;
  std::map<int, SongDownload> songDownloads;
};
