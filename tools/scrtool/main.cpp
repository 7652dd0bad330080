// scrtool: looks into and works with screensaver packages.
#include <cstring>
#include <iostream>
#include <string>

#include "Commands.h"

namespace {

using lumevra::ToolCommand;

// Add a command here and it is dispatched and listed in the usage.
const ToolCommand kCommands[] = {
    {"info", "info FILE [--json]   show the package a file carries", lumevra::CmdInfo},
    {"build", "build SCENE.ini -o OUT [--runtime EXE]   build a screensaver from a scene", lumevra::CmdBuild},
    {"render",
     "render FILE -o OUT.png [--frames N] [--step-ms MS] [--seed S] [--speed P] [--screen WxH]\n"
     "                 [--stretch] [--proportional] [--clock CORNER] [--time HH:MM:SS] [--frames-dir DIR]\n"
     "                       render frames of a scene as the saver shows them",
     lumevra::CmdRender},
    {"extract", "extract FILE DIR     extract the package's entries into DIR", lumevra::CmdExtract},
    {"settings",
     "settings [--json | --markdown]   every stored setting of a scene: group, key, type, default, unit,\n"
     "                       meaning, where the runtime reads it, limits (the build refuses values outside),\n"
     "                       range (the build warns outside) and named choices. JSON: {\"groups\": [{name,\n"
     "                       sections, meaning}], \"settings\": [{group, key, type, default, unit, meaning,\n"
     "                       read_by, limits: {min, max} or null, range: {min, max} or null,\n"
     "                       choices: [{value, name}]}]}; --markdown: the scene key reference",
     lumevra::CmdSettings},
};

// Lists every command's usage from the table. It returns 2 so callers can return the result
// directly as a usage-error exit code.
int Usage(std::ostream& s) {
  s << "usage: scrtool COMMAND ...\n";
  for (const ToolCommand& c : kCommands) s << "  scrtool " << c.usage << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // With no command, the usage goes to stderr and the process exits with 2.
  if (argc < 2) return Usage(std::cerr);
  if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "help")) {
    // Help that was asked for goes to stdout and exits with 0, unlike the usage printed on errors.
    Usage(std::cout);
    return 0;
  }
  for (const ToolCommand& c : kCommands) {
    if (std::strcmp(argv[1], c.name) != 0) continue;
    // The command sees only the arguments after its own name.
    lumevra::Args args(argv + 2, argv + argc);
    // --help or -h anywhere in the arguments wins over running the command, even where it would be
    // an option's value, such as "-o -h".
    for (const std::string& a : args)
      if (a == "--help" || a == "-h") {
        std::cout << "usage: scrtool " << c.usage << "\n";
        return 0;
      }
    // The command's return value becomes the process exit code.
    return c.run(args, std::cout, std::cerr);
  }
  // An unknown command is reported and followed by the full usage, giving exit code 2.
  std::cerr << "scrtool: unknown command " << argv[1] << "\n";
  return Usage(std::cerr);
}
