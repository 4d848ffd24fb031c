#pragma once
// The frame-set reader: a quick test whether a document defines a frame set,
// and a reader that walks its FRAMESET, FRAME and NOFRAMES elements and hands
// each to the frame-set objects, which own the geometry and the frames. It
// builds no sections; TITLE, BASE, BGSOUND and SCRIPT are read as in an
// ordinary document.
#include <cstdint>
#include <istream>
#include <string>

#include "HTMLUn2/Lists.h"
#include "Htmlsubs/SectionList.h"
#include "reader/Builder.h"
#include "reader/Lexer.h"

class QObject;

namespace HtmlReader {

// What the reader needs of the framed-document viewer that owns a set (for a
// nested set: the viewer that owns its master set).
struct TFrameSetHost {
  QObject* Viewer = nullptr;  // the Sender of the include and sound events
  TIncludeType OnInclude;
  TSoundType OnSoundRequest;
  Htmlsubs::TSectionList::TScriptEvent OnScript;
};

// A frame set as the reader fills it: the top set of a framed-document viewer
// or a nested set. The frames work implements it.
class TFrameSetTarget {
 public:
  virtual ~TFrameSetTarget() = default;
  // The FRAMESET tag's attributes (ROWS, COLS, BORDER, FRAMEBORDER).
  virtual void ApplyFrameSetAttributes(const HTMLUn2::TAttributeList& attributes) = 0;
  // One FRAME (SRC, NAME, NORESIZE, SCROLLING, MARGINWIDTH, MARGINHEIGHT); the
  // document's file name is the base of relative SRC names unless BASE gave one.
  virtual void AppendFrame(const HTMLUn2::TAttributeList& attributes, const std::string& fileName) = 0;
  // A nested FRAMESET: a new set owned by this one (its master is this set's
  // master), appended to this set's children and made a child window of it.
  virtual TFrameSetTarget& AddSubFrameSet() = 0;
  // The element's end (or the end of input inside it).
  virtual void FinishSet() = 0;
  // True for the top set of a viewer: only its scripts reach OnScript.
  virtual bool IsTopSet() const = 0;
  // The Sender of the scripts of this set.
  virtual QObject* ScriptSender() = 0;
  virtual TFrameSetHost Host() const = 0;
};

// The source of a frame-set document; only the member of Kind is used.
struct TFrameSetSource {
  TSourceKind Kind = skFile;
  std::string FileName;  // also passed on to AppendFrame for every kind
  const TStringList* Strings = nullptr;
  std::istream* Stream = nullptr;
  const char* Buffer = nullptr;
  int32_t BufferLength = 0;
};

// True when a FRAMESET comes before any body element (BODY, P, headings, HR,
// lists, ADDRESS, BLOCKQUOTE, PRE, IMG, TABLE, FORM); text and other tags do
// not end the search. Empties DocumentTitle, DocumentBase and
// DocumentBaseTarget. A file that cannot be opened raises
// platform::EInOutError; every other failure gives false.
bool IsFrameSetDocument(const TFrameSetSource& source, const TFrameSetHost& host);

// Reads the document's FRAMESET elements into set (already created and
// empty); true when one was read. TITLE and BASE before the body fill
// DocumentTitle, DocumentBase and DocumentBaseTarget. A file that cannot be
// opened raises platform::EInOutError; other failures end the read with what
// was read so far.
bool ReadFrameSet(TFrameSetTarget& set, const TFrameSetSource& source);

}  // namespace HtmlReader
