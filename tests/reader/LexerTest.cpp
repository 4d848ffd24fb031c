/*
 * Checks which symbols TLexer makes of HTML, and that a buffer, a string list, a stream and a file
 * give the same ones. Most tests are tables of input and expected dump text: Lex runs a fresh
 * lexer over one input, DumpSymbols writes a line per symbol, and RunCases compares the two. The
 * other tests drive a TLexer by hand, to look at its state, to call another symbol method or to
 * use a particular source. The order is the same throughout: set the handler and blank handling,
 * make one Start call, then ask for symbols until syEof.
 */
#include "reader/Lexer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/Errors.h"
#include "reader/SymbolDump.h"
#include "support/TestSupport.h"

using namespace HtmlReader;
using namespace HTMLUn2;

namespace {

// The dump of a buffer's symbols, one line each, syEof included.
std::string Lex(const std::string& html, bool keepSpaces = false, TIncludeType include = {}) {
  TLexer lx;
  // Options and handler go in before StartBuffer, because that call already reads the first
  // character and may run the include handler while doing so.
  lx.KeepSpaces = keepSpaces;
  lx.IncludeHandler = std::move(include);
  std::ostringstream out;
  try {
    // Reading the first character may already meet a comment.
    lx.StartBuffer(html.data(), static_cast<int32_t>(html.size()));
  } catch (const std::exception& e) {
    // Gives the same "error: " line that DumpSymbols writes for a failure further on, so a table
    // need not tell whether an open comment was met at the start or later.
    return std::string("error: ") + e.what() + "\n";
  }
  DumpSymbols(lx, out);
  return out.str();
}

struct Case {
  const char* name;
  // A std::string and not a char pointer, so that an input can hold NUL bytes; its size is passed
  // on to StartBuffer.
  std::string html;
  std::string expected;  // lines without the final syEof
};

void RunCases(const std::vector<Case>& cases, bool keepSpaces = false) {
  for (const auto& c : cases) {
    std::string want = c.expected;
    // A failed run never reaches syEof, so the line is added only where no error is expected: ""
    // becomes "syEof\n", while "syP\nerror: ..." stays as it is. The search includes the line
    // break, so that "error: " inside a quoted text does not count.
    if (want.rfind("error: ", 0) != 0 && want.find("\nerror: ") == std::string::npos) want += "syEof\n";
    EXPECT_EQ(want, Lex(c.html, keepSpaces)) << c.name;
  }
}

// Comments leave no trace, so the letters on both sides join into one symbol. A dash comment ends
// at two or more dashes, then blanks if there are some, then ">". In "a<!-- x -- y -> z -->b" the
// first "--" is followed by "y" and "->" has one dash, so only the last "-->" ends it. A
// declaration such as <!DOCTYPE ...> or <!-x> ends at the first ">". Ctrl-Z ends the input and so
// leaves the comment open. In "a<!-- x" the text "a" is missing from the dump because the error
// comes while its run is still being gathered.
TEST(Lexer, Comments) {
  RunCases({
      {"comment joins two letters", "ab<!-- x -->cd", "syText \"abcd\"\n"},
      {"dashes before text do not end it", "a<!-- x -- y -> z -->b", "syText \"ab\"\n"},
      {"blanks between dashes and >", "a<!-- x --  \r\n >b", "syText \"ab\"\n"},
      {"more dashes", "a<!-- x ----->b", "syText \"ab\"\n"},
      {"empty dash comment", "a<!---->b", "syText \"ab\"\n"},
      {"declaration", "<!DOCTYPE html PUBLIC \"x\">t", "syText \"t\"\n"},
      {"empty declaration", "<!>t", "syText \"t\"\n"},
      {"single dash", "<!-x>t", "syText \"t\"\n"},
      {"comment inside a tag", "<B<!-- x -->>t", "syB\nsyText \"t\"\n"},
      // The letters after the comment go on with the name, also where the
      // name stands whole in the buffer with a "<" after it.
      {"comment inside a tag name", "<B<!-- x -->R>t<I<!>>u", "syBr\nsyText \"t\"\nsyI\nsyText \"u\"\n"},
      {"comment inside a text run", "a b<!---->  c", "syText \"a b c\"\n"},
      {"open dash comment", "a<!-- x", "error: Open Comment at End of HTML File\n"},
      {"open after dashes", "a<!-- x --", "error: Open Comment at End of HTML File\n"},
      {"open declaration", "<p>a<!DOCTYPE", "syP\nerror: Open Comment at End of HTML File\n"},
      {"bare <!", "<!", "error: Open Comment at End of HTML File\n"},
      {"<!- at end", "<!-", "error: Open Comment at End of HTML File\n"},
      {"Ctrl-Z inside a comment", std::string("<!-- \x1A -->x", 11),
       "error: Open Comment at End of HTML File\n"},
  });
}

// CR LF and LF CR count as one line end and come out as a single \x0D. "a\r\r\nb" gives two: the
// first CR stands alone and the second pairs with the LF. This needs keepSpaces, since otherwise a
// line end is a blank like the others and becomes a space.
TEST(Lexer, LineEndsAndBlanks) {
  RunCases(
      {
          {"CR LF", "a\r\nb", "syText \"a\\x0Db\"\n"},
          {"LF CR", "a\n\rb", "syText \"a\\x0Db\"\n"},
          {"CR", "a\rb", "syText \"a\\x0Db\"\n"},
          {"LF", "a\nb", "syText \"a\\x0Db\"\n"},
          {"CR CR LF is two", "a\r\r\nb", "syText \"a\\x0D\\x0Db\"\n"},
          {"LF LF is two", "a\n\nb", "syText \"a\\x0D\\x0Db\"\n"},
          {"tab is a space", "a\t b", "syText \"a  b\"\n"},
          {"line end before a tag", "a\r\n<b>", "syText \"a\\x0D\"\nsyB\n"},
      },
      /*keepSpaces=*/true);
  // Without keepSpaces blanks fold only within one text run. In "a <b> c" the tag parts the runs,
  // so each side keeps its own blank.
  RunCases({
      {"blanks fold into one space", "a \t\r\n  b", "syText \"a b\"\n"},
      {"blanks around a tag", "a <b> c", "syText \"a \"\nsyB\nsyText \" c\"\n"},
      {"line end is a blank", "a\nb", "syText \"a b\"\n"},
  });
}

// A "<" before a blank, a digit or the end of the input is a text symbol of its own. Names match
// in either case and stop at the first character that is no letter; what follows is skipped up to
// ">". End tags of elements without an end symbol, such as </BR>, give syUnknownTag. Heading
// levels are 1 to 6, and a missing or other digit gives level 0.
TEST(Lexer, Tags) {
  // In the XMP case the comment is not removed: "<" is one symbol, "!--c--" the next, and the ">"
  // is left over as syOtherChar. STYLEX shows that the whole name has to match for this.
  RunCases({
      {"start and end", "<P>x</P>", "syP\nsyText \"x\"\nsyPEnd\n"},
      {"lower case", "<table><tr></TR></table>", "syTable\nsyTr\nsyTrEnd\nsyTableEnd\n"},
      {"< before a blank is text", "a < b", "syText \"a \"\nsyText \"<\"\nsyText \" b\"\n"},
      {"< before a digit", "1<2", "syText \"1\"\nsyText \"<\"\nsyText \"2\"\n"},
      {"< at the end", "<", "syText \"<\"\n"},
      {"heading", "<H1>a</H1>", "syHeading level=1\nsyText \"a\"\nsyHeadingEnd level=1\n"},
      {"heading with blanks", "<h \r\n 3>", "syHeading level=3\n"},
      {"H7", "<H7>", "syHeading level=0\n"},
      {"H0", "<H0>", "syHeading level=0\n"},
      {"H without digit", "<H>", "syHeading level=0\n"},
      {"heading end level", "</h2 >", "syHeadingEnd level=2\n"},
      {"closing slash", "<BR/>x", "syBr\nsyText \"x\"\n"},
      {"closing slash after blank", "<br />", "syBr\n"},
      {"empty end tag", "a</>b", "syText \"a\"\nsyUnknownTag\nsyText \"b\"\n"},
      {"end tag without letter", "</ x>b", "syUnknownTag\nsyText \"b\"\n"},
      {"unknown tag", "<BLINK>", "syUnknownTag\n"},
      // After the tags of literal text a comment is content (the builder reads it).
      {"comment after a literal tag", "<XMP><!--c--><style attr><!x",
       "syXmp\nsyText \"<\"\nsyText \"!--c--\"\nsyOtherChar \">\"\nsyStyle\nsyText \"<\"\nsyText \"!x\"\n"},
      {"comment after other tags", "<B><!--c-->x<STYLEX><!--c-->y", "syB\nsyText \"x\"\nsyUnknownTag\nsyText \"y\"\n"},
      {"end of tag without end symbol", "</BR></LI></img>", "syUnknownTag\nsyUnknownTag\nsyUnknownTag\n"},
      {"digits end the name", "<B2>", "syB\n"},  // the "2" is dropped with the junk
      {"stray >", "a>b", "syText \"a\"\nsyOtherChar \">\"\nsyText \"b\"\n"},
      {"unterminated tag", "<B x", "syB\n"},
      {"tag runs to the next >", "<B x=1 ! y>z", "syB\nsyText \"z\"\n"},
      {"frame tags", "<FRAMESET><FRAME></FRAMESET><NOFRAMES>",
       "syFrameSet\nsyFrame\nsyFrameSetEnd\nsyNoFrames\n"},
  });
}

// The dump shows each attribute as name=number"text". The number is 0 when the text is not wholly
// a number with at most one "%" after it, so "50%" gives 50 while "5%%" and "100px" give 0. A bare
// BORDER counts as 1, but a bare CHECKED as 0.
TEST(Lexer, Attributes) {
  // After an unquoted number the lexer has to look past the blanks: in "WIDTH=50 \t%" the "%"
  // still belongs to the value, in "BORDER=1  CELLPADDING=2" the next attribute starts there.
  // Entities are decoded in quoted values only. Junk such as a loose "q" ends the list, so the ALT
  // after it is lost.
  RunCases({
      {"the issue's example", "<A HREF=\"x.htm\" target=main>",
       "syA syHref=0\"x.htm\" syTarget=0\"main\"\n"},
      {"unknown and bare border", "<TABLE DATA=1 BORDER>",
       "syTable syUnknownAttr=1\"1\" syBorder=1\"\"\n"},
      {"border with value", "<TABLE BORDER=0>", "syTable syBorder=0\"0\"\n"},
      {"quoted percent", "<TD WIDTH=\"50%\">", "syTd syWidth=50\"50%\"\n"},
      {"unquoted percent", "<TD WIDTH=50%>", "syTd syWidth=50\"50%\"\n"},
      {"unquoted percent after blank", "<TD WIDTH=50 %>", "syTd syWidth=50\"50%\"\n"},
      {"percent after blank and tab", "<TD WIDTH=50 \t%>", "syTd syWidth=50\"50%\"\n"},
      {"number, blanks, next attribute", "<TABLE BORDER=1  CELLPADDING=2>",
       "syTable syBorder=1\"1\" syCellPadding=2\"2\"\n"},
      {"number, blanks, end of tag", "<TD WIDTH=50  >x", "syTd syWidth=50\"50\"\nsyText \"x\"\n"},
      {"number, blanks, junk", "<TD WIDTH=50  =x>", "syTd syWidth=50\"50\"\n"},
      {"number with unit", "<IMG WIDTH=100px>", "syImg syWidth=0\"100PX\"\n"},
      {"signed", "<FONT SIZE=+2 COLOR=-1>", "syFont sySize=2\"+2\" syColor=-1\"-1\"\n"},
      {"sign only", "<FONT SIZE=->", "syFont sySize=0\"-\"\n"},
      {"quoted number with blanks", "<TD COLSPAN=\" 3 \">", "syTd syColSpan=3\"3\"\n"},
      {"quoted not a number", "<TD WIDTH=\"5x\">", "syTd syWidth=0\"5x\"\n"},
      {"percent not last", "<TD WIDTH=\"5%%\">", "syTd syWidth=0\"5%%\"\n"},
      {"single quotes", "<IMG ALT='a \"b\"'>", "syImg syAlt=0\"a \\\"b\\\"\"\n"},
      {"blanks around =", "<IMG SRC = \r\n a.gif >", "syImg sySrc=0\"a.gif\"\n"},
      {"line ends in quotes dropped", "<IMG ALT=\"a\r\nb\">", "syImg syAlt=0\"ab\"\n"},
      {"entity in quotes", "<A HREF=\"a?b=1&amp;c=2&lt\">", "syA syHref=0\"a?b=1&c=2<\"\n"},
      {"unquoted keeps case and entities", "<A HREF=A&amp;b>", "syA syHref=0\"A&amp;b\"\n"},
      {"empty unquoted", "<A HREF=>x", "syA syHref=0\"\"\nsyText \"x\"\n"},
      {"quote not closed", "<A HREF=\"abc", "syA syHref=0\"abc\"\n"},
      {"no value", "<INPUT CHECKED NAME=x>", "syInput syChecked=0\"\" syName=0\"x\"\n"},
      {"repeated attribute kept twice", "<A NAME=a NAME=b>", "syA syName=0\"a\" syName=0\"b\"\n"},
      {"text attribute", "<BODY TEXT=red BGCOLOR=\"#fff\">", "syBody syText=0\"red\" syBgColor=0\"#fff\"\n"},
      {"junk ends the attributes", "<IMG SRC=a \"q\" ALT=b>", "syImg sySrc=0\"a\"\n"},
      {"end tags have none", "</A HREF=x>", "syAEnd\n"},
      {"heading attributes", "<H2 ALIGN=center>", "syHeading level=2 syAlign=0\"center\"\n"},
  });
}

// TagAttributes is not cleared by each tag. After <B CLASS=y> it still holds the HREF of the <A>
// before it and nothing of CLASS, so a caller may read the list only after a tag that takes
// attributes.
TEST(Lexer, OtherTagsKeepThePreviousAttributes) {
  std::string html = "<A HREF=x><B CLASS=y><I>";
  // The lexer is given a pointer and a size, so the string is declared first and outlives it.
  TLexer lx;
  lx.StartBuffer(html.data(), static_cast<int32_t>(html.size()));
  lx.NextSymbol();
  ASSERT_EQ(syA, lx.CurSymbol);
  lx.NextSymbol();
  ASSERT_EQ(syB, lx.CurSymbol);
  // Stops the test here if the list is empty, as the next line reads element 0.
  ASSERT_EQ(1, lx.TagAttributes.Count());
  EXPECT_EQ(syHref, lx.TagAttributes[0]->Which);
  EXPECT_TRUE(lx.TokenText.empty());
}

// Each entity is a symbol of its own, even next to other text. The ";" is optional and is taken
// only if it is there; a blank in its place stays in the following text. An unknown name comes
// back as it was written, with its "&" and its ";".
TEST(Lexer, Entities) {
  // The longest name has 31 letters, and one more makes the lexer give up before the ";", which
  // then starts the next text. The twenty nines do not fit in 64 bits, so the case also checks
  // that an overflowing number does not wrap round to a valid character. 57343 is 0xDFFF, the last
  // surrogate, as 0xD800 is the first. "&#13;", "&#2;" and "&#4;" stay as written, because those
  // units have a meaning of their own in text symbols.
  RunCases({
      {"amp", "&amp;", "syText \"&\"\n"},
      {"lt then blank", "&lt x", "syText \"<\"\nsyText \" x\"\n"},
      {"lt then line end", "&lt\nx", "syText \"<\"\nsyText \" x\"\n"},
      // Names are case-sensitive: the upper-case forms are names of their own.
      {"LT is a name too", "&LT;", "syText \"<\"\n"},
      {"AMP is a name too", "&AMP;x", "syText \"&\"\nsyText \"x\"\n"},
      {"Amp is not", "&Amp;x", "syText \"&Amp;\"\nsyText \"x\"\n"},
      {"latin-1", "&nbsp;&yuml;&Agrave;&agrave;", "syText \"\u00A0\"\nsyText \"\u00FF\"\nsyText \"\u00C0\"\nsyText \"\u00E0\"\n"},
      {"beyond latin-1", "&mdash;&rsquo;&hellip;&euro;&Omega;&alefsym;",
       "syText \"\u2014\"\nsyText \"\u2019\"\nsyText \"\u2026\"\nsyText \"\u20AC\"\nsyText \"\u03A9\"\nsyText \"\u2135\"\n"},
      {"two characters", "&NotEqualTilde;", "syText \"\u2242\u0338\"\n"},
      {"apos", "&apos;", "syText \"'\"\n"},
      {"unknown", "&bogus;", "syText \"&bogus;\"\n"},
      {"unknown without ;", "&foo bar", "syText \"&foo\"\nsyText \" bar\"\n"},
      {"bare &", "a & b", "syText \"a \"\nsyText \"&\"\nsyText \" b\"\n"},
      {"& at end", "&", "syText \"&\"\n"},
      // Longer than the longest name (31 letters): left as text.
      {"32 characters", "&" + std::string(32, 'a') + ";",
       "syText \"&" + std::string(32, 'a') + "\"\nsyText \";\"\n"},
      {"the longest name", "&CounterClockwiseContourIntegral;", "syText \"\u2233\"\n"},
      {"six is looked up", "&curren;", "syText \"\u00A4\"\n"},
      {"digits in names", "&sup2;", "syText \"\u00B2\"\n"},
      {"numeric", "&#65;&#9;&#32;&#255;", "syText \"A\"\nsyText \" \"\nsyText \" \"\nsyText \"\u00FF\"\n"},
      {"numeric 10", "&#10;", "syText \"\\x0A\"\n"},
      {"numeric without ;", "&#65x", "syText \"A\"\nsyText \"x\"\n"},
      {"numeric 13 stays", "&#13;", "syText \"&#13;\"\n"},
      // Any code point, in decimal or hexadecimal; 0, surrogates and values
      // beyond U+10FFFF give U+FFFD; 128 to 159 are Windows-1252's characters.
      {"numeric beyond latin-1", "&#300;&#8212;&#x2014;&#X4e2d;", "syText \"\u012C\"\nsyText \"\u2014\"\nsyText \"\u2014\"\nsyText \"\u4E2D\"\n"},
      {"numeric beyond the BMP", "&#128512;&#x1F600;", "syText \"\U0001F600\"\nsyText \"\U0001F600\"\n"},
      {"numeric 0", "&#0;", "syText \"\uFFFD\"\n"},
      {"numeric surrogate", "&#xD800;&#57343;", "syText \"\uFFFD\"\nsyText \"\uFFFD\"\n"},
      {"numeric too large", "&#x110000;&#99999999999999999999;", "syText \"\uFFFD\"\nsyText \"\uFFFD\"\n"},
      {"numeric 150 is an en dash", "&#150;", "syText \"\u2013\"\n"},
      {"markers never come from the text", "&#2;&#4;", "syText \"&#2;\"\nsyText \"&#4;\"\n"},
      {"leading zeros", "&#0065;", "syText \"A\"\n"},
      {"no digits", "&#;", "syText \"&#;\"\n"},
      {"no hex digits", "&#x;&#xg", "syText \"&#x;\"\nsyText \"&#x\"\nsyText \"g\"\n"},
      {"entity then tag", "&gt<b>", "syText \">\"\nsyB\n"},
  });
}

// A text symbol holds at most 100 units; a longer run goes on in the next symbol. Bytes that form
// UTF-8 sequences are decoded as such, while "\x80\xFF" forms none and is read as Windows-1252.
TEST(Lexer, TextRunsAndCharacters) {
  std::string longText(250, 'x');
  // At the limit, 98 letters, a blank and "b" make 100, so " c" begins the next symbol with its
  // blank kept. With 15 letters in front, the first blank is byte 16 and the second opens the next
  // block, yet they must still fold into one. The marker literals are written in pieces because
  // "b" and "c" are hex digits and would otherwise be taken into the escape.
  RunCases({
      {"long run split at 100", longText,
       "syText \"" + std::string(100, 'x') + "\"\nsyText \"" + std::string(100, 'x') + "\"\nsyText \"" +
           std::string(50, 'x') + "\"\n"},
      // NUL and the units that mark objects in the text become U+FFFD.
      {"NUL", std::string("a\0b", 3), "syText \"a\uFFFDb\"\n"},
      {"marker units", "a\x02" "b\x04" "c", "syText \"a\uFFFDb\uFFFDc\"\n"},
      {"control", "a\x01" "b", "syText \"a\"\nsyOtherChar \"\\x01\"\nsyText \"b\"\n"},
      {"Ctrl-Z ends the input", "a\x1A<b>c", "syText \"a\"\n"},
      {"high bytes are Windows-1252 text", "\x80\xFF", "syText \"\u20AC\u00FF\"\n"},
      {"UTF-8 is text", "\xCE\xB1\xE4\xB8\xAD\xF0\x9F\x98\x80", "syText \"\u03B1\u4E2D\U0001F600\"\n"},
      // Runs are copied sixteen bytes at a time: blanks at and across the
      // block's edge, and a blank pair at the run's limit.
      {"two blanks across a block edge", std::string(15, 'a') + "  b", "syText \"" + std::string(15, 'a') + " b\"\n"},
      {"blank, then line end at a block edge", std::string(15, 'a') + " \r\nb",
       "syText \"" + std::string(15, 'a') + " b\"\n"},
      {"blank pair at the limit", std::string(98, 'a') + " b c",
       "syText \"" + std::string(98, 'a') + " b\"\nsyText \" c\"\n"},
      {"single blanks over several blocks", "one two three four five six seven eight nine ten",
       "syText \"one two three four five six seven eight nine ten\"\n"},
      {"DEL is text", "\x7F", "syText \"\\x7F\"\n"},
      {"empty", "", ""},
  });
}

// The limit of 100 holds for blanks too: 120 of them give 100 and 20, with none folded.
TEST(Lexer, KeepSpaces) {
  RunCases({{"spaces and line ends stay", "a  b\r\n c", "syText \"a  b\\x0D c\"\n"},
            {"long run with blanks", std::string(120, ' '),
             "syText \"" + std::string(100, ' ') + "\"\nsyText \"" + std::string(20, ' ') + "\"\n"}},
           true);
}

// Tells which symbols end the start of a paragraph. Text, entities, breaks, headings, rules,
// images, tables and form fields clear the flag; <P>, </P>, <B> and a control character leave it
// set.
TEST(Lexer, ParagraphMark) {
  struct {
    const char* html;
    bool stays;
  } cases[] = {{"<P>", true},      {"</P>", true},   {"<B>", true},    {"x", false},
               {"<BR>", false},    {"<H1>", false},  {"<HR>", false},  {"<IMG>", false},
               {"<TABLE>", false}, {"<INPUT>", false}, {"<TEXTAREA>", false}, {"<SELECT>", false},
               {"&amp;", false},   {"\x01", true}};
  for (const auto& c : cases) {
    TLexer lx;
    std::string html = c.html;
    lx.StartBuffer(html.data(), static_cast<int32_t>(html.size()));
    // Set after StartBuffer and just before the one NextSymbol, so that a cleared flag can only
    // come from the symbol under test.
    lx.AtParagraphStart = true;
    lx.NextSymbol();
    EXPECT_EQ(c.stays, lx.AtParagraphStart) << c.html;
  }
}

// ---- Include comments --------------------------------------------------------

struct IncludeLog {
  // commands and params grow together, one entry per call, so equal indexes belong to the same
  // include comment.
  std::vector<std::string> commands;
  std::vector<std::vector<std::string>> params;
};

// Makes a handler that notes each call in the log and gives the same text every time. The log is
// held by reference and must outlive the lexer run.
TIncludeType Answer(IncludeLog& log, std::string text) {
  // The handler hands out a bare pointer into this text, which is read after the call has
  // returned. Shared ownership keeps the bytes in one place when the handler is copied or moved.
  auto answer = std::make_shared<std::string>(std::move(text));
  return [&log, answer](QObject*, const std::string& command, std::unique_ptr<TStringList> params,
                        const char*& buffer, int32_t& size) {
    // The size comes in as 0, so a handler that sets nothing gives an empty answer.
    EXPECT_EQ(0, size);
    log.commands.push_back(command);
    // Copies the list, since the handler owns params and it is destroyed when the call returns.
    log.params.push_back(*params);
    buffer = answer->data();
    size = static_cast<int32_t>(answer->size());
  };
}

// The answer is read as if it stood in the document: its "1" joins the "a" before the comment, and
// its tags become symbols. The command keeps its case, while parameter names are put in upper
// case. Values come in double quotes however they were written, with entities decoded in quoted
// ones, so ALT='&lt;q' arrives as ALT="<q".
TEST(Lexer, IncludeCommentIsAnsweredInPlace) {
  IncludeLog log;
  std::string out = Lex("a<!--#Echo var=\"DATE_LOCAL\" file=x.htm ALT='&lt;q' -->b", false,
                        Answer(log, "1<I>2</I>"));
  EXPECT_EQ("syText \"a1\"\nsyI\nsyText \"2\"\nsyIEnd\nsyText \"b\"\nsyEof\n", out);
  // The checks below read element 0 of both lists, so an empty log has to stop the test here.
  ASSERT_EQ(1u, log.commands.size());
  EXPECT_EQ("Echo", log.commands[0]);
  EXPECT_EQ((std::vector<std::string>{"VAR=\"DATE_LOCAL\"", "FILE=\"x.htm\"", "ALT=\"<q\""}),
            log.params[0]);
}

TEST(Lexer, IncludeIsOneLevelDeep) {
  IncludeLog log;
  // The answer holds an include comment and an ordinary comment: both are
  // removed, the handler is not asked again.
  std::string out = Lex("<!--#a-->.", false, Answer(log, "x<!--#b-->y<!-- c -->z"));
  EXPECT_EQ("syText \"xyz.\"\nsyEof\n", out);
  EXPECT_EQ(1u, log.commands.size());
  // Two include comments in the document are each answered.
  IncludeLog log2;
  // The ban on nesting ends with the answer: back in the document the second comment is asked for
  // again, and "x", "-" and "x" join into one run.
  EXPECT_EQ("syText \"x-x\"\nsyEof\n", Lex("<!--#a-->-<!--#b-->", false, Answer(log2, "x")));
  EXPECT_EQ(2u, log2.commands.size());
}

// An empty answer and a missing handler have the same effect as an ordinary comment: it vanishes
// and "a" and "b" join. The log shows that the handler was asked all the same.
TEST(Lexer, IncludeWithoutAnswerOrHandler) {
  IncludeLog log;
  EXPECT_EQ("syText \"ab\"\nsyEof\n", Lex("a<!--#include file=\"x\" -->b", false, Answer(log, "")));
  EXPECT_EQ(1u, log.commands.size());
  EXPECT_EQ("syText \"ab\"\nsyEof\n", Lex("a<!--#include file=\"x\" -->b"));
}

// A comment may begin in the answer and end in the document, so the end of the answer is not the
// end of the input. Here "<!-- " from the answer runs on through "x -->", leaving "a" and "b". In
// the second case the document has nothing left to close it.
TEST(Lexer, IncludeAnswerEndingInsideAComment) {
  IncludeLog log;
  // The answer opens a comment that the document closes.
  EXPECT_EQ("syText \"ab\"\nsyEof\n", Lex("<!--#a-->x -->b", false, Answer(log, "a<!-- ")));
  EXPECT_EQ("error: Open Comment at End of HTML File\n", Lex("<!--#a-->", false, Answer(log, "<!--")));
}

// The handler is called only once the comment is complete. Both inputs break off earlier, one
// inside a quoted value and one in the command, and the shared log stays empty.
TEST(Lexer, IncludeCommentUnterminated) {
  IncludeLog log;
  EXPECT_EQ("error: Open Comment at End of HTML File\n", Lex("<!--#inc file=\"a", false, Answer(log, "x")));
  EXPECT_EQ("error: Open Comment at End of HTML File\n", Lex("<!--#inc", false, Answer(log, "x")));
  EXPECT_TRUE(log.commands.empty());
}

TEST(Lexer, IncludeHandlerOwnsTheParameters) {
  // Declared outside the handler, so that the list can be examined after the lexer is done with
  // the comment.
  std::unique_ptr<TStringList> kept;
  TIncludeType h = [&kept](QObject* sender, const std::string&, std::unique_ptr<TStringList> params,
                           const char*&, int32_t&) {
    // The address is just a value to recognise; no object lives there, so it may be compared but
    // never dereferenced.
    EXPECT_EQ(reinterpret_cast<QObject*>(0x1234), sender);
    kept = std::move(params);
  };
  TLexer lx;
  lx.IncludeHandler = h;
  // Must be set before StartBuffer, as the input begins with the include comment.
  lx.EventSender = reinterpret_cast<QObject*>(0x1234);
  std::string html = "<!--#x a=1 b=2 -->";
  lx.StartBuffer(html.data(), static_cast<int32_t>(html.size()));
  lx.NextSymbol();
  // The handler left buffer and size alone, so the comment gives nothing and the input is at its
  // end.
  EXPECT_EQ(syEof, lx.CurSymbol);
  ASSERT_TRUE(kept);
  EXPECT_EQ((TStringList{"A=\"1\"", "B=\"2\""}), *kept);
}

// ---- TEXTAREA and SCRIPT content ---------------------------------------------

std::string LexWith(const std::string& text, void (TLexer::*next)(), bool rawScript) {
  // Works like Lex, but calls the symbol method it is given instead of NextSymbol, which is why it
  // has its own loop around FormatSymbol.
  TLexer lx;
  lx.StartBuffer(text.data(), static_cast<int32_t>(text.size()));
  lx.RawScript = rawScript;
  std::string out;
  // The bound keeps a lexer that never reaches syEof from hanging the test; the dump then lacks
  // its last line and the comparison fails.
  for (int guard = 0; guard < 10000; ++guard) {
    (lx.*next)();
    out += FormatSymbol(lx) + "\n";
    if (lx.CurSymbol == syEof) break;
  }
  return out;
}

// Inside TEXTAREA entities are decoded, but tags are only text split at "<". The end tag matches
// in either case, though only as a whole name, so "</textareax" does not end the field. The ">" is
// not part of the tag symbol and begins the next text. A tag symbol is cut at 150 characters: "<"
// and 149 of the 200 letters, with 51 left as text.
TEST(Lexer, TextAreaContent) {
  struct {
    std::string text, expected;
  } cases[] = {
      {"a <b> c\r\nd", "syText \"a \"\nsyUnknownTag \"<b\"\nsyText \"> c\"\nsyEol\nsyText \"d\"\nsyEof\n"},
      {"x</TextArea>y", "syText \"x\"\nsyTextAreaEnd \"</TextArea\"\nsyText \">y\"\nsyEof\n"},
      {"</textareax>", "syUnknownTag \"</textareax\"\nsyText \">\"\nsyEof\n"},
      {"&lt;&Lt;", "syText \"<\"\nsyText \"\u226A\"\nsyEof\n"},
      {"<abc", "syUnknownTag \"<abc\"\nsyEof\n"},
      {std::string("\x01", 1), "syOtherChar \"\\x01\"\nsyEof\n"},
      {std::string(130, 'x'), "syText \"" + std::string(100, 'x') + "\"\nsyText \"" + std::string(30, 'x') + "\"\nsyEof\n"},
      {"<" + std::string(200, 'x'), "syUnknownTag \"<" + std::string(149, 'x') + "\"\nsyText \"" +
                                        std::string(51, 'x') + "\"\nsyEof\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, LexWith(c.text, &TLexer::NextTextAreaSymbol, false)) << c.text;
}

// Inside SCRIPT neither entities nor comments are interpreted. The end is "</script>" in either
// case with the ">" directly after the name, and here the ">" belongs to the symbol. With a blank
// or a further letter in its place the symbol stops after "</script", is unknown, and the script
// goes on.
TEST(Lexer, ScriptContent) {
  struct {
    std::string text, expected;
  } cases[] = {
      {"if (a<b) x();\n</SCRIPT>z",
       "syText \"if (a\"\nsyUnknownTag \"<b\"\nsyText \") x();\"\nsyEol\nsyScriptEnd \"</SCRIPT>\"\nsyText \"z\"\nsyEof\n"},
      {"x<!-- hide\n-->", "syText \"x\"\nsyUnknownTag \"<\"\nsyText \"!-- hide\"\nsyEol\nsyText \"-->\"\nsyEof\n"},
      {"</script >", "syUnknownTag \"</script\"\nsyText \" >\"\nsyEof\n"},
      {"</scripts>", "syUnknownTag \"</script\"\nsyText \"s>\"\nsyEof\n"},
      {"&amp;", "syText \"&amp;\"\nsyEof\n"},
      {"</b>", "syUnknownTag \"</b>\"\nsyEof\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, LexWith(c.text, &TLexer::NextScriptSymbol, true)) << c.text;
}

// ---- Sources -----------------------------------------------------------------

std::string DumpAll(TLexer& lx) {
  // Takes a lexer that has already been started, so that one helper serves all four kinds of
  // source.
  std::ostringstream out;
  DumpSymbols(lx, out);
  return out.str();
}

TEST(Lexer, AllSourcesGiveTheSameSymbols) {
  // A document longer than the file buffer and the stream chunks, with line
  // ends, comments and entities falling across their boundaries.
  std::string html;
  TStringList lines;
  // The number and the 0 to 6 extra dashes vary the line length, so the boundaries fall on
  // different parts of the line.
  for (int i = 0; i < 400; ++i) {
    std::string line = "<P ALIGN=center>Line " + std::to_string(i) + " &amp; <!-- c" +
                       std::string(static_cast<std::size_t>(i % 7), '-') + " --> <A HREF=\"a" +
                       std::to_string(i) + ".htm\">x</A>";
    // The list gets the line without a line end and the buffer gets it with CR LF; the dumps can
    // match only if StartStrings supplies one line end per line.
    lines.push_back(line);
    html += line + "\r\n";
  }
  TLexer buf;
  buf.StartBuffer(html.data(), static_cast<int32_t>(html.size()));
  std::string expected = DumpAll(buf);
  // Makes sure that the reference itself reaches the last line; otherwise dumps that all stop
  // early could still agree.
  ASSERT_NE(std::string::npos, expected.find("syText \"Line 399 \""));

  TLexer strings;
  strings.StartStrings(lines);
  EXPECT_EQ(expected, DumpAll(strings));

  std::istringstream stream(html);
  stream.seekg(100);  // the read starts from the beginning anyway
  TLexer st;
  st.StartStream(stream);
  EXPECT_EQ(expected, DumpAll(st));

  testsupport::TempDir dir;
  std::string name = dir.Write("Doc.html", html);
  TLexer file;
  file.StartFile(dir.Path() + "/doc.htm");  // DOS-style name of the same file
  EXPECT_EQ(expected, DumpAll(file));
  file.EndRead();
}

TEST(Lexer, StringListLines) {
  // A line of 255 characters or more is cut and gets no line end.
  TStringList lines = {"a", "", std::string(300, 'b'), "c"};
  TLexer lx;
  // Keeps the line ends visible as \x0D, so the dump shows which lines got one.
  lx.KeepSpaces = true;
  lx.StartStrings(lines);
  std::string out = DumpAll(lx);
  // The first symbol is "a", two line ends and 97 letters, together 100. Then come 100 and 58
  // more, and 97 + 100 + 58 = 255 is what remains of the 300. The "c" follows directly, as the cut
  // line has no line end.
  std::string expect = "syText \"a\\x0D\\x0D" + std::string(97, 'b') + "\"\nsyText \"" + std::string(100, 'b') +
                       "\"\nsyText \"" + std::string(58, 'b') + "c\\x0D\"\nsyEof\n";
  EXPECT_EQ(expect, out);
  TStringList none;
  TLexer empty;
  empty.StartStrings(none);
  EXPECT_EQ("syEof\n", DumpAll(empty));
}

// The text fills the first chunk exactly, so the end shows only when the next read brings nothing.
// That read must count as the end of the input, not as an error.
TEST(Lexer, StreamOfExactChunkSize) {
  std::string html(250, 'x');
  std::istringstream stream(html);
  TLexer lx;
  lx.StartStream(stream);
  EXPECT_EQ("syText \"" + std::string(100, 'x') + "\"\nsyText \"" + std::string(100, 'x') + "\"\nsyText \"" +
                std::string(50, 'x') + "\"\nsyEof\n",
            DumpAll(lx));
}

// Callers may go on asking after the end, by symbol or by character in turn, and keep getting the
// end marks.
TEST(Lexer, EofKeepsRepeating) {
  TLexer lx;
  lx.StartBuffer("a", 1);
  lx.NextSymbol();
  for (int i = 0; i < 3; ++i) {
    lx.NextSymbol();
    EXPECT_EQ(syEof, lx.CurSymbol);
    lx.NextChar();
    EXPECT_EQ(kEofChar, lx.CurChar);
  }
}

TEST(Lexer, MissingFileIsAnInputOutputError) {
  TLexer lx;
  try {
    lx.StartFile("/no/such/dir/page.htm");
    // Reached only if StartFile did not throw; without it the test would pass with no check made.
    ADD_FAILURE() << "opened";
  } catch (const platform::EInOutError& e) {
    EXPECT_NE(std::string::npos, std::string(e.what()).find("/no/such/dir/page.htm"));
  }
  // A directory opens but cannot be read.
  testsupport::TempDir dir;
  // Both calls stand in the block, so it does not matter which of them makes the first read.
  EXPECT_THROW(
      {
        lx.StartFile(dir.Path());
        lx.NextSymbol();
      },
      platform::EInOutError);
}

// In a file too, Ctrl-Z ends the input without an error, and the </B> after it gives no symbol.
// The length 9 counts "<B>a", the Ctrl-Z and "</B>".
TEST(Lexer, FileReadEndsQuietlyAtCtrlZ) {
  testsupport::TempDir dir;
  std::string name = dir.Write("z.htm", std::string("<B>a\x1A</B>", 9));
  TLexer lx;
  lx.StartFile(name);
  EXPECT_EQ("syB\nsyText \"a\"\nsyEof\n", DumpAll(lx));
}

}  // namespace

namespace {

// The lexer takes ordinary spans straight from its source's chunk and falls
// back to reading character by character where a span crosses the chunk's
// end. Moving the end of the first stream chunk (250 bytes) over every
// position of an input must never change its symbols.
TEST(Lexer, ChunkBoundariesDoNotChangeTheSymbols) {
  // An input may have at most 243 bytes: the comment put in front needs 7 for its marks, and 250 -
  // k - 7 is unsigned and would wrap round for a larger k.
  const char* inputs[] = {
      "<A HREF=\"x.htm\" target=main>Go &amp; see</A>",
      "<TABLE DATA=1 BORDER><TD WIDTH=\"50%\" ALIGN=center VALIGN = top COLSPAN=2>",
      "<TD WIDTH=50%><TD WIDTH=50 %><IMG WIDTH=100px HEIGHT=+2 SRC='a b.gif' ALT=\" t \">",
      "<INPUT CHECKED NAME=x VALUE=\"a&lt;b\" SIZE=-><P ALIGN=\"\">x<BR/><H2 ALIGN=center>T</H2>",
      "text with  two blanks, a line\r\nend and a\ttab; &nbsp;&#65;&#0065; < b > c",
      "<B2><H7><H 3>x</H3><IMG SRC=a\r\nALT=b><A HREF=\"a\r\nb\">",
      "a<!-- c -- d -->b<!DOCTYPE x><!---->c<FONT SIZE=+1 COLOR=#FF0000>d</FONT>",
      "a  \r\n <!-- c -->  b\n\n<b> c \t&amp; d \x01 e  >  f\r\n\r\ng",
      "words and words and words and words and words and words and words and words and words and more",
      "aaaaaaaaaaaaaaa  bbbbbbbbbbbbbbb \r\nccccccccccccccc ddddddddddddddd\teeeeeeeeeeeeeee &amp; fffffffff",
      "<TABLE BORDER=1  CELLPADDING=2 WIDTH=50  ><TD WIDTH=7 \t%><!-- a - b -- c ---  \r\n>x",
      "x  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\nx  y\r\n",
  };
  for (const char* input : inputs) {
    std::string html = input;
    std::istringstream whole(html);
    TLexer ref;
    // The reference has no comment in front, so the input lies whole within the first chunk.
    ref.StartStream(whole);
    std::string expected = DumpAll(ref);
    for (std::size_t k = 1; k <= html.size(); ++k) {
      // A comment of 250 - k bytes in front: the input's first k bytes close
      // the first chunk.
      std::string lead = "<!--" + std::string(250 - k - 7, 'x') + "-->";
      // Four bytes of "<!--", 243 - k of filling and three of "-->" make 250 - k. If this did not
      // hold, the chunk would end elsewhere than the test claims.
      ASSERT_EQ(250 - k, lead.size());
      // The comment in front gives no symbols, so the dump must equal that of the input alone.
      std::istringstream split(lead + html);
      TLexer lx;
      lx.StartStream(split);
      EXPECT_EQ(expected, DumpAll(lx)) << input << " split after " << k;
    }
  }
}

}  // namespace

namespace {

// A stream that fails after its first bytes.
class FailingBuf : public std::streambuf {
 protected:
  // The stream calls this when its buffer is used up. The first call supplies "<B>", the next
  // throws, as a device that fails in the middle of reading would.
  int_type underflow() override {
    if (served_) throw std::runtime_error("device gone");
    served_ = true;
    // Three characters, leaving out the NUL that ends the literal.
    setg(text_, text_, text_ + 3);
    return traits_type::to_int_type(text_[0]);
  }

 private:
  char text_[4] = "<B>";
  bool served_ = false;
};

// Whatever the stream throws, callers of the lexer should see EInOutError. The failure may show in
// StartStream or in a later symbol, depending on when the second read takes place, so both are in
// the block.
TEST(Lexer, FailingStreamIsAnInputOutputError) {
  FailingBuf buf;
  std::istream stream(&buf);
  TLexer lx;
  EXPECT_THROW(
      {
        lx.StartStream(stream);
        for (int i = 0; i < 10; ++i) lx.NextSymbol();
      },
      platform::EInOutError);
}

}  // namespace
