#include "platform/FontMetrics.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QSet>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <utility>


namespace platform {

namespace {

// Whether the font database lists the family. Its list is read once: the
// database's own test builds the whole list again for every question.
bool Installed(const QString& family) {
  static const QSet<QString> families = [] {
    QSet<QString> set;
    for (const QString& f : QFontDatabase::families()) set.insert(f.toCaseFolded());
    return set;
  }();
  // A name the list does not hold may still be an alias the database
  // resolves (a generic name such as "serif"): that is its own question.
  return families.contains(family.toCaseFolded()) || QFontDatabase::hasFamily(family);
}

// For each face name asked for: empty when the font system has the face,
// else the family its text comes out in (an alias's face, or the face every
// unknown name falls back to). Kept per name: a page asks for a face at many
// sizes and styles.
std::map<std::string, QString>& SubstituteFamilies() {
  static std::map<std::string, QString> known;
  return known;
}

// The entry for a name not asked about before. font: the font of that name
// the metrics are made of. Asking which face it comes out in loads its
// engine, which the metrics then use (Qt keeps engines per font request), so
// no face is loaded only to be asked.
const QString& SubstituteFamily(const std::string& name, const QFont& font) {
  const QString family = QString::fromLatin1(name.c_str());
  QString substitute;
  if (!family.isEmpty() && !Installed(family)) substitute = QFontInfo(font).family();
  return SubstituteFamilies().emplace(name, substitute).first->second;
}

}  // namespace

const FontMetrics& FontMetrics::For(const std::string& name, int sizePoints, uint8_t style) {
  using Key = std::tuple<std::string, int, uint8_t>;
  // Every name asked for, and the metrics it got. Names of faces that are not
  // installed and come out in the same family share the metrics of the first
  // such name at their size and style (every unknown name comes out in the
  // same fallback face): each kept font holds a font engine, and Qt's font
  // cache scans all of them for every engine it adds, so a page naming 20,000
  // made-up faces took minutes.
  static std::map<Key, const FontMetrics*> cache;
  static std::map<Key, std::unique_ptr<FontMetrics>> owned;
  static std::map<std::tuple<QString, int, uint8_t>, const FontMetrics*> substitutes;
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
    const auto known = SubstituteFamilies().find(name);
    if (known != SubstituteFamilies().end() && !known->second.isEmpty()) {
      auto f = substitutes.find({known->second, sizePoints, style});
      if (f != substitutes.end()) shared = f->second;
    }
    if (!shared) {
      // Where a name's text comes out is asked of the font the metrics would
      // be made of, not of one more font loaded only to be asked. Once that
      // is known, the name's other sizes and styles are made of the family
      // it came out in: the same face (Qt finds it by the family name in
      // either case), without Qt's search through the font system for each
      // style of a name it does not have.
      const bool firstOfName = known == SubstituteFamilies().end();
      const QFont font = firstOfName ? MakeFont(QString::fromLatin1(name.c_str()), sizePoints, style) : QFont();
      const QString& substitute = firstOfName ? SubstituteFamily(name, font) : known->second;
      if (!substitute.isEmpty()) {
        auto f = substitutes.find({substitute, sizePoints, style});
        if (f != substitutes.end()) shared = f->second;
      }
      if (!shared) {
        auto made = std::make_unique<FontMetrics>(name, sizePoints, style, firstOfName ? QString() : substitute);
        shared = made.get();
        owned.emplace(key, std::move(made));
        if (!substitute.isEmpty()) substitutes.emplace(std::make_tuple(substitute, sizePoints, style), shared);
      }
    }
    it = cache.emplace(std::move(key), shared).first;
  }
  recent[nextSlot] = it->second;
  nextSlot = (nextSlot + 1) % kRecent;
  return *it->second;
}

QFont FontMetrics::MakeFont(const QString& family, int sizePoints, uint8_t style) {
  QFont font(family);
  // A font size in points becomes a character height in screen pixels, rounded.
  font.setPixelSize((sizePoints * kScreenPixelsPerInch + 36) / 72);
  font.setBold(style & fsBold);
  font.setItalic(style & fsItalic);
  font.setUnderline(style & fsUnderline);
  font.setStrikeOut(style & fsStrikeOut);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoSubpixelAntialias));
  return font;
}

FontMetrics::FontMetrics(const std::string& name, int sizePoints, uint8_t style, const QString& family)
    : name_(name), size_(sizePoints), style_(style) {
  font_ = MakeFont(family.isEmpty() ? QString::fromLatin1(name.c_str()) : family, sizePoints, style);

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
