// ErrorLog: where the saver's errors that did not stop it end up. Each
// line goes to stderr and, when a file is given, to that file, which keeps
// only its last lines up to kMaxBytes, so a saver that fails on every frame
// for a night still leaves a small file. A line already written in this
// run is not written again. Safe to call from any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "base/ErrorSink.h"

namespace lumevra {

class ErrorLog {
public:
  static constexpr size_t kMaxBytes = 64 * 1024;

  // `file` empty: stderr only. `echo` null: the file only.
  explicit ErrorLog(std::filesystem::path file, std::ostream* echo);
  ErrorLog(const ErrorLog&) = delete;
  ErrorLog& operator=(const ErrorLog&) = delete;

  // Never throws: a log that cannot be written loses the line in the file
  // only (stderr still has it).
  void Write(std::string_view line);
  // A sink that writes here; it must not outlive the log.
  ErrorSink Sink();

private:
  void AppendToFile(std::string_view line);
  // Cuts the file to its last lines, well under kMaxBytes, so that it is
  // cut now and then rather than on every line.
  void Trim();

  std::mutex mutex_;
  std::filesystem::path file_;
  std::ostream* echo_;
  std::set<std::string, std::less<>> written_;
};

}  // namespace lumevra
