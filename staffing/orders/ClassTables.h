#pragma once
// The class rows the order windows paint with: areas (PJTBL01.DBF), age classes that
// are also an order's request types (PJTBL02.DBF), skill classes (PJTBL03.DBF), and
// the teams of the dispatch roster's buttons (PJT.DBF). Lists are read in SEQ order
// (teams by name) and are of any length.
//
// A lookup that finds nothing gives the fallback entry: empty code, black on light
// grey 0xEBEBEB. Colours are Windows values 0x00BBGGRR (ColorFromWindows).

#include <QString>
#include <QtGlobal>

#include <vector>

inline constexpr quint32 kClassFallbackColour = 0xEBEBEB;

struct TAreaTable {
  QString CODE;  // trimmed
  quint32 FCOLOR = 0;
  quint32 COLOR = kClassFallbackColour;
};

struct TAgeTable {
  QString CODE;
  QString BIGO;  // trimmed
  quint32 FCOLOR = 0;
  quint32 COLOR = kClassFallbackColour;
};

// Skill classes have the same fields.
using TTukTable = TAgeTable;

struct TTeamTable {
  QString TeamName;  // PJT02 trimmed
  QString Area;      // PJT41 trimmed
};

// Read from the data folder; throw xbase::Error when the table cannot be opened.
// limit: at most that many rows (-1: all).
std::vector<TAreaTable> LoadAreaClasses(const QString& folder);
std::vector<TAgeTable> LoadAgeClasses(const QString& folder, int limit = -1);
std::vector<TTukTable> LoadSkillClasses(const QString& folder);
std::vector<TTeamTable> LoadTeamClasses(const QString& folder);

// The area whose CODE is the trimmed code among the first `among` areas (-1: all);
// the fallback when none is (or the code is blank).
TAreaTable FindAreaClass(const std::vector<TAreaTable>& areas, const QString& code, int among = 10);
// The class whose BIGO is the trimmed name; the fallback when none is.
TAgeTable FindClassByName(const std::vector<TAgeTable>& classes, const QString& name);
