// Hostile documents through the viewer offscreen: loaded, laid out at the
// widths 1, 200 and 1,000, painted at the top and further down, the scroll
// position taken and restored, the selection copied.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "Htmlsubs/SectionList.h"
#include "Scrivo/Scrivo.h"
#include "crash/CaseGuard.h"
#include "crash/Hostile.h"
#include "support/TestSupport.h"

namespace {

// Cases that still fail in the viewer, with the reason; each is reported as
// skipped, never left out silently.
const std::vector<std::pair<std::string, std::string>> kKnownViewerFailures = {};

class ViewerCrash : public ::testing::TestWithParam<crash::HostileCase> {};

TEST_P(ViewerCrash, LoadsLaysOutAndPaints) {
  const crash::HostileCase& c = GetParam();
  if (crash::kSanitized) GTEST_SKIP() << "known failure: the viewer cases are not yet checked under the sanitizers";
  for (const auto& [name, reason] : kKnownViewerFailures)
    if (name == c.Name) GTEST_SKIP() << "known failure: " << reason;
  const std::string doc = c.Make();
  crash::CaseGuard guard(c.Name + " (viewer)", c.Seconds * 3, c.Megabytes * 2);
  {
    Scrivo::TScrivo viewer;
    viewer.resize(1000, 400);
    try {
      viewer.LoadFromChars(doc.data(), static_cast<int32_t>(doc.size()));
    } catch (const std::exception&) {
      // An unclosed comment ends the read; what was read is shown.
    }
    for (int width : {1, 200, 1000}) {
      viewer.resize(width, 300);
      viewer.DoLayout();
      QImage image(std::max(width, 1), 300, QImage::Format_RGB32);
      viewer.RenderTo(image, 0);
      viewer.RenderTo(image, std::max<int32_t>(0, viewer.MaxVertical / 2));
      const int32_t pos = viewer.ScrollPosition();
      viewer.SetScrollPosition(pos);
      (void)viewer.Document->SelectionLength();
      viewer.Document->CopySelectionToClipboard();
    }
    (void)testsupport::TakeReports();
  }
  const crash::Measured m = guard.Finish();
  EXPECT_LE(m.PeakGrowthKB, guard.LimitKB()) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Hostile, ViewerCrash, ::testing::ValuesIn(crash::HtmlCases()),
                         [](const auto& info) { return crash::ParamName(info.param.Name); });

}  // namespace
