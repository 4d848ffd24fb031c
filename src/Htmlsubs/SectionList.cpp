#include "Htmlsubs/SectionList.h"

#include <QObject>
#include <QTimer>
#include <algorithm>

#include "HTMLGif/GifImage.h"
#include "HTMLUn2/ImageCache.h"
#include "HTMLUn2/ImageMaps.h"
#include "HTMLUn2/Pictures.h"
#include "Htmlsubs/FormControls.h"
#include "Htmlsubs/ImageObj.h"
#include "Htmlsubs/TextSection.h"

namespace Htmlsubs {

TSectionList::TSectionList(QObject* viewer, QWidget* panel)
    : TCell(this), Viewer(viewer), Panel(panel), FormControls(std::make_unique<std::vector<TFormControlObj*>>()) {
  CreateTimer();
}

TSectionList::TSectionList(const TSectionList& source, int)
    : TCell(this),
      ImagesOn(source.ImagesOn),
      ForPrinter(source.ForPrinter),
      YOffset(source.YOffset),
      ControlsMoved(source.ControlsMoved),
      SelBegin(source.SelBegin),
      SelEnd(source.SelEnd),
      FaceName(source.FaceName),
      FixedFaceName(source.FixedFaceName),
      TextColor(source.TextColor),
      LinkColor(source.LinkColor),
      Viewer(source.Viewer),
      Panel(source.Panel),
      OnBitmapRequest(source.OnBitmapRequest),
      OnImageRequest(source.OnImageRequest),
      OnObjectClick(source.OnObjectClick),
      BackgroundChanged(source.BackgroundChanged),
      ExpandSourceName(source.ExpandSourceName) {
  BaseSize = source.BaseSize;
  BackgroundColor = source.BackgroundColor;
  HasBackground = source.HasBackground;
  // Sections are copied after the defaults, since joining a document reads them.
  for (const auto& s : source) Add(s->Duplicate(*this));
}

std::unique_ptr<TSectionList> TSectionList::Duplicate(const TSectionList& source) {
  return std::make_unique<TSectionList>(source, 0);
}

TSectionList::~TSectionList() {
  if (AnimationTimer) AnimationTimer->stop();
  // Sections hold plain pointers to forms' controls: free them first.
  TCell::Clear();
  if (!BackgroundCacheName.empty()) HTMLUn2::ImageCache().ReleaseUse(BackgroundCacheName);
}

void TSectionList::CreateTimer() {
  AnimationTimer = std::make_unique<QTimer>();
  AnimationTimer->setInterval(kAnimationInterval);
  QObject::connect(AnimationTimer.get(), &QTimer::timeout, [this] { AnimationTick(); });
}

void TSectionList::EnableTimer(bool on) {
  if (!AnimationTimer) return;
  if (on)
    AnimationTimer->start();
  else
    AnimationTimer->stop();
}

void TSectionList::Clear() {
  MarkStarts.clear();
  MarkLength = 0;
  FocusBegin = FocusEnd = 0;
  BackgroundImage = QImage();
  if (!BackgroundCacheName.empty()) HTMLUn2::ImageCache().ReleaseUse(BackgroundCacheName);
  BackgroundCacheName.clear();
  BackgroundImageName.reset();
  BackgroundImageLoaded = false;
  TCell::Clear();  // sections first: they point at the forms' controls
  FormList.Clear();
  if (FormControls) FormControls->clear();
  AnimatedImages.clear();
  SelBegin = SelEnd = 0;
  ImageMaps.Clear();
  PendingImages.clear();
  walkTop_.clear();
  reach_.clear();
  topsOrigin_ = -1;
}

void TSectionList::SetDefaults(const std::string& faceName, const std::string& fixedFaceName, int baseSize,
                               platform::TColor textColor, platform::TColor linkColor,
                               platform::TColor backgroundColor) {
  FaceName = faceName.substr(0, kMaxFaceName);
  FixedFaceName = fixedFaceName.substr(0, kMaxFaceName);
  BaseSize = static_cast<int16_t>(baseSize);
  TextColor = textColor;
  LinkColor = linkColor;
  SetBackgroundColor(backgroundColor);
  RefreshFonts();
}

void TSectionList::SetBackgroundColor(platform::TColor colour) {
  BackgroundColor = colour;
  if (BackgroundChanged) BackgroundChanged(Viewer);
}

void TSectionList::SetBackgroundImage(const std::string& name) {
  BackgroundImage = QImage();
  BackgroundImageName = std::make_unique<std::string>(name);
  BackgroundImageLoaded = false;
}

const QImage* TSectionList::GetBackgroundImage() {
  if (ImagesOn && !BackgroundImageLoaded && BackgroundImageName && BackgroundImage.isNull()) {
    std::string name = *BackgroundImageName;
    if (!OnBitmapRequest && !OnImageRequest && ExpandSourceName) name = ExpandSourceName(name);
    uint8_t transparent = HTMLUn2::trNone;
    QImage mask;
    bool fromCache = false, pending = false;
    std::unique_ptr<HTMLUn2::TPicture> kept;
    HTMLUn2::TPicture* picture = FetchImage(name, transparent, mask, fromCache, pending, *this, kept);
    // The cache counted this document as a user of what it fetched.
    if (picture && !kept) BackgroundCacheName = UpperSource(name);
    if (auto* bitmap = dynamic_cast<HTMLUn2::TBitmap*>(picture)) BackgroundImage = bitmap->Pixels();
    if (pending) PendingImages.push_back({UpperSource(name), this});
    BackgroundImageLoaded = true;
  }
  return BackgroundImage.isNull() ? nullptr : &BackgroundImage;
}

const HTMLUn2::TMapItem* TSectionList::FindMap(const std::string& name) const {
  for (const auto& map : ImageMaps)
    if (map->Name == name) return map.get();
  return nullptr;
}

void TSectionList::ScrollTo(int32_t y) {
  if (y == YOffset) return;
  YOffset = y;
  ControlsMoved = true;
  for (const auto& form : FormList)
    for (const auto& control : form->Controls) control->Placed = false;
}

int32_t TSectionList::RunSelection(std::unique_ptr<HTMLUn2::SelTextCount> buffer) {
  // The buffer is finished and freed also when a section raises.
  struct Release {
    TSectionList& list;
    ~Release() { list.SelectionBuffer.reset(); }
  } release{*this};
  SelectionBuffer = std::move(buffer);
  CopySelection();
  return SelectionBuffer->Finish();
}

int32_t TSectionList::SelectionLength() {
  if (SelEnd <= SelBegin) return 0;
  return RunSelection(std::make_unique<HTMLUn2::SelTextCount>());
}

void TSectionList::CopySelectionToClipboard() {
  if (SelEnd <= SelBegin) return;
  RunSelection(std::make_unique<HTMLUn2::ClipBuffer>());
}

TSectionBase* TSectionList::SectionAtY(int32_t y, int32_t& top, int& index) const {
  if (walkTop_.size() != static_cast<std::size_t>(Count())) return TCell::SectionAtY(y, top, index);
  // The last section that starts at or above y is the only one that can
  // hold it: sections of no height before it start where it does.
  const auto after = std::upper_bound(walkTop_.begin(), walkTop_.end(), y);
  if (after == walkTop_.begin()) return nullptr;
  const int i = static_cast<int>(after - walkTop_.begin()) - 1;
  TSectionBase* s = (*this)[i];
  const int32_t t = walkTop_[static_cast<std::size_t>(i)];
  if (y >= t + s->FlowHeight) return nullptr;
  top = t;
  index = i;
  return s;
}

TSectionBase* TSectionList::LineAtY(int32_t y, int32_t& top, int& index) const {
  TSectionBase* s = SectionAtY(y, top, index);
  if (auto* text = dynamic_cast<TSection*>(s)) {
    int32_t sum = 0;
    for (const auto& line : text->LineList) {
      if (sum + line->Extent > y - top) break;
      sum += line->Extent;
    }
    top += sum;
  }
  return s;
}

int32_t TSectionList::Layout(platform::Canvas& canvas, int32_t y, int width, int& maxWidth, int32_t& curs) {
  EnableTimer(false);
  for (const auto& form : FormList) form->MeasureControls(canvas);
  const int32_t h = TCell::Layout(canvas, y, width, maxWidth, curs);
  // Every animation starts again from frame 1 (not on paper).
  const uint32_t now = HTMLGif::TGIFImage::ClockMs();
  for (HTMLGif::TGIFImage* gif : AnimatedImages) {
    gif->DrawnInPaint = false;  // it moved; the next paint finds it again
    gif->SetFrameIndex(1);
    gif->SetRunning(false, now);
    if (!ForPrinter) gif->SetRunning(true, now);
  }
  IndexSectionTops();
  if (!AnimatedImages.empty()) EnableTimer(true);
  HideControls();
  return h;
}

void TSectionList::IndexSectionTops() {
  walkTop_.resize(static_cast<std::size_t>(Count()));
  reach_.resize(static_cast<std::size_t>(Count()));
  int32_t t = 0;
  int32_t reach = INT32_MIN;
  for (int i = 0; i < Count(); ++i) {
    TSectionBase* s = (*this)[i];
    s->TopY = StartY + t;
    walkTop_[static_cast<std::size_t>(i)] = t;
    reach = std::max(reach, t + std::max(s->PaintHeight, s->FlowHeight));
    reach_[static_cast<std::size_t>(i)] = reach;
    t += s->FlowHeight;
  }
  topsOrigin_ = StartY;
}

namespace {

// Where an animation was last drawn, in the coordinates of the paints.
platform::Rect LastDrawRect(const HTMLGif::TGIFImage& gif) {
  return {gif.LastDrawX, gif.LastDrawY, gif.LastDrawX + gif.LastDrawWidth, gif.LastDrawY + gif.LastDrawHeight};
}

}  // namespace

int32_t TSectionList::Paint(platform::Canvas& canvas, const platform::Rect& clip, int clipWidth, int x, int32_t y) {
  PageLimit = YOffset + clip.Bottom;
  EnableTimer(false);
  // Only the animations shown in the window advance. This paint decides
  // for those it covers (it marks them again if it draws them); the others
  // keep what the paint that last covered them found.
  for (HTMLGif::TGIFImage* gif : AnimatedImages)
    if (LastDrawRect(*gif).Intersects(clip)) gif->DrawnInPaint = false;
  // The shared palette is only realised on 256-colour screens; this engine
  // draws in true colour, so there is nothing to select here.
  Indents->Init(x, x + Indents->LayoutWidth);
  Indents->PaintClipWidth = static_cast<int16_t>(clipWidth);
  int32_t result;
  if (y == topsOrigin_ && walkTop_.size() == static_cast<std::size_t>(Count()) && Count() > 0) {
    // The sections lie in Y order and every TopY is already what a walk from
    // y would set, so the walk can start at the first section whose drawing
    // reaches the clip and stop below it. Printing takes this path too: only
    // sections that reach into the page move PageLimit, and a walk from the
    // top for every page made long documents quadratic to print.
    const int32_t clipTop = YOffset + clip.Top - y;  // relative to y
    const int32_t clipBottom = YOffset + clip.Bottom - y;
    const auto first = std::lower_bound(reach_.begin(), reach_.end(), clipTop) - reach_.begin();
    int i = static_cast<int>(first);
    int32_t yy = y + (i < Count() ? walkTop_[static_cast<std::size_t>(i)] : 0);
    for (; i < Count() && walkTop_[static_cast<std::size_t>(i)] < clipBottom; ++i)
      yy = (*this)[i]->Paint(canvas, clip, *Indents, x, yy);
    result = y + walkTop_.back() + Last()->FlowHeight;
  } else {
    result = PaintFrom(0, canvas, clip, x, y);
    topsOrigin_ = y;
    // A walk from another origin moved every TopY; the fast path needs the
    // relative tops only, which stay valid.
  }
  if (ControlsMoved) {
    HideControls();
    ControlsMoved = false;
  }
  if (!AnimatedImages.empty()) EnableTimer(true);
  return result;
}

void TSectionList::HideControls() {
  if (ForPrinter || !FormControls || FormControls->empty()) return;
  bool focused = false;
  for (TFormControlObj* c : *FormControls)
    if (ControlHasFocus ? ControlHasFocus(c) : c->Focused()) {
      focused = true;
      break;
    }
  for (TFormControlObj* c : *FormControls) {
    if (c->Placed || !c->HasWindow()) continue;
    if (focused)
      c->MoveAway();
    else
      c->Hide();
  }
}

void TSectionList::AnimationsScrolled(int dy, const platform::Rect& window) {
  for (HTMLGif::TGIFImage* gif : AnimatedImages) {
    gif->LastDrawY += dy;
    if (!LastDrawRect(*gif).Intersects(window)) gif->DrawnInPaint = false;
  }
}

void TSectionList::AnimationTick() {
  if (ForPrinter) return;
  // A tick when no frame is due costs one clock read and a comparison per
  // image drawn by the last paint.
  const uint32_t now = HTMLGif::TGIFImage::ClockMs();
  for (HTMLGif::TGIFImage* gif : AnimatedImages) {
    if (!gif->DrawnInPaint || !gif->Tick(now)) continue;
    if (InvalidateRect) InvalidateRect(LastDrawRect(*gif));
  }
}

}  // namespace Htmlsubs
