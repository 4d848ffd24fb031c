// Horizontal rules.
#include <algorithm>

#include "HTMLUn2/Symbols.h"
#include "platform/Limits.h"
#include "Htmlsubs/BlockItems.h"
#include "Htmlsubs/SectionList.h"

namespace Htmlsubs {

namespace {

using platform::kMaxRuleWidth;

bool IsPercent(const HTMLUn2::TAttribute& a) { return a.Text.find(u'%') != platform::TText::npos; }

// ALIGN in any case; anything but LEFT and RIGHT centres.
uint8_t AlignOf(const std::string& text) {
  // Cutting to 10 characters cannot make a false match, since both words are shorter. Blanks are
  // not trimmed, so "left " with a trailing space centres.
  std::string v = text.substr(0, 10);
  for (char& c : v) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return v == "left" ? alLeft : v == "right" ? alRight : alCenter;
}

}  // namespace

// An attribute that is absent or out of range leaves its member at the class default, which Extent
// and Paint then read.
THorzLine::THorzLine(const HTMLUn2::TAttributeList& attributes) {
  if (const HTMLUn2::TAttribute* a = attributes.Find(HTMLUn2::sySize))
    if (a->Value >= 1 && a->Value <= kMaxSize) RuleSize = static_cast<int16_t>(a->Value);
  // 1. WIDTH of 0 or less is no width at all.
  // 2. Without "%" it is pixels.
  // 3. With "%" the rule is a percentage rule, but only 1 to 100 percent
  //    gives it a width: a rule cannot be wider than the space it is in.
  if (const HTMLUn2::TAttribute* a = attributes.Find(HTMLUn2::syWidth); a && a->Value > 0) {
    if (!IsPercent(*a)) {
      // The cap comes before the cast, so a huge WIDTH cannot wrap around in 16 bits.
      RuleWidth = static_cast<int16_t>(std::min(a->Value, kMaxRuleWidth));
    } else {
      // WIDTH=150% still sets the flag but leaves RuleWidth alone, so the flag by itself does not
      // mean that a width was given.
      WidthIsPercent = true;
      if (a->Value <= 100) RuleWidth = static_cast<int16_t>(a->Value);
    }
  }
  if (const HTMLUn2::TAttribute* a = attributes.Find(HTMLUn2::syColor)) {
    int32_t color = 0;
    // A colour that does not parse leaves HasColor false, and the rule is then painted as if COLOR
    // were absent.
    HasColor = HTMLUn2::ParseHtmlColor(a->Text, color);
    if (HasColor) RuleColor = color;
  }
  if (const HTMLUn2::TAttribute* a = attributes.Find(HTMLUn2::syAlign)) RuleAlign = AlignOf(a->Utf8());
  NoShade = attributes.Find(HTMLUn2::syNoShade) != nullptr;
}

THorzLine::THorzLine(TSectionList& list, const THorzLine& source)
    : TSectionBase(list, source),
      RuleSize(source.RuleSize),
      RuleWidth(source.RuleWidth),
      WidthIsPercent(source.WidthIsPercent),
      RuleColor(source.RuleColor),
      HasColor(source.HasColor),
      RuleAlign(source.RuleAlign),
      NoShade(source.NoShade) {}

std::unique_ptr<TSectionBase> THorzLine::Duplicate(TSectionList& list) const {
  return std::make_unique<THorzLine>(list, *this);
}

// A rule has no text, so a copied selection gets an empty line in its place.
void THorzLine::CopySelection() {
  if (Parent && Parent->SelectionBuffer) Parent->SelectionBuffer->AppendLine(u"", 0);
}

// The gap around the rule grows with the base font size: base 12 and size 2 give 20 + 2 - 2 = 20,
// base 18 and size 4 give 30 + 4 - 2 = 32.
void THorzLine::DefaultsChanged() { FlowHeight = MulDiv(20, Parent ? Parent->BaseSize : 12, 12) + RuleSize - 2; }

// Turns the free space a..b into the rule's ends. A negative RuleWidth means no width and fills
// the space less an inset on both sides. With a = 10, b = 210 and 50 percent, w is 100 and a
// centred rule runs from 60 to 160.
void THorzLine::Extent(int a, int b, int& x1, int& x2) const {
  if (RuleWidth < 0) {
    x1 = a + kDefaultInset;
    x2 = b - kDefaultInset;
    return;
  }
  const int w = WidthIsPercent ? MulDiv(b - a, RuleWidth, 100) : RuleWidth;
  if (RuleAlign == alLeft)
    x1 = a;
  else if (RuleAlign == alRight)
    x1 = b - w;
  else
    x1 = (b - a - w) / 2 + a;
  x2 = x1 + w;
}

int32_t THorzLine::Paint(platform::Canvas& canvas, const platform::Rect& clip, HTMLUn2::IndentManager& indents, int x,
                         int32_t y) {
  // The base call comes first because its result is what every path returns, drawn or not.
  const int32_t result = TSectionBase::Paint(canvas, clip, indents, x, y);
  if (!Parent) return result;
  const TSectionList& doc = *Parent;
  const bool printing = canvas.IsPrinter() || doc.ForPrinter;
  const int32_t o = doc.YOffset;
  // y is a document position and y - o a canvas one. When printing, a rule that starts at or below
  // PageLimit is not drawn on this page.
  if (!(y - o + FlowHeight >= clip.Top && y - o < clip.Bottom && (!printing || y < doc.PageLimit))) return result;

  // Centres the bar in its band: FlowHeight 20 and RuleSize 2 put it 9 pixels down.
  const int top = static_cast<int>(y - o + (FlowHeight - RuleSize) / 2);
  int x1, x2;
  Extent(indents.LeftAt(y), indents.RightAt(y), x1, x2);
  platform::CanvasStateGuard guard(canvas);
  // A flat bar. COLOR wins over NOSHADE's own colour, and only an uncoloured bar turns black on a
  // monochrome printer.
  if (HasColor || NoShade) {
    platform::TColor bar = HasColor ? RuleColor : kNoShadeColor;
    if (NoShade && !HasColor && printing && canvas.IsMonochrome()) bar = platform::clBlack;
    canvas.brush.Color = bar | platform::kPaletteRelative;
    canvas.brush.Style = platform::BrushStyle::Solid;
    canvas.FillRect({x1, top, x2, top + RuleSize});
    return result;
  }
  // A sunken groove: shadow on the top and left, light on the bottom and
  // right. The light side turns silver where white would not show (a white
  // page, or paper).
  platform::TColor dark = platform::clBtnShadow;
  platform::TColor light = platform::clBtnHighlight;
  const platform::TColor bg = doc.BackgroundColor;
  if (printing && canvas.IsMonochrome()) {
    dark = light = platform::clBlack;
  } else if ((bg & 0xFFFFFF) == 0xFFFFFF ||
             (bg == platform::clWindow && (platform::ColorToRGB(platform::clWindow) & 0xFFFFFF) == 0xFFFFFF) ||
             printing) {
    light = platform::clSilver;
  }
  canvas.pen.Width = 1;
  canvas.pen.Style = platform::PenStyle::Solid;
  canvas.pen.Color = dark;
  // The outline is one continuous path: up the left side and along the top in dark, then down the
  // right and back along the bottom in light. The second half starts where the first ended, so the
  // order of these calls matters.
  canvas.MoveTo(x1, top + RuleSize);
  canvas.LineTo(x1, top);
  canvas.LineTo(x2, top);
  canvas.pen.Color = light;
  canvas.LineTo(x2, top + RuleSize);
  canvas.LineTo(x1, top + RuleSize);
  return result;
}

}  // namespace Htmlsubs
