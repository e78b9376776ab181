/*
 * Lets the user edit the fifteen line names and stores them together. The first show fills the
 * fields from the settings file, Save() checks and writes them all, and done() keeps the window
 * position however the dialog is closed.
 */
#include "frontdesk/settings/KVCallerPortSet.h"

#include "core/lib/Prompter.h"
#include "core/lib/Settings.h"
#include "core/ui/WindowSettings.h"
#include "core/ui/xEdit.h"
#include "frontdesk/settings/CallerSetValues.h"
#include "frontdesk/settings/CallerSettingsFrame.h"
#include "frontdesk/settings/CallerSettings.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QString kPositionKey = QStringLiteral("KVCallerPortSet");
}

TFormKVCallerPortSet::TFormKVCallerPortSet(QWidget* parent) : QDialog(parent) {
  SetUpCallerSettingsDialog(this, "FormKVCallerPortSet");

  auto* group = new QGroupBox(QStringLiteral(" 회선구분 "), this);
  auto* g = new QVBoxLayout(group);
  g->addWidget(new QLabel(QStringLiteral("5회선 이상의 단말기를 위한 회선구분입니다."), group));
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  for (int i = 0; i < 15; ++i) {
    const int line = i + 6;
    auto* e = new TxEdit(group);
    e->setObjectName(QStringLiteral("xEditCIDx%1").arg(line, 2, 10, QLatin1Char('0')));
    e->setMaxLength(kLineNameBytes);
    e->setFixedWidth(136);
    xEditCIDx[std::size_t(i)] = e;
    const int row = i % 5, column = (i / 5) * 2;
    grid->addWidget(new QLabel(QStringLiteral("회선(%1)").arg(line), group), row, column);
    grid->addWidget(e, row, column + 1);
  }
  g->addLayout(grid);
  g->addWidget(new QLabel(QStringLiteral("회선구분에는 수신 전화번호나 담당자명을 입력하면 됩니다.  "), group));
  g->addWidget(
      new QLabel(QStringLiteral("회선이 여러개인 경우 어떤 회선으로 걸려온 전화였는지 구분하는데 사용할 수 있습니다.  "), group));

  const SaveCancelButtons foot = AddSaveCancelFoot(this, group, [this] { Save(); });
  ButtonSave = foot.save;
  ButtonCancel = foot.cancel;

  xReadPosition(this, kPositionKey, 120, 140);
}

void TFormKVCallerPortSet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window can get further show events, for example when it is restored; reading again then
  // would overwrite names typed but not yet saved.
  if (shown_) return;
  shown_ = true;
  const QStringList names = ReadCallerPortNames(CallerSettingsFile());
  for (int i = 0; i < 15 && i < names.size(); ++i) xEditCIDx[std::size_t(i)]->SetText(names[i]);
}

bool TFormKVCallerPortSet::Save() {
  QStringList names;
  for (TxEdit* e : xEditCIDx) names << e->Text();
  QString field;
  const QString problem = CheckCallerPortNames(names, &field);
  if (!problem.isEmpty()) {
    // The number follows the four letters of the key: "CIDx13" gives 13, which is field 7. The
    // focus is set before the message, so the user comes back to the faulty name.
    const int line = field.mid(4).toInt();
    if (line >= 6 && line <= 20) xEditCIDx[std::size_t(line - 6)]->setFocus();
    MessageOk(problem);
    return false;
  }
  if (!WriteCallerPortNames(names, CallerSettingsFile())) {
    MessageOk(LastSettingsWriteError() + QStringLiteral("\r회선구분이 저장되지 않았습니다."));
    return false;
  }
  accept();
  return true;
}

void TFormKVCallerPortSet::done(int result) {
  xWritePosition(this, kPositionKey, y(), x());
  QDialog::done(result);
}
