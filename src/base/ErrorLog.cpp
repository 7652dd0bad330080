#include "base/ErrorLog.h"

#include <fstream>
#include <iterator>
#include <ostream>
#include <system_error>

namespace lumevra {

namespace fs = std::filesystem;

namespace {

// Distinct lines remembered to drop repeats; past that every line is written.
constexpr size_t kRememberedLines = 1024;
// What a trimmed file keeps, so that the next trim is many lines away.
constexpr size_t kKeptBytes = ErrorLog::kMaxBytes * 3 / 4;

}  // namespace

ErrorLog::ErrorLog(fs::path file, std::ostream* echo) : file_(std::move(file)), echo_(echo) {}

ErrorSink ErrorLog::Sink() {
  return [this](std::string_view line) { Write(line); };
}

void ErrorLog::Write(std::string_view line) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (written_.find(line) != written_.end()) return;
  if (written_.size() < kRememberedLines) written_.emplace(line);
  if (echo_ != nullptr) *echo_ << line << '\n' << std::flush;
  if (!file_.empty()) AppendToFile(line);
}

void ErrorLog::AppendToFile(std::string_view line) {
  {
    std::ofstream out(file_, std::ios::binary | std::ios::app);
    if (!out) return;
    out << line << '\n';
  }
  std::error_code ec;
  const uintmax_t size = fs::file_size(file_, ec);
  if (!ec && size > kMaxBytes) Trim();
}

void ErrorLog::Trim() {
  std::string text;
  {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (text.size() <= kKeptBytes) return;
  // From the first whole line within the last kKeptBytes.
  size_t from = text.find('\n', text.size() - kKeptBytes - 1);
  from = from == std::string::npos ? text.size() : from + 1;
  const fs::path temporary = fs::path(file_).concat(".new");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out.write(text.data() + from, static_cast<std::streamsize>(text.size() - from));
    if (!out) return;
  }
  std::error_code ec;
  fs::rename(temporary, file_, ec);
  if (ec) fs::remove(temporary, ec);
}

}  // namespace lumevra
