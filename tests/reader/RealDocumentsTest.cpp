// Real documents: the project's samples and HTML manuals that Debian
// packages install read, lay out and dump without error.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "Htmlsubs/SectionList.h"
#include "reader/Builder.h"
#include "reader/SectionDump.h"
#include "support/TestSupport.h"

using namespace HtmlReader;
using Htmlsubs::TSectionList;

namespace {

// Reads, lays out at two widths and dumps; returns the copied text.
std::string ReadLayOutAndDump(const std::string& name) {
  TSectionList doc(nullptr, nullptr);
  TAnchorList anchors;
  ReadForDump(name, doc, anchors);
  EXPECT_GT(doc.Count(), 0) << name;
  const std::string sections = DumpSections(doc, anchors);
  EXPECT_FALSE(sections.empty());
  LayoutForDump(doc, 300);
  const int32_t height = LayoutForDump(doc, 800);
  EXPECT_GE(height, 0) << name;
  EXPECT_FALSE(DumpLayout(doc).empty());
  return CopyAllText(doc);
}

TEST(RealDocuments, SamplesReadWithoutError) {
  const QDir samples(QString::fromStdString(testsupport::SourcePath("samples")));
  int count = 0;
  for (const QFileInfo& f : samples.entryInfoList({"*.htm", "*.html", "*.txt"}, QDir::Files)) {
    SCOPED_TRACE(f.fileName().toStdString());
    EXPECT_NO_THROW(ReadLayOutAndDump(f.absoluteFilePath().toStdString()));
    ++count;
  }
  EXPECT_GT(count, 3);
}

TEST(RealDocuments, InstalledManualsReadWithoutError) {
  // The first 40 HTML files below /usr/share/doc (smaller than 256 KB, so
  // that the sanitizer build stays quick); orlanta-dump reads them all.
  int count = 0;
  QDirIterator it("/usr/share/doc", {"*.html", "*.htm"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext() && count < 40) {
    const std::string name = it.next().toStdString();
    if (it.fileInfo().size() > 256 * 1024) continue;
    SCOPED_TRACE(name);
    EXPECT_NO_THROW(ReadLayOutAndDump(name));
    ++count;
  }
  if (count == 0) GTEST_SKIP() << "no HTML documents installed below /usr/share/doc";
}

TEST(RealDocuments, CopiedTextReadsAsTheDocument) {
  // base-passwd is essential on Debian, so its manual is always there.
  const std::string name = "/usr/share/doc/base-passwd/users-and-groups.html";
  if (!QFileInfo::exists(QString::fromStdString(name))) GTEST_SKIP() << name << " is not installed";
  const std::string text = ReadLayOutAndDump(name);
  EXPECT_EQ(0u, text.find("Users and Groups in the Debian System\r\n")) << text.substr(0, 200);
  EXPECT_NE(std::string::npos, text.find("Chapter 1. Introduction\r\n"));
  // Words run on across tags, and no markup shows.
  EXPECT_NE(std::string::npos, text.find("The Debian base-passwd package contains the master versions of"));
  EXPECT_EQ(std::string::npos, text.find("<a "));
  EXPECT_EQ(std::string::npos, text.find("&amp;"));
}

}  // namespace
