// The observer of key reads: it sees every lookup on the thread that
// installed it, none on other threads and none once removed, and reading
// gives what it gave without it.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/Ini.h"

namespace lumevra {
namespace {

struct Recorder : IniReadObserver {
  std::vector<std::string> reads;
  void KeyRead(std::string_view section, std::string_view key) override {
    reads.push_back(std::string(section) + "/" + std::string(key));
  }
};

TEST(IniReadObserver, SeesTheLookupsOfItsOwnThread) {
  const Ini ini("[A]\nx=5\ny=0x10\n");
  Recorder recorder;
  ASSERT_EQ(ObserveIniReads(&recorder), nullptr);
  EXPECT_EQ(ini.ReadInteger("A", "x", 0), 5);
  EXPECT_EQ(ini.ReadString("a", "Missing", "d"), "d");
  EXPECT_TRUE(ini.ReadBool("A", "y", false));
  EXPECT_TRUE(ini.ValueExists("A", "x"));
  std::thread([&] { EXPECT_EQ(ini.ReadInteger("A", "x", 0), 5); }).join();
  EXPECT_EQ(ObserveIniReads(nullptr), &recorder);
  EXPECT_EQ(ini.ReadInteger("A", "x", 0), 5);
  EXPECT_EQ(recorder.reads, (std::vector<std::string>{"A/x", "a/Missing", "A/y", "A/x"}));
}

}  // namespace
}  // namespace lumevra
