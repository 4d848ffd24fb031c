/*
 * Builds two lists of named cases, HTML documents and image files, made to strain a parser, a
 * layout engine and image decoders. A case carries a generator function instead of its bytes, so
 * listing the cases is cheap and a document takes memory just when its generator is called. Small
 * helpers put text, tables or GIF frames together, and the two list makers wrap them in lambdas
 * with a time and memory budget. Each list is made on the first request and then shared for the
 * life of the program. The largest inputs pass through Volume, which shrinks them in slower
 * builds.
 */
#include "HTMLUn2/Symbols.h"
#include "crash/Hostile.h"

#include <QImage>

#include <cstdint>

#include "HTMLGif/GifEncoder.h"
#include "HTMLUn2/ImageBytes.h"
#include "crash/CaseGuard.h"

namespace crash {

namespace {

// Reserves the full size first, so a text of many megabytes grows without reallocating. A count of
// zero gives an empty string.
std::string Repeat(const std::string& s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// The closing tags follow the body directly, so a body that ends inside an open quote, comment or
// tag has them as part of that unfinished construct.
std::string Page(const std::string& body) { return "<html><head><title>hostile</title></head><body>" + body + "</body></html>"; }

// The attributes go unquoted onto each cell, and cells and rows are left without end tags. The
// text names the place, r0c0 to r2c2 at the default size, so a misplaced cell can be recognised.
std::string Table(const std::string& cellAttributes, int rows = 3, int cols = 3) {
  std::string s = "<table border=1>";
  for (int r = 0; r < rows; ++r) {
    s += "<tr>";
    for (int c = 0; c < cols; ++c) s += "<td " + cellAttributes + ">r" + std::to_string(r) + "c" + std::to_string(c);
  }
  return s + "</table>";
}

// Three tables of nine cells take the value in turn as the column span, as the row span, and as
// both at once.
std::string Spans(const std::string& value) {
  // The value on the first cell of each row, as COLSPAN and as ROWSPAN, and
  // quoted, so that the number and the text readers both see it.
  return Page(Table("colspan=" + value) + Table("rowspan=" + value) + Table("colspan=\"" + value + "\" rowspan=" + value));
}

// What is opened is not closed before the end of the body, so the whole depth is still open when
// the document finishes.
std::string Nesting(const std::string& open, std::size_t depth, const std::string& inner = "x") {
  return Page(Repeat(open, depth) + inner);
}

// A case that names no budget gets 10 seconds and 256 MB. The lambdas given to add capture
// nothing, so they stay valid after this function returns.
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
  // The unit has eight start tags, so 20,000 repeats leave 160,000 elements open, of kinds that
  // have to be closed in different ways.
  add("nesting-100000-mixed", [] { return Nesting("<table><tr><td><ul><li><font size=7><b><a href=x>", 20000); }, 30, 1024);
  add("nesting-100000-div", [] { return Nesting("<div align=right>", 100000); }, 30, 1024);
  add("nesting-100000-dl", [] { return Nesting("<dl><dt>t<dd>", 100000); }, 30, 1024);
  // Eight end tags repeated 20,000 times make 160,000 ends with no matching start, so a search for
  // the opener fails each time.
  add("ends-100000-unopened", [] { return Page(Repeat("</table></td></tr></ul></font></a></form></select>", 20000)); });

  // Constructs that never end.
  add("comment-unterminated", [] { return Page("before<!-- never closed " + Repeat("text -- - > ", 10000)); });
  add("comment-declaration-unterminated", [] { return "<!DOCTYPE html PUBLIC " + Repeat("x", 100000); });
  // A long run of dashes ends in a valid comment end. After it come an empty comment and one whose
  // two dashes would have to serve as both start and end.
  add("comment-dashes-only", [] { return Page("a<!--" + Repeat("-", 100000) + ">b<!---->c<!-->d"); });
  add("comment-include-unterminated", [] { return Page("a<!--#include file=\"x.htm\"" + Repeat(" y", 50000)); });
  add("quote-unterminated", [] { return Page("<a href=\"never closed " + Repeat("<b>text</b> ", 20000)); });
  add("quote-single-unterminated", [] { return Page("<img src='x.gif " + Repeat("&amp; ", 20000)); });
  add("tag-unterminated", [] { return Page("<table border=1 " + Repeat("width=5 ", 20000)); });
  add("tag-name-huge", [] { return Page("<" + Repeat("TABLE", 100000) + ">x</" + Repeat("B", 100000) + ">"); });
  add("textarea-unterminated", [] { return Page("<form><textarea name=t>" + Repeat("<b>line &amp; more\r\n", 20000)); });
  // The script holds the beginning of its own end tag over and over, so a scanner must keep giving
  // up a partial match and going on.
  add("script-unterminated", [] { return Page("<script>" + Repeat("if (a<b) { c = '</scrip'; }\n", 20000)); });
  add("title-unterminated", [] { return "<html><head><title>" + Repeat("very long title ", 20000); });
  add("select-unterminated", [] { return Page("<form><select name=s><option>" + Repeat("x", 100000)); });

  // Values and counts far beyond the short strings and 16-bit fields.
  add("attribute-value-1mb", [] {
    // The string is used four times and the run of nines is as long again, so the page is about 5
    // MB in five attribute values.
    const std::string mb(1 << 20, 'v');
    return Page("<img alt=\"" + mb + "\" src=\"" + mb + "\"><a href=" + mb + ">x</a><font face='" + mb +
                "'>y</font><td width=" + std::string(1 << 20, '9') + ">");
  });
  // One tag gets 30,000 attributes: width and bgcolor 10,000 times with changing values, and
  // 10,000 different unknown names.
  add("attributes-10000", [] {
    std::string s = "<td";
    for (int i = 0; i < 10000; ++i) s += " width=" + std::to_string(i) + " bgcolor=#" + std::to_string(i) + " x" + std::to_string(i);
    return Page("<table><tr>" + s + ">cell</table>");
  });
  // The known attributes come last, so a reader has to get past 10,000 unknown ones in each of the
  // twelve tags before it meets a width or a href.
  add("attributes-10000-every-tag", [] {
    std::string many;
    for (int i = 0; i < 10000; ++i) many += " a" + std::to_string(i) + "=" + std::to_string(i);
    const std::string last = " width=30 size=3 color=red href=x name=n value=v src=x.gif";
    std::string s;
    for (const char* tag : {"body", "font", "img", "a", "input", "table", "hr", "ol", "select", "textarea", "map", "area"})
      s += std::string("<") + tag + many + last + ">t";
    return Page(s);
  });
  add("colspan-zero", [] { return Spans("0"); });
  add("colspan-negative", [] { return Spans("-1"); });
  // The values from here on sit at the edges of integer types: 65535 is the 16-bit maximum,
  // 2147483648 is one past the signed 32-bit maximum, 4294967296 becomes 0 when cut to 32 bits,
  // and twenty nines do not fit 64 bits either.
  add("colspan-65535", [] { return Spans("65535"); });
  add("colspan-huge", [] { return Spans("2147483648"); });
  add("colspan-overflow", [] { return Spans("99999999999999999999"); });
  add("colspan-2147483647", [] { return Spans("2147483647"); });
  add("colspan-4294967296", [] { return Spans("4294967296"); });
  add("colspan-min-int", [] { return Spans("-2147483648"); });
  // The cells reach past the last row, so no row frees the columns above it. Taken literally, each
  // row adds 2 cells of 2 columns, and the last row would begin at column 9,999 x 4 = 39,996.
  add("rowspan-65535-in-rows-10000", [] { return Page(Table("rowspan=65535 colspan=2", 10000, 2)); }, 30, 512);
  // Five numbering types by six starts give 30 lists. With four items a list, one that starts at
  // 2147483647 would need numbers beyond 32 bits from its second item on.
  add("ol-start-max", [] {
    std::string s;
    for (const char* type : {"1", "a", "A", "i", "I"})
      for (const char* start : {"2147483647", "-2147483648", "32767", "65535", "3999", "0"})
        s += std::string("<ol type=") + type + " start=" + start + "><li>a<li>b<li>c<li>d</ol>";
    return Page(s);
  });
  add("rows-10000", [] { return Page(Table("", 10000, 3)); }, 30, 512);
  add("columns-10000", [] { return Page(Table("", 2, 10000)); }, 30, 512);
  // Eight nines fit 32 bits but not 16. Adding 22 of them passes 2,147,483,647, and so does
  // multiplying one by 100, so sums and percentages are strained as well as the parsing.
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
    // A self-crossing polygon over the image, then a circle and a rectangle
    // that cover it, each with 100,000 numbers (and some out of 16 bits).
    std::string poly, circle = "25,25,25", rect = "0,0,50,50";
    for (int i = 0; i < 100000; ++i) {
      // The two moduli have no common factor, so the points jump about for 2,703 steps before they
      // repeat: 0,0 then 37,10 then 21,20. Consecutive edges therefore cross.
      poly += std::to_string((i * 37) % 53) + "," + std::to_string((i * 61) % 51) + ",";
      circle += "," + std::to_string(i % 3 ? i : -70000);
      rect += "," + std::to_string(i % 500);
    }
    return Page("<map name=m><area shape=poly coords=\"" + poly + "\" href=a><area shape=circle coords=" + circle +
                " href=b><area shape=rect coords=\"" + rect + "\" href=c></map><img src=x.gif usemap=#m width=50 height=50>");
  });
  // The unit holds four controls, so 2,500 repeats make the 10,000 in the name.
  add("form-controls-10000", [] {
    return Page("<form action=x>" + Repeat("<input type=text name=t value=v><input type=checkbox name=c checked>"
                                          "<input type=radio name=r><input type=submit>",
                                          2500) +
                "</form>");
  }, 60, 1024);
  // The rectangles are nested around the top right corner: the left edge runs from 0 to 39, the
  // bottom from 50 down to 1. Number 99 is 19,0,50,1. A point at 45,0 lies in all 10,000, one at
  // 0,49 in few.
  add("map-areas-10000", [] {
    std::string areas;
    for (int i = 0; i < 10000; ++i)
      areas += "<area shape=rect coords=\"" + std::to_string(i % 40) + ",0,50," + std::to_string(50 - i % 50) + "\" href=a" +
               std::to_string(i) + ">";
    return Page("<map name=m>" + areas + "</map><img src=x.gif usemap=#m width=50 height=50 border=0>");
  });
  add("textarea-lines-100000", [] {
    return Page("<form><textarea rows=5 cols=20>" + std::string(1 << 20, 'L') + Repeat("\r\nline", 100000) + "</textarea></form>");
  }, 30, 1024);
  add("select-options-100000", [] { return Page("<form><select name=s>" + Repeat("<option value=v>item", 100000) + "</select></form>"); }, 60, 1024);
  add("images-10000", [] { return Page(Repeat("<img src=missing.gif alt=\"no picture\" width=20 height=20 align=left>", 10000)); }, 30, 1024);

  // Entities and bytes.
  add("entity-huge", [] { return Page("&#99999999; &#4294967296; &#65536; &#300; &#256; &#0255;"); });
  add("entity-zero", [] { return Page("a&#0;b&#00;c&#0d&#;e&#"); });
  add("entity-unterminated", [] { return Page(Repeat("&", 1000) + Repeat("&#", 1000) + "&nbspnbspnbsp&amp" + Repeat("&agrave", 1000)); });
  add("bytes-nul", [] { return Page("a" + std::string(1000, '\0') + "b<p align=\"\0\0\">c" + std::string(3, '\0')); });
  // The literal is in two pieces because a hex escape takes in all the hex digits that follow:
  // joined, the first letter of the second piece would become part of the escape.
  add("bytes-ctrl-z", [] { return Page("visible\x1A" "after the end"); });
  add("bytes-control", [] {
    std::string s;
    // Byte 26 has its own case above, so here 27 stands in for it and occurs twice in each run of
    // 32.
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
      // The seed is fixed, so a failure can be repeated with the same bytes. Unsigned arithmetic
      // wraps by definition, and the byte is taken from bits 16 to 23 because the low bits of such
      // a generator repeat after short periods.
      x = x * 1103515245u + 12345u;
      s += static_cast<char>((x >> 16) & 0xFF);
    }
    return s;
  });
  // Character sets: bad sequences become U+FFFD, never a crash, a hang or a
  // lost tag.
  add("utf8-overlong", [] { return "<meta charset=utf-8>" + Page(Repeat("\xC0\xAF<b>\xE0\x80\xAF</b>\xF0\x80\x80\xAF ", 20000)); });
  // The two sequences encode U+D800 and U+DFFF, the first and last surrogates, which UTF-8 does
  // not allow.
  add("utf8-surrogates", [] { return "<meta charset=utf-8>" + Page(Repeat("\xED\xA0\x80x\xED\xBF\xBF<i>y</i>", 20000)); });
  // The sequences stop just before a tag or a closing quote. A decoder that skips the full
  // announced length would swallow that character and change the markup.
  add("utf8-cut-sequences", [] { return "<meta charset=utf-8>" + Page(Repeat("\xE2\x82<a href=\"\xF0\x9F\">\xF0\x9F\x98</a>", 20000)); });
  add("utf8-bom-in-the-middle", [] { return "\xEF\xBB\xBF" + Page(Repeat("a\xEF\xBB\xBF<p>\xEF\xBB\xBF", 20000)); });
  add("utf16-odd-byte-count", [] {
    std::string s = "\xFF\xFE";
    // The braces make a string of two characters, the letter and a zero byte, which is
    // little-endian UTF-16 for ASCII. Parentheses would take the letter as a repeat count.
    for (char c : Page(Repeat("<b>text</b> ", 20000))) s += std::string{c, '\0'};
    // One more byte leaves half a code unit at the end.
    return s + "\x3D";
  });
  add("utf16-lone-surrogates", [] {
    std::string s = "\xFE\xFF";
    for (char c : std::string("<p>")) s += std::string{'\0', c};
    return s + Repeat("\xD8\x3D\0x\xDE\x00\xDE\x00\xD8\x3D", 20000);
  });
  add("meta-unknown-charset", [] { return "<meta charset=\"x-none/../../etc\">" + Page(Repeat("caf\xE9 ", 10000)); });
  add("meta-after-1024-bytes", [] { return Page(std::string(2000, ' ') + "<meta charset=koi8-r>" + Repeat("\xE7\xCF\xD2\xCF\xC4 ", 10000)); });
  add("meta-charset-changes", [] {
    return Repeat("<meta charset=utf-8><meta charset=koi8-r><meta http-equiv=content-type content=\"x;charset=shift_jis\">", 1000) +
           Page(Repeat("\x82\xA0\xE7\xC3\xA9", 10000));
  });
  // Byte 81 begins a two-byte character, but the less-than sign after it is no valid second byte,
  // so taking both as a pair would lose the tag.
  add("meta-shift-jis-broken", [] { return "<meta charset=shift_jis>" + Page(Repeat("\x82\xFF\x81<b>\x82", 20000)); });
  add("utf8-4-byte-50mb", [] {
    // Paragraphs of 9,000 bytes, each with 2,000 characters beyond U+FFFF.
    const std::string words = Repeat("\xF0\x9F\x98\x80\xF0\x9D\x90\x80 ", 1000) + "<p>\n";
    // A paragraph is 9,004 bytes with its tag and newline, so the full volume of 52,428,800 bytes
    // gives 5,822 copies. The division rounds down, so the text stays within the volume.
    return "<meta charset=utf-8>" + Page(Repeat(words, Volume(50u << 20) / words.size()));
  }, 120, 4096);
  add("entities-every-name", [] {
    std::string s;
    // The names come from the entity table itself, so an entry added there is covered here too.
    // Each is written with its semicolon and then without, ended by a space.
    for (const auto& e : HTMLUn2::kEntityTable) s += "&" + std::string(e.Name) + ";&" + e.Name + " ";
    return Page(Repeat(s, 4));
  });
  add("lines-cr-only", [] { return Page(Repeat("line one\rline two<br>\r<pre>pre\rformatted\r</pre>\r", 10000)); });
  add("lines-lf-cr", [] { return Page(Repeat("line one\n\rline two<br>\n\r<pre>pre\n\rformatted\n\r</pre>\n\r", 10000)); });

  // Volume.
  add("text-50mb", [] {
    const std::string words = "lorem ipsum dolor sit amet consectetur adipiscing elit ";
    // The 55-byte phrase repeats 953,250 times at full volume with no tag at all, so the text is a
    // single paragraph.
    return Repeat(words, Volume(50u << 20) / words.size());
  }, 120, 4096);
  // The same volume in paragraphs.
  add("text-paragraphs-50mb", [] {
    const std::string words = Repeat("lorem ipsum dolor sit amet consectetur adipiscing elit ", 140) + "<p>\n";
    return Page(Repeat(words, Volume(50u << 20) / words.size()));
  }, 120, 4096);
  add("breaks-100000", [] { return Page(Repeat("<br>", 50000) + Repeat("x<br clear=all>", 50000)); }, 30, 1024);
  add("anchors-10000", [] { return Page(Repeat("<a name=same>s</a><a name=\"\">e</a><a href=#same>l</a>", 10000)); });
  add("pre-tabs-1mb", [] { return Page("<pre>" + std::string(1 << 20, '\t') + "x\n" + Repeat("\tx", 100000) + "</pre>"); }, 30, 512);
  add("pre-line-1mb", [] { return Page("<pre>" + Repeat("0123456789", 100000) + "</pre>"); }, 30, 512);
  add("word-1mb", [] { return Page(std::string(1 << 20, 'w')); }, 30, 512);
  add("spaces-1mb", [] { return Page(std::string(1 << 20, ' ') + "x" + std::string(1 << 20, '\n')); }, 30, 512);
  return v;
}

// ------------------------------------------------------------------ images

using namespace imagebytes;

// The header claims any size, but the pixel data is made from the same 64 zero bytes. At 100000 by
// 100000 in 8-bit RGB the pixels would take 30 GB, so a reader that allocates from the header
// fails long before it misses the data.
std::string Png(uint32_t w, uint32_t h, int bitDepth, int colorType) {
  return PngSignature() + Ihdr(w, h, bitDepth, colorType) + Idat(std::string(64, '\0')) + Chunk("IEND", "");
}

std::string SmallImage(const char* format) {
  QImage img(7, 5, QImage::Format_RGB32);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) img.setPixel(x, y, qRgb(x * 30, y * 50, 128));
  return Encoded(img, format);
}

// ------------------------------------------------------------------- GIFs

giftest::Table Colours(int n) {
  giftest::Table t;
  // The casts wrap modulo 256, so colour 7 has red 259 - 256 = 3. That keeps larger tables varied
  // without going out of range.
  for (int i = 0; i < n; ++i) t.insert(t.end(), {static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 5)});
  return giftest::PadTable(t);
}

giftest::Frame GifFrame(int left, int top, int w, int h, int colours = 4) {
  giftest::Frame f;
  f.left = left;
  f.top = top;
  f.width = w;
  f.height = h;
  // Adding the row number shifts the pattern from row to row. With width 8 and 8 colours, pixel 8
  // gives 57 % 8 = 1 where pixel 0 gives 0; without it the rows would be identical. Indexes stay
  // below colours, which must not be zero.
  for (int i = 0; i < w * h; ++i) f.pixels.push_back(static_cast<uint8_t>((i * 7 + i / (w ? w : 1)) % colours));
  return f;
}

// One small file combines a comment, a local colour table, transparency, interlacing and two
// disposal methods, so cutting it at successive bytes lands in many kinds of block.
std::string Animated() {
  giftest::Gif g;
  g.width = 8;
  g.height = 6;
  g.globalTable = Colours(8);
  g.loop = 0;
  giftest::Frame a = GifFrame(0, 0, 8, 6, 8);
  a.control = true;
  a.delay = 5;
  a.comment = "frame one";
  giftest::Frame b = GifFrame(2, 1, 4, 4);
  b.localTable = Colours(4);
  b.control = true;
  b.transparent = true;
  b.transIndex = 1;
  b.disposal = 2;
  b.interlaced = true;
  giftest::Frame c = GifFrame(1, 2, 6, 3, 8);
  c.control = true;
  c.disposal = 3;
  g.frames = {a, b, c};
  return g.Encode();
}

// A frame whose LZW data is given as raw (code, bits) pairs.
// Frames that accumulate over a transparent first frame: drawn over the
// page background, the costliest way an animation is drawn.
std::string AccumulatingAnimation() {
  giftest::Gif g;
  g.width = 8;
  g.height = 6;
  g.globalTable = Colours(8);
  g.loop = 0;
  for (int i = 0; i < 3; ++i) {
    // Each frame starts one pixel further in and is one smaller, so all end at the same corner:
    // the third is 6 by 4 at 2,2 and reaches 8,6.
    giftest::Frame f = GifFrame(i, i, 8 - i, 6 - i, 8);
    f.control = true;
    f.delay = 5;
    f.transparent = true;
    f.transIndex = 1;
    // Disposal 1 leaves the frame in place, so the next is drawn over what has gathered so far.
    f.disposal = 1;
    g.frames.push_back(f);
  }
  return g.Encode();
}

// The caller states the bit width of each code, so a stream may break the rules an encoder would
// keep. With a minimum code size of 2, code 4 clears the table, 5 ends the data and 6 is the first
// free entry. The zero byte after the size means no local table and no interlacing.
std::string RawCodes(int minCodeSize, const std::vector<std::pair<int, int>>& codes, int w = 8, int h = 8) {
  return giftest::Header(w, h, Colours(4)) + "," + giftest::Le16(0) + giftest::Le16(0) + giftest::Le16(w) +
         giftest::Le16(h) + std::string(1, '\0') + std::string(1, static_cast<char>(minCodeSize)) +
         giftest::SubBlocks(giftest::PackCodes(codes)) + ";";
}

// A template because add is a lambda, whose type cannot be written out.
template <typename Add>
void AddGifCases(Add& add) {
  add("gif-animated-truncated-every-byte", ".gif", [] { return Animated(); });
  for (int size : {0, 1, 12, 200}) {
    add("gif-code-size-" + std::to_string(size), ".gif", [size] {
      giftest::Gif g;
      g.width = 4;
      g.height = 4;
      g.globalTable = Colours(4);
      giftest::Frame f = GifFrame(0, 0, 4, 4);
      // Sizes outside 1 to 8 are encoded with 2 so that the encoder gets a usable value; the
      // stored byte is replaced afterwards and then disagrees with the codes.
      f.minCodeSize = size >= 1 && size <= 8 ? size : 2;
      g.frames = {f};
      std::string bytes = g.Encode();
      bytes[g.dataAt[0] - 1] = static_cast<char>(size);  // the code size byte as given
      return bytes;
    });
  }
  add("gif-codes-undefined", ".gif", [] {
    // Clear, a pixel, then codes far beyond the next free entry.
    return RawCodes(2, {{4, 3}, {1, 3}, {7, 3}, {4000 & 7, 3}, {6, 3}, {7, 3}, {5, 3}});
  });
  add("gif-codes-self-referential", ".gif", [] {
    // After the clear, the first free code (6) at once, then it again and
    // again: each refers to the entry being made.
    std::vector<std::pair<int, int>> codes = {{4, 3}, {0, 3}};
    int next = 6, bits = 3;
    for (int i = 0; i < 5000; ++i) {
      codes.push_back({next, bits});
      // The width must grow just as a decoder's does: after code 7 the next entry is 8, which
      // needs 4 bits. It stops at 12, the GIF limit. If the two got out of step, the later codes
      // would be read as other numbers.
      if (++next == (1 << bits) && bits < 12) ++bits;
      // A round from 6 to 4095 takes 4,090 codes, so 5,000 cross this reset once. The clear is
      // still written at the old width, and the pixel after it at 3 bits.
      if (next >= 4096) {
        codes.push_back({4, bits});
        next = 6;
        bits = 3;
        codes.push_back({0, 3});
      }
    }
    codes.push_back({5, bits});
    // A code yields one pixel more than the one before, so the 40,000 pixels of the picture are
    // full after 282 codes and the rest decode to pixels beyond it.
    return RawCodes(2, codes, 200, 200);
  });
  add("gif-frames-outside-screen", ".gif", [] {
    giftest::Gif g;
    g.width = 4;
    g.height = 4;
    g.globalTable = Colours(4);
    // The first frame lies far outside the 4 by 4 screen, the second runs across 16384 (16380 + 10
    // = 16390), and the third ends exactly there.
    g.frames = {GifFrame(60000, 60000, 5, 5), GifFrame(16380, 0, 10, 2), GifFrame(0, 16383, 1, 1)};
    return g.Encode();
  });
  add("gif-frames-65535-wide", ".gif", [] {
    giftest::Gif g;
    g.width = 1;
    g.height = 1;
    g.globalTable = Colours(2);
    g.frames = {GifFrame(0, 0, 65535, 1, 2), GifFrame(0, 0, 1, 65535, 2)};
    return g.Encode();
  });
  add("gif-table-oversized-local", ".gif", [] {
    giftest::Gif g;
    g.width = 4;
    g.height = 4;
    giftest::Frame f = GifFrame(0, 0, 4, 4);
    f.localTable = Colours(256);
    g.frames = {f};
    std::string bytes = g.Encode();
    // The descriptor takes 10 bytes and the table should take 768. Keeping 100 leaves 33 whole
    // colours and one odd byte, with no global table to fall back on.
    return bytes.substr(0, g.descriptorAt[0] + 10 + 100);  // the table cut short
  });
  add("gif-extension-endless", ".gif", [] {
    // A comment whose sub-blocks never end: 4 MB of 255-byte blocks.
    std::string s = giftest::Header(4, 4, Colours(4)) + "\x21\xFE";
    // A block is its length byte and 255 characters, so 16,000 make 4,096,000 bytes. The zero
    // length that would end the comment does not come.
    for (int i = 0; i < 16000; ++i) s += "\xFF" + std::string(255, 'c');
    return s;
  });
  add("gif-frames-10000", ".gif", [] {
    giftest::Gif g;
    g.width = 100;
    g.height = 100;
    g.globalTable = Colours(4);
    for (int i = 0; i < 10000; ++i) {
      // The one-pixel frames step through the screen row by row and cover each pixel once: frame
      // 1234 is at 34,12.
      giftest::Frame f = GifFrame(i % 100, (i / 100) % 100, 1, 1);
      f.control = true;
      f.delay = 1;
      g.frames.push_back(f);
    }
    return g.Encode();
  });
  add("gif-pixels-cap", ".gif", [] {
    // Frames of 16384 x 1024 pixels that compress to almost nothing: the
    // decoded pixels of the file pass the cap long before the file ends.
    giftest::Gif g;
    g.width = 16384;
    g.height = 1024;
    g.globalTable = Colours(2);
    giftest::Frame f;
    f.width = 16384;
    f.height = 1024;
    f.pixels.assign(static_cast<std::size_t>(16384) * 1024, 0);
    // A frame has 16,777,216 pixels, so eight come to 134,217,728. The pixels are also held in
    // memory while the file is being encoded.
    for (int i = 0; i < 8; ++i) g.frames.push_back(f);
    return g.Encode();
  });
}

std::vector<HostileCase> MakeImageCases() {
  std::vector<HostileCase> v;
  auto add = [&](std::string name, std::string ext, std::function<std::string()> make) {
    // Generous: a slow, shared CI machine must not turn a case into a failure.
    HostileCase c{std::move(name), std::move(make), 60, 512};
    c.Extension = std::move(ext);
    // The two flags depend on the case's name, so renaming a case can change how it is marked.
    // They read c.Name because the name parameter has already been moved from.
    c.EveryPrefix = c.Name.find("truncated-every-byte") != std::string::npos;
    c.Heavy = c.Name == "gif-pixels-cap" || c.Name == "gif-frames-10000" || c.Name == "gif-codes-self-referential";
    v.push_back(std::move(c));
  };
  add("image-empty", ".gif", [] { return std::string(); });
  add("image-wrong-signature", ".png", [] { return std::string("\x89PNX\r\n\x1A\n") + std::string(100, 'x'); });
  add("png-100000x100000", ".png", [] { return Png(100000, 100000, 8, 2); });
  add("png-65535x1", ".png", [] { return Png(65535, 1, 8, 6); });
  add("png-zero-size", ".png", [] { return Png(0, 0, 8, 3); });
  add("png-chunk-length-ffffffff", ".png", [] {
    std::string s = PngSignature() + Ihdr(3, 2, 8, 3);
    // The length is -1 when read as signed, and wraps when added to an offset in 32 bits. Just 30
    // bytes follow the chunk type.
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
  // A negative height is legal in a BMP and means rows from the top down; a negative width has no
  // meaning.
  add("bmp-negative-size", ".bmp", [] { return BmpHeader(-5, -5) + std::string(100, '\x33'); });
  add("bmp-100000x100000", ".bmp", [] { return BmpHeader(100000, 100000); });
  add("bmp-bits-7", ".bmp", [] { return BmpHeader(4, 4, 7) + std::string(64, '\x11'); });
  add("bmp-truncated-every-byte", ".bmp", [] { return SmallImage("bmp"); });
  add("jpeg-truncated-every-byte", ".jpg", [] { return SmallImage("jpeg"); });
  // The length is given because the literal contains a zero byte and would otherwise end after
  // four bytes. The frame header claims 65535 by 65535 with three components and stops before
  // describing them.
  add("jpeg-start-only", ".jpg", [] { return std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\xFF\xFF\xFF\xFF\x03", 12); });
  add("gif-truncated-every-byte", ".gif", [] { return GifBytes(Gif{}); });
  // The area is 4,294,836,225 pixels, which just fits unsigned 32 bits but not signed, and no
  // longer fits once multiplied by the bytes of a pixel.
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
  AddGifCases(add);
  return v;
}

}  // namespace

std::string AnimatedGif(bool transparent) { return transparent ? AccumulatingAnimation() : Animated(); }

const std::vector<HostileCase>& HtmlCases() {
  // A function static is built once, even when threads call at the same time, and the reference
  // stays valid until the program exits.
  static const std::vector<HostileCase> cases = MakeHtmlCases();
  return cases;
}

const std::vector<HostileCase>& ImageCases() {
  static const std::vector<HostileCase> cases = MakeImageCases();
  return cases;
}

// Replaces everything but ASCII letters and digits, so gif-code-size-12 becomes gif_code_size_12.
// Names that differ just in punctuation come out the same, so case names must differ in more than
// that.
std::string ParamName(const std::string& name) {
  std::string s = name;
  for (char& c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
  return s;
}

// Debug and sanitizer builds get an eighth, so 52,428,800 bytes become 6,553,600. CaseGuard widens
// its time limit in those builds as well, so the two adjustments add up.
std::size_t Volume(std::size_t bytes) { return kOptimized && !kSanitized ? bytes : bytes / 8; }

}  // namespace crash
