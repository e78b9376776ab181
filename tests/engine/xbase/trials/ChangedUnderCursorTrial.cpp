// A trial by hand of tables changed by another DBF program (python3-dbf) under an open
// cursor, printing what happened rather than judging it (the tests judge):
//
//   xbase_changed_trial OURS THEIRS [ROWS]
//
// OURS is an empty folder as this workstation sees it, THEIRS the same folder as the
// other program sees it (the same path on a local disk; on an office share the second
// mount: office-share run -- build/bin/xbase_changed_trial "$WS1/t" "$WS2/t").
//   edit       a cursor reads member ROWS/2; python3-dbf changes its MOBILE; the
//              cursor changes NAME and posts
//   pack       a cursor stands on member ROWS/2; python3-dbf deletes ten earlier
//              members and packs; the cursor changes MOBILE and posts
//   same-time  python3-dbf renumbers five members in the middle and puts the file's
//              time back; a holder refreshes, a fresh opener seeks the new numbers
//   copy       the folder copied with new times, then opened
// Written against the engine's public API only, so that it builds against earlier
// versions of the engine too.

#include "engine/xbase/Cursor.h"
#include "engine/xbase/Table.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace xbase;

namespace {

std::string script() { return std::string(QV_SOURCE_DIR) + "/tests/engine/xbase/interop.py"; }

int python(const std::string& args) { return std::system(("/usr/bin/python3 " + script() + " " + args).c_str()); }

std::string number(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "%06d", 100000 + i);
  return b;
}

void make(const std::string& path, int rows) {
  std::filesystem::remove(path);
  std::filesystem::remove(path.substr(0, path.size() - 4) + ".NSX");
  auto t = Table::create(path, {{"PJP01", FieldType::Character, 6, 0},
                                {"PJP02", FieldType::Character, 20, 0},
                                {"PJP05", FieldType::Character, 13, 0}});
  t->buildTags({{"PJP01", "PJP01", false}, {"PJP02", "PJP02", false}});
  Cursor c(t);
  for (int i = 1; i <= rows; ++i) {
    c.append();
    c.setString("PJP01", number(i));
    c.setString("PJP02", "name" + std::to_string(i));
    c.setString("PJP05", "010-" + std::to_string(i));
    c.post();
  }
  c.unlockRecord();
}

// "<recno> <name> <mobile>" of a member by number, read by a fresh opener ("none").
std::string member(const std::string& path, const std::string& no) {
  auto t = Table::open(path, OpenMode::Shared);
  Cursor c(t);
  c.setOrder("PJP01");
  if (!c.seek(no, false)) return "none";
  return std::to_string(c.recno()) + " " + c.getTrimmed("PJP02") + " " + c.getTrimmed("PJP05");
}

int copies(const std::string& path, const std::string& no) {
  auto t = Table::open(path, OpenMode::Shared);
  Cursor c(t);
  int n = 0;
  for (c.first(); !c.eof(); c.next()) n += c.getString("PJP01") == no ? 1 : 0;
  return n;
}

std::string postResult(Cursor& c) {
  try {
    c.post();
    return "posted";
  } catch (const Error& e) {
    c.cancel();
    return "refused (kind " + std::to_string(int(e.kind())) + "): " + e.what();
  }
}

std::string lastWarning(const std::shared_ptr<Table>& t) {
  return t->warnings().empty() ? std::string("none") : t->warnings().back();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: xbase_changed_trial OURS THEIRS [ROWS]\n");
    return 2;
  }
  const std::string ours = argv[1], theirs = argv[2];
  const int rows = argc > 3 ? std::atoi(argv[3]) : 20000;
  std::filesystem::create_directories(ours);
  const std::string path = ours + "/PJP.DBF", other = theirs + "/PJP.DBF";
  const int mid = rows / 2;

  {  // edit
    make(path, rows);
    auto t = Table::open(path, OpenMode::Shared);
    Cursor c(t);
    c.setOrder("PJP01");
    c.seek(number(mid));
    python("set " + other + " " + std::to_string(mid) + " PJP05 010-python");
    c.setString("PJP02", "ours");
    const std::string result = postResult(c);
    std::printf("edit: post %s\n      member now: %s\n", result.c_str(), member(path, number(mid)).c_str());
  }
  {  // pack
    make(path, rows);
    auto t = Table::open(path, OpenMode::Shared);
    Cursor c(t);
    c.setOrder("PJP01");
    c.seek(number(mid));
    python("pack " + other + " 100 10");
    c.setString("PJP05", "010-ours");
    const std::string result = postResult(c);
    std::printf("pack: post %s\n      member %s: %s (copies %d); member %s: %s\n", result.c_str(),
                number(mid).c_str(), member(path, number(mid)).c_str(), copies(path, number(mid)),
                number(mid + 10).c_str(), member(path, number(mid + 10)).c_str());
  }
  {  // same-time
    make(path, rows);
    auto holder = Table::open(path, OpenMode::Shared);
    std::vector<std::uint32_t> changed;
    ChangeMark mark, now;
    holder->changesSince(ChangeMark{}, changed, mark);
    std::string args = "setmany " + other + " PJP01 keep-time";
    for (int k = 0; k < 5; ++k) args += " " + std::to_string(mid + k * 7) + " " + number(rows + 100 + k);
    struct stat before {}, after {};
    ::stat(path.c_str(), &before);
    python(args);
    ::stat(path.c_str(), &after);
    const bool refreshSaw = !holder->changesSince(mark, changed, now);
    auto fresh = Table::open(path, OpenMode::Shared);
    Cursor c(fresh);
    c.setOrder("PJP01");
    int found = 0, oldFound = 0;
    for (int k = 0; k < 5; ++k) {
      found += c.seek(number(rows + 100 + k), false) ? 1 : 0;
      oldFound += c.seek(number(mid + k * 7), false) ? 1 : 0;
    }
    int walked = 0;
    Cursor w(fresh);
    w.setOrder("PJP01");
    for (w.first(); !w.eof(); w.next()) ++walked;
    std::printf("same-time: size %s, time %s; holder's refresh saw a change: %s; fresh opener finds %d of 5 "
                "new numbers, %d of 5 old; number order walks %d of %d; warning: %s\n",
                before.st_size == after.st_size ? "same" : "changed",
                before.st_mtim.tv_sec == after.st_mtim.tv_sec && before.st_mtim.tv_nsec == after.st_mtim.tv_nsec
                    ? "same"
                    : "changed",
                refreshSaw ? "yes" : "no", found, oldFound, walked, rows, lastWarning(fresh).c_str());
  }
  {  // copy
    make(path, rows);
    const std::string copy = ours + "-copy";
    std::filesystem::remove_all(copy);
    std::filesystem::copy(ours, copy);
    struct stat st {};
    ::stat((copy + "/PJP.NSX").c_str(), &st);
    const auto start = std::chrono::steady_clock::now();
    auto t = Table::open(copy + "/PJP.DBF", OpenMode::Shared);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    struct stat st2 {};
    ::stat((copy + "/PJP.NSX").c_str(), &st2);
    std::printf("copy: first open %.0f ms, warnings %zu (%s), index file %s\n", ms, t->warnings().size(),
                lastWarning(t).c_str(), st.st_ino == st2.st_ino ? "kept" : "built anew");
    t.reset();
    const auto start2 = std::chrono::steady_clock::now();
    auto again = Table::open(copy + "/PJP.DBF", OpenMode::Shared);
    const double ms2 =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start2).count();
    std::printf("      second open %.0f ms, warnings %zu\n", ms2, again->warnings().size());
    again.reset();
    std::filesystem::remove_all(copy);
  }
  return 0;
}
