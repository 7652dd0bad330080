// The configuration dialog's logic behind the GTK dialog, as the user sees it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "package/PackageExtractor.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/linux/GtkDialogHost.h"
#include "support/SaverFixture.h"
#include "ui/ConfigDialog.h"
#include "GtkSteps.h"
#include "XPixels.h"

namespace lumevra {
namespace {

namespace fs = std::filesystem;

using test::After;

// Answers every message box as a user would; returns their texts.
std::string AnswerMessageBoxes() {
  std::string texts;
  GList* windows = gtk_window_list_toplevels();
  for (GList* l = windows; l != nullptr; l = l->next) {
    if (!GTK_IS_MESSAGE_DIALOG(l->data)) continue;
    gchar* text = nullptr;
    g_object_get(l->data, "text", &text, nullptr);
    texts += text ? text : "";
    g_free(text);
    gtk_dialog_response(GTK_DIALOG(l->data), GTK_RESPONSE_OK);
  }
  g_list_free(windows);
  return texts;
}

// A package that cannot be used (a saver cut short inside its package, an
// extraction folder that cannot be made): the dialog says why there is no
// scene, and OK by the user keeps every saved key as it was.
TEST(GtkConfigDialog, APackageThatCannotBeUsedKeepsEverySavedSettingThroughOk) {
  if (!test::HaveDisplay()) GTEST_SKIP() << "needs an X display";
  const std::string saved =
      "[Config]\nSpeed=50\nStretch=0\nProportional=1\nSound=0\nMusic=0\nClockPos=3\nShowClock=1\n"
      "AllMonitors=0\n";
  struct Case {
    const char* name;
    std::function<void(const fs::path& saver, const HeadlessSystem& system)> damage;
  };
  const Case cases[] = {
      {"truncated saver",
       [](const fs::path& saver, const HeadlessSystem&) {
         const auto package = FindPackage(saver);
         ASSERT_TRUE(package.has_value());
         fs::resize_file(saver, static_cast<uintmax_t>(package->offset) + 64);
       }},
      {"extraction folder blocked by a file",
       [](const fs::path& saver, const HeadlessSystem& system) {
         test::WriteFile(system.tempFolder / saver.filename(), "in the way");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder dir;
    const fs::path saver = test::BuildSaver(dir.path(), test::SceneSpec{});
    const fs::path ini = fs::path(saver).replace_extension(".ini");
    test::WriteFile(ini, saved);
    HeadlessSystem system = test::SaverSystem(saver, {"/c"}, dir.path());
    c.damage(saver, system);

    GtkDialogHost host;
    ConfigDialog dialog(system, host, nullptr);
    std::string title, reason, boxes;
    After(50, [&] {
      boxes = AnswerMessageBoxes();
      title = gtk_label_get_text(GTK_LABEL(host.Control("title")));
      reason = gtk_label_get_text(GTK_LABEL(host.Control("description")));
      gtk_button_clicked(GTK_BUTTON(host.Control("ok")));
      host.Close();  // in case OK left it open: the file shows what OK did
    });
    host.Run(dialog);
    EXPECT_EQ(boxes, "");
    EXPECT_EQ(title, "This screensaver cannot be shown");
    EXPECT_NE(reason, "");
    EXPECT_EQ(test::ReadFile(ini), saved);
  }
}

}  // namespace
}  // namespace lumevra
