/*
 * Checks that UrlLauncher hands an address to an external opener program as a single argument and
 * refuses addresses that could mean something else. SetUp writes a small shell script as the
 * opener, which appends what it receives to a file; Calls reads that file back. WaitAll must come
 * before Calls, because the opener runs as a process of its own.
 */
#include "desktop/window/url_launcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "device_services/device_fixture.h"

namespace quillora {
namespace {

// A stand-in for the browser's opener: it writes how many arguments it got and each on its own line.
class UrlLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    opener = folder / "fake-opener";
    std::ofstream script(opener);
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" >> '" << (folder / "calls").string()
           << "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << (folder / "calls").string()
           << "'; done\n";
    // Closing flushes the script before it is run, and Linux refuses to execute a file that is
    // still open for writing.
    script.close();
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  }
  // Gives an empty string when the opener never ran, since the file does not exist then.
  std::string Calls() const {
    std::ifstream in(folder / "calls");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  testing::TempFolder temporary;
  // Refers into temporary, so it has to be declared after it.
  const std::filesystem::path& folder = temporary.path();
  std::filesystem::path opener;
};

TEST_F(UrlLauncherTest, AnAddressIsTheOpenersOneArgumentWhateverItHolds) {
  UrlLauncher launcher(opener.string());
  ServiceError why;
  // Holds a command substitution, a semicolon, quotes and backticks; a shell in between would
  // split the address or run parts of it, and the count written would not be 1.
  const std::string tricky = "https://quillora.app/credits?a=1&b=$(touch x); echo 'hi' `id`";
  // One at a time, so that the two openers' lines cannot interleave.
  ASSERT_TRUE(launcher.Open("https://quillora.app/credits", why)) << why.message;
  EXPECT_EQ(launcher.WaitAll(), 1);
  ASSERT_TRUE(launcher.Open(tricky, why)) << why.message;
  EXPECT_EQ(launcher.WaitAll(), 1);
  EXPECT_EQ(Calls(), "1\nhttps://quillora.app/credits\n1\n" + tricky + "\n");
  EXPECT_FALSE(std::filesystem::exists("x")) << "nothing in the address ran";
}

struct RefusedCase {
  const char* name;
  const char* address;
};

class RefusedAddressTest : public UrlLauncherTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedAddressTest, NeverReachesTheOpener) {
  UrlLauncher launcher(opener.string());
  ServiceError why;
  EXPECT_FALSE(launcher.Open(GetParam().address, why));
  EXPECT_FALSE(why.message.empty());
  // No opener was started, so there is none to wait for.
  EXPECT_EQ(launcher.WaitAll(), 0);
  EXPECT_EQ(Calls(), "");
}

INSTANTIATE_TEST_SUITE_P(Addresses, RefusedAddressTest,
                         ::testing::Values(RefusedCase{"Empty", ""}, RefusedCase{"AnOption", "--help"},
                                           RefusedCase{"ALineBreak", "https://a.example/\nrm"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(UrlLauncherTest, AMissingOpenerIsAnErrorNamingIt) {
  UrlLauncher launcher((folder / "no-such-opener").string());
  ServiceError why;
  EXPECT_FALSE(launcher.Open("https://quillora.app/store", why));
  EXPECT_NE(why.message.find("no-such-opener"), std::string::npos) << why.message;
}

}  // namespace
}  // namespace quillora
