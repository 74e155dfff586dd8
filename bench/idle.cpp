// Whole-process CPU (every thread: the game's own, the audio device's and the
// software rasteriser's) of the game in a real window, beside the floor: an
// empty SDL2 + GL window of the same size that clears and swaps at the same
// frame cap. Each case runs in a child process of its own, all of them on one
// X server (Xvfb, started here when no display is set):
// - the song list, with nothing but the disc turning: at most 3x the floor;
// - a run in a window that lost the focus (the game pauses), and in a
//   minimised window: at most 1 % of a core;
// - a run at 60 fps: at most 5x the floor; at 120 fps the same is reported.
// The resident memory of each case is reported beside it (goals: the song
// list at most 120 MB, a run at most 170 MB). The last line is for scripts:
// the goals and PASS or OVER.
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "RunBench.h"
#include "engine/render/Graphics.h"

namespace {

constexpr double kWarmSeconds = 1.5;
constexpr double kMeasureSeconds = 4.0;
constexpr double kSongListFloors = 3.0;
constexpr double kRunFloors = 5.0;
constexpr double kBackgroundPercent = 1.0;
constexpr double kSongListMb = 120.0;
constexpr double kRunMb = 170.0;

using Steady = std::chrono::steady_clock;

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Resident memory of this process now (MB), from /proc/self/status.
double ResidentMb() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0.0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
  }
  std::fclose(status);
  return static_cast<double>(kb) / 1024.0;
}

double Since(Steady::time_point start) { return std::chrono::duration<double>(Steady::now() - start).count(); }

/// CPU of the whole process over a stretch of wall time, in percent of one core.
class CpuMeter {
public:
  void Start() {
    cpu_ = ProcessCpuSeconds();
    mainCpu_ = ThreadCpuSeconds();
    wall_ = Steady::now();
  }
  double Percent() const { return 100.0 * (ProcessCpuSeconds() - cpu_) / Since(wall_); }
  /// The calling (main) thread's share.
  double MainPercent() const { return 100.0 * (ThreadCpuSeconds() - mainCpu_) / Since(wall_); }

private:
  double cpu_ = 0.0;
  double mainCpu_ = 0.0;
  Steady::time_point wall_;
};

// The size the game's window opens at on this display (it fits itself to the
// display), so that the floor draws as many pixels as the game does.
glm::ivec2 GameWindowSize() {
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  return engine::FitPortraitWindow({usable.w, usable.h});
}

// The floor: an empty window that clears and swaps at `fps`, paced as the game paces its frames.
int RunFloor(int fps) {
  const glm::ivec2 window_size = GameWindowSize();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
  const struct {
    int width, height;
  } size{window_size.x, window_size.y};
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                        size.height, SDL_WINDOW_OPENGL);
  if (window == nullptr) return 1;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) return 1;
  SDL_GL_SetSwapInterval(1);
  using ClearColor = void (*)(float, float, float, float);
  using Clear = void (*)(unsigned);
  auto clearColor = reinterpret_cast<ClearColor>(SDL_GL_GetProcAddress("glClearColor"));
  auto clear = reinterpret_cast<Clear>(SDL_GL_GetProcAddress("glClear"));
  constexpr unsigned kColorAndDepth = 0x00004000 | 0x00000100;
  const auto frame = std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(1.0 / fps));
  const Steady::time_point start = Steady::now();
  Steady::time_point next = start;
  CpuMeter meter;
  bool measuring = false;
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
    clearColor(0.0f, 0.0f, 0.0f, 1.0f);
    clear(kColorAndDepth);
    SDL_GL_SwapWindow(window);
    next += frame;
    std::this_thread::sleep_until(next);
    if (!measuring && Since(start) >= kWarmSeconds) {
      meter.Start();
      measuring = true;
    }
    if (measuring && Since(start) >= kWarmSeconds + kMeasureSeconds) break;
  }
  std::printf("cpu %.3f main %.3f drawn %d rss %.1f\n", meter.Percent(), meter.MainPercent(), static_cast<int>(kMeasureSeconds * fps),
              ResidentMb());
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return 0;
}

// One case of the game in a window: "songlist", "paused", "minimised" or "run".
int RunGame(const std::string& name, int fps) {
  engine::Log::SetConsoleEnabled(false);
  char folder[] = "/tmp/pulsetrack-idle-XXXXXX";
  if (::mkdtemp(folder) == nullptr) return 1;
  engine::AppOptions options;
  options.fps = fps;
  options.seed = 7;
  options.dataDir = folder;
  options.settings["adProvider"] = "none";
  const bool run = name != "songlist";
  std::vector<SongConfig> chart = runbench::PlayableChart(40.0);
  if (run) {
    options.autoplay = true;
    options.song = runbench::kSong;
  } else {
    options.panel = "SongPanel";
  }
  int status = 1;
  {
    engine::App app(options, RegisterGameComponents);
    if (!app.Boot()) return 1;
    // The booted game's managers take the chart, before its first frame readies the song.
    if (run) BlockManager::Instance().SetChartOverride(runbench::kSong, chart);
    app.RunFrame(app.FrameSeconds());
    // Only a run plays the song: the list's memory is measured without it.
    const engine::ClipPtr song = run ? runbench::SyntheticSong(chart.back().time + 2.0) : nullptr;
    if (run) {
      AudioManager::Instance().SetSongLoader(
          [song](int, std::function<void(engine::ClipPtr)> done, std::function<void(float)>,
                 std::function<void(const std::string&)>) { done(song); });
    }
    // The run (or the list) settles first; then the case's state is reached.
    const Steady::time_point begin = Steady::now();
    std::optional<Steady::time_point> settled;
    CpuMeter meter;
    std::optional<Steady::time_point> measureFrom;
    int drawn = 0;
    while (!app.QuitRequested() && Since(begin) < 60.0) {
      app.Step();
      const bool running = GameCtrl::Exists() && GameCtrl::Instance().GameState == GameState::GameRunning;
      if (!settled && (!run || running)) {
        settled = Steady::now();
        // What the window system says when the player clicks elsewhere or minimises the window.
        if (name == "paused" || name == "minimised") {
          SDL_Event event{};
          event.type = SDL_WINDOWEVENT;
          event.window.event = name == "paused" ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_MINIMIZED;
          event.window.windowID = SDL_GetWindowID(engine::Graphics::Get().Window());
          SDL_PushEvent(&event);
        }
      }
      if (settled && !measureFrom && Since(*settled) >= kWarmSeconds) {
        measureFrom = Steady::now();
        meter.Start();
      } else if (measureFrom) {
        drawn += app.DrewLastFrame() ? 1 : 0;
        if (Since(*measureFrom) >= kMeasureSeconds) {
          std::printf("cpu %.3f main %.3f drawn %d rss %.1f\n", meter.Percent(), meter.MainPercent(), drawn, ResidentMb());
          status = 0;
          break;
        }
      }
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return status;
}

// Starts Xvfb on a free display and points DISPLAY at it; returns its pid (0: none started).
pid_t StartXvfb() {
  if (std::getenv("DISPLAY") != nullptr) return 0;
  int fds[2];
  if (::pipe(fds) != 0) return 0;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  char number[16] = {};
  const ssize_t got = ::read(fds[0], number, sizeof number - 1);
  ::close(fds[0]);
  if (got <= 0) return pid;
  std::string display = ":" + std::string(number, static_cast<std::size_t>(got));
  while (!display.empty() && (display.back() == '\n' || display.back() == ' ')) display.pop_back();
  ::setenv("DISPLAY", display.c_str(), 1);
  return pid;
}

struct Figure {
  double cpu = -1.0;
  double main = 0.0;
  int drawn = 0;
  double rssMb = 0.0;
};

Figure Child(const std::string& self, const std::string& args) {
  Figure figure;
  const std::string out = runbench::RunChild(self, args);
  if (std::sscanf(out.c_str(), "cpu %lf main %lf drawn %d rss %lf", &figure.cpu, &figure.main, &figure.drawn, &figure.rssMb) != 4) {
    figure.cpu = -1.0;
  }
  return figure;
}

// Now and then the floor's window shows nothing for a whole run (its
// process then spends no more than its main thread does, and less memory): a
// floor that low would make every ratio meaningless, so it is measured again once.
Figure Floor(const std::string& self, int fps) {
  const std::string args = "--floor " + std::to_string(fps);
  Figure floor = Child(self, args);
  if (floor.cpu >= 0.0 && floor.cpu < 1.5 * floor.main) floor = Child(self, args);
  return floor;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--floor") return RunFloor(std::atoi(argv[2]));
  if (argc == 4 && std::string(argv[1]) == "--case") return RunGame(argv[2], std::atoi(argv[3]));
  const pid_t xvfb = StartXvfb();
  // Sound goes to SDL's silent device, so that the figures do not depend on the machine's.
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string self = argv[0];
  const Figure floor60 = Floor(self, 60);
  const Figure floor120 = Floor(self, 120);
  const Figure songList = Child(self, "--case songlist 60");
  const Figure paused = Child(self, "--case paused 60");
  const Figure minimised = Child(self, "--case minimised 60");
  const Figure run60 = Child(self, "--case run 60");
  const Figure run120 = Child(self, "--case run 120");
  // Read while the display the cases ran on is still there.
  const glm::ivec2 window = GameWindowSize();
  if (xvfb > 0) {
    ::kill(xvfb, SIGTERM);
    ::waitpid(xvfb, nullptr, 0);
  }
  for (const Figure* figure : {&floor60, &floor120, &songList, &paused, &minimised, &run60, &run120}) {
    if (figure->cpu < 0.0) {
      std::printf("idle: a case did not run (no display or no GL); goals not measured OVER\n");
      return 1;
    }
  }
  const struct {
    int width, height;
  } size{window.x, window.y};
  const double seconds = kMeasureSeconds;
  std::printf("idle floor: an empty %dx%d SDL2 + GL window, whole-process CPU %.1f%% at 60 fps, %.1f%% at 120 fps\n",
              size.width, size.height, floor60.cpu, floor120.cpu);
  auto line = [&](const char* name, const Figure& figure, const Figure& floor, int fps) {
    std::printf("idle %-22s %3d fps: %6.1f%% CPU (main thread %5.1f%%) = %5.1fx the floor, %4.0f frames drawn per second, "
                "%.0f MB resident\n",
                name, fps, figure.cpu, figure.main, figure.cpu / floor.cpu, figure.drawn / seconds, figure.rssMb);
  };
  line("song list", songList, floor60, 60);
  line("run, window unfocused", paused, floor60, 60);
  line("run, window minimised", minimised, floor60, 60);
  line("run", run60, floor60, 60);
  line("run", run120, floor120, 120);
  const bool listOk = songList.cpu <= kSongListFloors * floor60.cpu;
  const bool pausedOk = paused.cpu <= kBackgroundPercent;
  const bool minimisedOk = minimised.cpu <= kBackgroundPercent;
  const bool runOk = run60.cpu <= kRunFloors * floor60.cpu;
  const bool run120Ok = run120.cpu <= kRunFloors * floor120.cpu;
  const bool memoryOk = songList.rssMb <= kSongListMb && run60.rssMb <= kRunMb && run120.rssMb <= kRunMb;
  auto verdict = [](bool ok) { return ok ? "PASS" : "OVER"; };
  std::printf("idle song_list=%.2fx(goal<=%.0fx) %s unfocused=%.2f%%(goal<=%.0f%%) %s minimised=%.2f%%(goal<=%.0f%%) %s "
              "run60=%.2fx(goal<=%.0fx) %s run120=%.2fx(goal<=%.0fx) %s song_list_rss=%.0fMB(goal<=%.0f) "
              "run_rss=%.0fMB(goal<=%.0f) %s: %s\n",
              songList.cpu / floor60.cpu, kSongListFloors, verdict(listOk), paused.cpu, kBackgroundPercent,
              verdict(pausedOk), minimised.cpu, kBackgroundPercent, verdict(minimisedOk), run60.cpu / floor60.cpu,
              kRunFloors, verdict(runOk), run120.cpu / floor120.cpu, kRunFloors, verdict(run120Ok), songList.rssMb,
              kSongListMb, std::max(run60.rssMb, run120.rssMb), kRunMb, verdict(memoryOk),
              verdict(listOk && pausedOk && minimisedOk && runOk && run120Ok && memoryOk));
  return 0;
}
