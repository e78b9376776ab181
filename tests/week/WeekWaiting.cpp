// The office week's checks that meet faults already known and being mended: each
// is reported loudly while it fails, but does not fail the week. A check whose fault
// is mended is taken off this list, so that it fails the week again if it comes back.

#include "tests/week/WeekChecks.h"

namespace week {

const std::vector<Waiting>& WaitingChecks() {
  static const std::vector<Waiting> kWaitingFor = {
      {QStringLiteral("* / * / 빈 칸 *"),
       QStringLiteral("an empty masked box (telephone, mobile, fax, post code) stores its marks, and the consultation "
                      "import writes an empty date or time cell as an empty box's marks")},
      {QStringLiteral("* / 현장관리대장 / 자료 수"), QStringLiteral("the site ledger's counter counts deleted sites")},
      {QStringLiteral("* / 오더입력 / 변경 / 시작*"),
       QStringLiteral("opening an order for a change (변경) shows its start and end blank")},
      {QStringLiteral("* / 오더입력 / 변경 / 종료*"),
       QStringLiteral("opening an order for a change (변경) shows its start and end blank")},
      {QStringLiteral("* / 오더입력 / 시작* (변경 저장)"),
       QStringLiteral("a save from order entry opened for a change (변경) writes the start and end blank")},
      {QStringLiteral("* / 오더입력 / 종료* (변경 저장)"),
       QStringLiteral("a save from order entry opened for a change (변경) writes the start and end blank")},
      {QStringLiteral("* / 오더입력 / 영업일 시작시간 * (변경 저장)"),
       QStringLiteral("a save from order entry opened for a change (변경) writes the start and end blank")},
      {QStringLiteral("* / 오더입력 / * (현장번호 입력)"),
       QStringLiteral("a site number typed into order entry is not looked up and is stored left-aligned")},
      {QStringLiteral("* / 오더입력 / PJD11 오른쪽 정렬"),
       QStringLiteral("a site number typed into order entry is not looked up and is stored left-aligned")},
      {QStringLiteral("* / 오더입력 / PJDS11 오른쪽 정렬"),
       QStringLiteral("a site number typed into order entry is not looked up and is stored left-aligned")},
      {QStringLiteral("* / 오더입력 / PJH11 오른쪽 정렬"),
       QStringLiteral("a site number typed into order entry is not looked up and is stored left-aligned")},
  };
  return kWaitingFor;
}

}  // namespace week
