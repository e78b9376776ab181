#pragma once
// Openers of the staffing tables, by the same rule as TableOpeners.h. The rebuild
// flag is accepted for the common shape and not used: a missing or unusable index
// file is rebuilt in any case.

#include "core/data/DataSet.h"

#include <QString>

void OpenSiteTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);           // PJS.DBF
void OpenTeamTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);           // PJT.DBF
void OpenMemberTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);         // PJP.DBF
void OpenAreaTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);           // PJTBL01.DBF
void OpenAgeClassTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);       // PJTBL02.DBF
void OpenSkillTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);          // PJTBL03.DBF
void OpenOrderTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);          // PJD.DBF
void OpenDayOrderTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);       // PJDS.DBF
void OpenAttendanceTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);     // PJG.DBF
void OpenMemberHistoryTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);  // PJPS.DBF
void OpenSiteHistoryTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);    // PJSS.DBF
void OpenOrderLineTable(const QString& folder, DataSet& table, bool commitFull, bool rebuild = false);      // PJH.DBF
