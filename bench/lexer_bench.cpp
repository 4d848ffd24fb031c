// Lexer throughput: a generated 10 MB document and the largest HTML file found
// on this machine, each lexed from a memory buffer. For scale, the same run
// times a plain loop that only counts "<" bytes in the same buffer (the
// memory-speed limit).
//
//   lexer_bench [--rounds N] [--generated-only] [FILE...]
//     extra files are measured as well; --rounds sets the number of timed
//     reads per document (the best one counts), --generated-only skips the
//     search for the largest file (for profiling: --rounds 1 --generated-only)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileNames.h"
#include "reader/Lexer.h"

namespace {

using Clock = std::chrono::steady_clock;

// A mixture of what real pages hold: paragraphs, links with attributes,
// entities, comments, tables and headings.
std::string GenerateDocument(std::size_t size) {
  std::string doc = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2//EN\">\n<HTML><HEAD><TITLE>Bench</TITLE></HEAD>\n"
                    "<BODY BGCOLOR=\"#FFFFFF\" TEXT=black LINK=\"#0000FF\">\n";
  unsigned n = 0;
  while (doc.size() < size) {
    ++n;
    doc += "<H2 ALIGN=center>Section " + std::to_string(n) + "</H2>\n";
    doc += "<P>The quick brown fox jumps over the lazy dog &amp; keeps running through the\n"
           "fields, <B>bold words</B>, <I>italic words</I> and <A HREF=\"page" + std::to_string(n) +
           ".htm#top\" TARGET=main>a link</A> &copy; 1997.\n";
    doc += "<!-- a comment that the reader removes -->\n";
    doc += "<TABLE BORDER=1 CELLPADDING=2 WIDTH=\"100%\"><TR><TD ALIGN=left>cell one</TD>"
           "<TD WIDTH=50%>cell &lt;two&gt;</TD></TR></TABLE>\n";
    doc += "<UL><LI>first item<LI>second item with more text in it</UL>\n"
           "<IMG SRC=\"images/pic.gif\" ALT=\"A picture\" WIDTH=120 HEIGHT=80 BORDER=0><BR>\n";
  }
  doc += "</BODY></HTML>\n";
  return doc;
}

// The largest .htm/.html file below the usual documentation folders.
std::string FindLargestHtml() {
  namespace fs = std::filesystem;
  std::string best;
  std::uintmax_t bestSize = 0;
  for (const char* root : {"/usr/share/doc", "/usr/share/gtk-doc", "/usr/share/qt6/doc", "/usr/share/html",
                           "/usr/local/share/doc"}) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      const fs::directory_entry& e = *it;
      if (!e.is_regular_file(ec)) continue;
      std::string ext = e.path().extension().string();
      std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
      if (ext != ".htm" && ext != ".html") continue;
      std::uintmax_t size = e.file_size(ec);
      if (!ec && size > bestSize) {
        bestSize = size;
        best = e.path().string();
      }
    }
  }
  return best;
}

struct Result {
  double seconds;
  long count;
};

template <typename F>
Result Best(F run, int rounds) {
  Result best{1e30, 0};
  for (int i = 0; i < rounds; ++i) {
    auto t0 = Clock::now();
    long c = run();
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    if (s < best.seconds) best = {s, c};
  }
  return best;
}

long LexAll(const std::string& buf) {
  HtmlReader::TLexer lx;
  long symbols = 0;
  try {
    lx.StartBuffer(buf.data(), static_cast<int32_t>(buf.size()));
    do {
      lx.NextSymbol();
      ++symbols;
    } while (lx.CurSymbol != HTMLUn2::syEof);
  } catch (const std::exception& e) {
    std::printf("  (read ended: %s)\n", e.what());
  }
  return symbols;
}

long CountLess(const std::string& buf) {
  long n = 0;
  for (char c : buf) n += c == '<';
  return n;
}

int gRounds = 0;  // 0: 50 for small documents, 5 for large ones

void Measure(const char* label, const std::string& buf) {
  double mb = static_cast<double>(buf.size()) / 1e6;
  int rounds = gRounds > 0 ? gRounds : buf.size() < (1u << 20) ? 50 : 5;
  Result lex = Best([&] { return LexAll(buf); }, rounds);
  Result scan = Best([&] { return CountLess(buf); }, rounds);
  double lexRate = mb / lex.seconds, scanRate = mb / scan.seconds;
  std::printf("%s: %.2f MB, %ld symbols, %ld '<'\n", label, mb, lex.count, scan.count);
  std::printf("  lexer       %8.1f MB/s\n", lexRate);
  std::printf("  '<' count   %8.1f MB/s\n", scanRate);
  std::printf("  ratio       %8.1f (count loop / lexer)\n", scanRate / lexRate);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  bool generatedOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc)
      gRounds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--generated-only")
      generatedOnly = true;
    else
      files.push_back(a);
  }
  Measure("generated document", GenerateDocument(10u << 20));
  if (!generatedOnly) {
    std::string largest = FindLargestHtml();
    if (largest.empty())
      std::printf("no HTML file found on this machine; skipped\n");
    else
      files.insert(files.begin(), largest);
  }
  for (const std::string& f : files) {
    std::string bytes;
    if (!platform::ReadWholeFile(f, bytes)) {
      std::printf("%s: cannot be read; skipped\n", f.c_str());
      continue;
    }
    Measure(f.c_str(), bytes);
  }
  return 0;
}
