// The browser build's decoders. WAV is read in C++ (WavReading.h) on the
// calling thread. MP3 is decoded by the browser's own decoder
// (`decodeAudioData`), which exists only on the page's main thread and
// answers through a promise: a worker thread hands the bytes to the main
// thread and waits for the samples. The main thread itself can never wait
// for its own promise, so an MP3 asked for there fails at once with a text
// that says so (the game decodes songs on the audio decoder's worker; its
// short sounds are WAV).
//
// The page decodes at the file's own rate (an OfflineAudioContext made at the
// rate of its first frame), so nothing is resampled; the encoder's delay and
// padding are then cut as the desktop's gapless decoder cuts them
// (GaplessWindow), whatever the browser cut itself. A song is held decoded,
// as 16-bit samples: there is no stream decoder in the browser.
#include "engine/audio/ClipDecoding.h"

#include <emscripten/emscripten.h>
#include <emscripten/threading.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "engine/audio/Mp3Layout.h"
#include "engine/audio/Mp3Stream.h"
#include "engine/audio/WavReading.h"

namespace engine {
namespace {

constexpr const char* kMainThreadDecode = "the browser decodes MP3 for worker threads only, not on the page's main thread";
constexpr const char* kNoPageDecoder = "the page has no Web Audio decoder";
constexpr const char* kNoAnswer = "the page's decoder did not answer";
constexpr const char* kNoMemory = "no memory for the decoded samples";
constexpr const char* kNoStreaming = "the browser build holds songs decoded and does not stream them";

// The longest a worker waits for the page: a song decodes in well under a second.
constexpr auto kAnswerTimeout = std::chrono::seconds(60);

[[noreturn]] void Fail(const std::string& name, const std::string& detail) {
  throw AudioDecodeError(std::string(kAudioDecodeFailed) + name + ": " + detail);
}

// One decode handed to the page: the bytes it reads, and its answer.
struct PageDecode {
  // The caller's bytes, read only under bytesMutex and only until its
  // worker stops waiting (a worker that gave up may have freed them).
  std::mutex bytesMutex;
  bool abandoned = false;
  const char* bytes = nullptr;
  std::size_t size = 0;
  int rate = 0;
  std::mutex mutex;
  std::condition_variable answered;
  bool done = false;
  std::string error;
  int channels = 0;
  std::int64_t frames = 0;
  std::vector<float> planes;  // channels × frames floats, one channel after another
};

// Decodes waiting for the page, by id: an answer that comes after its worker
// gave up finds nothing and is dropped.
std::mutex registryMutex;
std::map<int, std::shared_ptr<PageDecode>> registry;
int nextId = 1;

std::shared_ptr<PageDecode> Find(int id) {
  std::lock_guard lock(registryMutex);
  const auto it = registry.find(id);
  return it == registry.end() ? nullptr : it->second;
}

void Answer(PageDecode& decode, const std::string& error) {
  {
    std::lock_guard lock(decode.mutex);
    decode.error = error;
    decode.done = true;
  }
  decode.answered.notify_all();
}

// The page's side, on its main thread: copies the bytes out of the shared
// heap (the decoder takes only an unshared buffer), decodes them at `rate`
// and puts each channel's samples where PulsetrackDecodePlanes says.
EM_JS(void, StartPageDecode, (int id, const char* bytes, int size, int rate), {
  var fail = function (text) {
    var length = lengthBytesUTF8(text) + 1;
    var at = _PulsetrackDecodeErrorSpace(id, length);
    if (at) stringToUTF8(text, at, length);
    _PulsetrackDecodeFinished(id, at ? 1 : 0);
  };
  var Context = typeof OfflineAudioContext !== "undefined" ? OfflineAudioContext : (typeof webkitOfflineAudioContext !== "undefined" ? webkitOfflineAudioContext : null);
  if (!Context) { fail(UTF8ToString(_PulsetrackNoPageDecoder())); return; }
  var context;
  try {
    context = new Context(1, 1, rate);
  } catch (e) {
    fail(String(e && e.message ? e.message : e));
    return;
  }
  var copy = HEAPU8.slice(bytes, bytes + size).buffer;
  var done = function (buffer) {
    try {
      var frames = buffer.length;
      var channels = buffer.numberOfChannels;
      var at = _PulsetrackDecodePlanes(id, channels, frames);
      if (at) {
        for (var c = 0; c < channels; ++c) HEAPF32.set(buffer.getChannelData(c), (at >> 2) + c * frames);
      }
    } catch (e) {
      fail(String(e && e.message ? e.message : e));
      return;
    }
    _PulsetrackDecodeFinished(id, 0);
  };
  var failed = function (e) { fail(String(e && e.message ? e.message : e || "decodeAudioData failed")); };
  try {
    // Older browsers answer through callbacks only.
    var promise = context.decodeAudioData(copy, done, failed);
    if (promise && promise.catch) promise.catch(function () {});
  } catch (e) {
    failed(e);
  }
});

void StartOnMainThread(int id) {
  const std::shared_ptr<PageDecode> decode = Find(id);
  if (!decode) return;
  std::lock_guard lock(decode->bytesMutex);
  if (decode->abandoned) return;
  StartPageDecode(id, decode->bytes, static_cast<int>(decode->size), decode->rate);
}

// Decodes the whole MP3 file through the page; the layout's checks come first.
std::vector<std::int16_t> DecodeOnPage(std::string_view bytes, const std::string& name, int* channels, int* rate) {
  if (bytes.empty()) Fail(name, kAudioEmpty);
  const std::optional<Mp3Layout> layout = ReadMp3Layout(bytes);
  if (!layout || layout->RawFrames() <= 0) Fail(name, kAudioNotMp3);
  if (layout->truncated) Fail(name, kAudioTruncated);
  if (emscripten_is_main_runtime_thread()) Fail(name, kMainThreadDecode);

  auto decode = std::make_shared<PageDecode>();
  decode->bytes = bytes.data();
  decode->size = bytes.size();
  decode->rate = layout->rate;
  int id = 0;
  {
    std::lock_guard lock(registryMutex);
    id = nextId++;
    registry.emplace(id, decode);
  }
  emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, StartOnMainThread, id);
  bool answered = false;
  {
    std::unique_lock lock(decode->mutex);
    answered = decode->answered.wait_for(lock, kAnswerTimeout, [&] { return decode->done; });
  }
  {
    std::lock_guard lock(decode->bytesMutex);
    decode->abandoned = true;
  }
  {
    std::lock_guard lock(registryMutex);
    registry.erase(id);
  }
  // Past here the page no longer reads the bytes, and a late answer finds
  // no decode and is dropped.
  if (!answered) Fail(name, kNoAnswer);
  if (!decode->error.empty()) Fail(name, decode->error);
  if (decode->frames <= 0 || decode->channels <= 0) Fail(name, kAudioNotMp3);

  const Mp3Window window = GaplessWindow(*layout, decode->frames);
  if (window.frames <= 0) Fail(name, kAudioNotMp3);
  std::vector<std::int16_t> samples = InterleaveInt16(decode->planes.data(), decode->frames, decode->channels, window);
  if (channels != nullptr) *channels = decode->channels;
  if (rate != nullptr) *rate = layout->rate;
  return samples;
}

}  // namespace

// The page's calls back into the decode `id`, on its main thread.
extern "C" EMSCRIPTEN_KEEPALIVE float* PulsetrackDecodePlanes(int id, int channels, int frames) {
  const std::shared_ptr<PageDecode> decode = Find(id);
  if (!decode || channels <= 0 || frames <= 0) return nullptr;
  try {
    decode->planes.resize(static_cast<std::size_t>(channels) * static_cast<std::size_t>(frames));
  } catch (const std::bad_alloc&) {
    decode->error = kNoMemory;
    return nullptr;
  }
  decode->channels = channels;
  decode->frames = frames;
  return decode->planes.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE char* PulsetrackDecodeErrorSpace(int id, int length) {
  const std::shared_ptr<PageDecode> decode = Find(id);
  if (!decode || length <= 0) return nullptr;
  decode->error.assign(static_cast<std::size_t>(length), '\0');
  return decode->error.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE void PulsetrackDecodeFinished(int id, int hasError) {
  const std::shared_ptr<PageDecode> decode = Find(id);
  if (!decode) return;
  std::string error = decode->error;
  if (hasError != 0) error.resize(std::char_traits<char>::length(error.c_str()));
  Answer(*decode, error);
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* PulsetrackNoPageDecoder() { return kNoPageDecoder; }

std::vector<std::int16_t> DecodeMp3Samples(std::string_view bytes, const std::string& name, int* channels, int* rate) {
  return DecodeOnPage(bytes, name, channels, rate);
}

ClipPtr DecodeMp3(std::string_view bytes, const std::string& name) {
  int channels = 0;
  int rate = 0;
  std::vector<std::int16_t> samples = DecodeOnPage(bytes, name, &channels, &rate);
  return AudioClip::FromInt16(name, channels, rate, std::move(samples));
}

// Held decoded: the browser has no decoder to stream with.
ClipPtr OpenMp3Stream(std::string bytes, const std::string& name, std::shared_ptr<const OpenedFile>) {
  return DecodeMp3(bytes, name);
}

ClipPtr DecodeWav(std::string_view bytes, const std::string& name) { return ReadWavClip(bytes, name); }

// No clip of this build is streamed (OpenMp3Stream decodes), so no player
// makes a reader; one made anyway fails with a text that says why.
Mp3StreamReader::Mp3StreamReader(std::shared_ptr<const EncodedAudio> audio, std::string name)
    : audio_(std::move(audio)), name_(std::move(name)) {}

Mp3StreamReader::~Mp3StreamReader() = default;

bool Mp3StreamReader::Fail(const std::string& detail) {
  if (error_.empty()) error_ = std::string(kAudioDecodeFailed) + name_ + ": " + detail;
  windowFrames_ = 0;
  return false;
}

bool Mp3StreamReader::Open() { return Fail(kNoStreaming); }
bool Mp3StreamReader::Fill(std::int64_t, std::int64_t) { return Fail(kNoStreaming); }
void Mp3StreamReader::Release() { windowFrames_ = 0; }

}  // namespace engine
