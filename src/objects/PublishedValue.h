// PublishedValue: a small value one thread writes whole and another reads
// whole, without a lock and without ever seeing half of an update. Three
// slots: the writer fills its own and swaps it with the shared middle one in
// one atomic exchange; the reader swaps the middle one in when it is newer
// than its own. One writer at a time (handing the writer role from thread to
// thread needs a lock between them) and one reader thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace lumevra {

template <class T>
class PublishedValue {
public:
  // Makes `value` the one the reader sees from its next Read on.
  void Publish(const T& value) {
    slots_[back_] = value;
    back_ = static_cast<uint8_t>(middle_.exchange(static_cast<uint8_t>(back_ | kFresh), std::memory_order_acq_rel) &
                                 kIndexMask);
  }
  // The latest value published (a default T before any).
  const T& Read() const {
    if (middle_.load(std::memory_order_relaxed) & kFresh)
      front_ = static_cast<uint8_t>(middle_.exchange(front_, std::memory_order_acq_rel) & kIndexMask);
    return slots_[front_];
  }

private:
  static constexpr uint8_t kFresh = 4;
  static constexpr uint8_t kIndexMask = 3;
  std::array<T, 3> slots_{};
  uint8_t back_ = 1;
  mutable std::atomic<uint8_t> middle_{2};
  mutable uint8_t front_ = 0;
};

}  // namespace lumevra
