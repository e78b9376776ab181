#pragma once
// The quick search of tax documents as plain logic: what the typed text asks for,
// and the search itself over a data set on KVTAX.DBF.
//
// Text with its blanks removed:
//   "/<code>"   the party code (KVTAX03, stored right-aligned in 10), looked up in
//               tag KVTAX03; found chooses that document at once
//   otherwise   search field 0: the text without "-" contained in the search key
//               KVTAX65 (number, business number and trade name); field 1: the text
//               contained in the issue date KVTAX02
// The typed text reaches the filter only through xbase::literal.

#include "core/data/DataSet.h"

#include <QString>

#include <cstdint>
#include <string>

struct TaxSearchQuery {
  enum class Kind {
    Empty,      // nothing to look for: the message is in `message`
    PartyCode,  // look up `partyKey` in tag KVTAX03
    Filter,     // narrow the list with `condition`
  };
  Kind kind = Kind::Empty;
  QString partyKey;       // 10 bytes, right-aligned
  std::string condition;  // xBase condition (CP949)
  QString message;
};

// field: 0 the search key, 1 the issue date.
TaxSearchQuery BuildTaxSearch(const QString& boxText, int field);

struct TaxSearchResult {
  enum class Kind {
    Message,   // nothing chosen: show `message` in the label
    Chosen,    // one document: `recno`
    Several,   // `count` documents in the list; the grid takes the focus
  };
  Kind kind = Kind::Message;
  QString message;
  std::uint32_t recno = 0;  // Chosen: the document
  std::uint32_t count = 0;
};

// Runs the search on the data set (its cursor moves; a filter search leaves the data
// set narrowed to the documents found, a party-code search leaves it in tag KVTAX03
// order). baseFilter (the caller's range, may be empty) is kept: a filter search
// finds only documents that pass it too.
//   no document:    "해당자료가 없습니다. 찾을 자료를 다시 입력하세요"
//   one:            chosen at once (the data set on it)
//   several:        "해당자료가 N개 존재합니다." (the list shows them from its first row)
// Throws xbase::Error when the table cannot be read.
TaxSearchResult RunTaxSearch(DataSet& table, const TaxSearchQuery& query, const std::string& baseFilter);
