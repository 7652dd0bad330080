// ErrorSink: where a part of the system reports an error it cannot hand
// back to its caller (a worker thread, a picture that did not decode while
// the scene goes on without it). One line per error: the file or object and
// what failed. The host decides where it goes (stderr, the saver's log);
// an empty sink drops nothing silently because every owner installs one
// before it starts a scene, and tests install one to see the lines.
#pragma once

#include <functional>
#include <string_view>

namespace lumevra {

using ErrorSink = std::function<void(std::string_view line)>;

// Hands the line to the sink when there is one.
inline void Report(const ErrorSink& sink, std::string_view line) {
  if (sink) sink(line);
}

}  // namespace lumevra
