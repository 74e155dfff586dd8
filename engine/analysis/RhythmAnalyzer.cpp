#include "engine/analysis/RhythmAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "engine/resources/ComponentRegistry.h"

namespace engine {
namespace {

// Frames handed to the detector at a time, so a cancel is noticed quickly.
constexpr std::size_t kPieceFrames = 1 << 15;

void Feed(OnsetDetector& detector, const AudioClip& clip, std::size_t from, std::size_t to,
          std::vector<double>& onsets) {
  for (std::size_t at = from; at < to; at += kPieceFrames) {
    std::vector<float> mono = MonoSamples(clip, at, std::min(to, at + kPieceFrames));
    detector.Process(mono.data(), mono.size(), onsets);
  }
}

}  // namespace

void RegisterAnalysisComponents() { ComponentRegistry::Get().Register<RhythmAnalyzer>("RhythmAnalyzer"); }

RhythmAnalyzer::~RhythmAnalyzer() { Stop(); }

std::shared_ptr<RhythmData> RhythmAnalyzer::Analyze(ClipPtr clip, float initialSeconds) {
  Stop();
  auto job = std::make_unique<Job>();
  job->result = std::make_shared<RhythmData>();
  job->clip = std::move(clip);
  if (!job->clip || job->clip->Samples() == 0) {
    // Nothing to analyse: complete at once, told on the next update like any other.
    job->finished = true;
    running_ = std::move(job);
    return running_->result;
  }
  job->detector = std::make_unique<OnsetDetector>(settings_, job->clip->Frequency());
  const double firstFrames = std::max(0.0, static_cast<double>(initialSeconds)) * job->clip->Frequency();
  const std::size_t first = std::min(job->clip->Samples(), static_cast<std::size_t>(std::llround(firstFrames)));
  Feed(*job->detector, *job->clip, 0, first, job->onsets);
  job->nextFrame = first;
  for (double seconds : job->onsets) job->result->onsets_.push_back({static_cast<float>(seconds)});
  job->result->analysedSeconds_ = static_cast<double>(first) / job->clip->Frequency();
  running_ = std::move(job);
  worker_ = std::thread(&RhythmAnalyzer::AnalyseRest, std::ref(*running_));
  return running_->result;
}

void RhythmAnalyzer::AnalyseRest(Job& job) {
  const AudioClip& clip = *job.clip;
  const double rate = clip.Frequency();
  // The first detector hears a little more, to tell the onsets that began
  // just before the first seconds ended; the rest is analysed in pieces.
  std::vector<double> first;
  const std::size_t tail = std::min(clip.Samples(), job.nextFrame + static_cast<std::size_t>(kTailSeconds * rate));
  Feed(*job.detector, clip, job.nextFrame, tail, first);
  std::vector<double> rest =
      DetectOnsetsIn(clip, job.detector->Settings(), job.nextFrame, clip.Samples(), DefaultAnalysisThreads(), &job.cancelled);
  const double split = static_cast<double>(job.nextFrame) / rate;
  for (double t : first) {
    if (t < split) job.onsets.push_back(t);
  }
  for (double t : rest) {
    if (job.onsets.empty() || t - job.onsets.back() >= job.detector->Settings().minIoiSeconds) job.onsets.push_back(t);
  }
  job.finished.store(true, std::memory_order_release);
}

bool RhythmAnalyzer::Deliver() {
  if (!running_ || !running_->finished.load(std::memory_order_acquire)) return false;
  if (worker_.joinable()) worker_.join();
  std::unique_ptr<Job> job = std::move(running_);
  RhythmData& result = *job->result;
  result.onsets_.clear();
  result.onsets_.reserve(job->onsets.size());
  for (double seconds : job->onsets) result.onsets_.push_back({static_cast<float>(seconds)});
  result.analysedSeconds_ = job->clip ? job->clip->Length() : 0.0;
  result.complete_ = true;
  // A handler may start the next analysis; it sees this one finished.
  std::vector<DoneHandler> handlers = doneHandlers_;
  for (const DoneHandler& handler : handlers) handler();
  return true;
}

void RhythmAnalyzer::Stop() {
  if (running_) running_->cancelled = true;
  if (worker_.joinable()) worker_.join();
  running_.reset();
}

}  // namespace engine
