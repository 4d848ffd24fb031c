// The viewer's load speed against Qt's QTextDocument, and the viewport paint.
//
//   viewer_bench [--runs N] [FILE...]
//
// The corpus: real HTML from /usr/share/doc (those present), three
// generated pages (a page of 74 small pictures whose sizes the layout must
// find, a table of 2,000 rows, a 10 MB document) and any files named on the
// command line. Each engine loads each file in fresh child processes, N of
// them (5 by default), so that the first load and the peak memory belong to
// one engine; the figures are the medians of the N:
//   - Scrivo: TScrivo::LoadFile at a width of 800 pixels (read, build, layout);
//   - Qt: read the file, QTextDocument::setHtml, setTextWidth(800), size().
// "first" is the first load of the process (fonts not yet measured, pictures
// not yet cached), "warm" a second load of the same file in the same process;
// x first / x warm are Qt's time over Scrivo's. The viewer's warm load is
// split into freeing the previous document, reading and layout. MB is the
// whole process's peak resident size after the first load, +MB the part of
// it above the size before the load. For the 10 MB document it also times
// the paint of one 800 x 600 viewport at the top, the middle and the end.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTextDocument>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GeneratedDocument.h"
#include "Scrivo/Scrivo.h"
#include "reader/Builder.h"

namespace {

constexpr int kWidth = 800;
constexpr int kViewportHeight = 600;

const char* const kRealFiles[] = {
    "/usr/share/doc/bzip2/manual.html",
    "/usr/share/doc/ninja-build/manual.html",
    "/usr/share/doc/python3/python-policy.html",
    "/usr/share/doc/libexpat1-dev/expat.html/reference.html",
    "/usr/share/doc/ccache/manual.html",
    "/usr/share/doc/valgrind/html/manual-core.html",
    "/usr/share/doc/valgrind/html/dist.news.html",
    "/usr/share/doc/nettle-dev/nettle.html",
    "/usr/share/doc/nodejs/api/fs.html",
    "/usr/share/doc/nodejs/api/all.html",
    "/usr/share/doc/libxslt1-dev/html/internals.html",
    "/usr/share/doc/libxslt1-dev/html/xslt.html",
    "/usr/share/doc/valgrind/html/mc-manual.html",
    "/usr/share/doc/nodejs/api/crypto.html",
    "/usr/share/doc/libjs-underscore/index.html",
};

long RssKb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}


// A manual page of about 60 KB with 74 small pictures (PNG, JPEG and BMP of
// 16 to 40 pixels) given without WIDTH and HEIGHT, so that the layout needs
// every picture's size. The pictures are written to dir.
std::string GenerateImagePage(const QString& dir) {
  QDir().mkpath(dir);
  std::string s = "<HTML><HEAD><TITLE>Pictures</TITLE></HEAD><BODY>\n";
  const char* kinds[] = {"png", "jpg", "bmp"};
  for (int i = 0; i < 74; ++i) {
    const int w = 16 + (i * 7) % 25, h = 16 + (i * 11) % 25;
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(qRgb(40 + i * 2, 200 - i, 90));
    QPainter(&picture).drawEllipse(2, 2, w - 4, h - 4);
    const QString name = QString("%1/p%2.%3").arg(dir).arg(i).arg(kinds[i % 3]);
    picture.save(name);
    s += "<H3>Entry " + std::to_string(i) + "</H3>\n<P><IMG SRC=\"" + name.toStdString() + "\" ALT=\"icon\"> ";
    for (int w2 = 0; w2 < 110; ++w2) s += w2 % 9 == 4 ? "<B>option</B> " : "word ";
    s += "\n";
  }
  return s + "</BODY></HTML>\n";
}

// A table of rows x 4 text cells.
std::string GenerateTable(int rows) {
  std::string s = "<HTML><BODY><TABLE BORDER=1>\n";
  for (int r = 0; r < rows; ++r) {
    s += "<TR>";
    for (int c = 0; c < 4; ++c) s += "<TD>Row " + std::to_string(r) + " cell " + std::to_string(c) + " text</TD>";
    s += "</TR>\n";
  }
  return s + "</TABLE></BODY></HTML>\n";
}

// ---- child modes: one engine, one file, results on stdout ------------------

int RunScrivo(const std::string& file, bool paints) {
  Scrivo::TScrivo viewer;
  viewer.setAttribute(Qt::WA_DontShowOnScreen);
  viewer.SetViewImages(true);  // as the program shows documents
  viewer.resize(kWidth, kViewportHeight);
  viewer.show();
  QCoreApplication::processEvents();
  const long before = RssKb();
  QElapsedTimer t;
  t.start();
  viewer.LoadFile(file);
  const double cold = t.nsecsElapsed() / 1e6;
  const long peak = PeakKb();
  const long mem = peak - before;
  // The second load of the same file finds the fonts measured already.
  t.restart();
  viewer.LoadFile(file);
  const double ms = t.nsecsElapsed() / 1e6;
  // Where the time goes: the reader filling the document, then the layout.
  t.restart();
  viewer.Document->Clear();
  const double clear = t.nsecsElapsed() / 1e6;
  viewer.AnchorNames.clear();
  t.restart();
  HtmlReader::ReadHtmlFile(file, *viewer.Document, viewer.AnchorNames);
  const double read = t.nsecsElapsed() / 1e6;
  t.restart();
  viewer.DoLayout();
  const double layout = t.nsecsElapsed() / 1e6;
  std::printf(
      "load_ms=%.3f cold_ms=%.3f clear_ms=%.3f read_ms=%.3f layout_ms=%.3f mem_kb=%ld peak_kb=%ld height=%d "
      "sections=%d\n",
      ms, cold, clear, read, layout, mem, peak, viewer.MaxVertical, viewer.Document->Count());
  if (paints) {
    QImage image(kWidth, kViewportHeight, QImage::Format_RGB32);
    const int32_t end = std::max(0, viewer.MaxVertical - kViewportHeight);
    const std::pair<const char*, int32_t> at[] = {{"top", 0}, {"middle", end / 2}, {"end", end}};
    for (const auto& [name, y] : at) {
      viewer.RenderTo(image, y);  // warm the font caches
      constexpr int kRounds = 20;
      QElapsedTimer p;
      p.start();
      for (int i = 0; i < kRounds; ++i) viewer.RenderTo(image, y);
      std::printf("paint_%s_ms=%.3f\n", name, p.nsecsElapsed() / 1e6 / kRounds);
    }
  }
  return 0;
}

int RunQt(const std::string& file) {
  const long before = RssKb();
  double times[2] = {0, 0};
  long mem = 0, peak = 0;
  QSizeF size;
  for (double& ms : times) {
    QElapsedTimer t;
    t.start();
    QFile f(QString::fromStdString(file));
    if (!f.open(QIODevice::ReadOnly)) return 1;
    const QByteArray bytes = f.readAll();
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(bytes));
    doc.setTextWidth(kWidth);
    size = doc.size();
    ms = t.nsecsElapsed() / 1e6;
    if (peak == 0) {
      peak = PeakKb();
      mem = peak - before;
    }
  }
  std::printf("load_ms=%.3f cold_ms=%.3f mem_kb=%ld peak_kb=%ld height=%d\n", times[1], times[0], mem, peak,
              static_cast<int>(size.height()));
  return 0;
}

// ---- the parent: runs the children and prints the table ---------------------

std::map<std::string, std::string> RunChild(const char* self, const QStringList& args) {
  QProcess p;
  p.start(QString::fromLocal8Bit(self), args);
  p.waitForFinished(-1);
  std::map<std::string, std::string> out;
  std::istringstream lines(p.readAllStandardOutput().toStdString());
  std::string item;
  while (lines >> item) {
    const auto eq = item.find('=');
    if (eq != std::string::npos) out[item.substr(0, eq)] = item.substr(eq + 1);
  }
  if (p.exitCode() != 0 || out.empty())
    std::fprintf(stderr, "child %s failed: %s\n", args.join(' ').toLocal8Bit().constData(),
                 p.readAllStandardError().constData());
  return out;
}

double Num(const std::map<std::string, std::string>& m, const char* key) {
  const auto it = m.find(key);
  return it == m.end() ? 0.0 : std::atof(it->second.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (argc >= 3 && (std::strcmp(argv[1], "--scrivo") == 0 || std::strcmp(argv[1], "--scrivo-paint") == 0)) {
    QApplication app(argc, argv);
    return RunScrivo(argv[2], std::strcmp(argv[1], "--scrivo-paint") == 0);
  }
  if (argc >= 3 && std::strcmp(argv[1], "--qt") == 0) {
    QApplication app(argc, argv);
    return RunQt(argv[2]);
  }

  int runs = 5;
  std::vector<std::string> files;
  for (const char* f : kRealFiles)
    if (QFile::exists(f)) files.push_back(f);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else
      files.push_back(argv[i]);
  }
  const QString dir = "/tmp/orlanta-viewer-bench";
  const std::string pictures = (dir + "/pictures.htm").toStdString();
  const std::string table = (dir + "/table-2000.htm").toStdString();
  const std::string generated = (dir + "/generated-10mb.htm").toStdString();
  const std::string picturePage = GenerateImagePage(dir);  // makes the folder too
  std::ofstream(pictures, std::ios::binary) << picturePage;
  std::ofstream(table, std::ios::binary) << GenerateTable(2000);
  std::ofstream(generated, std::ios::binary) << bench::GenerateDocument(10u << 20);
  files.push_back(pictures);
  files.push_back(table);

  // Each key's median over the runs of one engine on one file.
  auto medians = [&](const QStringList& args) {
    std::map<std::string, std::vector<double>> all;
    for (int r = 0; r < runs; ++r)
      for (const auto& [key, value] : RunChild(argv[0], args)) all[key].push_back(std::atof(value.c_str()));
    std::map<std::string, std::string> out;
    for (auto& [key, v] : all) {
      std::sort(v.begin(), v.end());
      const std::size_t n = v.size();
      out[key] = std::to_string(n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
    }
    return out;
  };

  std::printf("Medians of %d fresh processes per engine and file; times in ms at a width of %d pixels.\n", runs,
              kWidth);
  std::printf("%-36s %6s | %7s %7s %6s %6s %6s | %8s %8s | %7s %7s | %5s %5s %5s %5s\n", "file", "KB", "first",
              "warm", "clear", "read", "layout", "Qt first", "Qt warm", "x first", "x warm", "MB", "+MB", "Qt MB",
              "+MB");
  auto row = [&](const std::string& file, bool paints) {
    const double kb = QFile(QString::fromStdString(file)).size() / 1024.0;
    const auto s = medians({paints ? "--scrivo-paint" : "--scrivo", QString::fromStdString(file)});
    const auto q = medians({"--qt", QString::fromStdString(file)});
    const double sm = Num(s, "load_ms"), qm = Num(q, "load_ms");
    const double sc = Num(s, "cold_ms"), qc = Num(q, "cold_ms");
    std::string name = file.size() > 36 ? "..." + file.substr(file.size() - 33) : file;
    std::printf("%-36s %6.0f | %7.1f %7.1f %6.1f %6.1f %6.1f | %8.1f %8.1f | %6.1fx %6.1fx | %5.0f %5.0f %5.0f %5.0f\n",
                name.c_str(), kb, sc, sm, Num(s, "clear_ms"), Num(s, "read_ms"), Num(s, "layout_ms"), qc, qm,
                sc > 0 ? qc / sc : 0.0, sm > 0 ? qm / sm : 0.0, Num(s, "peak_kb") / 1024, Num(s, "mem_kb") / 1024,
                Num(q, "peak_kb") / 1024, Num(q, "mem_kb") / 1024);
    std::fflush(stdout);
    return s;
  };
  for (const auto& f : files) row(f, false);
  const auto g = row(generated, true);
  const double mb = QFile(QString::fromStdString(generated)).size() / 1048576.0;
  std::printf("\ngenerated document: %.1f MB in %.1f ms warm = %.1f MB/s (%d pixels high, %d sections)\n", mb,
              Num(g, "load_ms"), mb / (Num(g, "load_ms") / 1000.0), static_cast<int>(Num(g, "height")),
              static_cast<int>(Num(g, "sections")));
  std::printf("viewport paint %d x %d: top %.3f ms, middle %.3f ms, end %.3f ms\n", kWidth, kViewportHeight,
              Num(g, "paint_top_ms"), Num(g, "paint_middle_ms"), Num(g, "paint_end_ms"));
  QDir(dir).removeRecursively();
  return 0;
}
