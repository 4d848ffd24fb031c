#include "HTMLUn2/Helpers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "HTMLUn2/Lists.h"
#include "HTMLUn2/Symbols.h"
#include "platform/Errors.h"

using namespace HTMLUn2;

namespace {

TEST(UrlToDosPath, Cases) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"file:///c|/dir/page.html", "c:\\dir\\page.htm"},
      {"file://c|/dir/page.htm", "c:\\dir\\page.htm"},
      {"Page.HTML", "Page.HTML"},            // no slash: untouched, not shortened
      {"Page.html", "Page.htm"},             // shortened even without a slash
      {"/Docs/Page.HTML", "\\docs\\page.html"},
      {"a.html/b.html", "a.htm\\b.html"},    // only the first one
      {"my%20page.htm", "my page.htm"},
      {"%20a/b", "%20a\\b"},                 // escape at the first position
      {"ab%2", "ab%2"},                      // "%" in the last two positions
      {"abc%4", "abc%4"},
      {"a%zz%20b", "a%zz%20b"},              // a bad escape stops decoding
      {"a%2541", "aA"},                      // the search restarts at the front
      {"%41", "%41"},
      {"a%41", "aA"},
      {"A%2FB", "a\\b"},                     // a decoded "/" counts as a slash
      {"", ""},
      {"FILE:///C|/X", "c:\\x"},             // lower-cased before the prefix test
      // A local file URL without a drive names a file from the root.
      {"file:///tmp/dir/page.htm", "\\tmp\\dir\\page.htm"},
      {"file://localhost/tmp/my%20page.html", "\\tmp\\my page.htm"},
      {"dir\\Name.htm", "dir\\Name.htm"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, UrlToDosPath(c.in)) << c.in;
}

TEST(UrlToDosPath, TakesAtMost255Characters) {
  std::string longName(300, 'a');
  EXPECT_EQ(std::string(255, 'a'), UrlToDosPath(longName));
}

TEST(ServerUrlToDosPath, RootOnlyForALeadingBackslash) {
  EXPECT_EQ("C:\\ROOT\\docs\\a.htm", ServerUrlToDosPath("/docs/a.htm", "C:\\ROOT"));
  EXPECT_EQ("docs\\a.htm", ServerUrlToDosPath("docs/a.htm", "C:\\ROOT"));
  EXPECT_EQ("C:\\ROOT\\\\a.htm", ServerUrlToDosPath("/a.htm", "C:\\ROOT\\"));  // no separator removed
  EXPECT_EQ("", ServerUrlToDosPath("", "C:\\ROOT"));
  // A file URL names its file whole: never below the root.
  EXPECT_EQ("\\docs\\a.htm", ServerUrlToDosPath("file:///docs/a.htm", "C:\\ROOT"));
  EXPECT_EQ("\\docs\\a.htm", ServerUrlToDosPath("  FILE:///docs/a.htm", "C:\\ROOT"));
}

TEST(TrimBlanks, Cases) {
  struct {
    std::string in, out;
  } cases[] = {
      {"  a b  ", "a b"},
      {std::string("\x01\t\r\n x\0y \x1f", 9), std::string("x\0y", 3)},
      {std::string(" \t\x01\0 ", 5), ""},
      {"", ""},
      {"\xA0x\xA0", "\xA0x\xA0"},  // 160 is no blank
      {"!", "!"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, TrimBlanks(c.in));
}

TEST(AllocRec, SizeRule) {
  AllocRec small(AllocRec::kLargeBlockSize - 1);
  EXPECT_FALSE(small.IsGlobal());
  EXPECT_EQ(65279, small.Size);
  std::memset(small.Memory, 1, 65279);
  AllocRec large(65280);
  EXPECT_TRUE(large.IsGlobal());
  EXPECT_EQ(large.Handle, large.Memory);
  std::memset(large.Memory, 1, 65280);
  AllocRec empty(0);
  EXPECT_FALSE(empty.IsGlobal());
}

TEST(AllocRec, FailureIsTheSilentAbort) {
  auto saved = AllocRec::GlobalAllocator;
  AllocRec::GlobalAllocator = [](std::size_t) -> void* { return nullptr; };
  try {
    AllocRec r(1 << 20);
    ADD_FAILURE() << "allocated";
  } catch (const platform::EAbort& e) {
    EXPECT_STREQ("Operation aborted", e.what());
  }
  AllocRec::GlobalAllocator = saved;
  EXPECT_THROW(AllocRec(-1), platform::EAbort);
}

TEST(AttributeList, FindFirstMatch) {
  TAttributeList list;
  const TAttribute* out = nullptr;
  EXPECT_FALSE(list.Find(syHref, out));
  list.Add(std::make_unique<TAttribute>(syHref, 0, "a.htm"));
  list.Add(std::make_unique<TAttribute>(syBorder, 1, ""));
  list.Add(std::make_unique<TAttribute>(syHref, 0, "b.htm"));
  ASSERT_TRUE(list.Find(syHref, out));
  EXPECT_EQ(u"a.htm", out->Text);
  const TAttribute* before = out;
  EXPECT_FALSE(list.Find(syWidth, out));
  EXPECT_EQ(before, out);
  EXPECT_EQ(std::u16string(255, u'x'), TAttribute(syAlt, 0, std::u16string(400, u'x')).Text);
  // A cut never keeps the first half of a surrogate pair.
  std::u16string pairs;
  for (int i = 0; i < 200; ++i) pairs += u"\U0001F600";
  EXPECT_EQ(254u, TAttribute(syAlt, 0, pairs).Text.size());
}

}  // namespace
