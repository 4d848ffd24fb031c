// The generated page the benchmarks share, so that their figures describe
// the same document.
#pragma once

#include <cstddef>
#include <string>

namespace bench {

// About 10 MB of the markup documents are made of: headings, paragraphs
// with bold, italic and links, lists, preformatted blocks and rules.
inline std::string GenerateDocument(std::size_t bytes) {
  std::string s = "<HTML><HEAD><TITLE>Generated</TITLE></HEAD><BODY>\n";
  const char* words[] = {"engine", "layout", "section", "paragraph", "window", "scroll", "font", "table",
                         "image", "anchor", "viewer", "document", "markup", "width", "height", "line"};
  unsigned n = 0;
  for (int block = 0; s.size() < bytes; ++block) {
    if (block % 40 == 0) s += "<H2><A NAME=\"s" + std::to_string(block) + "\">Chapter " + std::to_string(block) + "</A></H2>\n";
    if (block % 17 == 5) {
      s += "<UL>\n";
      for (int i = 0; i < 5; ++i) s += "<LI>Item " + std::to_string(i) + " of the <I>list</I> " + words[(n++) % 16] + "\n";
      s += "</UL>\n";
    } else if (block % 23 == 7) {
      s += "<PRE>\n";
      for (int i = 0; i < 6; ++i) s += "  code line " + std::to_string(i) + " = " + words[(n++) % 16] + "(x, y);\n";
      s += "</PRE>\n";
    } else if (block % 31 == 11) {
      s += "<HR>\n";
    } else {
      s += "<P>";
      for (int w = 0; w < 80; ++w) {
        const char* word = words[(n++ * 7) % 16];
        if (w % 19 == 3)
          s += std::string("<A HREF=\"page") + std::to_string(w) + ".htm\">" + word + "</A> ";
        else if (w % 13 == 4)
          s += std::string("<B>") + word + "</B> ";
        else if (w % 11 == 6)
          s += std::string("<I>") + word + "</I> ";
        else
          s += std::string(word) + " ";
      }
      s += "\n";
    }
  }
  return s + "</BODY></HTML>\n";
}

}  // namespace bench
