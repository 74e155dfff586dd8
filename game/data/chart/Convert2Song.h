#pragma once
// The chart generator: walks the MP3 files of the song folder one at a time,
// has each analysed for onsets by the audio-analysis component on the same
// scene object, and writes one raw chart CSV per song (an ordinary block in
// the middle of the track at every onset). A song whose chart exists is
// skipped, so a rerun only fills in the missing charts. A file that does not
// decode is logged with its name and the generator goes on with the next.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/analysis/RhythmAnalyzer.h"
#include "engine/audio/AudioClip.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/Component.h"

class Convert2Song : public engine::Component {
public:
  static constexpr const char* kAlreadyExist = "the file is already exist : {0}.csv";
  static constexpr const char* kIsOk = "  is ok";
  /// Logged at error level so that it stands out; it marks the end of a run, not a failure.
  static constexpr const char* kDone = "Done";
  /// Followed by the song folder.
  static constexpr const char* kNoSongs = "there is no mp3 file in the song folder: ";
  /// Followed by the file name, ": " and the reason.
  static constexpr const char* kSongUnreadable = "the song could not be read: ";
  /// Followed by the chart file's path.
  static constexpr const char* kChartUnwritable = "the chart could not be written: ";
  /// Logged when the scene object has no audio-analysis component.
  static constexpr const char* kNoAnalyzer = "the chart generator has no RhythmAnalyzer on its object";

  /// Settings that move the song and output folders (tools and tests).
  static constexpr const char* kSongFolderSetting = "chartSongFolder";
  static constexpr const char* kOutputFolderSetting = "chartOutputFolder";

  /// The audio-analysis component on the same scene object.
  engine::RhythmAnalyzer* rhythmAnalyzer = nullptr;
  /// The analysis result of the song being processed.
  std::shared_ptr<engine::RhythmData> rhythmData;
  /// The song folder, ending in "/".
  std::string songPath;
  /// The output folder, ending in "/".
  std::string songConfigPath;
  /// The MP3 files directly in the song folder, by name.
  std::vector<std::string> fileArr;
  /// Index in `fileArr` of the song being processed.
  int downIndex = 0;
  /// The current file's name without folder and extension; the chart's name.
  std::string songName;
  /// The text in which the CSV is built.
  std::string stringBuilder;
  /// The clip of the song being processed.
  engine::ClipPtr downLoadClip;

  std::string TypeName() const override { return "Convert2Song"; }
  void Awake() override;
  void Start() override;
  void Update() override;

  /// Sets the folders (creating them when missing) and lists the MP3 files.
  void InitSongPath();
  /// Processes the song at `downIndex`: skips it when its chart exists,
  /// otherwise requests its audio; Update carries the routine on.
  void DownLoadSong();
  /// The current song is analysed: writes its chart and moves on.
  void OnHandleAnazlyerDone();

  /// Whether the pass over the folder has ended ("Done" was logged).
  bool IsFinished() const { return finished_; }
  /// Songs that could not be read or whose chart could not be written.
  int FailedCount() const { return failed_; }

  /// The chart text for an onset track (seconds, in time order).
  static std::string ChartText(const std::vector<engine::Onset>& onsets);

private:
  void NextSong();
  void Finish();
  void OnSongLoaded();

  std::unique_ptr<engine::WebRequest> request_;
  bool finished_ = false;
  int failed_ = 0;
};
