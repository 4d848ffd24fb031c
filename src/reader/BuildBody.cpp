// The builder's main loop and the elements that open no nested structure
// of their own (CENTER and DIV excepted, which read their content with the
// main loop).
#include <algorithm>
#include <cctype>

#include "HTMLUn2/Helpers.h"
#include "HTMLUn2/ImageMaps.h"
#include "HTMLUn2/Symbols.h"
#include "reader/BuildState.h"
#include "reader/ModelFactory.h"
#include "reader/ReaderHooks.h"

namespace HtmlReader {

using namespace HTMLUn2;
using Htmlsubs::kFixedFontSizes;
using Htmlsubs::kFontSizes;
using Htmlsubs::PaletteRelative;

// ------------------------------------------------------------ the main loop

// The dispatch keeps one line per element.
// clang-format off
void TBuilder::BuildBody(int level, const TSymbolSet& terminators) {
  do {
    switch (Lx.CurSymbol) {
      case syTitle: BuildTitle(); break;
      case syBody: BuildBodyTag(level); break;
      case syHr: BuildHorzLine(); break;
      case syBase: BuildBase(); break;
      case syOl: case syUl: case syDir: case syMenu: case syDl:
        BuildList(1, Lx.CurSymbol, terminators);
        Lx.NextSymbol();
        break;
      case syBlockQuote:
        FlushSection();
        BuildList(1, syBlockQuote, terminators);
        Lx.NextSymbol();
        break;
      case syCenter: case syDiv: BuildCenterDiv(level, terminators); break;
      case syBgSound: BuildBgSound(); break;
      default:
        if (BuildCommon(level)) break;
        if (terminators.Has(Lx.CurSymbol)) return;
        Lx.NextSymbol();  // unknown and unbalanced markup is ignored
        break;
    }
  } while (Lx.CurSymbol != syEof && Lx.CurSymbol != syBodyEnd);
  Lx.NextSymbol();
}
// clang-format on

// clang-format off
bool TBuilder::BuildCommon(int level) {
  switch (Lx.CurSymbol) {
    case syText: BuildText(level); break;
    case syImg: BuildImage(level); break;
    case syInput: case sySelect: case syTextArea: BuildControl(level); break;
    case syTextAreaEnd: break;
    case syForm: case syFormEnd: BuildForm(); break;
    case syPage: BuildPage(); break;
    case syP: case syPEnd: BuildParagraph(level); return true;  // leaves the next symbol in hand
    case syBr: BuildBreak(level); break;
    case syB: case syStrong: BuildStyle(stBold, true); break;
    case syBEnd: case syStrongEnd: BuildStyle(stBold, false); break;
    case syI: case syEm: case syCite: case syVar: BuildStyle(stItalic, true); break;
    case syIEnd: case syEmEnd: case syCiteEnd: case syVarEnd: BuildStyle(stItalic, false); break;
    case syU: BuildStyle(stUnderline, true); break;
    case syUEnd: BuildStyle(stUnderline, false); break;
    case syS: case syStrike: BuildStyle(stStrikeOut, true); break;
    case sySEnd: case syStrikeEnd: BuildStyle(stStrikeOut, false); break;
    case sySub: BuildScriptShift(level, 1); break;
    case sySup: BuildScriptShift(level, 2); break;
    case sySubEnd: case sySupEnd: BuildScriptShift(level, 0); break;
    case syTt: case syCode: case syKbd: case sySamp: BuildFixedFont(); break;
    case syTtEnd: case syCodeEnd: case syKbdEnd: case sySampEnd: case syFontEnd: case syBigEnd: case sySmallEnd:
      BuildFontEnd();
      break;
    case syFont: case syBaseFont: BuildFontTag(false); break;
    case syBig: BuildBigSmall(true); break;
    case sySmall: BuildBigSmall(false); break;
    case syAddress: BuildAddress(level); break;
    case syAddressEnd: BuildAddressEnd(); break;
    case syA: BuildLink(level); break;
    case syAEnd: EndLink(); break;
    case syHeading: BuildHeading(level); break;
    case syHeadingEnd: BuildHeadingEnd(); break;
    case syPre: BuildPre(level); return true;      // ends with its own NextSymbol
    case syTable: BuildTable(level); return true;  // likewise
    case syMap: BuildMap(); return true;           // likewise
    case syScript: BuildScript(); break;
    case syStyle: SkipStyle(); break;
    case syXmp: case syListing: case syPlainText: BuildLiteral(level); return true;  // ends with its own NextSymbol
    default: return false;
  }
  Lx.NextSymbol();
  return true;
}
// clang-format on

// ------------------------------------------------------------ document-wide tags

void ReadTitle(TLexer& lx) {
  platform::TText& title = ReaderResults().Title;
  title.clear();
  lx.NextSymbol();
  while (lx.CurSymbol == syText) {
    title = ShortString(title + lx.TokenText);
    lx.NextSymbol();
  }
}

void TBuilder::BuildTitle() { ReadTitle(Lx); }

void TBuilder::BuildBodyTag(int level) {
  // BODY after visible content changes nothing; text before it that is
  // still in the first section is dropped with that section.
  if (CurCell->Empty()) {
    Htmlsubs::TSectionList& doc = Document;
    Htmlsubs::TSection* dropped = CurSection.get();
    CurSection.reset();
    bool ownBackground = false, ownText = false, ownLink = false;
    for (int i = 0; i < Lx.TagAttributes.Count(); ++i) {
      TAttribute& a = *Lx.TagAttributes[i];
      int32_t colour = 0;
      switch (a.Which) {
        case syBackground:
          doc.SetBackgroundImage(a.Utf8());
          ownBackground = true;
          break;
        case syBgColor:
          if (ParseHtmlColor(a, colour)) {
            doc.SetBackgroundColor(PaletteRelative(colour));
            ownBackground = true;
          }
          break;
        case syText:
          if (ParseHtmlColor(a, colour)) {
            TopFont().SetColor(PaletteRelative(colour));
            doc.TextColor = PaletteRelative(colour);
            ownText = true;
          }
          break;
        case syLink:
          if (ParseHtmlColor(a, colour)) {
            doc.LinkColor = PaletteRelative(colour);
            ownLink = true;
          }
          break;
        default:
          break;  // MARGINWIDTH, MARGINHEIGHT and the rest
      }
    }
    if (ownBackground || ownText || ownLink) TakeLightPageColours(ownBackground, ownText, ownLink);
    CurSection = std::make_unique<Htmlsubs::TSection>(level, *FontStack.front(), nullptr, CurAlign);
    // Anchors named in the dropped section now stand at the new one.
    for (TAnchor& anchor : AnchorList)
      if (dropped && anchor.Section == dropped) anchor.Section = CurSection.get();
  }
  Lx.NextSymbol();
}

void TBuilder::TakeLightPageColours(bool ownBackground, bool ownText, bool ownLink) {
  // Colours come in pairs. The palette's background and text suit each
  // other, a page's own colours suit each other, but a page's light
  // background under the palette's light text of a dark desktop (or the
  // page's dark text on its dark background) cannot be read. A page that
  // sets any colour therefore gets, for those it leaves out, the colours of
  // a light page: black text, the default link colour, and a white
  // background where the palette's is dark.
  Htmlsubs::TSectionList& doc = Document;
  if (!ownBackground && doc.BackgroundColor < 0 && platform::IsDarkColor(doc.BackgroundColor))
    doc.SetBackgroundColor(platform::clWhite);
  if (!ownText && doc.TextColor < 0) {
    TopFont().SetColor(PaletteRelative(platform::clBlack));
    doc.TextColor = platform::clBlack;
  }
  if (!ownLink && doc.LinkColor == platform::clHotLight) doc.LinkColor = LightPageLink;
}

platform::TColor TBuilder::CurLinkColor() const {
  return OnOwnBackground && Document.LinkColor == platform::clHotLight ? LightPageLink : Document.LinkColor;
}

void TBuilder::BuildHorzLine() {
  FlushSection();
  CurCell->Add(NewHorzLine(Lx.TagAttributes));
  Lx.NextSymbol();
}

void ReadBase(TLexer& lx) {
  for (const auto& a : lx.TagAttributes) {
    if (a->Which == syHref) ReaderResults().Base = a->Utf8();
    if (a->Which == syTarget) ReaderResults().BaseTarget = a->Utf8();
  }
  lx.NextSymbol();
}

void TBuilder::BuildBase() { ReadBase(Lx); }

void TBuilder::BuildCenterDiv(int level, const TSymbolSet& terminators) {
  if (!CanNest()) {
    Lx.NextSymbol();
    return;
  }
  TNestGuard nest(Depth);
  FlushSection();
  const int saved = CurAlign;
  if (Lx.CurSymbol == syCenter) {
    CurAlign = Htmlsubs::alCenter;
  } else if (const TAttribute* a = Lx.TagAttributes.Find(syAlign)) {
    if (int al = AlignFromText(a->Text, 10)) CurAlign = al;
  }
  NewSection(level, CurAlign);
  Lx.NextSymbol();
  BuildBody(level, terminators.Plus({syCenterEnd, syDivEnd}));
  FlushSection();
  CurAlign = saved;
  NewSection(level, CurAlign);
  // Either end tag closes either element.
  if (Lx.CurSymbol == syCenterEnd || Lx.CurSymbol == syDivEnd) Lx.NextSymbol();
}

void ReadBgSound(TLexer& lx, const TSoundType& handler) {
  const TAttribute* src = lx.TagAttributes.Find(sySrc);
  if (handler && src) {
    const TAttribute* loop = lx.TagAttributes.Find(syLoop);
    const int16_t times = loop ? static_cast<int16_t>(loop->Value & 0xFFFF) : int16_t{1};
    handler(lx.EventSender, src->Utf8(), times, false);
  }
  lx.NextSymbol();
}

void TBuilder::BuildBgSound() { ReadBgSound(Lx, SoundHandler); }

// ------------------------------------------------------------ content

void TBuilder::BuildText(int level) {
  EnsureSection(level);
  MakeRoom();
  CurSection->AppendText(Lx.TokenText);
}

void TBuilder::BuildImage(int level) {
  EnsureSection(level);
  MakeRoom();
  CurSection->InsertImage(Lx.TagAttributes, CurCell);
}

void TBuilder::BuildControl(int level) {
  EnsureSection(level);
  InsertControlAndContent(Lx.CurSymbol);
}

void TBuilder::BuildForm() {
  if (Lx.CurSymbol == syForm) {
    auto& make = ReaderHooks().NewForm;
    CurForm = make ? make(Document, Lx.TagAttributes) : DefaultNewForm(Document, Lx.TagAttributes);
  } else {
    CurForm = nullptr;
  }
  if (ReaderHooks().CurrentFormChanged) ReaderHooks().CurrentFormChanged(CurForm);
}

void TBuilder::BuildPage() {
  FlushSection();
  CurCell->Add(NewPage());
}

void TBuilder::BuildParagraph(int level) {
  FlushSection();
  if (!Lx.AtParagraphStart) CurCell->Add(NewParagraphSpace());
  Lx.SkipBlanks();
  int alignment = TagAlignment();
  Lx.AtParagraphStart = true;
  Lx.NextSymbol();
  // A run of P and /P makes one space; the last tag's alignment wins.
  while (Lx.CurSymbol == syP || Lx.CurSymbol == syPEnd) {
    alignment = TagAlignment();
    Lx.SkipBlanks();
    Lx.AtParagraphStart = true;
    Lx.NextSymbol();
  }
  NewSection(level, alignment);
}

void TBuilder::BuildBreak(int level) {
  const int alignment = CurSection ? CurSection->KeepEmptyLine() : CurAlign;
  FlushSection();
  NewSection(level, alignment);
  if (const TAttribute* clear = Lx.TagAttributes.Find(syClear)) CurSection->SetClear(clear->Text);
}

// Style tags set and clear bits; they do not count, so a second end tag
// changes nothing.
void TBuilder::BuildStyle(uint8_t bit, bool on) {
  if (on)
    PendingStyle() |= bit;
  else
    PendingStyle() &= static_cast<uint8_t>(~bit);
  ChangeFontIfSection();
}

void TBuilder::BuildScriptShift(int level, uint8_t state) {
  if (state != 0) EnsureSection(level);
  ScriptState() = state;
  ChangeFontIfSection();
}

void TBuilder::BuildFixedFont() {
  if (!PushFont()) return;
  TopFont().FixedPitch = true;
  TopFont().SetName(Document.FixedFaceName);
  TopFont().SetSizeFactor(Document, Htmlsubs::kFixedSizeFactor);
  ChangeFontIfSection();
}

void TBuilder::BuildFontEnd() {
  PopFont();
  ChangeFontIfSection();
}

void TBuilder::BuildFontTag(bool inPre) {
  if (ApplyFontTag(inPre)) ChangeFontIfSection();
}

bool TBuilder::ApplyFontTag(bool inPre) {
  const bool isBaseFont = Lx.CurSymbol == syBaseFont;
  int size = 0;
  bool hasSize = false, hasColour = false, hasFace = false;
  int32_t colour = 0;
  std::string face;
  // 1. Read the attributes in order.
  for (int i = 0; i < Lx.TagAttributes.Count(); ++i) {
    TAttribute& a = *Lx.TagAttributes[i];
    if (a.Which == sySize) {
      // "+n" and "-n" count from the base font level.
      int64_t value = a.Value;
      if (a.Text.size() >= 2 && (a.Text[0] == '+' || a.Text[0] == '-')) value += BaseFontLevel;
      size = static_cast<int>(std::clamp<int64_t>(value, 1, 7));
      if (isBaseFont) BaseFontLevel = size;
      hasSize = true;
    } else if (a.Which == syColor && !isBaseFont) {
      if (ParseHtmlColor(a, colour)) hasColour = true;
    } else if (a.Which == syFace && !isBaseFont && !a.Text.empty()) {
      // The first name of a list of faces.
      std::string f = platform::ToUtf8(a.Text.substr(0, 50));
      f = TrimBlanks(f.substr(0, f.find(',')));
      if (!f.empty()) {
        face = f;
        hasFace = true;
      }
    }
  }
  // 2. BASEFONT changes the font only before any content of the document.
  if (isBaseFont && (CurCell != &Document || !Document.Empty())) return false;
  // 3. Every FONT pushes a font when there is room, so that every /FONT pops one.
  if (!PushFont()) return false;
  if (!hasSize && !hasColour && !hasFace) return false;
  // 4. Apply what was given.
  Htmlsubs::TMyFont& top = TopFont();
  if (hasColour) top.SetColor(PaletteRelative(colour));
  if (hasSize)
    top.SetSizeFactor(
        Document, inPre ? kFixedFontSizes[static_cast<std::size_t>(size)] : kFontSizes[static_cast<std::size_t>(size)]);
  if (hasFace) top.SetName(face);
  return true;
}

void TBuilder::BuildBigSmall(bool big) {
  if (ApplyBigSmall(big)) ChangeFontIfSection();
}

bool TBuilder::ApplyBigSmall(bool big) {
  // 1. The top font's place in the proportional row.
  int index = 0;
  for (int i = 1; i <= 7; ++i)
    if (kFontSizes[static_cast<std::size_t>(i)] == TopFont().SizeFactor) {
      index = i;
      break;
    }
  // 2. One step up or down; at either end (or off the row) nothing is pushed.
  if (index == 0) return false;
  if (big) {
    if (index == 7) return false;
    ++index;
  } else {
    if (index == 1) return false;
    --index;
  }
  // 3. Push the resized font.
  if (!PushFont()) return false;
  TopFont().SetSizeFactor(Document, kFontSizes[static_cast<std::size_t>(index)]);
  return true;
}

void TBuilder::BuildAddress(int level) {
  FlushSection();
  PushFont();
  TopFont().AddStyle(platform::fsItalic);
  NewSection(level, CurAlign);
}

void TBuilder::BuildAddressEnd() {
  FlushSection();
  PopFont();
}

void TBuilder::BuildLink(int level) { BuildLinkAttributes(level, nullptr); }

void TBuilder::BuildLinkAttributes(int level, platform::TText* preLine) {
  for (const auto& a : Lx.TagAttributes) {
    if (a->Which == syName) {
      EnsureSection(level);
      AddAnchor(a->Utf8());
    } else if (a->Which == syHref) {
      if (preLine && CurSection) {
        PreAppendLine(*preLine);
      }
      if (InLink) EndLink();
      const TAttribute* target = Lx.TagAttributes.Find(syTarget);
      LinkTarget.Url = platform::ToUtf8(ShortString(a->Text));
      LinkTarget.Target = target ? target->Utf8() : std::string();
      InLink = true;
      // With a full stack the top font itself takes the link look.
      PushFont();
      TopFont().AddStyle(platform::fsUnderline);
      TopFont().SetColor(PaletteRelative(CurLinkColor()));
      // Without a section the next one takes the link when it is made.
      if (CurSection) CurSection->SetLink(true, Document, LinkTarget, TopFont());
    }
  }
}

void TBuilder::BuildHeading(int level) {
  if (FontStackTop() >= 25) return;  // a full stack ignores the heading
  const int alignment = TagAlignment();
  const int n = Lx.HeadingLevel;
  FlushSection();
  PushFont();
  TopFont().SetSizeFactor(Document, Htmlsubs::kHeadingSizes[static_cast<std::size_t>(std::clamp(n, 0, 6))]);
  if (n >= 1 && n <= 6) TopFont().AddStyle(platform::fsBold);
  CurCell->Add(NewHeadingSpace(n));
  NewSection(level, alignment);
}

void TBuilder::BuildHeadingEnd() {
  if (FontStackTop() <= 1) return;
  FlushSection();
  // The closing space follows the end tag's level, whatever heading is open.
  CurCell->Add(NewHeadingSpace(Lx.HeadingLevel));
  PopFont();
}

// ------------------------------------------------------------ image maps

void TBuilder::BuildMap(bool readNext) {
  auto map = std::make_unique<TMapItem>();
  if (const TAttribute* a = Lx.TagAttributes.Find(syName)) {
    map->Name = a->Utf8();
    for (char& c : map->Name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  Lx.NextSymbol();
  while (Lx.CurSymbol != syMapEnd && Lx.CurSymbol != syEof) {
    if (Lx.CurSymbol == syArea) map->AddAreaTag(Lx.TagAttributes);
    Lx.NextSymbol();
  }
  // A map without /MAP is discarded; a complete one joins the document.
  if (Lx.CurSymbol == syMapEnd) {
    if (ReaderHooks().AddImageMap)
      ReaderHooks().AddImageMap(Document, std::move(map));
    else
      Document.ImageMaps.Add(std::move(map));
  }
  if (readNext) Lx.NextSymbol();
}

}  // namespace HtmlReader
