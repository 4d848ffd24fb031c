#pragma once
// The document builder: the second stage of the HTML reader. It drives the
// lexer and turns the symbols into the document model: text sections, spaces,
// rules, list items, preformatted sections, tables and form controls in a
// TSectionList, with fonts, links and images attached to the text.
//
// A viewer calls one entry point per load, after emptying its document and
// its anchor list, and reads DocumentTitle(), DocumentBase() and
// DocumentBaseTarget() afterwards:
//   doc.Clear(); anchors.clear();
//   HtmlReader::ReadHtmlFile(name, doc, anchors, OnInclude, OnSoundRequest);
//   title = HtmlReader::DocumentTitle();
// Scripts go to the document's OnScript (TSectionList::OnScript).
//
// One read runs at a time: the handlers called during a read (include,
// sound, script) must not start another one.
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "reader/Lexer.h"

class QObject;

namespace Htmlsubs {
class TSectionList;
class TSection;
}  // namespace Htmlsubs

namespace HtmlReader {

// An anchor name (upper-cased) and the text section it stands in. The
// section belongs to the document; the entry is valid while the document is.
struct TAnchor {
  std::string Name;
  Htmlsubs::TSection* Section = nullptr;
};
using TAnchorList = std::vector<TAnchor>;

// The host's handler for background sounds (BGSOUND): the SRC text, the
// number of times to play it (LOOP, default 1) and whether to stop instead.
using TSoundType = std::function<void(QObject* Sender, const std::string& Src, int16_t Loop, bool Terminate)>;

// ---- Entry points ------------------------------------------------------------
// Each resets the reader, reads the whole source into document and anchors,
// and cleans up, also when it fails.
//
// The file readers swallow platform::EParseError (an unclosed comment): the
// read ends quietly with what was built so far. A file that cannot be opened
// or read raises platform::EInOutError after cleanup.
void ReadHtmlFile(const std::string& fileName, Htmlsubs::TSectionList& document, TAnchorList& anchors,
                  const TIncludeType& onInclude = {}, const TSoundType& onSoundRequest = {});
void ReadTextFile(const std::string& fileName, Htmlsubs::TSectionList& document, TAnchorList& anchors);

// These catch nothing: EParseError and every other failure reach the caller
// after cleanup; the sections built so far stay in the document. BGSOUND does
// nothing in them (they take no sound handler).
void ReadHtmlStream(std::istream& stream, Htmlsubs::TSectionList& document, TAnchorList& anchors,
                    const TIncludeType& onInclude = {});
void ReadHtmlBuffer(const char* buffer, int32_t size, Htmlsubs::TSectionList& document, TAnchorList& anchors,
                    const TIncludeType& onInclude = {});
void ReadHtmlStrings(const TStringList& strings, Htmlsubs::TSectionList& document, TAnchorList& anchors,
                     const TIncludeType& onInclude = {});
void ReadTextStrings(const TStringList& strings, Htmlsubs::TSectionList& document, TAnchorList& anchors);

// The character set the entry points read their bytes in, in place of
// detection ("utf-8", "windows-1252", "koi8-r", ...); empty (the start) or a
// name the decoder does not know: detected from the bytes. A byte-order mark
// still decides. The viewer sets it before each read from its own property.
std::string& ForcedCharset();

// ---- Results of the last read ------------------------------------------------
// TITLE and BASE of the last document read (or frame-set document scanned),
// at most 255 characters each; emptied at the start of every read.
std::string DocumentTitle();  // UTF-8
const std::string& DocumentBase();
const std::string& DocumentBaseTarget();

}  // namespace HtmlReader
