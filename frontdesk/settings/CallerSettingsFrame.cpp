/*
 * Gives the caller-ID settings dialogs their common window style, their foot of two buttons and
 * the F12 key. The dialog is set up first and gets its foot last, when the body exists, because
 * the foot creates the dialog's one layout.
 */
#include "frontdesk/settings/CallerSettingsFrame.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

void SetUpCallerSettingsDialog(QDialog* dialog, const char* objectName) {
  dialog->setObjectName(QString::fromLatin1(objectName));
  dialog->setWindowTitle(QStringLiteral(" 환경설정"));
  dialog->setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  dialog->setFont(QFont(QStringLiteral("굴림"), 9));
}

SaveCancelButtons AddSaveCancelFoot(QDialog* dialog, QWidget* body, std::function<void()> save) {
  SaveCancelButtons foot;
  foot.save = new QPushButton(QStringLiteral("저장[F12]"), dialog);
  foot.save->setObjectName(QStringLiteral("ButtonSave"));
  foot.cancel = new QPushButton(QStringLiteral("취소[Esc]"), dialog);
  foot.cancel->setObjectName(QStringLiteral("ButtonCancel"));
  // Without this, Enter in a text field of the dialog would press one of these buttons.
  for (QPushButton* b : {foot.save, foot.cancel}) b->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(foot.save);
  buttons->addWidget(foot.cancel);

  auto* layout = new QVBoxLayout(dialog);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(body);
  layout->addLayout(buttons);

  // This connection takes a copy of save; the shortcut below moves the original away, so it has to
  // come last.
  QObject::connect(foot.save, &QPushButton::clicked, dialog, save);
  QObject::connect(foot.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), dialog);
  f12->setContext(Qt::WindowShortcut);
  QObject::connect(f12, &QShortcut::activated, dialog, std::move(save));
  return foot;
}
