#pragma once
// The Korean business registration number (사업자등록번호), ddd-dd-ddddd.

#include <QString>

// True for a blank text (nothing filled in yet) and for "000-00-00000". Otherwise,
// with every "-" removed and trimmed, the text must be exactly 10 digits 0-9 whose
// last is the check digit: sum := d1*1 + d2*3 + d3*7 + d4*1 + d5*3 + d6*7 + d7*1 +
// d8*3 + d9*5 + (d9*5) div 10; check := (10 - sum mod 10) mod 10.
bool IsValidBusinessNo(const QString& text);
