#pragma once
// The main bar's doors to the registers: one operation each, through which the
// caller-ID log window's commands and the caller button reach a register's record,
// a new site or the consultation register. Each register fills its door with one
// line beside its window in app/StartupWindows.cpp (show the window, then call its
// operation). A door left empty means that register is not part of the program yet:
// the operator is told so.
//
//   mainBar_->doors.ShowConsultation = [front](const QString& no, const QString& name, const QString& tele) {
//     front->show(); front->PrefillCaller(no, name, tele); };

#include <QString>
#include <functional>

struct RegisterDoors {
  // The site register at a site (telephone: the field with those digits is marked),
  // with the call's serial for the site it saves.
  std::function<void(const QString& telephone, const QString& siteNo, const QString& callSerial)> ShowSite;
  // A new site with the caller's telephone, with the call's serial.
  std::function<void(const QString& telephone, const QString& callSerial)> NewSiteWithPhone;
  // The team register at a team.
  std::function<void(const QString& telephone, const QString& teamNo)> ShowTeam;
  // The member register at a member.
  std::function<void(const QString& telephone, const QString& memberNo)> ShowMember;
  // The consultation register, its next entries prefilled with the caller.
  std::function<void(const QString& customerNo, const QString& name, const QString& telephone)> ShowConsultation;
};
