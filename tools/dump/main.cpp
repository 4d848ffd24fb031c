// orlanta-dump COMMAND ARGS: what the engine made of a file.
#include <cstring>
#include <iostream>

#include "DumpCommands.h"

namespace dump {

namespace {
// A function-local static is built on first use. Commands register from static constructors in
// several files, whose relative order is unspecified, so a plain global might not exist yet.
std::vector<const TDumpCommand*>& Registry() {
  static std::vector<const TDumpCommand*> commands;
  return commands;
}
}  // namespace

TDumpCommand::TDumpCommand(const char* name, const char* usage, TRunCommand run)
    : Name(name), Usage(usage), Run(run) {
  // Only the address is kept, so commands must be objects that last as long as the program.
  Registry().push_back(this);
}

const std::vector<const TDumpCommand*>& DumpCommands() { return Registry(); }

}  // namespace dump

int main(int argc, char** argv) {
  if (argc >= 2) {
    for (const dump::TDumpCommand* c : dump::DumpCommands())
      if (std::strcmp(argv[1], c->Name) == 0)
        return c->Run(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
  }
  // Reached without a command or with an unknown one.
  std::cerr << "usage:\n";
  for (const dump::TDumpCommand* c : dump::DumpCommands())
    std::cerr << "  orlanta-dump " << c->Name << " " << c->Usage << "\n";
  return 2;
}
