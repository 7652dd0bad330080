/*
 * Checks ErrorLog's output rules. A line already logged is dropped the next time it comes. The
 * file grows on from what earlier runs left, but it is cut back under kMaxBytes, keeping only
 * whole, newest lines. When the file cannot be opened, writing still echoes the line, does not
 * throw, and creates no folders.
 */
#include "base/ErrorLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/TestFiles.h"

namespace lumevra {
namespace {

namespace fs = std::filesystem;

TEST(ErrorLog, EachLineOnceToTheEchoAndTheFile) {
  test::TempFolder dir;
  const fs::path file = dir.path() / "saver.log";
  std::ostringstream echo;
  ErrorLog log(file, &echo);
  const ErrorSink sink = log.Sink();
  sink("obj2.gif: not a picture");
  sink("sound0.wav: Cannot open file sound0.wav");
  // A repeated message is written once, even to the echo.
  sink("obj2.gif: not a picture");  // the same fault on the next frame
  const std::string expected = "obj2.gif: not a picture\nsound0.wav: Cannot open file sound0.wav\n";
  EXPECT_EQ(echo.str(), expected);
  EXPECT_EQ(test::ReadFile(file), expected);
}

TEST(ErrorLog, TheFileKeepsItsLastWholeLinesUnderTheLimit) {
  test::TempFolder dir;
  const fs::path file = dir.path() / "saver.log";
  // Left by earlier runs: the log goes on after it.
  test::WriteFile(file, "an earlier run\n");
  ErrorLog log(file, nullptr);
  std::string last;
  for (int i = 0; i < 3000; ++i) {
    last = "frame " + std::to_string(i) + ": the picture did not decode";
    log.Write(last);
    // The limit holds after every write, not only at the end.
    ASSERT_LE(fs::file_size(file), ErrorLog::kMaxBytes) << i;
  }
  const std::string text = test::ReadFile(file);
  // Trimming keeps more than half the limit, not just the newest line.
  EXPECT_GT(text.size(), ErrorLog::kMaxBytes / 2);
  // The file starts at a line start, so the cut fell between lines and the earlier run's text went
  // first.
  EXPECT_EQ(text.rfind("frame ", 0), 0u);  // cut between lines
  EXPECT_EQ(text.substr(text.size() - last.size() - 1), last + "\n");
  EXPECT_EQ(text.find("an earlier run"), std::string::npos);
}

TEST(ErrorLog, AFileThatCannotBeWrittenLeavesTheEcho) {
  test::TempFolder dir;
  std::ostringstream echo;
  ErrorLog log(dir.path() / "missing folder" / "saver.log", &echo);
  EXPECT_NO_THROW(log.Write("music.mid: no device"));
  EXPECT_EQ(echo.str(), "music.mid: no device\n");
  EXPECT_FALSE(fs::exists(dir.path() / "missing folder"));
}

}  // namespace
}  // namespace lumevra
