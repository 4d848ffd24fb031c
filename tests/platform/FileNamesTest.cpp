/*
 * Builds a small tree of mixed-case files for each test that needs one and checks that DOS-style
 * names, with the wrong case, backslashes, a drive letter or .htm for .html, reach the real files.
 * The Site fixture writes the files and keeps their names for comparison. The test of relative
 * names switches the current directory and puts it back, while the checks on extensions and paths
 * work on strings alone.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "platform/FileNames.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

struct Site {
  testsupport::TempDir dir;
  std::string page, image;
  Site() {
    page = dir.Write("Docs/Page.html", "<p>x");
    image = dir.Write("Docs/Pics/Logo.GIF", "GIF89a");
  }
};

}  // namespace

TEST(FileNames, MapsDosSpellingsOntoRealFiles) {
  Site site;
  // MapFileName's result is compared as a string, so the expected name has its symbolic links
  // resolved.
  const std::string real = QDir(QString::fromStdString(site.page)).canonicalPath().toStdString();
  struct Case {
    std::string name;
    bool exists;
  } cases[] = {
      {site.dir.Path() + "/Docs/Page.html", true},
      {site.dir.Path() + "/docs/page.html", true},   // case-blind components
      {site.dir.Path() + "/docs/page.htm", true},    // .htm finds .html
      {"c:" + site.dir.Path() + "\\docs\\page.htm", true},  // drive and backslashes
      {site.dir.Path() + "/docs/other.htm", false},
      {site.dir.Path() + "/nodir/page.htm", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileExists(c.name), c.exists) << c.name;
    if (c.exists) {
      EXPECT_EQ(MapFileName(c.name), real) << c.name;
    }
  }
  EXPECT_TRUE(SameFileName(site.dir.Path() + "/DOCS/PICS/logo.gif", site.image));
  EXPECT_FALSE(FileExists(site.dir.Path() + "/Docs"));
  EXPECT_TRUE(DirectoryExists(site.dir.Path() + "/docs"));
}

TEST(FileNames, RelativeNamesStartAtTheCurrentDirectory) {
  Site site;
  const QString old = QDir::currentPath();
  // The current directory belongs to the whole process, so the old one is restored below; EXPECT
  // checks, unlike ASSERT, let a failure still get there.
  QDir::setCurrent(QString::fromStdString(site.dir.Path()));
  EXPECT_TRUE(FileExists("docs\\page.htm"));
  EXPECT_TRUE(FileExists("Docs/Pics/../Page.html"));
  QDir::setCurrent(old);
}

TEST(FileNames, ExtensionsAndPaths) {
  EXPECT_TRUE(IsHtmExtension(".HTM"));
  EXPECT_TRUE(IsHtmExtension(".html"));
  EXPECT_FALSE(IsHtmExtension(".txt"));
  // The dot is in the directory part, a.b, so the name itself has no extension.
  EXPECT_EQ(ExtractFileExt("c:\\a.b\\name"), "");
  EXPECT_EQ(ExtractFileExt("dir/page.HTML"), ".HTML");
  EXPECT_EQ(ExtractFilePath("c:\\dir\\page.htm"), "c:\\dir\\");
  EXPECT_EQ(ExtractFilePath("page.htm"), "");
}

TEST(FileNames, ReadWholeFileReportsMissingFiles) {
  Site site;
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(site.dir.Path() + "/docs/page.htm", bytes));
  EXPECT_EQ(bytes, "<p>x");
  EXPECT_FALSE(ReadWholeFile(site.dir.Path() + "/missing.htm", bytes));
}
