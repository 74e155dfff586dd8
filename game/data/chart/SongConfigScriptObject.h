#pragma once
// The packaged asset holding every song's chart. The block track asks it for
// the entries of a song id when a run is readied; at run time it is only read.
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "data/chart/SongConfigArr.h"

class SongConfigScriptObject {
public:
  /// Resource path of the packaged asset.
  static constexpr const char* kAssetPath = "Configs/SongConfig";
  /// Logged with the id appended when a song has no chart.
  static constexpr const char* kSongIdNotInDic = "the songid is not in dic";
  /// Logged with the resource path appended when the asset is missing.
  static constexpr const char* kAssetMissing = "the chart asset could not be loaded: ";
  /// Logged with the failure appended when the asset's text is not a chart asset.
  static constexpr const char* kAssetUnreadable = "the chart asset could not be read: ";
  /// Logged with the id appended when two charts share a song id (the first is kept).
  static constexpr const char* kSongIdRepeated = "the songid is already in dic";

  /// Every chart, as authored; unset when the asset has none.
  std::optional<std::vector<SongConfigArr>> songConfigArr;
  /// Song id -> entries, built by InitSongConfigDic; unset until then.
  std::optional<std::map<int, std::vector<SongConfig>>> songConfigDic;

  /// The packaged asset, loaded from kAssetPath on first use and kept as
  /// long as the current set of managers. A missing or unreadable asset is logged and yields
  /// an asset without charts, whose every lookup fails.
  static SongConfigScriptObject& Instance();

  /// Builds `songConfigDic` from `songConfigArr` (when it is set), in array order.
  void InitSongConfigDic();
  /// The entries of song `id`; logs kSongIdNotInDic + id and returns empty
  /// when the song has no chart.
  const std::vector<SongConfig>& GetSongConfigArr(int id) const;

  /// Asset building: replaces `songConfigArr` with `length` empty slots.
  void InitSongConfigArr(int length);
  /// Asset building: stores the chart of `songId` in slot `index`; throws
  /// std::out_of_range when there is no such slot.
  void AddSongConfig(int index, int songId, std::vector<SongConfig> configArr);
};
