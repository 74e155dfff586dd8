/*
 * Checks how file addresses become local paths, and that curl agrees. Accepted addresses go
 * through FileAddressPath and then through a real WebRequest, whose text shows which file was
 * opened. Refused ones must yield no path, and those with the file scheme must also fail as
 * requests.
 */
#include "engine/net/FileAddress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/net/NetTestSupport.h"
#include "engine/net/WebRequest.h"

namespace {

using engine::FileAddressPath;
using engine::WebRequest;
using engine::WebRequestKind;

class FileAddressTest : public testing_support::ServedFolderTest {};

struct AddressCase {
  const char* name;
  std::string address;              // after "file://" + host; the folder's path is put in front
  std::string file;                 // the file it names in the folder
};

// Every address is also read by curl on the desktop: the decoding must open
// the file curl opens (the browser build reads with the decoding alone).
TEST_F(FileAddressTest, DecodesAddressesToThePathsCurlReads) {
  const std::filesystem::path folder = root_ / "local";
  // Goes into the addresses unescaped, so the temporary folder's path must not itself contain a #
  // or ?, which would end the path early.
  const std::string base = folder.string();
  // In "/h%23%25.txt" the escapes give # and %, so the file is "h#%.txt": the fragment is cut off
  // before decoding, and a decoded % does not begin another escape.
  const AddressCase cases[] = {
      {"plain", "/plain.txt", "plain.txt"},
      {"escaped space", "/a%20b.txt", "a b.txt"},
      {"escaped hash and percent", "/h%23%25.txt", "h#%.txt"},
      {"lower-case hex and UTF-8", "/%c3%a9t%C3%A9.txt", "\xc3\xa9t\xc3\xa9.txt"},
      {"plus is not a space", "/plus+.txt", "plus+.txt"},
      {"a percent without two hex digits stays", "/pct%2.txt", "pct%2.txt"},
      {"percent at the end stays", "/end%", "end%"},
      {"query and fragment are not the path", "/plain.txt?x=1#top", "plain.txt"},
      {"fragment only", "/plain.txt#a%20b", "plain.txt"},
  };
  for (const AddressCase& c : cases) {
    // Each body names its own file, so opening the wrong one shows in the text.
    testing_support::WriteWholeFile(folder / c.file, "body of " + c.file);
  }
  // An empty host and both loopback names stand for this machine. The base path starts with a
  // slash, so it can follow the host directly.
  for (const std::string& host : {std::string(), std::string("localhost"), std::string("127.0.0.1")}) {
    for (const AddressCase& c : cases) {
      const std::string address = "file://" + host + base + c.address;
      const std::optional<std::string> path = FileAddressPath(address);
      ASSERT_TRUE(path.has_value()) << c.name << " " << address;
      EXPECT_EQ(*path, (folder / c.file).string()) << c.name << " " << address;
      auto request = WebRequest::Get(address, WebRequestKind::Text);
      PollAll();
      ASSERT_FALSE(request->HasError()) << c.name << " " << address << ": " << request->Error();
      EXPECT_EQ(request->Text(), "body of " + c.file) << c.name << " " << address;
    }
  }
}

TEST_F(FileAddressTest, AddressesThatNameNoLocalPathAreRefusedAsCurlRefusesThem) {
  const std::string base = (root_ / "local").string();
  // This file exists, so the refusals below cannot come from a missing file.
  testing_support::WriteWholeFile(root_ / "local" / "nul", "x");
  const std::string refused[] = {
      "file://" + base + "/nul%00",           // an escaped NUL
      "file://otherhost" + base + "/nul",     // another machine
      "file://",                              // no path
      "https://127.0.0.1" + base + "/nul",    // not a file address
  };
  for (const std::string& address : refused) {
    EXPECT_FALSE(FileAddressPath(address).has_value()) << address;
    // The https address is a matter for the path decoding only; as a request it would go out over
    // the network.
    if (address.rfind("file://", 0) != 0) continue;
    auto request = WebRequest::Get(address, WebRequestKind::Text);
    PollAll();
    EXPECT_TRUE(request->HasError()) << address;
  }
}

}  // namespace
