#pragma once
// A second workstation on the office's data folder: the same program's windows in a
// process of its own (the test program started again to run its second-workstation
// test), with a program folder and a caller-ID box of its own, driven step by step
// from the first.
//
// The first workstation sends one command per line (fields separated by tabs); the
// second carries it out in its windows and answers with "result<TAB>key<TAB>value"
// lines and a line "done". Commands:
//   clock   <YYYY.MM.DD> <HH:MM:SS>      its clock
//   ring    <number or empty>            a call on its box, waited for in its log
//   calls                                 its log's rows: "row" results, oldest first
//   member  <number> <field> <text>      member register: the member shown, 수정[F3], the box typed
//   site    <number> <field> <text>      site register: the same
//   order   <order number> <box> <text> <business day>
//                                         order entry opened for a change (변경), the box typed
//   save    member|site|order             저장[F12] of that window: "saved" 1/0, "told" messages
//   show    team <number>                 team register shown at the team
//   edit    team                          수정[F3] of the team register: "told", "shown" (the number it shows)
//   quit
// A program that runs Wednesday defines the test that becomes this workstation, as
// OfficeWeekTest.cpp does:
//   TEST(OfficeWeek, DISABLED_SecondWorkstation) { week::RunSecondWorkstation(); }

#include <QProcess>
#include <QString>
#include <QStringList>

#include <map>

namespace week {

class WeekOffice;

// The first workstation's side.
class OtherWorkstation {
 public:
  using Results = std::multimap<QString, QString>;
  explicit OtherWorkstation(WeekOffice& office);
  ~OtherWorkstation();
  // Starts the process and waits until its windows are up; false (with what it said)
  // when it did not come up.
  bool start(QString* said);
  // One command; its results (empty when it did not answer within ms).
  Results run(const QStringList& command, int ms = 30000);
  QString programFolder() const { return home_; }

 private:
  WeekOffice& office_;
  QProcess p_;
  QString home_;
  QByteArray out_;
};

// The second workstation's side: runs until "quit" or the end of its input.
void RunSecondWorkstation();

// The test the first workstation starts for the second.
inline const char* kSecondWorkstationTest = "OfficeWeek.DISABLED_SecondWorkstation";

}  // namespace week
