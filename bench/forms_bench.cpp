// Load time of pages full of form controls in a viewer 800 x 600:
//   - one form with 10,000 controls (edits, check boxes, radio buttons,
//     buttons, drop-down lists in turn);
//   - a SELECT with 100,000 OPTIONs;
//   - a TEXTAREA of 1 MB;
// each loaded (read, build, layout), then painted at the top, scrolled to the
// end and painted again. Prints the milliseconds of each step.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <string>

#include "Scrivo/PaintPanel.h"
#include "Scrivo/Scrivo.h"

namespace {

std::string ManyControls(int n) {
  static const char* const kinds[] = {"<input name=e%d value=x>", "<input type=checkbox name=c%d>",
                                      "<input type=radio name=r value=%d>", "<input type=submit value=S%d>",
                                      "<select name=s%d><option>one<option>two</select>"};
  std::string html = "<form>";
  char buf[128];
  for (int i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, kinds[i % 5], i);
    html += buf;
    html += i % 10 == 9 ? "<br>\n" : " ";
  }
  return html + "</form>";
}

std::string BigSelect(int n) {
  std::string html = "<form><select name=big>";
  for (int i = 0; i < n; ++i) html += "<option>Option " + std::to_string(i);
  return html + "</select></form>";
}

std::string BigTextArea(std::size_t bytes) {
  std::string html = "<form><textarea name=t rows=20 cols=60>";
  const std::string line = std::string(99, 'w') + "\n";
  while (html.size() < bytes) html += line;
  return html + "</textarea></form>";
}

void Measure(const char* what, const std::string& html) {
  Scrivo::TScrivo viewer;
  viewer.setAttribute(Qt::WA_DontShowOnScreen);
  viewer.resize(800, 600);
  viewer.show();
  QCoreApplication::processEvents();
  QElapsedTimer t;
  t.start();
  viewer.LoadFromChars(html.data(), static_cast<int32_t>(html.size()));
  const qint64 load = t.restart();
  viewer.Panel->repaint();
  QCoreApplication::processEvents();
  const qint64 paintTop = t.restart();
  viewer.SetVPos(1 << 30);
  viewer.Panel->repaint();
  QCoreApplication::processEvents();
  const qint64 paintEnd = t.restart();
  std::printf("%-28s load %6lld ms   first paint %6lld ms   scroll to end and paint %6lld ms\n", what,
              static_cast<long long>(load), static_cast<long long>(paintTop), static_cast<long long>(paintEnd));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Measure("10,000 controls", ManyControls(10000));
  Measure("SELECT of 100,000 OPTIONs", BigSelect(100000));
  Measure("TEXTAREA of 1 MB", BigTextArea(1 << 20));
  return 0;
}
