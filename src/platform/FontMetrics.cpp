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

// Emoji shown as pictures when nothing asks for their text form (the
// characters of Unicode's Emoji_Presentation property; beyond U+1F000 every
// character the colour face has counts).
bool IsEmojiByDefault(char32_t cp) {
  if (cp >= 0x1F000) return cp <= 0x1FAFF;
  static constexpr std::pair<char16_t, char16_t> kRanges[] = {
      {0x231A, 0x231B}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE}, {0x2614, 0x2615},
      {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1}, {0x26AA, 0x26AB}, {0x26BD, 0x26BE},
      {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4}, {0x26EA, 0x26EA}, {0x26F2, 0x26F3}, {0x26F5, 0x26F5},
      {0x26FA, 0x26FA}, {0x26FD, 0x26FD}, {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728}, {0x274C, 0x274C},
      {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF},
      {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55}};
  if (cp < 0x231A || cp > 0x2B55) return false;
  for (const auto& [first, last] : kRanges)
    if (cp >= first && cp <= last) return true;
  return false;
}

// The installed colour emoji face at a pixel size; invalid when there is none.
QRawFont ColourEmojiFace(int pixelSize) {
  static const QString family = [] {
    for (const char* name : {"Noto Color Emoji", "Apple Color Emoji", "Segoe UI Emoji", "Twemoji", "JoyPixels"})
      if (QFontDatabase::hasFamily(QString::fromLatin1(name))) return QString::fromLatin1(name);
    return QString();
  }();
  if (family.isEmpty()) return QRawFont();
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setKerning(false);
  font.setStyleStrategy(QFont::NoFontMerging);
  const QRawFont face = QRawFont::fromFont(font);
  return face.familyName() == family ? face : QRawFont();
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
  // A selector after the character may ask for its other form.
  auto inForm = [&](char32_t cp, int next) -> const Wide& {
    if (next < count && IsPresentationSelector(s[next])) return LookupForm(cp, s[next]);
    return Lookup(cp);
  };
  if (IsHighSurrogate(u) && i + 1 < count && IsLowSurrogate(s[i + 1]))
    return inForm(PairCodePoint(u, s[i + 1]), i + 2).Advance;
  if (IsLowSurrogate(u) && i > 0 && IsHighSurrogate(s[i - 1])) return 0;
  // A lone half of a pair shows as the replacement character.
  if (IsSurrogate(u)) return Lookup(kReplacementChar).Advance;
  return inForm(u, i + 1).Advance;
}

const FontMetrics::Wide& FontMetrics::LookupForm(char32_t cp, TChar selector) const {
  const Wide& own = Lookup(cp);
  const bool emoji = own.Face != 0 && own.Face == emojiFace_;
  if (emoji == (selector == 0xFE0F)) return own;
  auto it = otherForm_.find(cp);
  if (it == otherForm_.end()) {
    Wide w;
    Measure(cp, w, emoji ? Form::Text : Form::Emoji);
    it = otherForm_.emplace(cp, w).first;
  }
  return it->second;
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

bool FontMetrics::MeasureEmoji(char32_t cp, Wide& w) const {
  if (emojiFace_ < 0) {
    emojiFace_ = 0;
    QRawFont face = ColourEmojiFace(font_.pixelSize());
    if (face.isValid() && faces_.size() < 0xFFFE) {
      faces_.push_back(std::move(face));
      emojiFace_ = static_cast<int>(faces_.size());
    }
  }
  if (emojiFace_ == 0) return false;
  const QRawFont& face = FaceAt(emojiFace_);
  if (!face.supportsCharacter(cp)) return false;
  const QList<quint32> g = face.glyphIndexesForString(QString::fromUcs4(&cp, 1));
  if (g.isEmpty() || g.front() == 0) return false;
  const QList<QPointF> advances = face.advancesForGlyphIndexes(g);
  w.Glyph = g.front();
  w.Face = static_cast<uint16_t>(emojiFace_);
  w.Advance = static_cast<int16_t>(std::clamp(advances.isEmpty() ? 0 : qRound(advances.front().x()), 1, 32767));
  return true;
}

void FontMetrics::Measure(char32_t cp, Wide& w, Form form) const {
  const QString s = QString::fromUcs4(&cp, 1);
  const bool own = raw_.isValid() && raw_.supportsCharacter(cp);
  if (form == Form::Emoji || (form == Form::Default && !own && IsEmojiByDefault(cp)))
    if (MeasureEmoji(cp, w)) return;
  w.Advance = static_cast<int16_t>(std::max(0, std::min(32767, qRound(QFontMetricsF(font_).horizontalAdvance(s)))));
  w.Face = 0;
  w.Glyph = 0;
  if (own) {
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
