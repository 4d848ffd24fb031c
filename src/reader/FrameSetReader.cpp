#include "reader/FrameSetReader.h"

#include "HTMLUn2/Symbols.h"
#include "platform/Errors.h"
#include "platform/Limits.h"
#include "reader/BuildState.h"

namespace HtmlReader {

using namespace HTMLUn2;

namespace {

// The symbols that end the search for a frame set.
const TSymbolSet kBodySymbols = {syBody, syP,       syHeading,    syHr,  syOl,  syUl,    syDir, syMenu,
                                 syDl,   syAddress, syBlockQuote, syPre, syImg, syTable, syForm};

// Sets up the source and reads the first symbol.
void Start(TLexer& lx, const TFrameSetSource& source) {
  static const TStringList kNoLines;
  ReaderResults().Clear();
  lx.KeepSpaces = false;
  lx.AtParagraphStart = false;
  switch (source.Kind) {
    case skFile:
      lx.StartFile(source.FileName);
      break;
    case skStrings:
      lx.StartStrings(source.Strings ? *source.Strings : kNoLines);
      break;
    case skStream:
      if (source.Stream)
        lx.StartStream(*source.Stream);
      else
        lx.StartBuffer(nullptr, 0);
      break;
    default:
      lx.StartBuffer(source.Buffer, source.Buffer ? std::max<int32_t>(source.BufferLength, 0) : 0);
      break;
  }
  lx.NextSymbol();
}

// Runs a scan; an unclosed comment ends it quietly, and for sources other
// than files every failure does.
template <typename Scan>
void RunScan(const TFrameSetSource& source, Scan scan) {
  try {
    scan();
  } catch (const platform::EParseError&) {
  } catch (const std::exception&) {
    if (source.Kind == skFile) throw;
  }
}

// NOFRAMES content is skipped; the /NOFRAMES (or the end) stays in hand.
void SkipNoFrames(TLexer& lx) {
  while (lx.CurSymbol != syNoFramesEnd && lx.CurSymbol != syEof) lx.NextSymbol();
}

// The script rules with a frame set as owner: only a top set's scripts reach
// the viewer's handler; a nested set's are read and dropped.
void ReadSetScript(TLexer& lx, TFrameSetTarget& owner) {
  const TFrameSetHost host = owner.Host();
  std::function<void(const std::string&, std::string)> handler;
  if (host.OnScript) {
    handler = [&owner, &host](const std::string& language, std::string text) {
      if (owner.IsTopSet()) host.OnScript(owner.ScriptSender(), language, text);
    };
  }
  ReadScript(lx, handler);
}

void ReadElement(TLexer& lx, TFrameSetTarget& set, const std::string& fileName, int depth) {
  set.ApplyFrameSetAttributes(lx.TagAttributes);
  // A set whose reading fails is finished all the same, with what it has.
  struct TFinish {
    TFrameSetTarget& Set;
    ~TFinish() { Set.FinishSet(); }
  } finish{set};
  lx.NextSymbol();
  while (lx.CurSymbol != syFrameSetEnd && lx.CurSymbol != syEof) {
    switch (lx.CurSymbol) {
      case syFrame:
        set.AppendFrame(lx.TagAttributes, fileName);
        break;
      case syFrameSet:
        // Beyond the nesting cap a FRAMESET is ignored like an unknown tag.
        if (depth + 1 < platform::kMaxNestingDepth) ReadElement(lx, set.AddSubFrameSet(), fileName, depth + 1);
        break;
      case syNoFrames:
        SkipNoFrames(lx);
        break;
      case syScript:
        ReadSetScript(lx, set);
        break;
      default:
        break;
    }
    lx.NextSymbol();
  }
}

}  // namespace

bool IsFrameSetDocument(const TFrameSetSource& source, const TFrameSetHost& host) {
  TLexer lx;
  lx.EventSender = host.Viewer;
  lx.IncludeHandler = host.OnInclude;
  bool result = false;
  RunScan(source, [&] {
    Start(lx, source);
    while (lx.CurSymbol != syEof) {
      if (lx.CurSymbol == syFrameSet) {
        result = true;
        return;
      }
      if (kBodySymbols.Has(lx.CurSymbol)) return;
      if (lx.CurSymbol == syScript) ReadScript(lx, {});  // read and dropped
      lx.NextSymbol();
    }
  });
  return result;
}

bool ReadFrameSet(TFrameSetTarget& set, const TFrameSetSource& source) {
  const TFrameSetHost host = set.Host();
  TLexer lx;
  lx.EventSender = host.Viewer;
  lx.IncludeHandler = host.OnInclude;
  bool result = false;
  RunScan(source, [&] {
    Start(lx, source);
    while (lx.CurSymbol != syEof && !kBodySymbols.Has(lx.CurSymbol)) {
      switch (lx.CurSymbol) {
        case syTitle:
          ReadTitle(lx);
          break;
        case syBase:
          ReadBase(lx);
          break;
        case syBgSound:
          ReadBgSound(lx, host.OnSoundRequest);
          break;
        case syScript:
          ReadSetScript(lx, set);
          lx.NextSymbol();
          break;
        case syNoFrames:
          SkipNoFrames(lx);
          lx.NextSymbol();
          break;
        case syFrameSet:
          // A second top-level FRAMESET is read into the same set; its
          // /FRAMESET is passed over like any other symbol.
          result = true;
          ReadElement(lx, set, source.FileName, 0);
          break;
        default:
          lx.NextSymbol();
          break;
      }
    }
  });
  return result;
}

}  // namespace HtmlReader
