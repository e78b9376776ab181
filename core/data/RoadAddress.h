#pragma once
// A lot-number address (province, district, dong, lot number, building and unit)
// turned into its road-name form through the per-province address tables
// <program>\ZIPCODE\ZIP<xx>.DBF (OpenProvinceTable).
//
//   QString line1, line2, postCode;
//   if (ConvertToRoadAddress(paths::programFolder(), "서울 강남구 역삼동 123-4 301호", line1, line2, postCode))
//     // line1 "서울특별시 강남구 ○○로 12", line2 "301호 (역삼동,○○빌딩)", postCode "135-080"
//
// First pass: the lot number's key "district dong main sub" (a dong such as "역삼1동"
// without its digits, a missing sub-number as 0, "번지" read as a blank) is looked up
// on the ETC tag; only a row whose ETC is exactly that key, or that key followed by a
// blank and more, counts (lot 123-4 never converts as 123-45). Second pass, for an
// apartment address without a lot number: the first row of the district and dong
// whose building name holds the fourth word (without "아파트").
//
// Line 1 is "province district road main[-sub]", line 2 "detail (dong[,building])";
// a line 1 longer than the 40 bytes of the address fields is cut there and the rest
// begins line 2 (FitAddressLine1). The post code is "ddd-ddd".

#include <QString>

struct LotAddressParts {
  QString table;       // "ZIPSW" … (empty: the address names no known province)
  QString key;         // first pass: the ETC key
  QString detail;      // first pass: what follows the lot number
  QString prefix;      // second pass: district and dong
  QString building;    // second pass: the fourth word, "아파트" removed
  QString flatDetail;  // second pass: words 5 to 8, each after a blank
};

// The province table of an address ("서울…" ZIPSW, "충청북도…" ZIPCB, …), empty when
// it begins with no known province.
QString ProvinceTableOf(const QString& address);

// Both passes' words of a trimmed address (nothing is looked up).
LotAddressParts SplitLotAddress(const QString& address);

// The conversion. True with the three outputs written; false (outputs untouched)
// when the address names no province, nothing matches, or the matching row's post
// code is not six digits. A province table that is missing or cannot be opened
// throws xbase::Error with the engine's message (outputs untouched).
bool ConvertToRoadAddress(const QString& programFolder, const QString& address, QString& line1, QString& line2,
                          QString& postCode);
// What a register tells when the conversion found no road-name address.
QString RoadAddressNotConvertedMessage();

// Address line 1 fitted to the address fields' width: a line 1 longer than width
// bytes is cut there (never inside a character) and the rest goes in front of line
// 2 (with a blank between them when the rest does not end in one), unless line 2
// already begins with it (the same address picked again), in which case line 2
// stays as it is.
struct AddressLines {
  QString line1;
  QString line2;
};
AddressLines FitAddressLine1(const QString& line1, const QString& line2, int width = 40);
