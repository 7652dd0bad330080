// A scene file (INI) names everything a screensaver holds; Scene turns it
// into a project file, a package header and the list of media to pack.
//
// Its sections and keys are those of the settings table (package/
// SettingsTable): [Scene], [Wave0..7], [Weather], [Sound0..7] (numbered
// without gaps), [BuildScr], [BuildExe] and [Obj0..] with the keys of the
// object's kind ("Text" as plain text, "\n" marking a line break;
// "Filename" a local picture file, packed as "obj" + index). A choice may
// be given by its name. File names are relative to the scene file's folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "authoring/ProjectWriter.h"
#include "authoring/SceneReader.h"

namespace lumevra {

struct BuiltScene {
  ProjectData project;
  std::string headerText;  // entry 0
  // Entries 2.. in header order: the local file and its name in the package.
  struct Media {
    std::filesystem::path file;
    std::string name;
  };
  std::vector<Media> media;
  // What the build can store but the author probably did not mean, each
  // naming the file, section and key.
  std::vector<std::string> warnings;
};

BuiltScene LoadScene(const std::filesystem::path& sceneFile);

// Writes `out`: a copy of `runtime` followed by the package (header,
// project, media).
void WriteScreensaver(const BuiltScene& scene, const std::filesystem::path& out,
                      const std::filesystem::path& runtime);

}  // namespace lumevra
