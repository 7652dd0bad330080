/*
 * Runs the configuration dialog on GTK. Run builds the layout, connects one signal handler per
 * button, check box, list and slider, shows the window, raises OnShow and spins a GMainLoop until
 * Close quits it. A cleanup object destroys the window and the connections on every exit. Signals
 * become DialogEvents calls through Guarded, which drops events once closed and shows exceptions
 * in a modal error box. Setters called by the logic block the widget's handler through Quiet, so
 * changes made by code raise no events. A GLib timeout drives OnTimer, and sliderPosition_ keeps
 * the last whole slider value so only a change of the rounded position raises OnChange.
 */
#include "platform/linux/GtkDialogHost.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "base/AnsiText.h"

namespace lumevra {

namespace {

// Line breaks of 8-bit project text are CR LF.
std::string DisplayText(std::u16string_view text) {
  std::string utf8 = Utf16ToUtf8(text);
  // Every CR is removed, so CR LF becomes LF and a lone CR vanishes.
  utf8.erase(std::remove(utf8.begin(), utf8.end(), '\r'), utf8.end());
  return utf8;
}

bool ValidPicture(const PixelView& p) {
  // The stride counts pixels and must cover a full row.
  return p.pixels != nullptr && p.width > 0 && p.height > 0 && p.stride >= p.width;
}

}  // namespace

GtkDialogHost::~GtkDialogHost() {
  StopTimer();
  // Normally already null here, because Run's cleanup destroys the window and clears the layout.
  if (layout_.window != nullptr) gtk_widget_destroy(layout_.window);
}

GtkWidget* GtkDialogHost::Control(std::string_view control) const {
  // Returns null for an unknown name; every caller then returns without acting.
  return layout_.Find(std::string(control));
}

const GtkDialogHost::Connection* GtkDialogHost::ConnectionOf(GtkWidget* widget) const {
  // A linear search. Widgets without a handler, such as labels and images, give null, and Quiet
  // then blocks nothing.
  for (const auto& c : connections_)
    if (c->widget == widget) return c.get();
  return nullptr;
}

GtkDialogHost::Quiet::Quiet(const GtkDialogHost& host, GtkWidget* widget) : connection_(host.ConnectionOf(widget)) {
  // The handler stays blocked for the Quiet's lifetime and is unblocked in its destructor.
  if (connection_ != nullptr) g_signal_handler_block(connection_->widget, connection_->handler);
}

GtkDialogHost::Quiet::~Quiet() {
  if (connection_ != nullptr) g_signal_handler_unblock(connection_->widget, connection_->handler);
}

void GtkDialogHost::Connect() {
  for (const auto& [name, widget] : layout_.controls) {
    auto c = std::make_unique<Connection>(Connection{this, std::string(name), widget, 0});
    // Toggle buttons are tested before buttons because a GtkToggleButton is also a GtkButton, so
    // check boxes get "toggled" rather than "clicked". Each Connection is heap-owned, so the
    // pointer given as signal data stays valid while the vector grows. Widgets of other kinds get
    // no Connection.
    if (GTK_IS_TOGGLE_BUTTON(widget)) c->handler = g_signal_connect(widget, "toggled", G_CALLBACK(OnToggled), c.get());
    else if (GTK_IS_BUTTON(widget)) c->handler = g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), c.get());
    else if (GTK_IS_COMBO_BOX(widget)) c->handler = g_signal_connect(widget, "changed", G_CALLBACK(OnListChanged), c.get());
    else if (GTK_IS_RANGE(widget)) c->handler = g_signal_connect(widget, "value-changed", G_CALLBACK(OnSliderChanged), c.get());
    else continue;
    connections_.push_back(std::move(c));
  }
  g_signal_connect(layout_.window, "delete-event", G_CALLBACK(OnDelete), this);
}

void GtkDialogHost::Run(DialogEvents& events) {
  // Only one Run at a time.
  if (events_ != nullptr) throw std::logic_error("the configuration dialog is already running");
  if (!gtk_init_check(nullptr, nullptr))
    throw std::runtime_error("no display: cannot open the configuration dialog (GTK could not open the display)");
  layout_ = BuildDialogLayout();
  Connect();
  // OnSliderChanged compares against 0 until SetPosition reads the slider back.
  sliderPosition_ = 0;
  events_ = &events;
  closed_ = false;
  // The cleanup runs on every exit, including an exception from OnClose. Connections are freed
  // only after the window is destroyed, so no handler can fire with freed data.
  struct Cleanup {
    GtkDialogHost& host;
    ~Cleanup() {
      host.closed_ = true;
      host.StopTimer();
      host.events_ = nullptr;
      if (host.layout_.window != nullptr) gtk_widget_destroy(host.layout_.window);
      host.layout_ = {};
      host.connections_.clear();
      // Let the window really go before Run returns.
      while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    }
  } cleanup{*this};

  gtk_widget_show_all(layout_.window);
  Guarded([](DialogEvents& e, const std::string&) { e.OnShow(); }, {});
  // If OnShow already closed the dialog, no loop is entered; Close had no loop to quit then.
  if (!closed_) {
    loop_ = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop_);
    g_main_loop_unref(loop_);
    loop_ = nullptr;
  }
  closed_ = true;
  StopTimer();
  // OnClose runs with the timer stopped and closed_ set, so Guarded refuses any further event.
  events.OnClose();
}

void GtkDialogHost::Close() {
  closed_ = true;
  StopTimer();
  // The loop quits once the current handler returns, but the timer stops at once, so no tick
  // follows.
  if (loop_ != nullptr) g_main_loop_quit(loop_);
}

void GtkDialogHost::Guarded(void (*call)(DialogEvents&, const std::string&), const std::string& name) {
  // Drops signals that arrive after Close, such as those raised while the window is torn down.
  if (closed_ || events_ == nullptr) return;
  try {
    call(*events_, name);
  } catch (const std::exception& e) {
    // The dialog's own errors (a settings file that cannot be written) are
    // shown and the dialog stays open.
    ShowError(Utf8ToUtf16(e.what()));
  }
}

void GtkDialogHost::OnToggled(GtkToggleButton*, gpointer data) {
  auto* c = static_cast<Connection*>(data);
  c->host->Guarded([](DialogEvents& e, const std::string& n) { e.OnClick(n); }, c->event);
}

void GtkDialogHost::OnClicked(GtkButton*, gpointer data) {
  auto* c = static_cast<Connection*>(data);
  c->host->Guarded([](DialogEvents& e, const std::string& n) { e.OnClick(n); }, c->event);
}

void GtkDialogHost::OnListChanged(GtkComboBox*, gpointer data) {
  auto* c = static_cast<Connection*>(data);
  // A list selection reports as a click on the list's name.
  c->host->Guarded([](DialogEvents& e, const std::string& n) { e.OnClick(n); }, c->event);
}

void GtkDialogHost::OnSliderChanged(GtkRange* range, gpointer data) {
  auto* c = static_cast<Connection*>(data);
  // Dragging passes through fractions: only a new whole position counts.
  const auto position = static_cast<int32_t>(std::lround(gtk_range_get_value(range)));
  if (position == c->host->sliderPosition_) return;
  c->host->sliderPosition_ = position;
  c->host->Guarded([](DialogEvents& e, const std::string& n) { e.OnChange(n); }, c->event);
}

gboolean GtkDialogHost::OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* host = static_cast<GtkDialogHost*>(data);
  if (!host->closed_) host->Close();
  // Returning TRUE stops GTK from destroying the window right away.
  return TRUE;  // Run destroys the window after OnClose
}

gboolean GtkDialogHost::OnTimer(gpointer data) {
  auto* host = static_cast<GtkDialogHost*>(data);
  // The id is taken before the handler runs. The handler may call SetTimer, which removes this
  // source and sets a new id or 0. The old source is then ended, and any new one runs on its own.
  const guint self = host->timer_;
  // No ticks under the error box: a failing tick would stack boxes.
  if (!host->showingError_) host->Guarded([](DialogEvents& e, const std::string&) { e.OnTimer(); }, {});
  // The handler may have stopped or restarted the timer.
  return host->timer_ == self && self != 0 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void GtkDialogHost::StopTimer() {
  // An id of 0 means no timer.
  if (timer_ == 0) return;
  g_source_remove(timer_);
  timer_ = 0;
}

void GtkDialogHost::SetTimer(bool enabled, uint32_t intervalMs) {
  StopTimer();
  // After Close, no new timer starts.
  if (!enabled || closed_) return;
  // Below painting and input, like a system timer message.
  timer_ = g_timeout_add_full(G_PRIORITY_DEFAULT_IDLE, std::max<uint32_t>(intervalMs, 1), OnTimer, this, nullptr);
}

void GtkDialogHost::SetText(std::string_view control, std::u16string_view text) {
  GtkWidget* w = Control(control);
  if (w == nullptr) return;
  const std::string utf8 = DisplayText(text);
  // Text for any other widget kind is ignored.
  if (GTK_IS_LABEL(w)) gtk_label_set_text(GTK_LABEL(w), utf8.c_str());
  else if (GTK_IS_BUTTON(w)) gtk_button_set_label(GTK_BUTTON(w), utf8.c_str());
  else if (GTK_IS_WINDOW(w)) gtk_window_set_title(GTK_WINDOW(w), utf8.c_str());
}

int32_t GtkDialogHost::Position(std::string_view control) {
  GtkWidget* w = Control(control);
  if (w == nullptr) return 0;
  // Gives -1 when nothing is selected.
  if (GTK_IS_COMBO_BOX(w)) return gtk_combo_box_get_active(GTK_COMBO_BOX(w));
  if (GTK_IS_RANGE(w)) return static_cast<int32_t>(std::lround(gtk_range_get_value(GTK_RANGE(w))));
  return 0;
}

void GtkDialogHost::SetPosition(std::string_view control, int32_t position) {
  GtkWidget* w = Control(control);
  if (w == nullptr) return;
  const Quiet quiet(*this, w);
  if (GTK_IS_COMBO_BOX(w)) {
    // Counts the top-level rows of the list's model. With four items, 4 selects nothing.
    const int count = gtk_tree_model_iter_n_children(gtk_combo_box_get_model(GTK_COMBO_BOX(w)), nullptr);
    // An index outside the list selects nothing, as a list control does.
    gtk_combo_box_set_active(GTK_COMBO_BOX(w), position >= 0 && position < count ? position : -1);
  } else if (GTK_IS_RANGE(w)) {
    gtk_range_set_value(GTK_RANGE(w), position);
    // Read back after GTK has applied the range's bounds, so a later drag is compared with the
    // value the slider shows.
    sliderPosition_ = static_cast<int32_t>(std::lround(gtk_range_get_value(GTK_RANGE(w))));
  }
}

bool GtkDialogHost::Checked(std::string_view control) {
  GtkWidget* w = Control(control);
  // False for an unknown name or a widget that is not a toggle button.
  return w != nullptr && GTK_IS_TOGGLE_BUTTON(w) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w));
}

void GtkDialogHost::SetChecked(std::string_view control, bool checked) {
  GtkWidget* w = Control(control);
  if (w == nullptr || !GTK_IS_TOGGLE_BUTTON(w)) return;
  const Quiet quiet(*this, w);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), checked);
}

void GtkDialogHost::SetEnabled(std::string_view control, bool enabled) {
  if (GtkWidget* w = Control(control)) gtk_widget_set_sensitive(w, enabled);
}

void GtkDialogHost::SetFocus(std::string_view control) {
  if (GtkWidget* w = Control(control)) gtk_widget_grab_focus(w);
}

void GtkDialogHost::ShowPreview(const PixelView& picture) {
  GtkWidget* image = Control("preview");
  if (image == nullptr || !ValidPicture(picture)) return;
  // The image keeps its place: the picture sits at its top left, cut to it.
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, GtkDialogLayout::kPreviewWidth, GtkDialogLayout::kPreviewHeight);
  if (pixbuf == nullptr) return;
  // Parts that a smaller picture leaves uncovered show white.
  gdk_pixbuf_fill(pixbuf, 0xFFFFFFFFu);
  guchar* out = gdk_pixbuf_get_pixels(pixbuf);
  const int outStride = gdk_pixbuf_get_rowstride(pixbuf);
  // A larger picture is cut at the right and bottom edges.
  const int w = std::min(picture.width, GtkDialogLayout::kPreviewWidth);
  const int h = std::min(picture.height, GtkDialogLayout::kPreviewHeight);
  for (int y = 0; y < h; ++y) {
    // Pointer arithmetic on uint32_t, so the stride counts pixels, not bytes.
    const uint32_t* row = picture.pixels + static_cast<size_t>(y) * static_cast<size_t>(picture.stride);
    guchar* dst = out + static_cast<size_t>(y) * static_cast<size_t>(outStride);
    for (int x = 0; x < w; ++x) {
      // B, G, R, A in memory -> R, G, B; the fourth byte is not a coverage.
      const auto* bgra = reinterpret_cast<const uint8_t*>(row + x);
      dst[3 * x + 0] = bgra[2];
      dst[3 * x + 1] = bgra[1];
      dst[3 * x + 2] = bgra[0];
    }
  }
  gtk_image_set_from_pixbuf(GTK_IMAGE(image), pixbuf);
  // The image holds its own reference, and this drops ours.
  g_object_unref(pixbuf);
}

void GtkDialogHost::ShowError(std::u16string_view message) {
  // Outside Run there is no window and the message is dropped.
  if (layout_.window == nullptr) return;
  const std::string text = Utf16ToUtf8(message);
  GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(layout_.window),
                                          static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                          GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), gtk_window_get_title(GTK_WINDOW(layout_.window)));
  // Saved and restored so that, with nested boxes, closing the inner one leaves showingError_ true
  // while the outer box is still open.
  const bool outer = showingError_;
  showingError_ = true;
  // gtk_dialog_run spins a nested loop in which signals and timer callbacks still arrive. OnTimer
  // skips its ticks there through showingError_.
  gtk_dialog_run(GTK_DIALOG(box));
  showingError_ = outer;
  gtk_widget_destroy(box);
}

}  // namespace lumevra
