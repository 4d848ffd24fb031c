// Selection buffers: counting, copying with the buffer limit, markers, the clipboard.
#include <gtest/gtest.h>

#include <string>

#include "HTMLUn2/SelText.h"
#include "platform/Clipboard.h"

using namespace HTMLUn2;

TEST(SelText, CountSkipsMarkersAndCountsLineBreaksAsTwo) {
  SelTextCount c;
  c.AppendChars(u"ab\4c\2", 5);
  EXPECT_EQ(c.Length, 3);
  c.AppendLine(u"x\4y", 3);
  EXPECT_EQ(c.Length, 3 + 2 + 2);
  // Zero and negative counts must add nothing, so the total stays at 3 + 2 + 2 = 7.
  c.AppendChars(u"zz", 0);
  c.AppendChars(u"zz", -5);
  // Here Finish returns the bare count, whereas the buffer tests below get one more than the
  // characters kept.
  EXPECT_EQ(c.Finish(), 7);
}

TEST(SelText, BufferStopsOneShortOfItsSize) {
  char16_t mem[6] = {'?', '?', '?', '?', '?', '?'};
  SelTextBuf b(mem, 6);
  b.AppendChars(u"\4abc", 4);
  // The marker takes no room, so "abc" leaves two of the five usable places; the line break is
  // dropped too.
  b.AppendLine(u"defgh", 5);  // only "de" fit, the rest is dropped
  EXPECT_EQ(b.Length, 5);
  EXPECT_EQ(b.Finish(), 6);
  EXPECT_EQ(std::u16string(mem), u"abcde");
}

TEST(SelText, AFullBufferDropsAHalfPair) {
  char16_t mem[4] = {};
  SelTextBuf b(mem, 4);
  b.AppendChars(u"ab\U0001F600", 4);  // "ab" and the first half of the pair fit
  // Two characters and the terminator: the lone surrogate in the third place must not survive.
  EXPECT_EQ(b.Finish(), 3);
  EXPECT_EQ(std::u16string(mem), u"ab");
}

TEST(SelText, ClipboardGetsAtMost32499Characters) {
  std::u16string big(40000, u'q');
  ClipBuffer clip;
  clip.AppendChars(big.data(), static_cast<int32_t>(big.size()));
  EXPECT_EQ(clip.Finish(), 32500);
  EXPECT_EQ(platform::ClipboardText(), std::u16string(32499, u'q'));
}

TEST(SelText, OnlyAnImageGivesAnEmptyClipboard) {
  // Old text is put there first, so an empty result proves that Finish replaced it.
  platform::SetClipboardText(u"old", 3);
  ClipBuffer clip;
  clip.AppendChars(u"\4", 1);
  EXPECT_EQ(clip.Finish(), 1);
  EXPECT_EQ(platform::ClipboardText(), u"");
}

TEST(SelText, ClipboardKeepsLineBreaksAndUnicodeCharacters) {
  ClipBuffer clip;
  clip.AppendLine(u"caf\u00E9", 4);
  // The count is in UTF-16 units: seven single ones and two for the emoji.
  clip.AppendChars(u"\u201Cq\u201D \u4E2D\u6587 \U0001F600", 9);
  clip.Finish();
  EXPECT_EQ(platform::ClipboardText(), u"caf\u00E9\r\n\u201Cq\u201D \u4E2D\u6587 \U0001F600");
}
