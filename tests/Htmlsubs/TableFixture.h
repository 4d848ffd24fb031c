#pragma once
// Tables and block items built by hand the way the builder makes them:
// attribute lists as the reader reads them, a table with its rows and cells,
// and a comparison of layout dumps with expected files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "support/TestSupport.h"
#include <utility>

#include "DocFixture.h"
#include "ExpectFile.h"
#include "HTMLUn2/Symbols.h"
#include "Htmlsubs/BlockItems.h"
#include "Htmlsubs/Table.h"

namespace testdoc {

using HTMLUn2::THtmlSymbol;

// An attribute as the reader hands it over: the text as written, and its
// numeric value (a trailing "%" dropped, 0 when it is not a number).
inline HTMLUn2::TAttributeList Attrs(std::initializer_list<std::pair<THtmlSymbol, std::string>> items) {
  HTMLUn2::TAttributeList list;
  for (const auto& [which, text] : items) {
    std::string digits = text;
    if (!digits.empty() && digits.back() == '%') digits.pop_back();
    char* end = nullptr;
    const long long v = std::strtoll(digits.c_str(), &end, 10);
    const bool numeric = !digits.empty() && end && *end == 0;
    list.Add(std::make_unique<HTMLUn2::TAttribute>(which, numeric ? static_cast<int32_t>(v) : 0, text));
  }
  return list;
}

// Builds one table: rows, cells with text, a caption.
class TableMaker {
 public:
  TableMaker(Doc& doc, const HTMLUn2::TAttributeList& attributes, int alignment = alLeft, TCell* outer = nullptr,
             int level = 0)
      : doc_(doc),
        table_(std::make_unique<ThtmlTable>(doc.list, attributes, alignment, outer ? outer : &doc.list, level)) {}

  ThtmlTable& Table() { return *table_; }

  TableMaker& Row(const HTMLUn2::TAttributeList& attributes = {}) {
    auto row = std::make_unique<TCellList>();
    row->SetRowColor(attributes);
    row_ = table_->Rows.Add(std::move(row));
    return *this;
  }
  // A cell with one text section (no section when text is empty).
  TCellObj& Cell(const std::string& text, const HTMLUn2::TAttributeList& attributes = {}, int vAlign = vaMiddle) {
    if (!row_) Row();
    auto cell = std::make_unique<TCellObj>(doc_.list, vAlign, attributes);
    if (!text.empty()) {
      auto s = std::make_unique<TSection>(0, doc_.font, nullptr, alLeft);
      s->AppendText(testsupport::W(text));
      cell->Cell->Add(std::move(s));
    }
    return *row_->Add(std::move(cell));
  }
  TableMaker& Caption(const std::string& text, bool above = true) {
    auto s = std::make_unique<TSection>(0, doc_.font, nullptr, alCenter);
    s->AppendText(testsupport::W(text));
    table_->Caption->Cell->Add(std::move(s));
    table_->CaptionAbove = above;
    return *this;
  }
  // Adds the table to a cell (the document by default); the maker is spent.
  ThtmlTable& AddTo(TCell& cell) {
    ThtmlTable& t = *table_;
    cell.Add(std::move(table_));
    return t;
  }
  ThtmlTable& Add() { return AddTo(doc_.list); }
  std::unique_ptr<ThtmlTable> Take() { return std::move(table_); }

 private:
  Doc& doc_;
  std::unique_ptr<ThtmlTable> table_;
  TCellList* row_ = nullptr;
};

// Compares a dump with tests/Htmlsubs/expected/NAME.txt (see ExpectFile.h).
inline void ExpectDump(const std::string& name, const std::string& actual) { ExpectMatchesFile(actual, name + ".txt"); }

// The dump of a document laid out at each of two widths.
inline std::string DumpAtWidths(Doc& d, int narrow, int wide) {
  std::string out = "== width " + std::to_string(wide) + "\n";
  d.Layout(wide);
  out += d.Dump();
  out += "== width " + std::to_string(narrow) + "\n";
  d.Layout(narrow);
  out += d.Dump();
  return out;
}

}  // namespace testdoc
