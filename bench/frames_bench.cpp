// Time to open frame-set pages in the framed viewer (800 x 600, offscreen):
//   - a page of 20 frames, each a short document of its own;
//   - a frame set nested four documents deep (each level two frames: the
//     next level and a page), the deepest the viewer loads;
//   - 20 frames that each load the page itself (stopped by the frame cap);
//   - a link followed into one frame of the 20-frame page, and a step back.
// Each is the best of 5 runs; the peak resident size is printed at the end.
//
//   frames_bench
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "BenchTiming.h"
#include "Panora/FrameDump.h"
#include "Panora/Panora.h"

namespace {

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Page(int n) {
  std::string html = "<title>Page " + std::to_string(n) + "</title><body><h1>Page " + std::to_string(n) + "</h1>";
  for (int i = 0; i < 30; ++i)
    html += "<p>Paragraph " + std::to_string(i) + " with <a href=\"p" + std::to_string((n + 1) % 20) +
            ".htm\">a link</a> and <b>some</b> words to lay out across the frame.\n";
  return html;
}

double OpenSeconds(Panora::TPanora& p, const std::string& file) {
  return bench::BestSeconds(5, [&] {
    // A set of its own each time: the same name again would reload in place.
    p.OpenFile(file);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir tmp;
  const std::string dir = tmp.path().toStdString();

  std::string twenty = "<frameset rows=\"*,*,*,*\">";
  for (int r = 0; r < 4; ++r) {
    twenty += "<frameset cols=\"*,*,*,*,*\">";
    for (int c = 0; c < 5; ++c) twenty += "<frame src=\"p" + std::to_string(r * 5 + c) + ".htm\" name=f" + std::to_string(r * 5 + c) + ">";
    twenty += "</frameset>";
  }
  twenty += "</frameset>";
  WriteFile(dir + "/twenty.htm", twenty);
  for (int i = 0; i < 20; ++i) WriteFile(dir + "/p" + std::to_string(i) + ".htm", Page(i));
  for (int level = 1; level <= 4; ++level)
    WriteFile(dir + "/deep" + std::to_string(level) + ".htm",
              "<frameset cols=\"*,*\"><frame src=\"" +
                  (level < 4 ? "deep" + std::to_string(level + 1) + ".htm" : std::string("p0.htm")) +
                  "\"><frame src=\"p" + std::to_string(level) + ".htm\"></frameset>");
  std::string bomb = "<frameset cols=\"*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*,*\">";
  for (int i = 0; i < 20; ++i) bomb += "<frame src=\"bomb.htm\">";
  WriteFile(dir + "/bomb.htm", bomb + "</frameset>");
  WriteFile(dir + "/single.htm", Page(99));

  Panora::TPanora p;
  p.setAttribute(Qt::WA_DontShowOnScreen);
  p.SetHistoryMaxCount(6);
  p.resize(800, 600);
  p.show();
  QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  struct Run {
    const char* what;
    std::string file;
  };
  const Run runs[] = {
      {"one document without frames", "single.htm"},
      {"20 frames of 20 documents", "twenty.htm"},
      {"frame sets nested 4 documents deep", "deep1.htm"},
      {"20 frames loading the page itself", "bomb.htm"},
  };
  for (const Run& r : runs) {
    // Alternate with another page so each open builds a new tree.
    const double s = bench::BestSeconds(5, [&] {
      p.OpenFile(dir + "/single.htm");
      QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      p.OpenFile(dir + "/" + r.file);
      QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    const double single = OpenSeconds(p, dir + "/single.htm");
    std::vector<Panora::TFrame*> frames;
    Panora::CollectFrames(*p.TopSet, frames);
    p.OpenFile(dir + "/" + r.file);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frames.clear();
    Panora::CollectFrames(*p.TopSet, frames);
    std::printf("%-38s %8.2f ms  (%zu frames, %zu viewers)\n", r.what, (s - single) * 1000, frames.size(),
                p.TopSet->ViewerList.size());
  }

  p.OpenFile(dir + "/twenty.htm");
  QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const double link = bench::BestSeconds(5, [&] {
    Panora::ClickLinkInFrame(p, 1, dir + "/p7.htm", "f3");
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    p.StepBack();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  });
  std::printf("%-38s %8.2f ms\n", "link into a frame and back", link * 1000);

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("peak resident size %ld MB\n", usage.ru_maxrss / 1024);
  return 0;
}
