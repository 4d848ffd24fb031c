// Zoom and screen resolution on the 10 MB generated page (the one
// viewer_bench loads): the layout a change of zoom costs, and the paint of an
// 800 x 600 panel at the page's middle at several zoom factors and device
// pixel ratios (the off-screen image the panel paints through).
//
//   zoom_bench [--runs N]
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BenchTiming.h"
#include "GeneratedViewer.h"
#include "Htmlsubs/SectionList.h"
#include "Scrivo/PaintPanel.h"
#include "Scrivo/Scrivo.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int runs = bench::RunsArgument(argc, argv);
  Scrivo::TScrivo viewer;
  bench::LoadGeneratedPage(viewer, kWidth, kHeight);

  // A change of zoom lays the whole document out again for the new width.
  for (const double zoom : {2.0, 0.5}) {
    const double s = bench::BestSeconds(runs, [&] {
      viewer.SetZoom(zoom);
      viewer.SetZoom(1.0);
    });
    std::printf("zoom change 100%% -> %3.0f%% -> 100%%: %.1f ms a change\n", zoom * 100, s * 1e3 / 2);
  }

  const QRect panel = viewer.Panel->rect();
  for (const double zoom : {1.0, 1.5, 2.0, 3.0, 0.5}) {
    viewer.SetZoom(zoom);
    viewer.ScrollToY(viewer.MaxVertical / 2);
    for (const double dpr : {1.0, 1.5, 2.0}) {
      const QRect device = Scrivo::TPaintPanel::DeviceRect(panel, dpr);
      QImage image(device.size(), QImage::Format_RGB32);
      image.setDevicePixelRatio(dpr);
      viewer.Panel->RenderDeviceRect(image, device);  // warm the font and glyph caches
      constexpr int kRounds = 20;
      const double s = bench::BestSeconds(runs, [&] {
        for (int i = 0; i < kRounds; ++i) viewer.Panel->RenderDeviceRect(image, device);
      });
      std::printf("paint %dx%d at zoom %3.0f%%, device ratio %.1f: %.3f ms\n", panel.width(), panel.height(),
                  zoom * 100, dpr, s * 1e3 / kRounds);
    }
  }
  return 0;
}
