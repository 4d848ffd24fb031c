#pragma once
// A viewer of a known size on the offscreen platform, and documents to load.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>

#include <memory>
#include <string>

#include "Scrivo/Scrivo.h"
#include "support/TestSupport.h"

namespace scrivotest {

// Paragraphs numbered 0 to n - 1, each with an anchor P<i>, so a document
// of any height can be made.
inline std::string Paragraphs(int n, const std::string& title = "Numbered") {
  std::string html = "<HTML><HEAD><TITLE>" + title + "</TITLE></HEAD><BODY>\n";
  for (int i = 0; i < n; ++i)
    html += "<P><A NAME=\"p" + std::to_string(i) + "\">Paragraph " + std::to_string(i) +
            "</A> has some words in it so that the lines break at narrow widths.\n";
  return html + "</BODY></HTML>\n";
}

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    viewer = std::make_unique<Scrivo::TScrivo>();
    viewer->setAttribute(Qt::WA_DontShowOnScreen);
    viewer->resize(400, 300);
    viewer->show();
    QCoreApplication::processEvents();
    testsupport::TakeReports();
  }
  void TearDown() override {
    viewer.reset();
    testsupport::TakeReports();
  }
  void LoadHtml(const std::string& html) { viewer->LoadFromChars(html.data(), static_cast<int32_t>(html.size())); }
  std::string Write(const std::string& name, const std::string& text) { return dir.Write(name, text); }

  testsupport::TempDir dir;
  std::unique_ptr<Scrivo::TScrivo> viewer;
};

// A viewer in the active window with the keyboard focus, for tests of keys,
// mouse clicks and focus.
class FocusedViewerTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    QApplication::setActiveWindow(viewer.get());
    viewer->setFocus();
    QCoreApplication::processEvents();
  }
};

}  // namespace scrivotest
