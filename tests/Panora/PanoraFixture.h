#pragma once
// A framed viewer of a known client size on the offscreen platform, a
// folder of pages to open in it, and its tree as text.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <string>

#include "Panora/FrameDump.h"
#include "Panora/Panora.h"
#include "support/TestSupport.h"

namespace panoratest {

class PanoraTest : public ::testing::Test {
 protected:
  void SetUp() override { Make(400, 300); }
  void TearDown() override {
    panora.reset();
    QCoreApplication::processEvents();
    testsupport::TakeReports();
  }
  void Make(int width, int height) {
    panora = std::make_unique<Panora::TPanora>();
    panora->setAttribute(Qt::WA_DontShowOnScreen);
    panora->resize(width, height);
    panora->show();
    QCoreApplication::processEvents();
    testsupport::TakeReports();
  }
  std::string Write(const std::string& name, const std::string& text) { return dir.Write(name, text); }
  // Lets the queued work run, and the deletions the component asked for
  // (an event loop would run them once the event is over).
  static void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Opens a page and lets the queued work run.
  void Open(const std::string& name) {
    panora->OpenFile(dir.Path() + "/" + name);
    Settle();
  }
  std::string Tree() { return Panora::DumpFrameTree(*panora); }
  std::string History() { return Panora::DumpHistory(*panora); }
  std::vector<Panora::TFrame*> Frames() {
    std::vector<Panora::TFrame*> frames;
    Panora::CollectFrames(*panora->TopSet, frames);
    return frames;
  }
  void Click(int k, const std::string& url, const std::string& target = {}) {
    Panora::ClickLinkInFrame(*panora, k, url, target);
    Settle();
  }

  testsupport::TempDir dir;
  std::unique_ptr<Panora::TPanora> panora;
};

// A page with a title and n numbered paragraphs, each with an anchor p<i>.
inline std::string Page(const std::string& title, int paragraphs = 3) {
  std::string html = "<html><head><title>" + title + "</title></head><body>\n";
  for (int i = 0; i < paragraphs; ++i)
    html += "<p><a name=\"p" + std::to_string(i) + "\">Paragraph " + std::to_string(i) + " of " + title +
            "</a> with some words in it.\n";
  return html + "</body></html>\n";
}

}  // namespace panoratest
