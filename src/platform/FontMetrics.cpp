#include "platform/FontMetrics.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>
#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <utility>


namespace platform {

namespace {

// Whether a face name is one the font system does not have, so that text in
// it comes out in the face it falls back to for every unknown name.
// The answer is kept per name: a page asks for a face at many sizes and
// styles, and each probe asks the font database.
bool FallsBack(const std::string& name) {
  static const QString fallback = QFontInfo(QFont(QStringLiteral("orlanta-no-such-face"))).family();
  static std::map<std::string, bool> known;
  const auto it = known.find(name);
  if (it != known.end()) return it->second;
  const QString family = QString::fromLatin1(name.c_str());
  const bool fallsBack =
      !family.isEmpty() && !QFontDatabase::hasFamily(family) && QFontInfo(QFont(family)).family() == fallback;
  known.emplace(name, fallsBack);
  return fallsBack;
}

}  // namespace

const FontMetrics& FontMetrics::For(const std::string& name, int sizePoints, uint8_t style) {
  using Key = std::tuple<std::string, int, uint8_t>;
  // Every name asked for, and the metrics it got. Names of faces that are not
  // installed share the metrics of the first such name at their size and
  // style: each kept font holds a font engine, and Qt's font cache scans all
  // of them for every engine it adds, so a page naming 20,000 made-up faces
  // took minutes.
  static std::map<Key, const FontMetrics*> cache;
  static std::map<Key, std::unique_ptr<FontMetrics>> owned;
  static std::map<std::pair<int, uint8_t>, const FontMetrics*> fallbacks;
  // A document asks for the same few fonts over and over, run after run
  // (plain, bold, plain, italic, ...): the last answers are checked before
  // the map. Entries are never removed, so the pointers stay valid.
  constexpr int kRecent = 4;
  thread_local const FontMetrics* recent[kRecent] = {};
  thread_local int nextSlot = 0;
  if (sizePoints < 1) sizePoints = 1;
  if (sizePoints > 2000) sizePoints = 2000;
  style &= fsBold | fsItalic | fsUnderline | fsStrikeOut;
  for (const FontMetrics* m : recent)
    if (m && m->size_ == sizePoints && m->style_ == style && m->name_ == name) return *m;
  Key key(name, sizePoints, style);
  auto it = cache.find(key);
  if (it == cache.end()) {
    const FontMetrics* shared = nullptr;
    const bool fallsBack = FallsBack(name);
    if (fallsBack) {
      auto f = fallbacks.find({sizePoints, style});
      if (f != fallbacks.end()) shared = f->second;
    }
    if (!shared) {
      auto made = std::make_unique<FontMetrics>(name, sizePoints, style);
      shared = made.get();
      owned.emplace(key, std::move(made));
      if (fallsBack) fallbacks.emplace(std::make_pair(sizePoints, style), shared);
    }
    it = cache.emplace(std::move(key), shared).first;
  }
  recent[nextSlot] = it->second;
  nextSlot = (nextSlot + 1) % kRecent;
  return *it->second;
}

FontMetrics::FontMetrics(const std::string& name, int sizePoints, uint8_t style)
    : name_(name), size_(sizePoints), style_(style) {
  font_ = QFont(QString::fromLatin1(name.c_str()));
  // A font size in points becomes a character height in screen pixels, rounded.
  font_.setPixelSize((sizePoints * kScreenPixelsPerInch + 36) / 72);
  font_.setBold(style & fsBold);
  font_.setItalic(style & fsItalic);
  font_.setUnderline(style & fsUnderline);
  font_.setStrikeOut(style & fsStrikeOut);
  font_.setKerning(false);
  font_.setHintingPreference(QFont::PreferFullHinting);
  font_.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoSubpixelAntialias));

  QFontMetrics fm(font_);
  Ascent = fm.ascent();
  Descent = fm.descent();
  Height = Ascent + Descent;
  ExternalLeading = fm.leading() > 0 ? fm.leading() : 0;
  Overhang = 0;

  raw_ = QRawFont::fromFont(font_);
  advance_.fill(-1);
  AveCharWidth = Advance('x');
}

int FontMetrics::MeasureLatin(char32_t c) const {
  const QChar ch(static_cast<char16_t>(c));
  // Controls draw nothing and take no room (the engine shows the space-like
  // ones as blanks); their glyphs are still looked up, as for any character.
  const int w = c < 32 ? 0 : qRound(QFontMetricsF(font_).horizontalAdvance(ch));
  advance_[c] = static_cast<int16_t>(w);
  if (raw_.isValid()) {
    const QList<quint32> g = raw_.glyphIndexesForString(QString(ch));
    glyph_[c] = g.isEmpty() ? 0 : g.front();
  }
  return w;
}

int FontMetrics::MaxCharWidth() const {
  int widest = 0;
  for (char32_t c = 32; c < 256; ++c) widest = std::max(widest, LatinAdvance(c));
  return widest;
}

int FontMetrics::UnitAdvanceSlow(const TChar* s, int i, int count) const {
  const TChar u = s[i];
  if (IsHighSurrogate(u) && i + 1 < count && IsLowSurrogate(s[i + 1]))
    return Lookup(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00)).Advance;
  if (IsLowSurrogate(u) && i > 0 && IsHighSurrogate(s[i - 1])) return 0;
  // A lone half of a pair shows as the replacement character.
  if (IsSurrogate(u)) return Lookup(kReplacementChar).Advance;
  return Lookup(u).Advance;
}

const FontMetrics::Wide& FontMetrics::Lookup(char32_t cp) const {
  if (cp <= 0xFFFF) {
    std::unique_ptr<Page>& page = pages_[cp >> 8];
    if (!page) page = std::make_unique<Page>();
    Wide& w = page->Chars[cp & 0xFF];
    if (w.Advance < 0) Measure(cp, w);
    return w;
  }
  auto it = astral_.find(cp);
  if (it == astral_.end()) {
    Wide w;
    Measure(cp, w);
    it = astral_.emplace(cp, w).first;
  }
  return it->second;
}

void FontMetrics::Measure(char32_t cp, Wide& w) const {
  const QString s = QString::fromUcs4(&cp, 1);
  w.Advance = static_cast<int16_t>(std::max(0, std::min(32767, qRound(QFontMetricsF(font_).horizontalAdvance(s)))));
  w.Face = 0;
  w.Glyph = 0;
  if (raw_.isValid() && raw_.supportsCharacter(cp)) {
    QList<quint32> g = raw_.glyphIndexesForString(s);
    w.Glyph = g.isEmpty() ? 0 : g.front();
    return;
  }
  // The face Qt falls back to for this character: the one a text layout of
  // it draws with.
  QTextLayout layout(s, font_);
  layout.setCacheEnabled(false);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  if (runs.isEmpty() || runs.front().glyphIndexes().isEmpty()) return;
  const QRawFont face = runs.front().rawFont();
  w.Glyph = runs.front().glyphIndexes().front();
  for (std::size_t i = 0; i < faces_.size(); ++i)
    if (faces_[i] == face) {
      w.Face = static_cast<uint16_t>(i + 1);
      return;
    }
  if (faces_.size() >= 0xFFFE) return;
  faces_.push_back(face);
  w.Face = static_cast<uint16_t>(faces_.size());
}

}  // namespace platform
