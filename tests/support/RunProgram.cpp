/*
 * Spawns a child with its output and error streams on two pipes, collects both until they close,
 * then reaps it and decodes its exit status. A failure before the child exists returns the default
 * result, status -1 with empty text.
 */
#include "support/RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cerrno>

extern char** environ;

namespace testing_support {

std::filesystem::path BuildProgram(const std::string& name) {
  // The link names the running test binary, so the result does not depend on the current folder.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

ProgramResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& workingDir, double interruptAfterSeconds) {
  ProgramResult result;
  int out[2], err[2];
  // Close-on-exec keeps the pipes' original descriptors out of the spawned program; the copies
  // made by dup2 as 1 and 2 do not carry the flag.
  if (::pipe2(out, O_CLOEXEC) != 0) return result;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  if (!workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
  std::vector<std::string> argv{program.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  // These pointers reach into the strings of argv, which must not change until the spawn is done.
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, pointers.data(), environ);
  // After this the parent drops its write ends, because a read sees end of file just when no
  // writer is left.
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  if (spawned == 0) {
    // Both pipes are drained together so that neither fills while the other is read.
    std::array<pollfd, 2> fds{pollfd{out[0], POLLIN, 0}, pollfd{err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    const auto interruptAt = std::chrono::steady_clock::now() + std::chrono::duration<double>(interruptAfterSeconds);
    // Without an interrupt time this starts out true, so poll waits with no timeout.
    bool interrupted = interruptAfterSeconds <= 0.0;
    while (open > 0) {
      int timeoutMs = -1;
      if (!interrupted) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(interruptAt - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
          ::kill(pid, SIGINT);
          interrupted = true;
        } else {
          // The cast cuts off fractions, so one is added: 250.7 ms left waits 251 and wakes after
          // the moment, not before.
          timeoutMs = static_cast<int>(left.count()) + 1;
        }
      }
      if (::poll(fds.data(), fds.size(), timeoutMs) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (int i = 0; i < 2; ++i) {
        // A retired pipe has fd -1, which poll ignores. Other events than POLLIN, such as a
        // hang-up, must also lead to a read, as that is how the end is noticed.
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        char buffer[4096];
        ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          sinks[i]->append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
          fds[i].fd = -1;
          --open;
        }
      }
    }
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    // An exit with code 3 gives 3; death by SIGINT gives -1.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  ::close(out[0]);
  ::close(err[0]);
  return result;
}

}  // namespace testing_support
