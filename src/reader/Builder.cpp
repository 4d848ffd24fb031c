// The builder's entry points, its state and the operations the element
// handlers share.
#include "reader/Builder.h"

#include <algorithm>
#include <cctype>

#include "HTMLUn2/Symbols.h"
#include "Htmlsubs/BlockItems.h"
#include "Htmlsubs/FormControls.h"
#include "platform/Errors.h"
#include "platform/Limits.h"
#include "reader/BuildState.h"
#include "reader/ModelFactory.h"
#include "reader/ReaderHooks.h"

namespace HtmlReader {

using namespace HTMLUn2;
using Htmlsubs::TMyFont;
using Htmlsubs::TSection;
using Htmlsubs::TSectionList;

const TSymbolSet kCellTerminators = {syTableEnd, syTd, syTdEnd, syTr, syTrEnd, syTh, syThEnd, syCaption, syCaptionEnd};
const TSymbolSet kListEnds = {syOlEnd, syUlEnd, syDirEnd, syMenuEnd, syDlEnd, syBlockQuoteEnd};

// The font stack holds at most this many fonts; entry 1 is the base font.
constexpr int kMaxFontStack = 25;

TReaderResults& ReaderResults() {
  static TReaderResults results;
  return results;
}

std::string DocumentTitle() { return platform::ToUtf8(ReaderResults().Title); }
const std::string& DocumentBase() { return ReaderResults().Base; }
const std::string& DocumentBaseTarget() { return ReaderResults().BaseTarget; }

TReaderHooks& ReaderHooks() {
  static TReaderHooks hooks = FormReaderHooks();
  return hooks;
}

Htmlsubs::ThtmlForm* DefaultNewForm(TSectionList& document, const TAttributeList& attributes) {
  auto form = std::make_unique<Htmlsubs::ThtmlForm>(&document);
  if (const TAttribute* a = attributes.Find(syMethod)) form->Method = platform::ToUtf8(a->Text.substr(0, 4));
  if (const TAttribute* a = attributes.Find(syAction)) form->Action = a->Utf8();
  return document.FormList.Add(std::move(form));
}

std::string LowerPrefix(const platform::TText& text, std::size_t n) { return platform::LowerAscii(text, n); }

int AlignFromText(const platform::TText& text, std::size_t n) {
  const std::string s = LowerPrefix(text, n);
  if (s == "left") return Htmlsubs::alLeft;
  if (s == "center") return Htmlsubs::alCenter;
  if (s == "right") return Htmlsubs::alRight;
  return 0;
}

// ------------------------------------------------------------ the state

TBuilder::TBuilder(TLexer& lexer, TSectionList& document, TAnchorList& anchors)
    : Lx(lexer), Document(document), AnchorList(anchors), CurCell(&document) {
  // A page that follows the palette's background and text (it sets no
  // colours) shows its links in the palette's link colour where that
  // background is dark: the blue of a light page is hard to read there.
  LightPageLink = document.LinkColor;
  if (document.BackgroundColor < 0 && platform::IsDarkColor(document.BackgroundColor) &&
      document.LinkColor == platform::clBlue)
    document.LinkColor = platform::clHotLight;
  auto base = std::make_unique<TMyFont>();
  base->SizeFactor = Htmlsubs::kDefaultSizeFactor;
  base->ApplyDefaults(document, document.TextColor);
  FontStack.push_back(std::move(base));
  ReaderResults().Clear();
  PendingStyle() = 0;
  ScriptState() = 0;
  Lx.KeepSpaces = false;
  Lx.RawScript = false;
  Lx.AtParagraphStart = false;
  if (ReaderHooks().CurrentFormChanged) ReaderHooks().CurrentFormChanged(nullptr);
  CurSection = std::make_unique<TSection>(0, *FontStack.front(), nullptr, Htmlsubs::alLeft);
}

TBuilder::~TBuilder() {
  // Everything built so far stays in the document, also after a failure.
  try {
    FlushSection();
  } catch (...) {
  }
  PendingStyle() = 0;
  ScriptState() = 0;
  if (ReaderHooks().CurrentFormChanged) ReaderHooks().CurrentFormChanged(nullptr);
}

uint8_t& TBuilder::PendingStyle() { return Htmlsubs::BuilderFontState().PendingStyle; }
uint8_t& TBuilder::ScriptState() { return Htmlsubs::BuilderFontState().ScriptState; }

bool TBuilder::CanNest() const { return Depth < platform::kMaxNestingDepth; }

bool TBuilder::PushFont() {
  if (FontStackTop() >= kMaxFontStack) return false;
  FontStack.push_back(std::make_unique<TMyFont>(*FontStack.back()));
  return true;
}

void TBuilder::PopFont() {
  if (FontStackTop() > 1) FontStack.pop_back();
}

void TBuilder::PopFontsTo(int depth) {
  while (FontStackTop() > std::max(depth, 1)) FontStack.pop_back();
}

void TBuilder::FlushSection() {
  if (!CurSection) return;
  // Between table cells there is no current cell; nothing is open there
  // either, but a section must never be lost.
  Htmlsubs::TCell* cell = CurCell ? CurCell : &Document;
  cell->Add(std::move(CurSection));
}

void TBuilder::MakeRoom() {
  if (!CurSection || CurSection->IndexCount < Htmlsubs::kMaxSectionChars) return;
  // The sections of a cell lie one below the other, so the new one lays out
  // as the rest of the paragraph, from a new line. A preformatted line goes
  // on where it was cut; other text at its last space.
  std::unique_ptr<TSection> next;
  platform::TText word;
  if (CurSection->IsPreformatted()) {
    next = NewPreFormated(CurSection->ListLevel, TopFont(), CurLink());
  } else {
    word = CurSection->TakeLastWord(static_cast<int>(HTMLUn2::kMaxShortString));
    next = std::make_unique<TSection>(CurSection->ListLevel, TopFont(), CurLink(), CurSection->Alignment);
  }
  FlushSection();
  CurSection = std::move(next);
  if (!word.empty()) CurSection->AppendText(word);
}

void TBuilder::NewSection(int level, int alignment) {
  CurSection = std::make_unique<TSection>(level, TopFont(), CurLink(), alignment);
}

void TBuilder::EnsureSection(int level) {
  if (!CurSection) NewSection(level, CurAlign);
}

void TBuilder::ChangeFontIfSection() {
  if (CurSection) CurSection->SwitchFont(Document, TopFont());
}

void TBuilder::EndLink() {
  if (InLink) {
    LinkTarget.Clear();
    InLink = false;
    PopFont();
  }
  if (CurSection) CurSection->SetLink(false, Document, LinkTarget, TopFont());
}

int TBuilder::TagAlignment() {
  if (Lx.CurSymbol != syPEnd)
    if (const TAttribute* a = Lx.TagAttributes.Find(syAlign))
      if (int al = AlignFromText(a->Text, 10)) return al;
  return CurAlign;
}

void TBuilder::AddAnchor(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  AnchorList.push_back(TAnchor{upper, CurSection.get()});
}

// ------------------------------------------------------------ reading

void TBuilder::ReadHtml() {
  Lx.NextSymbol();
  BuildBody(0, TSymbolSet{});
}

void TBuilder::ReadPlainText() {
  FlushSection();
  PushFont();
  TopFont().FixedPitch = true;
  TopFont().SetName(Document.FixedFaceName);
  TopFont().SetSizeFactor(Document, Htmlsubs::kFixedSizeFactor);
  // The lines go into blocks of many lines each (a section per line took
  // about a kilobyte a line).
  auto block = std::make_unique<Htmlsubs::TPlainTextBlock>(TopFont());
  Htmlsubs::TPlainTextBlock* lines = block.get();
  CurSection = std::move(block);
  auto nextBlock = [&] {
    FlushSection();
    auto b = std::make_unique<Htmlsubs::TPlainTextBlock>(TopFont());
    lines = b.get();
    CurSection = std::move(b);
  };
  // A piece of the current line; a line too long for one block goes on as
  // a line of the next.
  auto append = [&](const platform::TText& piece) {
    if (lines->FullOfText()) {
      nextBlock();
      lines->StartLine();
    }
    lines->AppendText(piece);
  };
  lines->StartLine();
  Lx.KeepSpaces = true;
  // Plain text has no comments: "<!" is text like any other, so an
  // unclosed one neither fails the read nor hides the rest of the file.
  // (The lexer read the first character by the same rule.)
  Lx.RawScript = true;
  platform::TText line;
  while (Lx.CurChar != kEofChar) {
    if (Lx.CurChar == kEolChar) {
      if (!line.empty()) append(line);
      line.clear();
      if (lines->Full()) nextBlock();
      lines->StartLine();
    } else {
      AppendPreChar(CurSection.get(), line, Lx.CurChar, Lx.CurCharIsTab());
      if (line.size() > 200) {
        append(line);
        line.clear();
      }
    }
    Lx.NextChar();
  }
  if (!line.empty()) append(line);
  FlushSection();
  Lx.KeepSpaces = false;
  Lx.RawScript = false;
  PopFont();
  Lx.NextSymbol();
}

// ------------------------------------------------------------ scripts

// The script text a handler receives holds at most this many bytes,
// including the terminating NUL the handler's block reserves.
constexpr std::size_t kMaxScriptBytes = 32500;

void ReadScript(TLexer& lx, const std::function<void(const std::string& language, std::string text)>& handler) {
  if (!handler) {
    do lx.NextScriptSymbol();
    while (lx.CurSymbol != syEof && lx.CurSymbol != syScriptEnd);
    return;
  }
  std::string language;
  if (const TAttribute* a = lx.TagAttributes.Find(syLanguage)) language = a->Utf8();
  lx.RawScript = true;
  std::string text;
  try {
    for (;;) {
      lx.NextScriptSymbol();
      if (lx.CurSymbol == syEof || lx.CurSymbol == syScriptEnd) break;
      const std::string piece = lx.CurSymbol == syEol ? std::string("\r\n") : platform::ToUtf8(lx.TokenText);
      // A piece that does not fit is dropped; one byte stays for the NUL.
      if (text.size() + piece.size() + 1 <= kMaxScriptBytes) text += piece;
    }
  } catch (...) {
    lx.RawScript = false;
    throw;
  }
  lx.RawScript = false;
  handler(language, std::move(text));
}

void TBuilder::BuildScript() {
  std::function<void(const std::string&, std::string)> handler;
  if (Document.OnScript) {
    handler = [this](const std::string& language, std::string text) {
      Document.OnScript(Document.Viewer, language, text);
    };
  }
  ReadScript(Lx, handler);
}

// ------------------------------------------------------------ entry points

std::string& ForcedCharset() {
  static std::string charset;
  return charset;
}

namespace {

enum class TReadKind { Html, PlainText };

template <typename StartSource>
void RunRead(TSectionList& document, TAnchorList& anchors, const TIncludeType& onInclude, const TSoundType& onSound,
             TReadKind kind, bool swallowParseError, StartSource start) {
  TLexer lexer;
  lexer.EventSender = document.Viewer;
  lexer.IncludeHandler = onInclude;
  lexer.ForcedCharset = ForcedCharset();
  lexer.PlainTextSource = kind == TReadKind::PlainText;
  TBuilder builder(lexer, document, anchors);
  builder.SoundHandler = onSound;
  try {
    start(lexer);
    if (kind == TReadKind::Html)
      builder.ReadHtml();
    else
      builder.ReadPlainText();
  } catch (const platform::EParseError&) {
    if (!swallowParseError) throw;
  }
}

}  // namespace

void ReadHtmlFile(const std::string& fileName, TSectionList& document, TAnchorList& anchors,
                  const TIncludeType& onInclude, const TSoundType& onSoundRequest) {
  RunRead(document, anchors, onInclude, onSoundRequest, TReadKind::Html, true,
          [&](TLexer& lx) { lx.StartFile(fileName); });
}

void ReadTextFile(const std::string& fileName, TSectionList& document, TAnchorList& anchors) {
  RunRead(document, anchors, {}, {}, TReadKind::PlainText, true, [&](TLexer& lx) { lx.StartFile(fileName); });
}

void ReadHtmlStream(std::istream& stream, TSectionList& document, TAnchorList& anchors, const TIncludeType& onInclude) {
  RunRead(document, anchors, onInclude, {}, TReadKind::Html, false, [&](TLexer& lx) { lx.StartStream(stream); });
}

void ReadHtmlBuffer(const char* buffer, int32_t size, TSectionList& document, TAnchorList& anchors,
                    const TIncludeType& onInclude) {
  RunRead(document, anchors, onInclude, {}, TReadKind::Html, false, [&](TLexer& lx) { lx.StartBuffer(buffer, size); });
}

void ReadHtmlStrings(const TStringList& strings, TSectionList& document, TAnchorList& anchors,
                     const TIncludeType& onInclude) {
  RunRead(document, anchors, onInclude, {}, TReadKind::Html, false, [&](TLexer& lx) { lx.StartStrings(strings); });
}

void ReadTextStrings(const TStringList& strings, TSectionList& document, TAnchorList& anchors) {
  RunRead(document, anchors, {}, {}, TReadKind::PlainText, false, [&](TLexer& lx) { lx.StartStrings(strings); });
}

}  // namespace HtmlReader
