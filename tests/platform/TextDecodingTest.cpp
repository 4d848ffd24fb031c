// Character-set detection and decoding, and the text helpers around them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Text.h"
#include "platform/TextDecoding.h"

using namespace platform;

namespace {

struct DetectCase {
  const char* what;
  std::string bytes;
  TMarkup markup;
  TCharsetKind kind;
  // Length of the byte order mark in bytes: 3 for UTF-8, 2 for UTF-16, 0 when there is none.
  std::size_t bom;
};

// A mark beats a META tag, and a META tag beats the bytes: "caf\xE9" after a utf-8 tag is UTF-8
// although \xE9 is not valid there. With neither, the text is UTF-8 if it goes beyond ASCII and is
// valid throughout, otherwise Windows-1252. A META label that is not known falls through to that
// last step.
TEST(TextDecoding, DetectionOrder) {
  // Pushes the tag past the first 1,024 bytes, so it is not found and the plain ASCII bytes give
  // Windows-1252.
  const std::string pad(1100, ' ');
  const DetectCase cases[] = {
      {"ASCII", "<p>plain</p>", TMarkup::Html, TCharsetKind::Windows1252, 0},
      {"Windows-1252 bytes", "caf\xE9 \x93q\x94", TMarkup::Html, TCharsetKind::Windows1252, 0},
      {"valid UTF-8", "caf\xC3\xA9", TMarkup::Html, TCharsetKind::Utf8, 0},
      {"UTF-8 with one bad byte", "caf\xC3\xA9 \xE9", TMarkup::Html, TCharsetKind::Windows1252, 0},
      {"overlong UTF-8 is not UTF-8", "\xC0\xAF", TMarkup::Html, TCharsetKind::Windows1252, 0},
      {"UTF-8 mark", "\xEF\xBB\xBFx", TMarkup::Html, TCharsetKind::Utf8, 3},
      {"UTF-16 LE mark", std::string("\xFF\xFEx\0", 4), TMarkup::Html, TCharsetKind::Utf16LE, 2},
      {"UTF-16 BE mark", std::string("\xFE\xFF\0x", 4), TMarkup::Html, TCharsetKind::Utf16BE, 2},
      {"mark before META", "\xEF\xBB\xBF<meta charset=windows-1252>", TMarkup::Html, TCharsetKind::Utf8, 3},
      {"META charset", "<meta charset=\"utf-8\">caf\xE9", TMarkup::Html, TCharsetKind::Utf8, 0},
      {"META content", "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">",
       TMarkup::Html, TCharsetKind::Utf8, 0},
      {"META latin1 is Windows-1252", "<meta charset=latin1>caf\xC3\xA9", TMarkup::Html, TCharsetKind::Windows1252, 0},
      {"META us-ascii is Windows-1252", "<meta charset=us-ascii>\xC3\xA9", TMarkup::Html, TCharsetKind::Windows1252, 0},
      {"META utf-16 in ASCII is UTF-8", "<meta charset=utf-16>", TMarkup::Html, TCharsetKind::Utf8, 0},
      {"META of another set", "<meta charset=koi8-r>", TMarkup::Html, TCharsetKind::Other, 0},
      {"META naming an unknown set", "<meta charset=no-such-set>caf\xC3\xA9", TMarkup::Html, TCharsetKind::Utf8, 0},
      {"META in a comment", "<!-- <meta charset=koi8-r> --><p>", TMarkup::Html, TCharsetKind::Windows1252, 0},
      {"META after 1,024 bytes", pad + "<meta charset=koi8-r>", TMarkup::Html, TCharsetKind::Windows1252, 0},
      {"the first META wins", "<meta charset=utf-8><meta charset=koi8-r>", TMarkup::Html, TCharsetKind::Utf8, 0},
      {"content without http-equiv", "<meta content=\"text/html; charset=koi8-r\">", TMarkup::Html,
       TCharsetKind::Windows1252, 0},
      {"plain text has no META", "<meta charset=koi8-r>", TMarkup::PlainText, TCharsetKind::Windows1252, 0},
      {"a name with a path is no name", "<meta charset=\"../../x\">", TMarkup::Html, TCharsetKind::Windows1252, 0},
  };
  for (const auto& c : cases) {
    // A value no case expects, so a 0 afterwards proves that DetectCharset wrote it.
    std::size_t bom = 99;
    const TCharset cs = DetectCharset(c.bytes, c.markup, &bom);
    EXPECT_EQ(static_cast<int>(c.kind), static_cast<int>(cs.Kind)) << c.what;
    EXPECT_EQ(c.bom, bom) << c.what;
  }
}

struct DecodeCase {
  const char* what;
  std::string bytes;
  std::u16string text;
  // Left out by the cases that let a mark, a META tag or the bytes decide.
  std::string forced = {};
};

TEST(TextDecoding, BadBytesBecomeReplacementCharacters) {
  // The malformed UTF-8 cases carry a META tag because a bad byte would otherwise turn the whole
  // text into Windows-1252. A valid start that is cut short gives one U+FFFD, so E2 82 gives one;
  // bytes that cannot form a start give one each, so ED A0 80 gives three, as A0 may not follow
  // ED. In the NUL case 0, 2 and 4 are replaced, while 1 comes through.
  const DecodeCase cases[] = {
      {"Windows-1252", "\x80\x81\x93\x9F\xA0\xFF", u"\u20AC\u0081\u201C\u0178\u00A0\u00FF"},
      {"NUL and the marker units", std::string("a\0b\2c\4d\1", 8), u"a\uFFFDb\uFFFDc\uFFFDd\u0001"},
      {"UTF-8 of every length", "\xCE\xB1\xE4\xB8\xAD\xF0\x9F\x98\x80\xC3\xA9", u"\u03B1\u4E2D\U0001F600\u00E9"},
      {"overlong", "<meta charset=utf-8>\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF|",
       u"<meta charset=utf-8>\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD|"},
      {"encoded surrogate", "<meta charset=utf-8>\xED\xA0\x80|", u"<meta charset=utf-8>\uFFFD\uFFFD\uFFFD|"},
      {"beyond U+10FFFF", "<meta charset=utf-8>\xF4\x90\x80\x80|", u"<meta charset=utf-8>\uFFFD\uFFFD\uFFFD\uFFFD|"},
      {"cut-off sequence", "<meta charset=utf-8>\xE2\x82|\xE2\x82", u"<meta charset=utf-8>\uFFFD|\uFFFD"},
      {"UTF-16 LE with a pair and a lone half", std::string("\xFF\xFE" "a\0\x3D\xD8\x00\xDE\x3D\xD8z\0", 12),
       u"a\U0001F600\uFFFDz"},
      {"UTF-16 BE with an odd byte count", std::string("\xFE\xFF\0a\x4E\x2D!", 7), u"a\u4E2D\uFFFD"},
      {"a mark in the middle stays a character", "\xEF\xBB\xBF" "a\xEF\xBB\xBF" "b", u"a\uFEFFb"},
      {"KOI8-R by META", "<meta charset=koi8-r>\xF0\xD2\xC9", u"<meta charset=koi8-r>\u041F\u0440\u0438"},
      {"a byte the set lacks", "<meta charset=shift_jis>\x82\xA0\xFF!", u"<meta charset=shift_jis>\u3042\uFFFD!"},
      {"forced set", "\xF0\xD2\xC9", u"\u041F\u0440\u0438", "KOI8-R"},
      {"forced Windows-1252 over valid UTF-8", "\xC3\xA9", u"\u00C3\u00A9", "windows-1252"},
      {"an unknown forced set is detection", "\xC3\xA9", u"\u00E9", "no-such-set"},
      {"a mark wins over the forced set", "\xEF\xBB\xBF\xC3\xA9", u"\u00E9", "windows-1252"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, DecodeDocument(c.bytes, TMarkup::Html, c.forced)) << c.what;
}

TEST(TextDecoding, LongInputsStayInProportion) {
  // 12 MB of four-byte sequences: two units each, and valid all the way.
  std::string emoji;
  for (int i = 0; i < 3 * 1024 * 1024; ++i) emoji += "\xF0\x9F\x98\x80";
  const TText t = DecodeDocument(emoji, TMarkup::Html);
  // 12,582,912 bytes make 6,291,456 units. ASSERT stops here on a short result, since size() - 2
  // would wrap around on an empty text and substr would throw.
  ASSERT_EQ(emoji.size() / 2, t.size());
  EXPECT_EQ(u"\U0001F600", t.substr(t.size() - 2));
  // The same with one bad byte at the end: Windows-1252, one unit per byte.
  emoji += '\xFF';
  // The last byte alone decides for the whole text, so each of the earlier four-byte sequences now
  // gives four units instead of two.
  EXPECT_EQ(emoji.size(), DecodeDocument(emoji, TMarkup::Html).size());
}

// Case and surrounding blanks do not matter, ISO-8859-1 counts as Windows-1252, and a label with a
// suffix such as //TRANSLIT is refused.
TEST(TextDecoding, CharsetLabels) {
  struct {
    const char* label;
    bool known;
    TCharsetKind kind;
  } cases[] = {
      {"UTF-8", true, TCharsetKind::Utf8},          {" utf8 ", true, TCharsetKind::Utf8},
      {"ISO-8859-1", true, TCharsetKind::Windows1252}, {"cp1252", true, TCharsetKind::Windows1252},
      {"utf-16be", true, TCharsetKind::Utf16BE},    {"koi8-r", true, TCharsetKind::Other},
      {"", false, TCharsetKind::Windows1252},       {"no-such-set", false, TCharsetKind::Windows1252},
      {"utf-8//TRANSLIT", false, TCharsetKind::Windows1252},
  };
  for (const auto& c : cases) {
    TCharset cs;
    EXPECT_EQ(c.known, CharsetFromLabel(c.label, cs)) << c.label;
    // The kind is compared for known labels only; in the other rows it is just a filler.
    if (c.known) EXPECT_EQ(static_cast<int>(c.kind), static_cast<int>(cs.Kind)) << c.label;
  }
}

TEST(Text, Utf8AndDumpQuoting) {
  const std::u16string all = u"a\"\\\x01\x7F\x85\u00E9\u20AC\U0001F600\xD800z";
  EXPECT_EQ("a\"\\\x01\x7F\xC2\x85\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBDz", ToUtf8(all));
  EXPECT_EQ("\"a\\\"\\\\\\x01\\x7F\\x85\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\\uD800z\"", QuoteForDump(all));
  // The bad byte is replaced; there is no fallback to Windows-1252 as in DecodeDocument.
  EXPECT_EQ(u"\u00E9\uFFFD", FromUtf8("\xC3\xA9\xFF"));
  // The count of 6 stops before the É.
  EXPECT_EQ("center", LowerAscii(u"CeNTER\u00C9", 6));
}

TEST(Text, LineBreaksBetweenIdeographsOnly) {
  EXPECT_TRUE(BreaksBetween(u'\u4E2D', u'\u6587'));
  // One side is enough: kana after a Latin letter allows a break, and so does a Hangul syllable
  // before one.
  EXPECT_TRUE(BreaksBetween(u'a', u'\u3042'));
  EXPECT_TRUE(BreaksBetween(u'\uAC00', u'b'));
  EXPECT_FALSE(BreaksBetween(u'a', u'b'));
  EXPECT_FALSE(BreaksBetween(u'\u03B1', u'\u0436'));
  EXPECT_FALSE(BreaksBetween(0xD840, 0xDC00));  // the halves of U+20000
}

}  // namespace

namespace {

// DecodeDocument's result is the yardstick: each input is decoded again piece by piece, at four
// piece sizes and with both ways of starting, and the joined pieces must equal it.
TEST(TextDecoding, PiecesGiveTheSameText) {
  const std::string utf8 = "<meta charset=utf-8>" + std::string(30, 'a') + "\xF0\x9F\x98\x80\xC3\xA9\xE2\x82" + "z";
  std::string utf16 = "\xFF\xFE";
  for (char16_t u : std::u16string(u"ab\U0001F600c\xD800")) {
    // Low byte first, to match the FF FE mark: the unit D83D is stored as 3D D8.
    utf16 += static_cast<char>(u & 0xFF);
    utf16 += static_cast<char>(u >> 8);
  }
  // Half a unit, so the input ends on an odd byte right after a lone surrogate.
  utf16 += '!';
  // Undeclared: ASCII then the first byte beyond it after a piece or more,
  // valid UTF-8 (read as UTF-8) or not (Windows-1252), reserved units in the
  // ASCII part, a text that starts beyond ASCII, and one that never leaves it.
  const std::string ascii = std::string(70, 'x') + '\x02' + std::string(9, ' ');
  const std::string undeclared[] = {ascii + "\xC3\xA9\xE2\x82\xAC!", ascii + "\xE9t\xE9", "\xC3\xA9" + ascii,
                                    "\x80" + ascii, ascii};
  std::vector<std::string> all = {utf8, utf16, std::string("caf\xE9 \x93q\x94"), std::string("<meta charset=koi8-r>\xF0\xD2")};
  all.insert(all.end(), std::begin(undeclared), std::end(undeclared));
  for (const std::string& bytes : all) {
    SCOPED_TRACE(bytes);
    const TText whole = DecodeDocument(bytes, TMarkup::Html);
    // 64 is the size of buf and so the largest piece that may be asked for.
    for (std::size_t cap : {4u, 5u, 7u, 64u}) {
      // As chosen up front, and as the lexer starts: a declared set, or the
      // bytes judged from the first one beyond ASCII.
      for (bool lexerWay : {false, true}) {
        std::size_t bom = 0;
        TTextDecoder d;
        TCharset cs;
        if (!lexerWay) {
          cs = ChooseCharset(bytes, TMarkup::Html, {}, bom);
          // Start gets the bytes after the mark, from index 2 for the UTF-16 input. The view
          // points into bytes, which outlives d; bytes.substr would make a temporary that is gone
          // after this call.
          d.Start(std::string_view(bytes).substr(bom), cs);
        } else if (DeclaredCharset(bytes, TMarkup::Html, {}, cs, bom)) {
          d.Start(std::string_view(bytes).substr(bom), cs);
        } else {
          // No set is passed, so the decoder has to reach the same choice as detection over the
          // whole input: UTF-8 for ascii followed by C3 A9, Windows-1252 for ascii followed by E9
          // t E9.
          d.StartUndeclared(bytes);
        }
        TText joined;
        char16_t buf[64];
        // Next returns 0 at the end of the text, so n is at least 1 inside the loop and buf[n - 1]
        // exists.
        for (std::size_t n; (n = d.Next(buf, cap)) > 0;) {
          EXPECT_LE(n, cap);
          // A surrogate pair must not be split between pieces. The piece is not yet appended,
          // hence the added n; the size test exempts the last unit of the text.
          EXPECT_FALSE(IsHighSurrogate(buf[n - 1]) && joined.size() + n < whole.size()) << cap;
          joined.append(buf, n);
        }
        EXPECT_EQ(whole, joined) << cap << (lexerWay ? " as the lexer starts" : "");
      }
    }
  }
  // A forced set and a META tag are declarations; bytes alone are not.
  TCharset cs;
  std::size_t bom = 0;
  // The forced set counts although \xE9 is not valid UTF-8.
  EXPECT_TRUE(DeclaredCharset("caf\xE9", TMarkup::Html, "utf-8", cs, bom));
  EXPECT_EQ(cs.Kind, TCharsetKind::Utf8);
  // The tag could be read as ASCII, so the text cannot be UTF-16 and UTF-8 is reported.
  EXPECT_TRUE(DeclaredCharset("<meta charset=utf-16>x", TMarkup::Html, {}, cs, bom));
  EXPECT_EQ(cs.Kind, TCharsetKind::Utf8);
  EXPECT_FALSE(DeclaredCharset("<meta charset=utf-16>x", TMarkup::PlainText, {}, cs, bom));
  // An unknown forced name declares nothing, and valid UTF-8 bytes do not make up for it.
  EXPECT_FALSE(DeclaredCharset("caf\xC3\xA9", TMarkup::Html, "no-such-set", cs, bom));
}

}  // namespace
