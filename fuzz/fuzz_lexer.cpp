// Bytes through the lexer to the end of input, as the document builder
// drives it: NextSymbol, the TEXTAREA and SCRIPT readers inside those
// elements, character reads inside PRE (with the tabs they tell), include
// comments answered by a host.
//
// The same text read from a memory buffer, from a stream and (where the two
// must agree) from a string list gives the same symbols; every symbol obeys
// the length limits; every read ends.
//
// Input: one byte of options, then the document.
//   bit 0: KeepSpaces from the start
//   bit 1: an include handler that answers with the start of the document
//   bit 2: read PRE content character by character, as the builder does
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/TextDecoding.h"
#include "FuzzSupport.h"
#include "platform/Errors.h"
#include "reader/Lexer.h"

using namespace HTMLUn2;
using namespace HtmlReader;

namespace {

enum class Source { Buffer, Stream, Strings };

struct Run {
  uint8_t options = 0;
  std::string_view document;
  std::string answer;  // the include handler's text
  std::string trace;  // what the symbols were, to compare sources
  long symbols = 0;
};

void Record(Run& run, const TLexer& lx) {
  fuzz::Check(lx.CurSymbol <= kLastSymbol && lx.CurSymbol != 68, "the symbol is a defined code");
  fuzz::Check(lx.TokenText.size() <= kMaxTokenText, "TokenText keeps to its limit");
  fuzz::Check(lx.HeadingLevel >= 0 && lx.HeadingLevel <= 6, "a heading level is 0 to 6");
  run.trace += static_cast<char>(lx.CurSymbol);
  run.trace += platform::ToUtf8(lx.TokenText);
  run.trace += '\x01';
  if (IsCollectingTag(lx.CurSymbol)) {
    fuzz::Check(lx.TagAttributes.Count() <= kMaxTagAttributes, "a tag keeps at most the attribute limit");
    for (const auto& a : lx.TagAttributes) {
      fuzz::Check(a->Text.size() <= kMaxAttrValue, "an attribute value keeps to its limit");
      run.trace += static_cast<char>(a->Which);
      run.trace += std::to_string(a->Value);
      run.trace += platform::ToUtf8(a->Text);
      run.trace += '\x02';
    }
  }
}

// Symbols until the end of input, switching readers as the builder does.
void Drive(Run& run, TLexer& lx) {
  // Every symbol takes at least one character, and included text is bounded
  // by the document's own size per include comment, so this is generous.
  const long bound = 64 + static_cast<long>(run.document.size()) * 80;
  lx.KeepSpaces = run.options & 1;
  lx.NextSymbol();
  while (lx.CurSymbol != syEof) {
    fuzz::Check(++run.symbols < bound, "the read ends");
    Record(run, lx);
    switch (lx.CurSymbol) {
      case syTextArea:
        lx.NextTextAreaSymbol();
        while (lx.CurSymbol != syEof && lx.CurSymbol != syTextAreaEnd) {
          fuzz::Check(++run.symbols < bound, "TEXTAREA content ends");
          Record(run, lx);
          lx.NextTextAreaSymbol();
        }
        break;
      case syScript:
        lx.RawScript = true;
        lx.NextScriptSymbol();
        while (lx.CurSymbol != syEof && lx.CurSymbol != syScriptEnd) {
          fuzz::Check(++run.symbols < bound, "SCRIPT content ends");
          Record(run, lx);
          lx.NextScriptSymbol();
        }
        lx.RawScript = false;
        break;
      case syPre:
        lx.KeepSpaces = true;
        if (run.options & 4) {
          // Characters up to the next tag, as the builder reads preformatted text.
          while (lx.CurChar != kEofChar && lx.CurChar != '<') {
            fuzz::Check(++run.symbols < bound, "PRE characters end");
            // A tab reads as a space that says it was one; every source
            // must tell the same tabs.
            run.trace += lx.CurCharIsTab() ? '\t' : lx.CurChar;
            lx.NextChar();
          }
        }
        break;
      case syPreEnd:
        lx.KeepSpaces = run.options & 1;
        break;
      default:
        break;
    }
    if (lx.CurSymbol == syEof) break;
    lx.NextSymbol();
  }
}

void Lex(Run& run, Source source) {
  TLexer lx;
  if (run.options & 2)
    lx.IncludeHandler = [&answer = run.answer](QObject*, const std::string&, std::unique_ptr<TStringList>, const char*& buffer,
                                  int32_t& size) {
      buffer = answer.data();
      size = static_cast<int32_t>(answer.size());
    };
  std::istringstream stream{std::string(run.document)};
  TStringList lines;
  try {
    switch (source) {
      case Source::Buffer:
        lx.StartBuffer(run.document.data(), static_cast<int32_t>(run.document.size()));
        break;
      case Source::Stream:
        lx.StartStream(stream);
        break;
      case Source::Strings: {
        std::size_t from = 0;
        for (std::size_t i = 0; i < run.document.size(); ++i)
          if (run.document[i] == '\n') {
            lines.emplace_back(run.document.substr(from, i - from));
            from = i + 1;
          }
        lines.emplace_back(run.document.substr(from));
        lx.StartStrings(lines);
        break;
      }
    }
    Drive(run, lx);
  } catch (const platform::EParseError&) {
    // An unterminated comment: the read ends there, as the builder's does.
    run.trace += "\x03parse error";
  }
  lx.EndRead();
}

// A string list gives the same characters as a buffer when no line needs
// cutting and no CR could fold differently across a line end.
// Lines are decoded one by one: only sets where a line end byte always ends
// a character (Windows-1252, UTF-8) read the same either way.
bool StringsAgreeWithBuffer(std::string_view doc) {
  if (doc.empty() || doc.back() != '\n') return false;
  const platform::TCharsetKind kind = platform::DetectCharset(doc, platform::TMarkup::Html).Kind;
  if (kind != platform::TCharsetKind::Windows1252 && kind != platform::TCharsetKind::Utf8) return false;
  std::size_t line = 0;
  for (char c : doc) {
    if (c == '\r') return false;
    if (c == '\n') {
      line = 0;
    } else if (++line >= kMaxStringListLine) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  Run buffer;
  buffer.options = in.Byte();
  buffer.document = in.Rest();
  // The host's answer: the start of the document without line ends (a line
  // end at the end of an answer folds with the one after the comment, which
  // differs between a buffer and a string list by design).
  for (char c : buffer.document.substr(0, 40))
    if (c != '\n' && c != '\r') buffer.answer += c;
  Lex(buffer, Source::Buffer);

  Run stream;
  stream.options = buffer.options;
  stream.document = buffer.document;
  stream.answer = buffer.answer;
  Lex(stream, Source::Stream);
  fuzz::Check(stream.trace == buffer.trace, "a stream source reads like a buffer source");

  if (StringsAgreeWithBuffer(buffer.document)) {
    Run strings;
    strings.options = buffer.options;
    strings.document = buffer.document.substr(0, buffer.document.size() - 1);
    strings.answer = buffer.answer;
    Lex(strings, Source::Strings);
    fuzz::Check(strings.trace == buffer.trace, "a string list reads like a buffer with its line ends");
  }
  return 0;
}
