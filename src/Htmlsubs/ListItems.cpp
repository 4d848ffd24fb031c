// The three kinds of list item. Their layout and drawing are the text
// section's (the marker is drawn with the first line); they only choose the
// marker and keep what the builder told them about it.
#include "Htmlsubs/BlockItems.h"

namespace Htmlsubs {

TUListItem::TUListItem(int listLevel, const TMyFont& font, const HTMLUn2::TUrlTarget* link)
    : TSection(listLevel, font, link, alLeft) {
  MarkerKind = mkBulleted;
}

std::unique_ptr<TSectionBase> TUListItem::Duplicate(TSectionList& list) const {
  return std::make_unique<TUListItem>(list, *this);
}

TDListItem::TDListItem(int listLevel, const TMyFont& font, const HTMLUn2::TUrlTarget* link)
    : TUListItem(listLevel, font, link) {
  MarkerKind = mkDefinition;
}

std::unique_ptr<TSectionBase> TDListItem::Duplicate(TSectionList& list) const {
  return std::make_unique<TDListItem>(list, *this);
}

TOListItem::TOListItem(int listLevel, int number, char numberType, const TMyFont& font, const HTMLUn2::TUrlTarget* link)
    : TUListItem(listLevel, font, link), NumType(numberType) {
  MarkerKind = mkNumbered;
  ListNumber = static_cast<int16_t>(number);
}

std::unique_ptr<TSectionBase> TOListItem::Duplicate(TSectionList& list) const {
  return std::make_unique<TOListItem>(list, *this);
}

}  // namespace Htmlsubs
