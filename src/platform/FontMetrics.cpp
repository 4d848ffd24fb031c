#include "platform/FontMetrics.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "platform/Text1252.h"

namespace platform {

namespace {

// Whether a face name is one the font system does not have, so that text in
// it comes out in the face it falls back to for every unknown name.
bool FallsBack(const std::string& name) {
  static const QString fallback = QFontInfo(QFont(QStringLiteral("orlanta-no-such-face"))).family();
  const QString family = QString::fromLatin1(name.c_str());
  if (family.isEmpty() || QFontDatabase::hasFamily(family)) return false;
  return QFontInfo(QFont(family)).family() == fallback;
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
  QFontMetricsF fmf(font_);
  int maxW = 0;
  for (int c = 0; c < 256; ++c) {
    QChar ch(UnicodeOf(static_cast<uint8_t>(c)));
    int w = c < 32 ? 0 : qRound(fmf.horizontalAdvance(ch));
    advance_[static_cast<size_t>(c)] = static_cast<int16_t>(w);
    if (w > maxW) maxW = w;
    if (raw_.isValid()) {
      QList<quint32> g = raw_.glyphIndexesForString(QString(ch));
      glyph_[static_cast<size_t>(c)] = g.isEmpty() ? 0 : g.front();
    }
  }
  // Controls draw nothing and take no room, except the space-like ones the
  // engine shows as blanks.
  MaxCharWidth = maxW;
  AveCharWidth = advance_['x'];
}

}  // namespace platform
