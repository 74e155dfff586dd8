#include "data/chart/Convert2Song.h"

#include <algorithm>
#include <any>

#include "core/AppConstant.h"
#include "data/chart/SongConfigAsset.h"
#include "engine/core/AppFolders.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/scene/Node.h"

namespace {

constexpr const char* kHeader = "id,time,type,posx,other";

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool IsMp3(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
  return extension == ".mp3";
}

void EnsureFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
}

}  // namespace

void Convert2Song::Awake() {
  rhythmAnalyzer = GetNode()->GetComponent<engine::RhythmAnalyzer>();
  if (rhythmAnalyzer == nullptr) {
    engine::Log::Error(kNoAnalyzer);
  } else {
    rhythmAnalyzer->OnAnalysisDone([this] { OnHandleAnazlyerDone(); });
  }
  InitSongPath();
}

void Convert2Song::Start() { DownLoadSong(); }

void Convert2Song::InitSongPath() {
  const engine::Settings& settings = engine::Settings::Get();
  // An empty setting means the folder of the application's own layout.
  std::string songFolder = settings.String(kSongFolderSetting);
  songPath = WithSlash(songFolder.empty() ? AppConstant::StreamingAsset() + "Song/" : songFolder);
  EnsureFolder(songPath);
  // Beside the application's data folder: its path up to its last "/", then "SongConfigs/".
  std::string dataPath = engine::AppFolders::Get().installData.string();
  std::string besideData = dataPath.substr(0, dataPath.find_last_of('/') + 1);
  std::string outputFolder = settings.String(kOutputFolderSetting);
  songConfigPath = WithSlash(outputFolder.empty() ? besideData + "SongConfigs/" : outputFolder);
  EnsureFolder(songConfigPath);
  fileArr.clear();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(songPath, ec)) {
    if (entry.is_regular_file(ec) && IsMp3(entry.path())) fileArr.push_back(entry.path().string());
  }
  // By name, so that runs on any file system go in the same order.
  std::sort(fileArr.begin(), fileArr.end());
  downIndex = 0;
}

void Convert2Song::DownLoadSong() {
  if (finished_) return;
  if (fileArr.empty()) {
    engine::Log::Error(kNoSongs + songPath);
    Finish();
    return;
  }
  // Songs whose chart exists are passed over in the same step.
  while (true) {
    std::filesystem::path file = fileArr[static_cast<std::size_t>(downIndex)];
    songName = file.stem().string();
    std::error_code ec;
    if (!std::filesystem::exists(songConfigPath + songName + ".csv", ec)) break;
    ++downIndex;
    if (downIndex >= static_cast<int>(fileArr.size())) {
      Finish();
      return;
    }
    std::string line = kAlreadyExist;
    line.replace(line.find("{0}"), 3, songName);
    engine::Log::Info(line);
  }
  // "file://" and the absolute path (which brings the third "/").
  std::string path = std::filesystem::absolute(fileArr[static_cast<std::size_t>(downIndex)]).string();
  request_ = engine::WebRequest::Get("file://" + path, engine::WebRequestKind::AudioClip);
}

void Convert2Song::Update() {
  if (request_ && request_->IsDone()) OnSongLoaded();
}

void Convert2Song::OnSongLoaded() {
  std::unique_ptr<engine::WebRequest> request = std::move(request_);
  const std::string fileName = std::filesystem::path(fileArr[static_cast<std::size_t>(downIndex)]).filename().string();
  const engine::ClipPtr* clip = std::any_cast<engine::ClipPtr>(&request->Content());
  if (request->HasError() || clip == nullptr || *clip == nullptr) {
    std::string reason = request->HasError() ? request->Error() : "the file holds no audio";
    engine::Log::Error(kSongUnreadable + fileName + ": " + reason);
    ++failed_;
    NextSong();
    return;
  }
  if (rhythmAnalyzer == nullptr) {
    ++failed_;
    NextSong();
    return;
  }
  downLoadClip = *clip;
  rhythmData = rhythmAnalyzer->Analyze(downLoadClip, engine::RhythmAnalyzer::kInitialSeconds);
}

std::string Convert2Song::ChartText(const std::vector<engine::Onset>& onsets) {
  std::string text = std::string(kHeader) + "\n";
  text += "1,0,11,0,0\n";
  // The first onset is the first reference and is never written; each later
  // one that does not go back from the reference is kept and becomes it.
  if (onsets.empty()) return text;
  float reference = onsets.front().timestamp;
  int k = 0;
  for (std::size_t i = 1; i < onsets.size(); ++i) {
    if (onsets[i].timestamp - reference < 0.0f) continue;
    reference = onsets[i].timestamp;
    text += std::to_string(k + 2) + "," + ShortFloatText(onsets[i].timestamp) + ",11,0,0\n";
    ++k;
  }
  return text;
}

void Convert2Song::OnHandleAnazlyerDone() {
  if (!rhythmData) return;
  stringBuilder = ChartText(rhythmData->OnsetTrack());
  const std::string chartFile = songConfigPath + songName + ".csv";
  // Written beside and renamed into place: an interrupted run leaves no half
  // chart that a rerun would take as done.
  bool written = engine::WriteFileAtomically(chartFile, stringBuilder);
  downLoadClip.reset();
  rhythmData.reset();
  if (written) {
    engine::Log::Info(songName + kIsOk);
  } else {
    engine::Log::Error(kChartUnwritable + chartFile);
    ++failed_;
  }
  NextSong();
}

void Convert2Song::NextSong() {
  ++downIndex;
  if (downIndex < static_cast<int>(fileArr.size())) {
    DownLoadSong();
  } else {
    Finish();
  }
}

void Convert2Song::Finish() {
  finished_ = true;
  engine::Log::Error(kDone);
}
