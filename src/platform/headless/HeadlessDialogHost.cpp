/*
 * Implements the in-memory configuration dialog. Controls live in a map and are created on first
 * use by At, so any name reads as a default Control. User actions change a control first and then
 * deliver the matching event through Guarded, which drops events while nothing is attached and
 * turns a thrown std::exception into an entry of errors. Run attaches the events, raises OnShow
 * and runs script steps until something closes the dialog, then disables the timer, counts the
 * close, calls OnClose and detaches.
 */
#include "platform/headless/HeadlessDialogHost.h"

#include <algorithm>
#include <exception>

#include "base/AnsiText.h"
#include "base/Clock.h"

namespace lumevra {

// The transparent comparator lets a string_view look up without a copy. A missing name is inserted
// as a default Control (empty text, position 0, unchecked, enabled), so reading an unknown control
// creates it rather than failing.
HeadlessDialogHost::Control& HeadlessDialogHost::At(std::string_view control) {
  auto it = controls.find(control);
  if (it == controls.end()) it = controls.emplace(std::string(control), Control{}).first;
  return it->second;
}

void HeadlessDialogHost::SetPosition(std::string_view control, int32_t position) {
  constexpr int32_t kCornerItems = 4;
  // Only the clock corner list is range-checked: 4 or -2 become -1, while 0 to 3 stay. Any other
  // control stores the value as given.
  if (control == dialog_control::kClockCorner && (position < 0 || position >= kCornerItems)) position = -1;
  At(control).position = position;
}

void HeadlessDialogHost::UserClick(const std::string& control) {
  // Check boxes change before their click event, as on the desktop.
  namespace c = dialog_control;
  // Only these seven names toggle; any other control just raises OnClick. The toggle comes first
  // so the handler already reads the new Checked value.
  for (std::string_view box : {c::kStretch, c::kProportional, c::kSound, c::kMusic, c::kShowClock, c::kAutoPreview,
                                 c::kAllMonitors})
    if (control == box) At(control).checked = !At(control).checked;
  Guarded([&](DialogEvents& e) { e.OnClick(control); });
}

void HeadlessDialogHost::UserMoveSlider(int32_t position) {
  // Moving to the current position raises no event.
  if (At("speed").position == position) return;
  At("speed").position = position;
  Guarded([](DialogEvents& e) { e.OnChange("speed"); });
}

void HeadlessDialogHost::UserChoose(const std::string& list, int32_t index) {
  // Unlike SetPosition, the index is stored unchecked before the list's OnClick.
  At(list).position = index;
  Guarded([&](DialogEvents& e) { e.OnClick(list); });
}

int HeadlessDialogHost::Tick(int count) {
  int raised = 0;
  // ++raised runs after each body, so the count includes an OnTimer that disabled the timer or
  // closed the dialog. For example, Tick(3) whose second event stops the timer returns 2.
  for (int i = 0; i < count && timerEnabled && !closed && events_; ++i, ++raised) {
    // The timer's interval passes on the process's clock before it fires.
    SleepMs(timerInterval);
    Guarded([](DialogEvents& e) { e.OnTimer(); });
  }
  return raised;
}

void HeadlessDialogHost::ResizePreview(PixelSize size) {
  previewSize = size;
  Guarded([](DialogEvents& e) { e.OnPreviewResized(); });
}

void HeadlessDialogHost::ShowPreview(const PixelView& picture) {
  ++previewCount;
  lastPreview.SetSize(picture.width, picture.height);
  // Rows are read at the view's stride, which may exceed its width, and only width pixels of each
  // row are copied.
  for (int32_t y = 0; y < picture.height; ++y)
    std::copy_n(picture.pixels + static_cast<size_t>(y) * picture.stride, picture.width, lastPreview.ScanLine(y));
}

void HeadlessDialogHost::SetTimer(bool enabled, uint32_t intervalMs) {
  timerEnabled = enabled;
  timerInterval = intervalMs;
}

void HeadlessDialogHost::Guarded(const std::function<void(DialogEvents&)>& call) {
  // Outside Run and without Attach, events are dropped silently.
  if (events_ == nullptr) return;
  // As the desktop hosts do: an event that fails shows its message and the
  // dialog stays open.
  try {
    call(*events_);
  } catch (const std::exception& e) {
    ShowError(Utf8ToUtf16(e.what()));
  }
}

void HeadlessDialogHost::Run(DialogEvents& events) {
  events_ = &events;
  // Reset so a host closed in an earlier Run can run again.
  closed = false;
  Guarded([](DialogEvents& e) { e.OnShow(); });
  for (auto& step : script) {
    if (closed) break;
    step(*this);
  }
  closed = true;
  timerEnabled = false;
  ++formCloseCount;
  // OnClose is called directly, not through Guarded, so an exception it throws leaves Run.
  events.OnClose();
  events_ = nullptr;
}

}  // namespace lumevra
