#pragma once
// The text form of the symbol stream, as `orlanta-dump symbols` prints it:
// one line per symbol, e.g.  syA syHref=0"x.htm" syTarget=0"main"
#include <iosfwd>
#include <string>
#include <vector>

#include "reader/Lexer.h"

namespace HtmlReader {

// The text in double quotes, with \" and \\ escaped, \xHH for controls and
// every other character in UTF-8.
std::string QuoteDumpText(const platform::TText& text);

// The line of the lexer's current symbol: its name; " level=N" for headings;
// the quoted TokenText when there is one; for a start tag of the collecting
// set every attribute as ` NAME=VALUE"TEXT"`.
std::string FormatSymbol(const TLexer& lexer);

// Reads symbols until syEof, printing each line (syEof included). A failure
// ends the output with "error: " and its message and gives 1; else 0.
int DumpSymbols(TLexer& lexer, std::ostream& out);

// The `symbols` command: args are what follows the command name,
// FILE [--include TEXT]. With --include, every include comment is answered
// with TEXT. Returns the exit status (2 for a usage error).
int SymbolsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace HtmlReader
