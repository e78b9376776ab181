#pragma once
// The site search of order entry without its window: the text typed, with every "-"
// and blank removed, as a part of a site's search text KVM55 (which is stored without
// blanks and dashes, upper-cased), in KVM55 order, at most 1,000 sites.

#include <QString>

#include <vector>

struct OrderSiteRow {
  QString name;     // KVM01
  QString area;     // PJS41
  QString grade;    // PJS42
  QString phone;    // KVM27
  QString contact;  // PJS01
  QString mobile;   // PJS02
  QString address;  // KVM32 (at most 61 bytes) + " " + KVM33
  QString siteNo;   // KVM05
};

struct OrderSiteResult {
  std::vector<OrderSiteRow> rows;
  QString message;  // for the window's message line; empty when sites were found
};

// The filter for a search text ("-" and blanks removed; the text enters only as a
// literal).
// Empty for a blank text.
QString OrderSiteFilter(const QString& text);

// Searches PJS.DBF of the folder. A blank text finds nothing ("공백으로는 검색이
// 안됩니다"); no match "해당 자료를 찾을수가 없습니다. 확인후 다시 작업바랍니다.".
// Throws xbase::Error when the table cannot be opened.
OrderSiteResult SearchOrderSites(const QString& folder, const QString& text, int limit = 1000);
