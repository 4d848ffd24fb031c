// Selection buffers: counting, copying with the buffer limit, markers, the clipboard.
#include <gtest/gtest.h>

#include <string>

#include "HTMLUn2/SelText.h"
#include "platform/Clipboard.h"

using namespace HTMLUn2;

TEST(SelText, CountSkipsMarkersAndCountsLineBreaksAsTwo) {
  SelTextCount c;
  c.AppendChars("ab\4c\2", 5);
  EXPECT_EQ(c.Length, 3);
  c.AppendLine("x\4y", 3);
  EXPECT_EQ(c.Length, 3 + 2 + 2);
  c.AppendChars("zz", 0);
  c.AppendChars("zz", -5);
  EXPECT_EQ(c.Finish(), 7);
}

TEST(SelText, BufferStopsOneShortOfItsSize) {
  char mem[6] = {'?', '?', '?', '?', '?', '?'};
  SelTextBuf b(mem, 6);
  b.AppendChars("\4abc", 4);
  b.AppendLine("defgh", 5);  // only "de" fit, the rest is dropped
  EXPECT_EQ(b.Length, 5);
  EXPECT_EQ(b.Finish(), 6);
  EXPECT_STREQ(mem, "abcde");
}

TEST(SelText, ClipboardGetsAtMost32499Characters) {
  std::string big(40000, 'q');
  ClipBuffer clip;
  clip.AppendChars(big.data(), static_cast<int32_t>(big.size()));
  EXPECT_EQ(clip.Finish(), 32500);
  EXPECT_EQ(platform::ClipboardText(), std::string(32499, 'q'));
}

TEST(SelText, OnlyAnImageGivesAnEmptyClipboard) {
  platform::SetClipboardText("old", 3);
  ClipBuffer clip;
  clip.AppendChars("\4", 1);
  EXPECT_EQ(clip.Finish(), 1);
  EXPECT_EQ(platform::ClipboardText(), "");
}

TEST(SelText, ClipboardKeepsLineBreaksAndAnsiCharacters) {
  ClipBuffer clip;
  clip.AppendLine("caf\xE9", 4);
  clip.AppendChars("\x93q\x94", 3);
  clip.Finish();
  EXPECT_EQ(platform::ClipboardText(), "caf\xE9\r\n\x93q\x94");
}
