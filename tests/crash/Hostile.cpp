#include "crash/Hostile.h"

#include <QImage>

#include <cstdint>

#include "HTMLUn2/ImageBytes.h"
#include "crash/CaseGuard.h"

namespace crash {

namespace {

std::string Repeat(const std::string& s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::string Page(const std::string& body) { return "<html><head><title>hostile</title></head><body>" + body + "</body></html>"; }

std::string Table(const std::string& cellAttributes, int rows = 3, int cols = 3) {
  std::string s = "<table border=1>";
  for (int r = 0; r < rows; ++r) {
    s += "<tr>";
    for (int c = 0; c < cols; ++c) s += "<td " + cellAttributes + ">r" + std::to_string(r) + "c" + std::to_string(c);
  }
  return s + "</table>";
}

std::string Spans(const std::string& value) {
  // The value on the first cell of each row, as COLSPAN and as ROWSPAN, and
  // quoted, so that the number and the text readers both see it.
  return Page(Table("colspan=" + value) + Table("rowspan=" + value) + Table("colspan=\"" + value + "\" rowspan=" + value));
}

std::string Nesting(const std::string& open, std::size_t depth, const std::string& inner = "x") {
  return Page(Repeat(open, depth) + inner);
}

std::vector<HostileCase> MakeHtmlCases() {
  std::vector<HostileCase> v;
  auto add = [&](std::string name, std::function<std::string()> make, double seconds = 10, long mb = 256) {
    v.push_back({std::move(name), std::move(make), seconds, mb});
  };

  // Nesting far beyond what real pages do (tables 10 deep, lists 5).
  add("nesting-100000-table", [] { return Nesting("<table><tr><td>", 100000); }, 30, 1024);
  add("nesting-100000-list", [] { return Nesting("<ul><li>", 100000); }, 30, 1024);
  add("nesting-100000-ol", [] { return Nesting("<ol type=i start=3999><li>", 100000); }, 30, 1024);
  add("nesting-100000-font", [] { return Nesting("<font size=+1 color=red face=Arial>", 100000); }, 30, 1024);
  add("nesting-100000-blockquote", [] { return Nesting("<blockquote>", 100000); }, 30, 1024);
  add("nesting-100000-center", [] { return Nesting("<center>", 100000); }, 30, 1024);
  add("nesting-100000-mixed", [] { return Nesting("<table><tr><td><ul><li><font size=7><b><a href=x>", 20000); }, 30, 1024);
  add("ends-100000-unopened", [] { return Page(Repeat("</table></td></tr></ul></font></a></form></select>", 20000)); });

  // Constructs that never end.
  add("comment-unterminated", [] { return Page("before<!-- never closed " + Repeat("text -- - > ", 10000)); });
  add("comment-declaration-unterminated", [] { return "<!DOCTYPE html PUBLIC " + Repeat("x", 100000); });
  add("comment-dashes-only", [] { return Page("a<!--" + Repeat("-", 100000) + ">b<!---->c<!-->d"); });
  add("comment-include-unterminated", [] { return Page("a<!--#include file=\"x.htm\"" + Repeat(" y", 50000)); });
  add("quote-unterminated", [] { return Page("<a href=\"never closed " + Repeat("<b>text</b> ", 20000)); });
  add("quote-single-unterminated", [] { return Page("<img src='x.gif " + Repeat("&amp; ", 20000)); });
  add("tag-unterminated", [] { return Page("<table border=1 " + Repeat("width=5 ", 20000)); });
  add("tag-name-huge", [] { return Page("<" + Repeat("TABLE", 100000) + ">x</" + Repeat("B", 100000) + ">"); });
  add("textarea-unterminated", [] { return Page("<form><textarea name=t>" + Repeat("<b>line &amp; more\r\n", 20000)); });
  add("script-unterminated", [] { return Page("<script>" + Repeat("if (a<b) { c = '</scrip'; }\n", 20000)); });
  add("title-unterminated", [] { return "<html><head><title>" + Repeat("very long title ", 20000); });
  add("select-unterminated", [] { return Page("<form><select name=s><option>" + Repeat("x", 100000)); });

  // Values and counts far beyond the short strings and 16-bit fields.
  add("attribute-value-1mb", [] {
    const std::string mb(1 << 20, 'v');
    return Page("<img alt=\"" + mb + "\" src=\"" + mb + "\"><a href=" + mb + ">x</a><font face='" + mb +
                "'>y</font><td width=" + std::string(1 << 20, '9') + ">");
  });
  add("attributes-10000", [] {
    std::string s = "<td";
    for (int i = 0; i < 10000; ++i) s += " width=" + std::to_string(i) + " bgcolor=#" + std::to_string(i) + " x" + std::to_string(i);
    return Page("<table><tr>" + s + ">cell</table>");
  });
  add("colspan-zero", [] { return Spans("0"); });
  add("colspan-negative", [] { return Spans("-1"); });
  add("colspan-65535", [] { return Spans("65535"); });
  add("colspan-huge", [] { return Spans("2147483648"); });
  add("colspan-overflow", [] { return Spans("99999999999999999999"); });
  add("rows-10000", [] { return Page(Table("", 10000, 3)); }, 30, 512);
  add("columns-10000", [] { return Page(Table("", 2, 10000)); }, 30, 512);
  add("width-huge", [] {
    const std::string w = "99999999";
    return Page("<table width=" + w + " cellpadding=" + w + " cellspacing=" + w + " border=" + w + "><tr><td width=" +
                w + " height=" + w + ">x<td width=" + w + "%>y</table><img width=" + w + " height=" + w +
                " hspace=" + w + " vspace=" + w + " border=" + w + "><hr width=" + w + " size=" + w +
                "><pre width=" + w + ">p</pre><font size=" + w + ">f</font><basefont size=-" + w +
                "><input size=" + w + " maxlength=" + w + "><textarea rows=" + w + " cols=" + w +
                "></textarea><select size=" + w + "><option>o</select><ol start=" + w + "><li>a<li>b</ol>");
  });
  add("width-negative", [] {
    return Page("<table width=-5 cellpadding=-7 cellspacing=-3 border=-1><tr><td width=-100%>x</table>"
                "<img width=-1 height=-1 hspace=-9 vspace=-9><hr width=-50% size=-4><font size=-100>f</font>");
  });
  add("map-coords-100000", [] {
    std::string coords;
    for (int i = 0; i < 100000; ++i) coords += std::to_string(i % 500) + ",";
    return Page("<map name=m><area shape=poly coords=\"" + coords + "\" href=a><area shape=circle coords=" + coords +
                " href=b><area shape=rect coords=\"" + coords + "\" href=c></map><img src=x.gif usemap=#m width=50 height=50>");
  });
  add("form-controls-10000", [] {
    return Page("<form action=x>" + Repeat("<input type=text name=t value=v><input type=checkbox name=c checked>"
                                          "<input type=radio name=r><input type=submit>",
                                          2500) +
                "</form>");
  }, 60, 1024);
  add("select-options-100000", [] { return Page("<form><select name=s>" + Repeat("<option value=v>item", 100000) + "</select></form>"); }, 60, 1024);
  add("images-10000", [] { return Page(Repeat("<img src=missing.gif alt=\"no picture\" width=20 height=20 align=left>", 10000)); }, 30, 1024);

  // Entities and bytes.
  add("entity-huge", [] { return Page("&#99999999; &#4294967296; &#65536; &#300; &#256; &#0255;"); });
  add("entity-zero", [] { return Page("a&#0;b&#00;c&#0d&#;e&#"); });
  add("entity-unterminated", [] { return Page(Repeat("&", 1000) + Repeat("&#", 1000) + "&nbspnbspnbsp&amp" + Repeat("&agrave", 1000)); });
  add("bytes-nul", [] { return Page("a" + std::string(1000, '\0') + "b<p align=\"\0\0\">c" + std::string(3, '\0')); });
  add("bytes-ctrl-z", [] { return Page("visible\x1A" "after the end"); });
  add("bytes-control", [] {
    std::string s;
    for (int i = 0; i < 32; ++i) s += static_cast<char>(i == 26 ? 27 : i);
    return Page(Repeat(s, 1000));
  });
  add("bytes-high", [] {
    std::string s;
    for (int i = 128; i < 256; ++i) s += static_cast<char>(i);
    return Page(Repeat(s + "<b>" + s + "</b>", 1000));
  });
  add("bytes-random", [] {
    std::string s;
    uint32_t x = 12345;
    for (int i = 0; i < 1000000; ++i) {
      x = x * 1103515245u + 12345u;
      s += static_cast<char>((x >> 16) & 0xFF);
    }
    return s;
  });
  add("lines-cr-only", [] { return Page(Repeat("line one\rline two<br>\r<pre>pre\rformatted\r</pre>\r", 10000)); });
  add("lines-lf-cr", [] { return Page(Repeat("line one\n\rline two<br>\n\r<pre>pre\n\rformatted\n\r</pre>\n\r", 10000)); });

  // Volume.
  add("text-50mb", [] {
    const std::string words = "lorem ipsum dolor sit amet consectetur adipiscing elit ";
    return Repeat(words, Volume(50u << 20) / words.size());
  }, 120, 4096);
  add("pre-line-1mb", [] { return Page("<pre>" + Repeat("0123456789", 100000) + "</pre>"); }, 30, 512);
  add("word-1mb", [] { return Page(std::string(1 << 20, 'w')); }, 30, 512);
  add("spaces-1mb", [] { return Page(std::string(1 << 20, ' ') + "x" + std::string(1 << 20, '\n')); }, 30, 512);
  return v;
}

// ------------------------------------------------------------------ images

using namespace imagebytes;

std::string Png(uint32_t w, uint32_t h, int bitDepth, int colorType) {
  return PngSignature() + Ihdr(w, h, bitDepth, colorType) + Idat(std::string(64, '\0')) + Chunk("IEND", "");
}

std::string SmallImage(const char* format) {
  QImage img(7, 5, QImage::Format_RGB32);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) img.setPixel(x, y, qRgb(x * 30, y * 50, 128));
  return Encoded(img, format);
}

std::vector<HostileCase> MakeImageCases() {
  std::vector<HostileCase> v;
  auto add = [&](std::string name, std::string ext, std::function<std::string()> make) {
    HostileCase c{std::move(name), std::move(make), 20, 512};
    c.Extension = std::move(ext);
    c.EveryPrefix = c.Name.find("truncated-every-byte") != std::string::npos;
    v.push_back(std::move(c));
  };
  add("image-empty", ".gif", [] { return std::string(); });
  add("image-wrong-signature", ".png", [] { return std::string("\x89PNX\r\n\x1A\n") + std::string(100, 'x'); });
  add("png-100000x100000", ".png", [] { return Png(100000, 100000, 8, 2); });
  add("png-65535x1", ".png", [] { return Png(65535, 1, 8, 6); });
  add("png-zero-size", ".png", [] { return Png(0, 0, 8, 3); });
  add("png-chunk-length-ffffffff", ".png", [] {
    std::string s = PngSignature() + Ihdr(3, 2, 8, 3);
    Put32BE(s, 0xFFFFFFFFu);
    s += "PLTE";
    return s + std::string(30, '\x7F');
  });
  add("png-trns-before-plte", ".png", [] {
    PalettePng p;
    p.trnsBeforePlte = true;
    return PngBytes(p);
  });
  add("png-palette-index-beyond", ".png", [] {
    PalettePng p;
    p.pixels = {200, 255, 3, 9, 0, 254};
    return PngBytes(p);
  });
  add("png-truncated-every-byte", ".png", [] { return PngBytes(PalettePng{}); });
  add("bmp-negative-size", ".bmp", [] { return BmpHeader(-5, -5) + std::string(100, '\x33'); });
  add("bmp-100000x100000", ".bmp", [] { return BmpHeader(100000, 100000); });
  add("bmp-bits-7", ".bmp", [] { return BmpHeader(4, 4, 7) + std::string(64, '\x11'); });
  add("bmp-truncated-every-byte", ".bmp", [] { return SmallImage("bmp"); });
  add("jpeg-truncated-every-byte", ".jpg", [] { return SmallImage("jpeg"); });
  add("jpeg-start-only", ".jpg", [] { return std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\xFF\xFF\xFF\xFF\x03", 12); });
  add("gif-truncated-every-byte", ".gif", [] { return GifBytes(Gif{}); });
  add("gif-65535x65535", ".gif", [] {
    Gif g;
    g.width = 65535;
    g.height = 65535;
    return GifBytes(g);
  });
  add("gif-zero-screen", ".gif", [] {
    Gif g;
    g.width = 0;
    g.height = 0;
    return GifBytes(g);
  });
  add("gif-no-table", ".gif", [] {
    Gif g;
    g.globalTable = false;
    return GifBytes(g);
  });
  add("gif-transparent-index-beyond", ".gif", [] {
    Gif g;
    g.transparentIndex = 255;
    return GifBytes(g);
  });
  add("gif-pixels-beyond-table", ".gif", [] {
    Gif g;
    g.pixels = {7, 7, 6, 5, 4, 7, 7, 7};
    return GifBytes(g);
  });
  return v;
}

}  // namespace

const std::vector<HostileCase>& HtmlCases() {
  static const std::vector<HostileCase> cases = MakeHtmlCases();
  return cases;
}

const std::vector<HostileCase>& ImageCases() {
  static const std::vector<HostileCase> cases = MakeImageCases();
  return cases;
}

std::string ParamName(const std::string& name) {
  std::string s = name;
  for (char& c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
  return s;
}

std::size_t Volume(std::size_t bytes) { return kOptimized && !kSanitized ? bytes : bytes / 8; }

}  // namespace crash
