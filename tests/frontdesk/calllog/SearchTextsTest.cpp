#include "frontdesk/calllog/SearchTexts.h"

#include "engine/xbase/Cursor.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A table of search texts with a tag, as the staffing tables have.
struct TextTable {
  TempDir dir;
  std::string path = (dir.path() + "/T.DBF").toStdString();
  explicit TextTable(const std::vector<std::string>& texts) {
    auto t = xbase::Table::create(path, {{"NO", xbase::FieldType::Character, 6, 0},
                                         {"KVM55", xbase::FieldType::Character, 40, 0}});
    t->buildTags({{"NO", "NO", false}});
    xbase::Cursor c(t);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      c.append();
      c.setString("NO", std::to_string(i + 1));
      c.setString("KVM55", texts[i]);
      c.unlockRecord();
    }
  }
  std::shared_ptr<xbase::Table> open() const { return xbase::Table::open(path, xbase::OpenMode::Shared); }
};

std::vector<std::uint32_t> found(const SearchTexts& texts, const std::string& needle) {
  std::vector<std::uint32_t> out;
  texts.find(needle, [&](std::uint32_t r, std::string_view) { out.push_back(r); });
  std::sort(out.begin(), out.end());
  return out;
}

// Runs fn in a child process (the engine alone) and waits for it.
void elsewhere(const std::function<void()>& fn) {
  pid_t pid = fork();
  if (pid == 0) {
    int rc = 0;
    try {
      fn();
    } catch (...) {
      rc = 1;
    }
    _exit(rc);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(SearchTexts, FindsAsTheFilterWould) {
  // "\x81\x41" is one character whose second byte is the letter A.
  TextTable table({"0227775861,01012345678", "HONG,01099998888", "\x81\x41" "BC", "", "ABC", "02777"});
  SearchTexts texts;
  texts.update(table.open());
  EXPECT_EQ(texts.records(), 6u);
  EXPECT_EQ(found(texts, "0101234"), (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(found(texts, "0277"), (std::vector<std::uint32_t>{6}));
  EXPECT_EQ(found(texts, "01"), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_EQ(found(texts, "ABC"), (std::vector<std::uint32_t>{5}));  // never from a second byte
  EXPECT_EQ(found(texts, "BC"), (std::vector<std::uint32_t>{3, 5}));
  EXPECT_EQ(found(texts, "861,010"), (std::vector<std::uint32_t>{1}));
  EXPECT_TRUE(found(texts, "8,H").empty());  // never across two records
  EXPECT_TRUE(found(texts, std::string("1\0" "H", 3)).empty());
  EXPECT_TRUE(found(texts, "").empty());
}

TEST(SearchTexts, ChangesOfAnotherProcessAreReadWithoutReadingTheTableAgain) {
  TextTable table({"a0101", "b0202", "c0303", "d0404"});
  auto t = table.open();
  SearchTexts texts;
  texts.update(t);
  EXPECT_EQ(texts.fullReads(), 1);
  texts.update(t);
  EXPECT_EQ(texts.fullReads(), 1);

  elsewhere([&] {
    auto w = xbase::Table::open(table.path, xbase::OpenMode::Shared);
    xbase::Cursor c(w);
    c.go(2);
    c.lockRecord();
    c.setString("KVM55", "b9999");
    c.unlockRecord();
    c.go(3);
    c.remove();
    c.unlockRecord();
    c.append();
    c.setString("KVM55", "e0505");
    c.unlockRecord();
    c.append();  // still being written: blank for now
  });
  texts.update(t);
  EXPECT_EQ(texts.fullReads(), 1);
  EXPECT_TRUE(found(texts, "0202").empty());
  EXPECT_EQ(found(texts, "9999"), (std::vector<std::uint32_t>{2}));
  EXPECT_TRUE(found(texts, "0303").empty());
  EXPECT_EQ(found(texts, "0505"), (std::vector<std::uint32_t>{5}));
  EXPECT_EQ(texts.records(), 5u);  // 1, 2, 4, 5 and the blank 6

  // The blank record is posted later; many changes make the held texts compact.
  elsewhere([&] {
    auto w = xbase::Table::open(table.path, xbase::OpenMode::Shared);
    xbase::Cursor c(w);
    c.go(6);
    c.lockRecord();
    c.setString("KVM55", "f0606");
    c.unlockRecord();
    for (int i = 0; i < 200; ++i) {
      c.go(1);
      c.lockRecord();
      c.setString("KVM55", "a" + std::to_string(100000 + i) + std::string(30, 'x'));
      c.unlockRecord();
    }
  });
  texts.update(t);
  EXPECT_EQ(texts.fullReads(), 1);
  EXPECT_EQ(found(texts, "0606"), (std::vector<std::uint32_t>{6}));
  EXPECT_EQ(found(texts, "100199"), (std::vector<std::uint32_t>{1}));
  EXPECT_TRUE(found(texts, "100198").empty());
  EXPECT_EQ(found(texts, "0404"), (std::vector<std::uint32_t>{4}));
}

TEST(SearchTexts, ReadsEverythingAgainWhenChangesCannotBeTold) {
  TextTable table({"a0101", "b0202"});
  SearchTexts texts;
  texts.update(table.open());
  // The index rebuilt: its journal starts afresh.
  xbase::Table::open(table.path, xbase::OpenMode::Exclusive)->buildTags({{"NO", "NO", false}});
  auto t = table.open();  // another open of the same file
  texts.update(t);
  EXPECT_EQ(texts.fullReads(), 2);
  EXPECT_EQ(found(texts, "0202"), (std::vector<std::uint32_t>{2}));
  // Without an index file every update reads the table.
  t.reset();
  std::filesystem::remove((table.dir.path() + "/T.NSX").toStdString());
  t = table.open();
  texts.update(t);
  texts.update(t);
  EXPECT_EQ(texts.fullReads(), 4);
}

TEST(SearchTexts, KeepsNoTableOpen) {
  TextTable table({"a0101"});
  SearchTexts texts;
  {
    auto t = table.open();
    texts.update(t);
  }
  // Nobody else has it open: it can be held alone.
  EXPECT_NO_THROW(xbase::Table::open(table.path, xbase::OpenMode::Exclusive));
}

}  // namespace
