// scrtool info FILE [--json]: what a file carries.
#include <filesystem>
#include <ostream>
#include <random>
#include <stdexcept>

#include "Commands.h"
#include "Json.h"
#include "authoring/MediaChecks.h"
#include "ProjectJson.h"
#include "base/AnsiText.h"
#include "base/Ini.h"
#include "engine/ScenePlayer.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectList.h"
#include "package/PackageExtractor.h"
#include "package/PackageInfo.h"
#include "package/Project.h"

namespace lumevra {

namespace {

// Writes the package as JSON: null when there is none, else offset, count, the [Header] keys as
// one object of strings converted by AnsiToUtf8, and one index and size pair per entry.
void PrintPackageJson(const std::optional<PackageInfo>& info, std::ostream& out) {
  if (!info) {
    out << "null";
    return;
  }
  out << "{\"offset\": " << info->offset << ", \"count\": " << info->count << ", \"header\": {";
  const Ini header(info->headerText);
  // first keeps a comma from preceding the first pair, so the object stays valid JSON.
  bool first = true;
  for (const std::string& key : header.SectionKeys("Header")) {
    out << (first ? "" : ", ") << JsonString(AnsiToUtf8(key)) << ": "
        << JsonString(AnsiToUtf8(header.ReadString("Header", key)));
    first = false;
  }
  out << "}, \"entries\": [";
  for (size_t i = 0; i < info->entrySizes.size(); ++i)
    out << (i ? ", " : "") << "{\"index\": " << i << ", \"size\": " << info->entrySizes[i] << "}";
  out << "]}";
}

void PrintJson(const std::filesystem::path& file, const std::optional<PackageInfo>& info, std::ostream& out) {
  out << "{\"package\": ";
  PrintPackageJson(info, out);
  out << ", \"project\": ";
  ScenePlayer scene;
  bool loaded = false;
  // No carried project prints null; a carried one goes to WriteProjectJson even when it failed to
  // load, with loaded telling which.
  if (LoadCarriedProject(file, scene.GetProject(), loaded))
    WriteProjectJson(scene.GetProject(), scene.Objects(), loaded, out);
  else out << "null";
  out << "}\n";
}

void PrintProjectText(const std::filesystem::path& file, std::ostream& out) {
  ScenePlayer scene;
  Project& project = scene.GetProject();
  bool loaded = false;
  // Three outcomes: no project carried, one carried that fails to load (its LoadError shown), or a
  // loaded one summed up in one line.
  if (!LoadCarriedProject(file, project, loaded)) {
    out << "project: none\n";
    return;
  }
  if (!loaded) {
    out << "project: cannot be loaded: " << project.LoadError << "\n";
    return;
  }
  // A scene without an object list counts 0 objects.
  out << "project: \"" << AnsiToUtf8(project.Title) << "\", " << project.Width << " x " << project.Height
      << ", weather kind " << project.Weather.Kind << ", " << project.SoundCount() << " sounds, "
      << (scene.Objects() ? scene.Objects()->Count() : 0) << " objects\n";
}

void PrintText(const std::filesystem::path& file, const std::optional<PackageInfo>& info, std::ostream& out) {
  if (!info) {
    out << "package: none\n";
    // Even without a package the file is still searched for a project.
    PrintProjectText(file, out);
    return;
  }
  out << "package: at offset " << info->offset << ", " << info->count << " entries\n";
  const Ini header(info->headerText);
  out << "header:\n";
  for (const std::string& key : header.SectionKeys("Header"))
    out << "  " << AnsiToUtf8(key) << " = " << AnsiToUtf8(header.ReadString("Header", key)) << "\n";
  for (size_t i = 0; i < info->entrySizes.size(); ++i)
    out << "entry " << i << ": " << info->entrySizes[i] << " bytes\n";
  PrintProjectText(file, out);
}

// Removes the folder it is given when it goes.
struct ScratchFolder {
  std::filesystem::path root;
  // Removes the folder tree on leaving the scope, by return or by exception alike; errors are
  // swallowed in ec and a root never made is skipped.
  ~ScratchFolder() {
    std::error_code ec;
    if (!root.empty()) std::filesystem::remove_all(root, ec);
  }
};

// Names every packed picture, sound or music file the saver could not use,
// as its own decoders tell. A picture is a warning (the scene runs on
// without its object); a sound or music that cannot play is an error, and
// the result says whether there was one.
bool CheckPackedMedia(const std::filesystem::path& file, std::ostream& err) {
  // A file without a package has nothing packed to check, so it counts as playable.
  if (!FindPackage(file)) return true;
  namespace fs = std::filesystem;
  ScratchFolder scratch;
  std::random_device rd;
  // Random names under the temporary folder, up to 100 tries; create_directory returns false for a
  // name already taken, so a clash just tries again.
  for (int attempt = 0; scratch.root.empty() && attempt < 100; ++attempt) {
    const fs::path candidate = fs::temp_directory_path() / ("scrtool-info-" + std::to_string(rd()));
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) scratch.root = candidate;
  }
  // Thrown to CmdInfo, which reports it without failing the command.
  if (scratch.root.empty()) throw std::runtime_error("no scratch folder can be made");
  std::error_code ec;
  // Only the owner may use the folder; a failure to set this is ignored.
  fs::permissions(scratch.root, fs::perms::owner_all, fs::perm_options::replace, ec);
  // The project as stored (the media under their authors' names), and the
  // media as the saver extracts them.
  ScenePlayer scene;
  bool loaded = false;
  // With no project, or one that does not load, there are no named media to check, so the file
  // counts as playable.
  if (!LoadCarriedProject(file, scene.GetProject(), loaded) || !loaded) return true;
  const Project& project = scene.GetProject();
  // The media are extracted only once the scratch folder exists, and that folder is removed on
  // every way out of this function.
  const ResourceSet set = ExtractResourcesInto(file, scratch.root);
  const auto warn = [&](const std::string& what, const fs::path& packed, const std::string& problem) {
    err << "info: warning: " << what << " (" << packed.filename().string() << "): " << problem << "\n";
  };
  bool playable = true;
  // Unlike warn, refuse clears playable, so only sounds and music can make the result false.
  const auto refuse = [&](const std::string& what, const fs::path& packed, const std::string& problem) {
    err << "info: " << what << " (" << packed.filename().string() << "): " << problem << "\n";
    playable = false;
  };
  for (int32_t i = 0; i < project.SoundCount(); ++i) {
    const std::string& name = project.SoundSlots[static_cast<size_t>(i)].SoundFile;
    // The packed name is rebuilt as "sound" plus the slot index plus the extension of the author's
    // name, e.g. slot 2 "rain.wav" gives "sound2.wav" in set.TempDir; it must match the name the
    // extractor gives.
    const fs::path packed = set.TempDir / AnsiToPath("sound" + std::to_string(i) + FileExtension(name));
    if (const std::string problem = SoundFileProblem(packed); !problem.empty())
      refuse("Sound " + std::to_string(i) + " " + AnsiToUtf8(name), packed, problem);
  }
  // Music is checked only when the extracted set reports one.
  if (set.Music)
    if (const std::string problem = MusicFileProblem(set.MusicFile); !problem.empty())
      refuse("Music", set.MusicFile, problem);
  const ObjectList* objects = scene.Objects();
  for (size_t i = 0; objects && i < objects->Count(); ++i) {
    const AnimObject& object = objects->Items(i);
    const ObjectKind* kind = FindObjectKind(object.ObjType());
    const std::string* name = object.PictureFile();
    // Objects of an unknown kind or without a picture file are passed over.
    if (!kind || !name) continue;
    // Named like sounds, e.g. object 5 with "tree.png" gives "obj5.png", where i is the object's
    // place in the list.
    const fs::path packed = set.TempDir / AnsiToPath("obj" + std::to_string(i) + FileExtension(*name));
    const PictureCheck check = CheckPictureFile(*kind, packed);
    const std::string label = "object " + std::to_string(i) + " (" + std::string(kind->storedType) + ") " + AnsiToUtf8(*name);
    // One picture may give up to three warnings (problem, damage, left out); none affects the
    // result.
    if (!check.problem.empty()) warn(label, packed, check.problem);
    if (!check.damage.empty()) warn(label, packed, "damaged: " + check.damage);
    if (!check.leftOut.empty()) warn(label, packed, check.leftOut);
  }
  return playable;
}

}  // namespace

int CmdInfo(const Args& args, std::ostream& out, std::ostream& err) {
  std::string file;
  bool json = false;
  // "--json" counts in any place; any other argument, even one starting with "-", becomes the file
  // when none is set yet.
  for (const std::string& a : args) {
    if (a == "--json") json = true;
    else if (file.empty()) file = a;
    else {
      err << "info: unexpected argument " << a << "\n";
      return 2;
    }
  }
  if (file.empty()) {
    err << "info: no file given\n";
    return 2;
  }
  std::optional<PackageInfo> info;
  try {
    // A package that cannot be read stops before anything is printed, with code 1; a file without
    // a package gives an empty optional, not an error.
    info = ReadPackageInfo(file);
  } catch (const std::exception& e) {
    err << "info: " << e.what() << "\n";
    return 1;
  }
  // Both printers look for a carried project even when the file has no package.
  if (json) PrintJson(file, info, out);
  else PrintText(file, info, out);
  try {
    // A saver with a sound or music that cannot play is reported as faulty.
    if (!CheckPackedMedia(file, err)) return 1;
  } catch (const std::exception& e) {
    err << "info: the packed media cannot be checked: " << e.what() << "\n";
  }
  return 0;
}

}  // namespace lumevra
