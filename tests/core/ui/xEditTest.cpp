#include "core/ui/xEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "core/lib/Prompter.h"

// Readable QStrings in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

// A window with three fields and a button, shown and active.
struct Form {
  QWidget window;
  TxEdit* a;
  TxEdit* b;
  TxEdit* c;
  QPushButton* button;

  Form() {
    auto* layout = new QVBoxLayout(&window);
    a = new TxEdit(&window);
    b = new TxEdit(&window);
    c = new TxEdit(&window);
    button = new QPushButton(QStringLiteral("저장"), &window);
    for (QWidget* w : {static_cast<QWidget*>(a), static_cast<QWidget*>(b), static_cast<QWidget*>(c),
                       static_cast<QWidget*>(button)})
      layout->addWidget(w);
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  void focus(TxEdit* e) {
    e->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
  }
};

// Keys written as text: plain characters are typed, {NAME} is a key.
void press(QWidget* w, const QString& keys) {
  static const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  } named[] = {
      {"BS", Qt::Key_Backspace, Qt::NoModifier},   {"DEL", Qt::Key_Delete, Qt::NoModifier},
      {"LEFT", Qt::Key_Left, Qt::NoModifier},      {"RIGHT", Qt::Key_Right, Qt::NoModifier},
      {"HOME", Qt::Key_Home, Qt::NoModifier},      {"END", Qt::Key_End, Qt::NoModifier},
      {"S-LEFT", Qt::Key_Left, Qt::ShiftModifier}, {"S-HOME", Qt::Key_Home, Qt::ShiftModifier},
      {"C-A", Qt::Key_A, Qt::ControlModifier},     {"C-V", Qt::Key_V, Qt::ControlModifier},
      {"C-X", Qt::Key_X, Qt::ControlModifier},     {"ESC", Qt::Key_Escape, Qt::NoModifier},
      {"ENTER", Qt::Key_Return, Qt::NoModifier},   {"UP", Qt::Key_Up, Qt::NoModifier},
      {"DOWN", Qt::Key_Down, Qt::NoModifier},
  };
  for (int i = 0; i < keys.size(); ++i) {
    if (keys[i] == QLatin1Char('{')) {
      const int close = keys.indexOf(QLatin1Char('}'), i);
      const QString name = keys.mid(i + 1, close - i - 1);
      bool found = false;
      for (const auto& n : named) {
        if (name == QLatin1String(n.name)) {
          QTest::keyClick(w, n.key, n.mods);
          found = true;
        }
      }
      EXPECT_TRUE(found) << name.toStdString();
      i = close;
      continue;
    }
    QTest::keyClick(w, keys[i].toLatin1() ? keys[i].toLatin1() : 'x');
    if (!keys[i].toLatin1()) ADD_FAILURE() << "use sendText for non-ASCII";
  }
}

void preedit(QWidget* w, const QString& text) {
  QInputMethodEvent e(text, {});
  QCoreApplication::sendEvent(w, &e);
}

void commit(QWidget* w, const QString& text) {
  QInputMethodEvent e;
  e.setCommitString(text);
  QCoreApplication::sendEvent(w, &e);
}

}  // namespace

TEST(TxEdit, TypingTable) {
  Form f;
  const struct {
    const char* format;
    const char* initial;
    const char* keys;
    const char* text;  // Text() afterwards
    int caret;         // selection start or cursor, -1 not checked
  } cases[] = {
      // dates
      {"9999.99.99", "", "20240105", "2024.01.05", 10},
      {"9999.99.99", "", "2024.01.05", "2024.01.05", 10},
      {"9999.99.99", "", "2024.1.5", "2024.1 .5 ", 9},
      {"9999.99.99", "", "2024/1/5", "2024.1 .5 ", 9},
      {"9999.99.99", "", "2024ab01", "2024.01.  ", 8},
      {"9999.99.99", "2024.01.05", "{END}{BS}{BS}7", "2024.01.7 ", 9},
      {"9999.99.99", "2024.01.05", "{C-A}19991231", "1999.12.31", 10},
      {"9999.99.99", "2024.01.05", "{HOME}{RIGHT}{RIGHT}{RIGHT}{RIGHT}{DEL}", "2024. 1.05", 5},
      {"9999.99.99", "2024.01.05", "{C-A}{BS}", "", 0},  // emptied: reads empty
      {"9999.99.99", "2024.01.05", "{HOME}{S-LEFT}{END}{S-HOME}{DEL}", "", 0},
      {"9999.99", "", "202403", "2024.03", 7},
      // times and numbers
      {"99:99", "", "9:30", "9 :30", 5},
      {"99:99", "", "0930", "09:30", 5},
      {"999-99-99999", "", "1234567890", "123-45-67890", 12},
      {"999999-9999999", "", "9001011234567", "900101-1234567", 14},
      {"999-999", "", "12a3456", "123-456", 7},
      {"###-###", "", "1-2345", "1-2-345", 7},
      {"99", "", "123", "12", 2},
      // digit grouping
      {"999,999,999", "", "1234567", "  1,234,567", 11},
      {"999,999,999", "", "1234{LEFT}{LEFT}{BS}", "        134", 9},
      {"999,999,999", "", "1234{HOME}{DEL}", "        234", 8},
      {"999,999,999", "1000", "{C-A}5", "          5", 11},
      {"999,999,999", "", "-5000", "     -5,000", 11},
      {"999,999,999", "", "12x3", "        123", 11},
      {"9,999", "", "12345", "1,234", 5},  // typing stops at the pattern's digits
      // plain
      {"", "", "abc", "abc", 3},
      {"", "abc", "{HOME}x", "xabc", 1},
  };
  for (const auto& c : cases) {
    f.a->SetTextFormat(QString());
    f.a->SetTextFormat(q(c.format));
    f.a->SetText(q(c.initial));
    f.focus(f.a);
    if (f.a->hasEditFormat()) f.a->setSelection(0, 1);
    else f.a->setCursorPosition(f.a->Text().size());
    press(f.a, q(c.keys));
    EXPECT_EQ(f.a->Text(), q(c.text)) << c.format << " " << c.initial << " " << c.keys;
    if (c.caret >= 0) {
      const int at = f.a->hasSelectedText() ? f.a->selectionStart() : f.a->cursorPosition();
      EXPECT_EQ(at, c.caret) << c.format << " " << c.keys;
    }
  }
}

TEST(TxEdit, TextReadsAndWrites) {
  Form f;
  f.a->SetTextFormat(q("9999.99.99"));
  EXPECT_EQ(f.a->Text(), q(""));  // nothing filled in: empty, as a plain box
  EXPECT_EQ(f.a->text(), q("    .  .  "));
  EXPECT_EQ(f.a->GetTextLen(), 0);
  f.a->SetText(q("2024.1.5"));
  EXPECT_EQ(f.a->Text(), q("2024.1 .5 "));
  f.a->setText(q("20240105"));  // the base name routes through the format too
  EXPECT_EQ(f.a->text(), q("2024.01.05"));
  f.a->Clear();
  EXPECT_EQ(f.a->Text(), q(""));
  EXPECT_EQ(f.a->text(), q("    .  .  "));
  EXPECT_EQ(f.a->maxLength(), 10);

  f.b->SetTextFormat(q("999,999,999"));
  EXPECT_EQ(f.b->Text(), QString(11, QLatin1Char(' ')));
  f.b->SetText(q("56,789,012"));
  EXPECT_EQ(f.b->Text(), q(" 56,789,012"));
  f.b->SetText(q("9876543210"));
  EXPECT_EQ(f.b->Text(), q("9,876,543,210"));  // no digit dropped

  // A format set after the text keeps the value.
  f.c->SetText(q("0930"));
  f.c->SetTextFormat(q("99:99"));
  EXPECT_EQ(f.c->Text(), q("09:30"));
}

// A format box with no position filled in reads empty, whatever it was given (blank,
// its own marks, a stored mark of an earlier save); one position filled reads the
// whole format as before.
TEST(TxEdit, AnEmptyFormatBoxReadsEmpty) {
  Form f;
  const struct {
    const char* format;
    const char* value;
    const char* text;
  } cases[] = {
      {"9999.99.99", "", ""},
      {"9999.99.99", "    .  .  ", ""},
      {"9999.99.99", ".  .", ""},
      {"9999.99.99", "2024.  .  ", "2024.  .  "},
      {"99:99", "  :  ", ""},
      {"99:99", "9", "9 :  "},
      {"###-#########", "", ""},
      {"###-#########", "   -", ""},
      {"###-#########", "01", "01 -         "},
      {"####-#########", "    -", ""},
      {"####-#########", "02  -555-0147", "02  -555-0147 "},
      {"###-###", "   -   ", ""},
      {"999-99-99999", "   -  -     ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " / " + c.value);
    f.a->SetTextFormat(QString());
    f.a->SetTextFormat(q(c.format));
    f.a->SetText(q(c.value));
    EXPECT_EQ(f.a->Text(), q(c.text));
    // What it reads, written back, shows the same box.
    const QString shown = f.a->text();
    f.a->SetText(f.a->Text());
    EXPECT_EQ(f.a->text(), shown);
  }
}

TEST(TxEdit, PlainFieldCountsBytesAndCase) {
  Form f;
  f.a->setMaxLength(6);
  f.focus(f.a);
  QTest::keyClicks(f.a, QStringLiteral("abcdefgh"));
  EXPECT_EQ(f.a->Text(), q("abcdef"));
  f.a->SetText(QString());
  commit(f.a, q("가나다라"));  // 8 bytes do not fit: refused whole
  EXPECT_EQ(f.a->Text(), QString());
  commit(f.a, q("가나"));
  QTest::keyClicks(f.a, QStringLiteral("ab"));
  EXPECT_EQ(f.a->Text(), q("가나ab"));
  QTest::keyClick(f.a, 'c');
  EXPECT_EQ(f.a->Text(), q("가나ab"));
  // Text set by the program is never cut, and can still be shortened.
  f.a->SetText(q("가나다라마"));
  EXPECT_EQ(f.a->Text(), q("가나다라마"));
  f.focus(f.a);
  f.a->setCursorPosition(5);
  QTest::keyClick(f.a, Qt::Key_Backspace);
  EXPECT_EQ(f.a->Text(), q("가나다라"));

  f.b->SetCharCase(TxEdit::CharCase::Upper);
  f.focus(f.b);
  QTest::keyClicks(f.b, QStringLiteral("abc1"));
  EXPECT_EQ(f.b->Text(), q("ABC1"));
}

TEST(TxEdit, PasteTable) {
  Form f;
  const struct {
    const char* format;
    int maxBytes;
    const char* initial;
    const char* clip;
    const char* text;
  } cases[] = {
      {"9999.99.99", 0, "", "２０２４－０１－０５", "2024.01.05"},
      {"9999.99.99", 0, "2023.12.25", "2024-1-5\n", "2024.1 .5 "},
      {"9999.99.99", 0, "2023.12.25", "abc", "2023.12.25"},
      {"999-99-99999", 0, "", "사업자 123-45-67890", "123-45-67890"},
      {"999,999,999", 0, "", "1,234,567원", "  1,234,567"},
      {"999,999,999", 0, "", "１２３４", "      1,234"},
      {"999,999,999", 0, "", "12345678901", "12,345,678,901"},
      {"", 6, "", "가나다라", "가나다"},
      {"", 0, "", "홍길동\r\n", "홍길동"},
  };
  for (const auto& c : cases) {
    f.a->SetTextFormat(QString());
    f.a->SetTextFormat(q(c.format));
    f.a->setMaxLength(c.maxBytes);
    f.a->SetText(q(c.initial));
    f.focus(f.a);
    f.a->selectAll();
    QGuiApplication::clipboard()->setText(q(c.clip));
    press(f.a, QStringLiteral("{C-V}"));
    EXPECT_EQ(f.a->Text(), q(c.text)) << c.format << " " << c.clip;
  }
}

TEST(TxEdit, CutInAFormatLeavesBlanks) {
  Form f;
  f.a->SetTextFormat(q("9999.99.99"));
  f.a->SetText(q("2024.01.05"));
  f.focus(f.a);
  f.a->setSelection(5, 2);
  press(f.a, QStringLiteral("{C-X}"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), q("01"));
  EXPECT_EQ(f.a->Text(), q("2024.  .05"));
}

TEST(TxEdit, EnterAndArrowsMoveTheFocus) {
  Form f;
  f.b->SetTextFormat(q("9999.99.99"));
  f.focus(f.a);
  QTest::keyClick(f.a, Qt::Key_Return);
  EXPECT_TRUE(f.b->hasFocus());
  QTest::keyClick(f.b, Qt::Key_Down);
  EXPECT_TRUE(f.c->hasFocus());
  QTest::keyClick(f.c, Qt::Key_Up);
  EXPECT_TRUE(f.b->hasFocus());  // even in format mode
  QTest::keyClick(f.b, Qt::Key_Up);
  EXPECT_TRUE(f.a->hasFocus());

  f.b->SetKeyArrow(false);
  f.focus(f.b);
  QTest::keyClick(f.b, Qt::Key_Up);
  EXPECT_TRUE(f.b->hasFocus());

  f.b->SetKeyEnter(false);
  QTest::keyClick(f.b, Qt::Key_Return);
  EXPECT_TRUE(f.b->hasFocus());
}

TEST(TxEdit, EscRestoresAFormatField) {
  Form f;
  f.a->SetTextFormat(q("9999.99.99"));
  f.a->SetText(q("2024.01.05"));
  f.focus(f.a);
  f.a->setSelection(0, 1);
  QTest::keyClicks(f.a, QStringLiteral("1999"));
  EXPECT_EQ(f.a->Text(), q("1999.01.05"));
  EXPECT_TRUE(f.a->isModified());
  QTest::keyClick(f.a, Qt::Key_Escape);
  EXPECT_EQ(f.a->Text(), q("2024.01.05"));
  EXPECT_FALSE(f.a->isModified());
}

TEST(TxEdit, RequiredPositionKeepsTheFocus) {
  auto prompts = std::make_unique<ScriptedPrompter>();
  ScriptedPrompter* asked = prompts.get();
  prompter::install(std::move(prompts));
  Form f;
  f.a->SetTextFormat(q("0000"));
  f.focus(f.a);
  QTest::keyClicks(f.a, QStringLiteral("12"));
  f.focus(f.b);
  QCoreApplication::processEvents();
  EXPECT_TRUE(f.a->hasFocus());
  EXPECT_EQ(f.a->selectionStart(), 2);
  EXPECT_EQ(asked->lastText(), q("Invalid input value.  Use escape key to abandon changes"));
  QTest::keyClicks(f.a, QStringLiteral("34"));
  f.focus(f.b);
  QCoreApplication::processEvents();
  EXPECT_TRUE(f.b->hasFocus());
  EXPECT_EQ(f.a->Text(), q("1234"));
  prompter::install(nullptr);
}

TEST(TxEdit, FocusColour) {
  Form f;
  const QColor yellow(255, 255, 0);
  f.focus(f.a);
  EXPECT_EQ(f.a->palette().color(QPalette::Base), yellow);
  f.focus(f.b);
  EXPECT_EQ(f.a->palette().color(QPalette::Base), QColor(Qt::white));
  EXPECT_EQ(f.b->palette().color(QPalette::Base), yellow);

  // Entered by keyboard with its text selected: stays white.
  f.c->SetText(q("홍길동"));
  QTest::keyClick(f.b, Qt::Key_Return);
  ASSERT_TRUE(f.c->hasFocus());
  EXPECT_EQ(f.c->selectedText(), q("홍길동"));
  EXPECT_EQ(f.c->palette().color(QPalette::Base), QColor(Qt::white));

  // A field of another colour keeps it.
  f.a->SetColor(QColor(192, 192, 192));
  f.focus(f.a);
  EXPECT_EQ(f.a->palette().color(QPalette::Base), QColor(192, 192, 192));

  // A focused yellow field given another colour (a register going to view mode)
  // shows that colour at once and is not yellow again when left and entered.
  f.focus(f.b);
  ASSERT_EQ(f.b->palette().color(QPalette::Base), yellow);
  f.b->SetColor(QColor(235, 235, 235));
  EXPECT_EQ(f.b->palette().color(QPalette::Base), QColor(235, 235, 235));
  f.focus(f.c);
  f.focus(f.b);
  EXPECT_EQ(f.b->palette().color(QPalette::Base), QColor(235, 235, 235));
  // White again (edit mode): yellow when entered.
  f.b->SetColor(Qt::white);
  f.focus(f.c);
  f.focus(f.b);
  EXPECT_EQ(f.b->palette().color(QPalette::Base), yellow);
}

TEST(TxEdit, GroupedFieldRegroupsWhenLeft) {
  Form f;
  f.a->SetTextFormat(q("9,999,999"));
  f.focus(f.a);
  // Text put in by the base control (as a drop would) is regrouped at once.
  static_cast<QLineEdit*>(f.a)->insert(q("56a78"));
  EXPECT_EQ(f.a->Text(), q("    5,678"));
  f.focus(f.b);
  EXPECT_EQ(f.a->Text(), q("    5,678"));
}

// ------------------------------------------------------------------ input method

TEST(TxEditInputMethod, PreeditThenEnterCommitsOnce) {
  Form f;
  f.focus(f.a);
  commit(f.a, q("홍길"));
  preedit(f.a, q("동"));
  EXPECT_EQ(f.a->composingText(), q("동"));
  QTest::keyClick(f.a, Qt::Key_Return);
  EXPECT_TRUE(f.b->hasFocus());
  EXPECT_EQ(f.a->Text(), q("홍길동"));
  // The input method sends the syllable again, now to the field with the focus.
  commit(f.b, q("동"));
  EXPECT_EQ(f.b->Text(), QString());
  EXPECT_EQ(f.a->Text(), q("홍길동"));
  // The same syllable typed afresh is taken.
  preedit(f.b, q("도"));
  preedit(f.b, q("동"));
  commit(f.b, q("동"));
  EXPECT_EQ(f.b->Text(), q("동"));
}

TEST(TxEditInputMethod, PreeditThenFocusChange) {
  Form f;
  f.focus(f.a);
  preedit(f.a, q("한"));
  f.focus(f.c);  // a click or Tab elsewhere
  EXPECT_EQ(f.a->Text(), q("한"));
  EXPECT_TRUE(f.a->composingText().isEmpty());
  commit(f.c, q("한"));
  EXPECT_EQ(f.c->Text(), QString());

  // Tab moves the focus the same way.
  f.focus(f.a);
  f.a->setCursorPosition(1);
  preedit(f.a, q("글"));
  QTest::keyClick(f.a, Qt::Key_Tab);
  EXPECT_EQ(f.a->Text(), q("한글"));
}

TEST(TxEditInputMethod, PreeditThenCommitIsNotDoubled) {
  Form f;
  f.focus(f.a);
  preedit(f.a, q("가"));
  commit(f.a, q("가"));
  EXPECT_EQ(f.a->Text(), q("가"));
  QTest::keyClick(f.a, Qt::Key_Return);
  EXPECT_EQ(f.a->Text(), q("가"));
  EXPECT_EQ(f.b->Text(), QString());
  // Nothing was held back: a later commit in the next field is the user's.
  commit(f.b, q("가"));
  EXPECT_EQ(f.b->Text(), q("가"));
}

TEST(TxEditInputMethod, ArrowKeyCommits) {
  Form f;
  f.focus(f.b);
  preedit(f.b, q("김"));
  QTest::keyClick(f.b, Qt::Key_Up);
  EXPECT_TRUE(f.a->hasFocus());
  EXPECT_EQ(f.b->Text(), q("김"));
}

TEST(TxEditInputMethod, ButtonClickSeesTheSyllable) {
  Form f;
  QString seen;
  QObject::connect(f.button, &QPushButton::clicked, [&] { seen = f.a->Text(); });
  f.focus(f.a);
  preedit(f.a, q("박"));
  QTest::mouseClick(f.button, Qt::LeftButton);
  EXPECT_EQ(seen, q("박"));
  EXPECT_EQ(f.a->Text(), q("박"));

  // A button that takes no focus: reading Text commits the syllable.
  f.button->setFocusPolicy(Qt::NoFocus);
  f.a->SetText(QString());
  f.focus(f.a);
  preedit(f.a, q("이"));
  QTest::mouseClick(f.button, Qt::LeftButton);
  EXPECT_EQ(seen, q("이"));
  EXPECT_TRUE(f.a->hasFocus());
  commit(f.a, q("이"));  // the input method's late copy
  EXPECT_EQ(f.a->Text(), q("이"));
}

TEST(TxEditInputMethod, FullFieldRefusesTheSyllable) {
  Form f;
  f.a->setMaxLength(4);
  f.focus(f.a);
  commit(f.a, q("가나"));
  preedit(f.a, q("다"));
  QTest::keyClick(f.a, Qt::Key_Return);
  EXPECT_EQ(f.a->Text(), q("가나"));
  EXPECT_EQ(f.b->Text(), QString());
}

TEST(TxEditInputMethod, DigitFieldsTakeCommittedDigits) {
  Form f;
  f.a->SetTextFormat(q("999,999"));
  f.focus(f.a);
  commit(f.a, q("１２３４"));
  EXPECT_EQ(f.a->Text(), q("  1,234"));
  EXPECT_FALSE(f.a->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST(TxEdit, FocusMovedWhileTheWindowWasInactiveLeavesOneYellowField) {
  const QColor yellow(255, 255, 0);
  Form f;
  f.focus(f.a);
  ASSERT_EQ(f.a->palette().color(QPalette::Base), yellow);
  // A dialog takes the activation; meanwhile the window moves its focus (a register
  // going to view mode after a question box).
  QWidget dialog;
  auto* answer = new QPushButton(QStringLiteral("확인"), &dialog);
  dialog.resize(200, 100);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  dialog.activateWindow();
  answer->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog)) << QApplication::activeWindow();
  f.b->setFocus(Qt::OtherFocusReason);
  f.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
  QCoreApplication::processEvents();
  ASSERT_TRUE(f.b->hasFocus());
  EXPECT_EQ(f.a->palette().color(QPalette::Base), QColor(Qt::white));
  EXPECT_EQ(f.b->palette().color(QPalette::Base), yellow);

  // The same while a dialog stays open: the window's yellow field follows its focus
  // as soon as the window is active again, even to a button.
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  f.button->setFocus(Qt::OtherFocusReason);
  f.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
  QCoreApplication::processEvents();
  for (TxEdit* e : {f.a, f.b, f.c}) EXPECT_EQ(e->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST(TxEdit, ReadOnlyFormatFieldShowsNoCaretBlock) {
  Form f;
  f.a->SetTextFormat(q("9999.99.99"));
  f.a->SetText(q("2026.03.07"));
  f.a->setReadOnly(true);
  f.a->SetColor(QColor(192, 192, 192));
  f.focus(f.a);
  ASSERT_TRUE(f.a->hasFocus());
  EXPECT_FALSE(f.a->hasSelectedText()) << f.a->selectedText().toStdString();
  QTest::mouseClick(f.a, Qt::LeftButton, {}, QPoint(20, f.a->height() / 2));
  EXPECT_FALSE(f.a->hasSelectedText());
  f.a->SetText(q("2025.01.02"));
  EXPECT_FALSE(f.a->hasSelectedText());
  EXPECT_EQ(f.a->Text(), q("2025.01.02"));
  // Focused while editable it has the block; made read-only there it loses it.
  f.focus(f.b);
  f.a->setReadOnly(false);
  f.focus(f.a);
  EXPECT_EQ(f.a->selectionLength(), 1);
  f.a->setReadOnly(true);
  EXPECT_FALSE(f.a->hasSelectedText());

  // A field without the focus (a disabled one in a register's view mode) shows none
  // either, when the program fills it or after the focus left it.
  f.b->SetTextFormat(q("999-9999-9999"));
  f.b->SetText(q("010-1234-5678"));
  EXPECT_FALSE(f.b->hasSelectedText()) << f.b->selectedText().toStdString();
  f.focus(f.b);
  EXPECT_EQ(f.b->selectionLength(), 1);
  f.focus(f.c);
  EXPECT_FALSE(f.b->hasSelectedText());
  f.b->setEnabled(false);
  f.b->SetText(q("011-222-3333"));
  EXPECT_FALSE(f.b->hasSelectedText());
  EXPECT_EQ(f.b->Text(), q("011-222 -3333"));
}
