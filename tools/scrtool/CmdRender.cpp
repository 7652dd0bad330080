// scrtool render FILE -o OUT.png [options]: frames of a scene, rendered as
// the saver would show them, on a manual clock and a seeded generator, with
// the objects stepped from here instead of their own threads (each frame's
// time split into their 5 ms steps), so the same arguments give the same
// bytes on every run.
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>

#include "Commands.h"
#include "ProjectJson.h"
#include "base/Clock.h"
#include "base/Ini.h"
#include "base/Random.h"
#include "engine/ScenePlayer.h"
#include "graphics/PngWriter.h"
#include "objects/ObjectList.h"
#ifdef _WIN32
#include "platform/win32/GdiFontRaster.h"
#else
#include "platform/fonts/FreeTypeFontRaster.h"
#endif

namespace lumevra {

namespace fs = std::filesystem;

namespace {

// A small INI text with a [Scene] section: what `scrtool build` reads.
bool LooksLikeSceneFile(const std::filesystem::path& file) {
  // A missing file, an unreadable one, or one over 1 MiB (1u << 20 = 1,048,576 bytes) is rejected
  // before parsing, so a large binary such as a package is never read as INI text.
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > (1u << 20)) return false;
  Ini ini;
  return ini.LoadFromFile(file) && ini.SectionExists("Scene");
}

// By default one frame is rendered 32 ms after start, with seed 1, speed 100 percent and a clock
// fixed at 12:00:00.
struct RenderOptions {
  std::string file, output, framesDir;
  int32_t frames = 1;
  int32_t stepMs = 32;
  uint64_t seed = 1;
  int32_t speed = 100;
  int32_t screenW = 0, screenH = 0;  // 0: the picture's size
  bool stretch = false, proportional = false;
  int32_t clockCorner = -1;          // -1: no clock
  ClockTime time{12, 0, 0, 0};
};

// Splits at the first x or X. "1920x1080" gives 1920 and 1080; each side must be 1 to 16384, and w
// and h are left unchanged on failure.
bool ParseSize(const std::string& s, int32_t& w, int32_t& h) {
  const size_t x = s.find_first_of("xX");
  if (x == std::string::npos) return false;
  const auto a = ParseInteger(s.substr(0, x)), b = ParseInteger(s.substr(x + 1));
  if (!a || !b || *a <= 0 || *b <= 0 || *a > 16384 || *b > 16384) return false;
  w = *a;
  h = *b;
  return true;
}

// Reads H:M:S with stream extraction, so "7:05:09" gives 7, 5 and 9. The milliseconds are always
// set to 0, and t is unchanged on failure.
bool ParseTime(const std::string& s, ClockTime& t) {
  int h = 0, m = 0, sec = 0;
  char c1 = 0, c2 = 0;
  std::istringstream in(s);
  if (!(in >> h >> c1 >> m >> c2 >> sec) || c1 != ':' || c2 != ':' || h < 0 || h > 23 || m < 0 || m > 59 ||
      sec < 0 || sec > 59)
    return false;
  t = ClockTime{h, m, sec, 0};
  return true;
}

// Parses the options; an error message, or empty when all is well.
std::string Parse(const Args& args, RenderOptions& o) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as this option's value by advancing i, so the loop does not see it
    // again. Fails when the option is the last argument.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    // Limits are inclusive. On failure v keeps its previous value, and the caller reports the
    // option.
    auto number = [&](int32_t& v, int32_t lo, int32_t hi) {
      std::string text;
      if (!value(text)) return false;
      const auto n = ParseInteger(text);
      if (!n || *n < lo || *n > hi) return false;
      v = *n;
      return true;
    };
    std::string text;
    bool ok = true;
    // --frames 0 is allowed and renders the scene's still picture instead of a stepped frame.
    if (a == "-o") ok = value(o.output);
    else if (a == "--frames") ok = number(o.frames, 0, 100000);
    else if (a == "--step-ms") ok = number(o.stepMs, 0, 3600000);
    else if (a == "--seed") {
      ok = value(text);
      try {
        // std::stoull throws on text with no leading digits or on a value out of range. The catch
        // turns that into the usual bad-value message.
        o.seed = std::stoull(text);
      } catch (const std::exception&) {
        ok = false;
      }
    } else if (a == "--speed") ok = number(o.speed, 1, 10000);
    else if (a == "--screen") ok = value(text) && ParseSize(text, o.screenW, o.screenH);
    else if (a == "--stretch") o.stretch = true;
    else if (a == "--proportional") o.proportional = true;
    else if (a == "--clock") ok = number(o.clockCorner, 0, 3);
    else if (a == "--time") ok = value(text) && ParseTime(text, o.time);
    else if (a == "--frames-dir") ok = value(o.framesDir);
    else if (o.file.empty() && !a.empty() && a[0] != '-') o.file = a;
    else return "unexpected argument " + a;
    if (!ok) return "bad or missing value for " + a;
  }
  // Options may come in any order, but both the input file and -o are required.
  if (o.file.empty() || o.output.empty()) return "expected FILE -o OUT.png";
  return {};
}

// Copies Width*Height 32-bit pixels starting at Bits() as one run.
DecodedPicture ToPicture(const Bitmap32& s) {
  DecodedPicture p;
  p.width = s.Width();
  p.height = s.Height();
  p.pixels.assign(s.Bits(), s.Bits() + static_cast<size_t>(p.width) * p.height);
  return p;
}

// The stream state is checked only after close, so a failure to open, write or flush throws once,
// naming the file.
void WritePngFile(const fs::path& file, const DecodedPicture& p) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  const std::string bytes = EncodePng(p, false);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// The screen as the saver presents the frame: black around it, placed by
// the scene's own rule.
DecodedPicture Screen(ScenePlayer& scene, const Bitmap32& frame, const RenderOptions& o) {
  // Without --screen the frame is returned at its own size with no black border.
  if (o.screenW <= 0) return ToPicture(frame);
  Bitmap32 screen;
  screen.SetSize(o.screenW, o.screenH);
  screen.Clear(Rgba(0, 0, 0));
  // The scene decides where the frame sits on the screen. Parts that fall outside are left to
  // Draw.
  const FrameOffset at = scene.PlaceOn({o.screenW, o.screenH});
  screen.Draw(at.x, at.y, frame);
  return ToPicture(screen);
}

// A private folder for the extraction, removed with whatever is left in it.
struct ScratchFolder {
  fs::path root;
  // remove_all takes an error_code so cleanup never throws during unwinding. An empty root means
  // no folder was made.
  ~ScratchFolder() {
    std::error_code ec;
    if (!root.empty()) fs::remove_all(root, ec);
  }
};

}  // namespace

int CmdRender(const Args& args, std::ostream& out, std::ostream& err) {
  RenderOptions o;
  // Exit code 2 means bad arguments, 1 means a failure while rendering and 0 means success.
  if (const std::string problem = Parse(args, o); !problem.empty()) {
    err << "render: " << problem << "\n";
    return 2;
  }
  try {
    ManualClock clock(0);
    // The clock stays installed until the end of the try block, so nothing in the scene reads real
    // time.
    ScopedClock useClock(clock);
    SetFixedSeed(o.seed);
#ifdef _WIN32
    GdiFontRaster fonts;
#else
    FreeTypeFontRaster fonts;
#endif
    // Declared before scene, so C++ destroys the scene first and only then removes the folder its
    // extracted files sit in.
    ScratchFolder scratch;
    ScenePlayer scene(&fonts);
    // A picture that cannot be shown is drawn as nothing, as the saver does; say which.
    scene.SetErrorSink([&err](std::string_view line) { err << "render: warning: " << line << "\n"; });
    Project& project = scene.GetProject();
    if (FindPackage(o.file)) {
      // A folder only this run made: one that already exists is never used.
      std::random_device rd;
      // Up to 100 random names are tried. create_directory returns false for a name that already
      // exists, so only a folder made here is kept.
      for (int attempt = 0; scratch.root.empty() && attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("scrtool-render-" + std::to_string(rd()));
        if (fs::create_directory(candidate)) scratch.root = candidate;
      }
      if (scratch.root.empty()) throw IoError("cannot create a scratch folder in " + fs::temp_directory_path().string());
      // Only the owner may read, write or enter the folder. Any inherited group or other bits are
      // replaced.
      fs::permissions(scratch.root, fs::perms::owner_all, fs::perm_options::replace);
      scene.Extract(o.file, scratch.root);
    } else {
      bool loaded = false;
      // A false result means the file matched neither a package nor a project's magic. A failed
      // load still returns true and is caught by the Background check below.
      if (!LoadCarriedProject(o.file, project, loaded)) {
        err << "render: " << o.file << " holds neither a package nor a project\n";
        if (LooksLikeSceneFile(o.file))
          err << "render: it is a scene file: build it first (scrtool build " << o.file
              << " -o OUT.scr), then render OUT.scr\n";
        return 1;
      }
    }
    // Covers both input paths: an empty background means no usable project, and LoadError says
    // why.
    if (project.Background.Empty()) {
      err << "render: the project cannot be loaded: " << project.LoadError << "\n";
      return 1;
    }
    ObjectList* objects = scene.Objects();
    // Manual stepping lets the loop below drive the objects. A scene with no object list just
    // advances the clock.
    if (objects) objects->SetManualStepping(true);

    SceneOptions options;
    options.speedPercent = o.speed;
    options.stretch = o.stretch;
    options.proportional = o.proportional;
    options.showClock = o.clockCorner >= 0;
    if (options.showClock) options.clockCorner = static_cast<uint8_t>(o.clockCorner);
    if (o.screenW > 0) options.screen = {o.screenW, o.screenH};
    const ClockTime fixed = o.time;
    // The clock overlay shows a copy of the --time value on every frame, whatever the manual clock
    // reads.
    options.clockTime = [fixed] { return fixed; };
    scene.Prepare(options);

    // Creates the whole path if needed, and does nothing if it already exists.
    if (!o.framesDir.empty()) fs::create_directories(o.framesDir);
    for (int32_t i = 0; i < o.frames; ++i) {
      // StepFor moves the clock itself while stepping the objects, so the clock is advanced only
      // once per frame on either branch.
      if (objects)
        objects->StepFor(clock, static_cast<uint32_t>(o.stepMs));
      else
        clock.Advance(static_cast<uint32_t>(o.stepMs));
      scene.Step();
      if (!o.framesDir.empty()) {
        char name[32];
        // Frames are numbered from 1, so i = 0 gives frame00001.png. At 100000 frames the name
        // grows to frame100000.png, which still fits the buffer.
        std::snprintf(name, sizeof name, "frame%05d.png", i + 1);
        WritePngFile(fs::path(o.framesDir) / name, Screen(scene, scene.Frame(), o));
      }
    }
    // With zero frames Step never ran, so the still picture stands in for a frame.
    const Bitmap32& last = o.frames == 0 ? scene.StillPicture() : scene.Frame();
    WritePngFile(o.output, Screen(scene, last, o));
    out << "wrote " << o.output << " (" << o.frames << " frames)\n";
  } catch (const std::exception& e) {
    err << "render: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace lumevra
