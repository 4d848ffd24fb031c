// Preformatted text (PRE): read character by character, one preformatted
// section per source line, with the few tags PRE honours.
#include "HTMLUn2/Symbols.h"
#include "reader/BuildState.h"
#include "reader/ModelFactory.h"

namespace HtmlReader {

using namespace HTMLUn2;

// Text gathers in a local line buffer and reaches CurSection through PreAppendLine, so tags that
// restyle the text, end a link or insert an object hand over the pending buffer before the section
// changes. BuildPre drives the loop and picks its branch from the lexer's current character:
// entity, tag, line end, end of input or plain character. BuildLiteral feeds the same line helpers
// from its own reader. In the tab arithmetic, column 3 gives 5 spaces and column 8 gives a full 8.
int SpacesToNextTabStop(std::size_t column) { return kTabStop - static_cast<int>(column % kTabStop); }

// With 201 characters already in the section and 2 waiting in line, a tab stands at column 203 and
// adds 5 spaces. Without a section only line counts.
void AppendPreChar(const Htmlsubs::TSection* section, platform::TText& line, platform::TChar c, bool isTab) {
  // The column counts what the section already holds of this line.
  if (isTab)
    line.append(static_cast<std::size_t>(SpacesToNextTabStop((section ? section->LastLineLength() : 0) + line.size())),
                u' ');
  else
    line += c;
}

void TBuilder::StartPreSection(int level) { CurSection = NewPreFormated(level, TopFont(), CurLink()); }

void TBuilder::PreAppendLine(platform::TText& line) {
  // Sections take texts of at most a short string's length at a time.
  if (CurSection)
    for (std::size_t at = 0; at < line.size(); at += kMaxShortString) {
      // Repeated for each piece, since it may put a new section in CurSection when the old one is
      // full.
      MakeRoom();
      CurSection->AppendText(line.substr(at, kMaxShortString));
    }
  // Cleared even when there is no section, so the text is then dropped rather than kept for a
  // later one.
  line.clear();
}

// Every source line of PRE content becomes one preformatted section.
void TBuilder::PreNewLine(int level, platform::TText& line) {
  PreAppendLine(line);
  FlushSection();
  // The new section takes the top font and the open link, so both carry on across source lines.
  StartPreSection(level);
}

void TBuilder::BuildPre(int level) {
  // 1.
  FlushSection();
  PushFont();
  TopFont().FixedPitch = true;
  TopFont().SetName(Document.FixedFaceName);
  TopFont().SetSizeFactor(Document, Htmlsubs::kFixedSizeFactor);
  StartPreSection(level);
  platform::TText line;
  Lx.KeepSpaces = true;

  // 2.
  bool done = false;
  while (!done) {
    if (Lx.CurUpper == '&') {
      Lx.NextSymbol();
      line += Lx.TokenText;
    } else if (Lx.CurUpper == '<') {
      Lx.NextSymbol();
      // CurChar already stands behind the tag, so no case asks for another symbol; doing so would
      // swallow the text that follows. BuildMap gets false for the same reason.
      switch (Lx.CurSymbol) {
        case syP:
        case syBr:
          PreNewLine(level, line);
          // The line end after the tag is not doubled.
          if (Lx.CurChar == kEolChar) Lx.NextChar();
          break;
        case syPreEnd:
        case syTdEnd:
        case syThEnd:
          done = true;
          break;
        case syB:
        case syBEnd:
        case syI:
        case syIEnd:
        case syEm:
        case syEmEnd:
        case syStrong:
        case syStrongEnd:
        case syU:
        case syUEnd:
        case syCite:
        case syCiteEnd:
        case syVar:
        case syVarEnd:
        case syS:
        case sySEnd:
        case syStrike:
        case syStrikeEnd: {
          PreAppendLine(line);
          const THtmlSymbol sy = Lx.CurSymbol;
          const bool on = sy == syB || sy == syI || sy == syEm || sy == syStrong || sy == syU || sy == syCite ||
                          sy == syVar || sy == syS || sy == syStrike;
          // Bold is left for B and STRONG, the two pairs the tests below don't name.
          uint8_t bit = stBold;
          if (sy == syI || sy == syIEnd || sy == syEm || sy == syEmEnd || sy == syCite || sy == syCiteEnd ||
              sy == syVar || sy == syVarEnd)
            bit = stItalic;
          else if (sy == syU || sy == syUEnd)
            bit = stUnderline;
          else if (sy == syS || sy == sySEnd || sy == syStrike || sy == syStrikeEnd)
            bit = stStrikeOut;
          BuildStyle(bit, on);
          break;
        }
        case syFont:
        case syBaseFont:
          PreAppendLine(line);
          if (ApplyFontTag(true)) ChangeFontIfSection();
          break;
        case syFontEnd:
          PopFont();
          PreAppendLine(line);
          ChangeFontIfSection();
          break;
        case syA:
          BuildLinkAttributes(level, &line);
          break;
        case syAEnd:
          PreAppendLine(line);
          EndLink();
          break;
        case syImg:
          PreAppendLine(line);
          MakeRoom();
          CurSection->InsertImage(Lx.TagAttributes, CurCell);
          break;
        case syPage:
          // The text before the break must be in the cell ahead of the page object.
          PreAppendLine(line);
          FlushSection();
          CurCell->Add(NewPage());
          StartPreSection(level);
          break;
        case syInput:
        case sySelect:
        case syTextArea:
          PreAppendLine(line);
          InsertControlAndContent(Lx.CurSymbol);
          break;
        case syForm:
        case syFormEnd:
          BuildForm();
          break;
        case syMap:
          BuildMap(false);
          break;
        case syScript:
          BuildScript();
          break;
        case syStyle:
          SkipStyle();
          break;
        case syText:
          // A "<" that opens no tag is text ("a < b").
          line += Lx.TokenText;
          break;
        default:
          break;  // every other tag, SUB and SUP included, is ignored
      }
    } else if (Lx.CurChar == kEolChar) {
      PreNewLine(level, line);
      Lx.NextChar();
    } else if (Lx.CurChar == kEofChar) {
      done = true;
    } else {
      AppendPreChar(CurSection.get(), line, Lx.CurChar, Lx.CurCharIsTab());
      if (line.size() > kPrePieceLength) PreAppendLine(line);
      Lx.NextChar();
    }
    // Entities and literal "<" text add whole tokens, so the length is checked after every branch.
    if (line.size() > kPrePieceLength) PreAppendLine(line);
  }

  // 3.
  PreAppendLine(line);
  FlushSection();
  // Reset before the NextSymbol below, which already reads ordinary markup.
  Lx.KeepSpaces = false;
  PopFont();
  Lx.NextSymbol();
}

}  // namespace HtmlReader
