// Steps of a GTK test that run from the dialog's own main loop, as a user's
// clicks would arrive.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <utility>

namespace lumevra::test {

// Runs `step` from the main loop after `ms`, once.
inline void After(guint ms, std::function<void()> step) {
  auto* heap = new std::function<void()>(std::move(step));
  g_timeout_add(
      ms,
      [](gpointer data) -> gboolean {
        auto* f = static_cast<std::function<void()>*>(data);
        (*f)();
        delete f;
        return G_SOURCE_REMOVE;
      },
      heap);
}

}  // namespace lumevra::test
