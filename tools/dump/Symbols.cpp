// orlanta-dump symbols FILE [--include TEXT]: the lexer's symbol stream.
#include "DumpCommands.h"
#include "reader/SymbolDump.h"

namespace {
const dump::TDumpCommand kSymbols("symbols", "FILE [--include TEXT]", &HtmlReader::SymbolsCommand);
}  // namespace
