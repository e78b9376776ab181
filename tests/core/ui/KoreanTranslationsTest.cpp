// The toolkit's own dialogs speak Korean once the program's translations are in.
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "core/ui/KoreanTranslations.h"

namespace {

// Looks for one precomposed Hangul syllable, U+AC00 to U+D7A3. One is enough, so a caption that
// also holds Latin letters or a shortcut still counts as Korean.
bool hasHangul(const QString& text) {
  for (QChar c : text)
    if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3) return true;
  return false;
}

}  // namespace

TEST(KoreanTranslations, FileDialogButtonsAndQuestionsAreKorean) {
  // Stops the test here on failure, since every later check needs the translations, and prints the
  // folder.
  ASSERT_TRUE(installKoreanQtTranslations()) << qtTranslationsFolder().toStdString();
  EXPECT_TRUE(installKoreanQtTranslations());  // a second call changes nothing

  struct Case {
    QFileDialog::AcceptMode mode;
    QDialogButtonBox::StandardButton button;
  };
  for (const Case& c : {Case{QFileDialog::AcceptOpen, QDialogButtonBox::Open},
                        Case{QFileDialog::AcceptSave, QDialogButtonBox::Save},
                        Case{QFileDialog::AcceptOpen, QDialogButtonBox::Cancel}}) {
    // A new dialog for each case, because the accept mode decides whether the box has an Open or a
    // Save button.
    QFileDialog dialog;
    // The platform's own dialog would offer no Qt button box to search.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(c.mode);
    auto* box = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    QPushButton* button = box->button(c.button);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(hasHangul(button->text())) << button->text().toStdString();
  }

  // The questions and captions the toolkit asks in the program's dialogs.
  const char* const texts[][2] = {
      {"QFileDialog", "%1 already exists.\nDo you want to replace it?"},
      {"QFileDialog", "Look in:"},
      {"QFileDialog", "File &name:"},
      {"QPrintDialog", "Print"},
      {"QPrintPreviewDialog", "Print Preview"},
      {"QPrintPreviewDialog", "Print"},
      {"QPageSetupWidget", "Portrait"},
  };
  for (const auto& t : texts) {
    // translate() returns the source text when it finds no translation, so a missing entry shows
    // up as text without Hangul.
    const QString korean = QCoreApplication::translate(t[0], t[1]);
    EXPECT_TRUE(hasHangul(korean)) << t[0] << ": " << t[1] << " -> " << korean.toStdString();
  }
}
