#pragma once
// A small document built by hand, the way the builder will build one:
// sections appended to the document, then defaults, then layout.
#include <QImage>
#include <memory>
#include <string>

#include "support/TestSupport.h"

#include "Htmlsubs/Dump.h"
#include "Htmlsubs/SectionList.h"
#include "Htmlsubs/TextSection.h"

namespace testdoc {

using namespace Htmlsubs;

struct Doc {
  TSectionList list{nullptr, nullptr};
  platform::RecordingCanvas canvas;
  TMyFont font;  // Times New Roman, factor 12

  // A text section with text, added to the document.
  TSection& Text(const std::string& text, int alignment = alLeft, int level = 0) {
    auto s = std::make_unique<TSection>(level, font, nullptr, alignment);
    s->AppendText(testsupport::W(text));
    TSection& ref = *s;
    list.Add(std::move(s));
    return ref;
  }
  // An image of w x h at the end of a section (a float when align says so).
  static TImageObj& Image(TSection& s, int w, int h, uint8_t align, int sideGap = 5) {
    auto img = std::make_unique<TImageObj>(s.IndexCount);
    img->AttrWidth = static_cast<int16_t>(w);
    img->AttrHeight = static_cast<int16_t>(h);
    img->Align = align;
    img->SideGap = static_cast<int16_t>(sideGap);
    // A picture of its own size, so that nothing is fetched.
    QImage picture(w > 0 && w < 4000 ? w : 1, h > 0 && h < 4000 ? h : 1, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    img->SetPicture(picture);
    return *s.InsertImage(std::move(img), nullptr);
  }
  int32_t Layout(int width, int32_t y = 0) {
    list.SetDefaults("Times New Roman", "Courier New", 12, platform::clBlack, platform::clBlue, platform::clWhite);
    return LayoutDocument(list, canvas, y, width);
  }
  std::string Dump() const { return DumpLayout(list); }
  // The characters of each line of a section, quoted, one per line.
  static std::string Lines(const TSection& s) {
    std::string out;
    for (const auto& line : s.LineList) out += DumpQuote(s.Chars.data() + line->FirstChar, line->CharsOnLine) + "\n";
    return out;
  }
  static int Width(const std::string& s, int size = 12, uint8_t style = 0) {
    return platform::FontMetrics::For("Times New Roman", size, style).TextWidth(testsupport::W(s).data(), static_cast<int>(s.size()));
  }
};

}  // namespace testdoc
