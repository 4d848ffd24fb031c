// The `orlanta-dump symbols` command, run in-process on small files.
#include "reader/SymbolDump.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/TestSupport.h"

using namespace HtmlReader;

namespace {

// The exit status and both output streams of one command run; the tests expect 0 for success, 1
// for a failed read and 2 for wrong usage.
struct ToolRun {
  int status;
  std::string out, err;
};

ToolRun Symbols(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = SymbolsCommand(args, out, err);
  return {status, out.str(), err.str()};
}

// The length 17 is given because the text holds a NUL. U+1F600 takes two units and prints as one
// character, while the last unit has no partner and is escaped.
TEST(SymbolDump, QuotesText) {
  // Controls as \xHH (C1 included), everything else in UTF-8; a lone half of
  // a surrogate pair as \uXXXX.
  EXPECT_EQ("\"a\\\"b\\\\c\\x0D\\x00\\x7F\\x85\u00FF~ \u20AC\u4E2D\U0001F600\\uD83D\"",
            QuoteDumpText(std::u16string(u"a\"b\\c\r\0\x7F\x85\u00FF~ \u20AC\u4E2D\U0001F600\xD83D", 17)));
  EXPECT_EQ("\"\"", QuoteDumpText(u""));
}

// Without --include the echo comment vanishes, and the line end before it joins the "." as " .".
// The declaration leaves just its line end, which becomes a blank.
TEST(SymbolDump, PrintsEverySymbolOfAFile) {
  testsupport::TempDir dir;
  std::string name = dir.Write("a.htm",
                               "<!DOCTYPE html>\r\n<A HREF=\"x.htm\" target=main>Go</a>\r\n"
                               "<h2 align=center>T&eacute;</H2><IMG SRC=a.gif BORDER>\r\n<!--#echo var=x -->.");
  ToolRun r = Symbols({name});
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(
      "syText \" \"\n"
      "syA syHref=0\"x.htm\" syTarget=0\"main\"\n"
      "syText \"Go\"\n"
      "syAEnd\n"
      "syText \" \"\n"
      "syHeading level=2 syAlign=0\"center\"\n"
      "syText \"T\"\n"
      "syText \"\u00E9\"\n"
      "syHeadingEnd level=2\n"
      "syImg sySrc=0\"a.gif\" syBorder=1\"\"\n"
      "syText \" .\"\n"
      "syEof\n",
      r.out);

  // With --include the given text replaces the comment and is read as markup, so the blank and the
  // "." are now separate symbols.
  ToolRun inc = Symbols({name, "--include", "<B>now</B>"});
  EXPECT_EQ(0, inc.status);
  EXPECT_NE(std::string::npos, inc.out.find("syText \" \"\nsyB\nsyText \"now\"\nsyBEnd\nsyText \".\"\nsyEof\n"))
      << inc.out;
}

// Errors go to the normal output after the symbols already printed, and no syEof follows. The "a"
// is missing because its run was not finished.
TEST(SymbolDump, FailuresEndTheOutput) {
  testsupport::TempDir dir;
  ToolRun open = Symbols({dir.Write("c.htm", "<P>a<!-- never closed")});
  EXPECT_EQ(1, open.status);
  EXPECT_EQ("syP\nerror: Open Comment at End of HTML File\n", open.out);

  // Here the open comment is met while the first character is being read, before there is a symbol
  // to print.
  ToolRun first = Symbols({dir.Write("d.htm", "<!-- never closed")});
  EXPECT_EQ(1, first.status);
  EXPECT_EQ("error: Open Comment at End of HTML File\n", first.out);

  ToolRun missing = Symbols({dir.Path() + "/missing.htm"});
  EXPECT_EQ(1, missing.status);
  EXPECT_NE(std::string::npos, missing.out.find("error: "));
  EXPECT_NE(std::string::npos, missing.out.find("missing.htm"));
}

// Covers no file, an option without its value, two files and an unknown option. The usage text
// goes to the error stream.
TEST(SymbolDump, UsageErrors) {
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"--include"}, {"a", "b"}, {"a", "--bogus"}}) {
    ToolRun r = Symbols(args);
    EXPECT_EQ(2, r.status);
    EXPECT_NE(std::string::npos, r.err.find("usage: orlanta-dump symbols FILE"));
  }
}

}  // namespace
