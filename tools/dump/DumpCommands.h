#pragma once
// The subcommands of orlanta-dump. Each lives in its own file and registers
// itself with a static TDumpCommand object, so adding one needs no edit here.
#include <iosfwd>
#include <string>
#include <vector>

namespace dump {

// args: what follows the command name. Returns the exit status.
using TRunCommand = int (*)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

struct TDumpCommand {
  TDumpCommand(const char* name, const char* usage, TRunCommand run);
  const char* Name;
  const char* Usage;  // the arguments, e.g. "FILE [--include TEXT]"
  TRunCommand Run;
};

const std::vector<const TDumpCommand*>& DumpCommands();

}  // namespace dump
