// `ptool song fetch` run as a developer would: a failed download prints the
// same text the game's tip screen shows, and exits with 1.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/net/ScriptedSocketServer.h"
#include "support/GameHarness.h"
#include "support/SongServer.h"

namespace {

using testing_support::ScriptedSocketServer;

// Starts ptool's song fetch against small local servers that fail in different ways, and checks
// the last message, the exit status and that no song file is left behind. A song server without
// the song, a closed port, a silent server and one with an empty answer each stand for one kind of
// failure. All of them are set up before the case table, because their addresses go into its
// command lines, and they must live until the loop has run.
struct Result {
  int status;
  std::string out;
};

// Reads the output to its end and then takes the exit code. A status of -1 means that the program
// could not be run or did not exit normally.
Result RunPtool(const std::string& arguments) {
  const std::filesystem::path ptool = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ptool";
  const std::string command = ptool.string() + " " + arguments + " 2>&1";
  Result result{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) result.out.append(buffer.data(), n);
  const int raw = ::pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return result;
}

// A free loopback port nobody listens on: bound, then closed.
int ClosedPort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, which lets the system choose a free one when the socket is bound.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  // getsockname needs the buffer's size on entry. It fills in the port that was chosen.
  socklen_t length = sizeof(address);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  // The port is stored in network byte order and must be turned round for use in a URL.
  return ntohs(address.sin_port);
}

TEST(SongFetch, AFailedDownloadPrintsTheTipsTextAndExitsWithOne) {
  testing_support::TempDir dir;
  // The folder is served but holds no song, so the request for 1002 gets a 404.
  std::filesystem::create_directories(dir.Path() / "served" / "quavira");
  testing_support::SongServer server(dir.Path() / "served");
  ASSERT_TRUE(server.Running()) << server.StartError();
  ScriptedSocketServer silent("", ScriptedSocketServer::Ending::Silent);
  ScriptedSocketServer empty("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
                             ScriptedSocketServer::Ending::Close);
  // Lets ptool accept the test server's certificate. The last case does not pass this file, and
  // the same server then fails on its certificate.
  const std::string trusted = " --set caBundle=" + server.CaFile().string();
  struct Case {
    const char* name;
    std::string settings;
    std::string expected;  // the printed text, or a part of curl's
  };
  // A limit of one second keeps the silent case short and appears in its message as "1 s".
  const Case cases[] = {
      {"song missing on the server", "--set songServer=" + server.BaseUrl() + trusted, "ptool: The song could not be downloaded: the server refused it. HTTP/1.1 404 Not Found\n"},
      {"connection refused", "--set songServer=http://127.0.0.1:" + std::to_string(ClosedPort()), "Couldn't connect"},
      {"no answer in time", "--set songServer=" + silent.Url("") + " --set requestTimeoutSeconds=1", "the server sent nothing for 1 s"},
      {"empty answer", "--set songServer=" + empty.Url(""), "the server sent no song. the song server sent an empty answer: "},
      {"untrusted certificate", "--set songServer=" + server.BaseUrl() + " --set caBundle=", "SSL certificate problem"},
  };
  for (const Case& c : cases) {
    const std::string data = (dir.Path() / "data").string();
    const Result result = RunPtool("song fetch 1002 --data-dir " + data + " " + c.settings);
    EXPECT_EQ(result.status, 1) << c.name << ": " << result.out;
    // Takes the last message, so that text printed earlier in the run cannot satisfy the search
    // below.
    const std::size_t line = result.out.rfind("ptool: ");
    ASSERT_NE(line, std::string::npos) << c.name << ": " << result.out;
    EXPECT_NE(result.out.find(c.expected, line), std::string::npos) << c.name << ": " << result.out;
    // The cases share one data folder, so a file left by an earlier case would show here as well.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "data" / "Song" / "1002.mp3")) << c.name;
  }
}

}  // namespace
