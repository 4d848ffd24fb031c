/*
 * Turns a lexer's symbol stream into text and serves it as a console command. SymbolsCommand
 * parses its arguments, prepares one TLexer and hands it to DumpSymbols, which advances it and has
 * FormatSymbol render the state it then holds. That state is overwritten by the next symbol, so a
 * line has to be formatted before NextSymbol runs again. Read failures go to the output stream,
 * usage errors to the error stream.
 */
#include "reader/SymbolDump.h"

#include <exception>
#include <ostream>

namespace HtmlReader {

using namespace HTMLUn2;

std::string QuoteDumpText(const platform::TText& text) { return platform::QuoteForDump(text); }

std::string FormatSymbol(const TLexer& lexer) {
  std::string line = SymbolName(lexer.CurSymbol);
  if (lexer.CurSymbol == syHeading || lexer.CurSymbol == syHeadingEnd)
    line += " level=" + std::to_string(lexer.HeadingLevel);
  if (!lexer.TokenText.empty()) line += " " + QuoteDumpText(lexer.TokenText);
  if (IsCollectingTag(lexer.CurSymbol))
    for (const auto& a : lexer.TagAttributes)
      line += std::string(" ") + SymbolName(a->Which) + "=" + std::to_string(a->Value) +
              QuoteDumpText(a->Text);
  return line;
}

int DumpSymbols(TLexer& lexer, std::ostream& out) {
  try {
    do {
      lexer.NextSymbol();
      out << FormatSymbol(lexer) << '\n';
    } while (lexer.CurSymbol != syEof);
  } catch (const std::exception& e) {
    out << "error: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

int SymbolsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string file, includeText;
  bool haveFile = false, haveInclude = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--include" && i + 1 < args.size()) {
      includeText = args[++i];
      haveInclude = true;
    } else if (!haveFile && (args[i].empty() || args[i][0] != '-' || args[i] == "-")) {
      file = args[i];
      haveFile = true;
    } else {
      // Clearing haveFile also drops a name already accepted, so a second file name or a trailing
      // --include without its text ends in the usage message.
      haveFile = false;
      break;
    }
  }
  if (!haveFile) {
    err << "usage: orlanta-dump symbols FILE [--include TEXT]\n";
    return 2;
  }
  TLexer lexer;
  if (haveInclude)
    lexer.IncludeHandler = [&includeText](QObject*, const std::string&, std::unique_ptr<TStringList>,
                                          const char*& buffer, int32_t& size) {
      buffer = includeText.data();
      size = static_cast<int32_t>(includeText.size());
    };
  try {
    lexer.StartFile(file);
  } catch (const std::exception& e) {
    out << "error: " << e.what() << '\n';
    return 1;
  }
  int status = DumpSymbols(lexer, out);
  // DumpSymbols catches std::exception itself, so EndRead also runs after a failed read.
  lexer.EndRead();
  return status;
}

}  // namespace HtmlReader
