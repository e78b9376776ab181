#pragma once
// Rounds timed in fresh processes.
//
// What a user waits for is mostly the first time: the first listing after the program
// starts, the first search, the first opening of a window. A second run in the same
// process finds what the first one kept (places of keys, pages of an index, converters,
// fonts) and measures an easier case. So a figure held against an aim is taken in a
// process that has done nothing else: the benchmark runs its own executable again, once
// per round, as
//
//     <benchmark> --round <case> <argument>...
//
// and the child prepares the case untimed (opens its tables, makes its window's
// parent), times the case and states what it measured on one line of its standard
// output through roundDone(): the first time, and any later ones it was asked for (a
// re-listing printed beside the first). The parent reads that line; a child that ends
// badly or states nothing ends the benchmark, so that no figure is made of nothing.
//
//   int main(int argc, char** argv) {
//     QApplication app(argc, argv);
//     if (const auto round = bench::roundAsked(argc, argv)) return runRound(*round);
//     ... make the tables ...
//     const auto m = bench::freshInTurns(11, {"list", {folder}}, {"scan", {folder}});
//     bench::ratio("first listing", m.figure[0], "plain scan", m.baseline[0], 1);
//   }
//
// The case and its baseline are taken in turns, each in a process of its own, so that
// a change of the machine's load weighs on both alike; the figures are medians.

#include <algorithm>
#include <cerrno>
#include <errno.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

// One case to run in a fresh process: its name and its arguments.
struct Round {
  std::string name;
  std::vector<std::string> args;
};

// The round this process was started for, or nothing in the benchmark's own run.
inline std::optional<Round> roundAsked(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--round") != 0) continue;
    Round r{argv[i + 1], {}};
    for (int k = i + 2; k < argc; ++k) r.args.emplace_back(argv[k]);
    return r;
  }
  return std::nullopt;
}

// In the child: states the times measured (milliseconds), the first time first.
inline void roundDone(const std::vector<double>& ms) {
  std::printf("qv-round");
  for (double v : ms) std::printf(" %.6f", v);
  std::printf("\n");
  std::fflush(stdout);
}
inline void roundDone(std::initializer_list<double> ms) { roundDone(std::vector<double>(ms)); }

namespace detail {

[[noreturn]] inline void roundFailed(const Round& r, const std::string& why) {
  std::fprintf(stderr, "%s: the round \"%s\" in a fresh process failed: %s\n", program_invocation_short_name,
               r.name.c_str(), why.c_str());
  std::exit(2);
}

}  // namespace detail

// Runs one round in a fresh process and returns the times it stated.
inline std::vector<double> runFresh(const Round& r) {
  std::vector<std::string> words{program_invocation_name, "--round", r.name};
  words.insert(words.end(), r.args.begin(), r.args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) detail::roundFailed(r, std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    detail::roundFailed(r, std::strerror(spawned));
  }
  std::string text;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n > 0) text.append(buf, std::size_t(n));
    else if (n == 0 || errno != EINTR) break;
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    detail::roundFailed(r, "it ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                               (text.empty() ? std::string() : "; it wrote: " + text));
  const std::size_t at = text.rfind("qv-round");
  if (at == std::string::npos) detail::roundFailed(r, "it stated no time");
  std::istringstream line(text.substr(at + 8, text.find('\n', at) - at - 8));
  std::vector<double> ms;
  for (double v; line >> v;) ms.push_back(v);
  if (ms.empty()) detail::roundFailed(r, "it stated no time");
  return ms;
}

// The medians, place by place, of what the rounds stated.
inline std::vector<double> mediansOf(const std::vector<std::vector<double>>& rounds) {
  std::size_t places = rounds.empty() ? 0 : rounds.front().size();
  for (const auto& r : rounds) places = std::min(places, r.size());
  std::vector<double> out;
  for (std::size_t p = 0; p < places; ++p) {
    std::vector<double> v;
    for (const auto& r : rounds) v.push_back(r[p]);
    std::sort(v.begin(), v.end());
    out.push_back(v[v.size() / 2]);
  }
  return out;
}

// `rounds` rounds of one case, each in a fresh process: the medians of its times.
inline std::vector<double> fresh(int rounds, const Round& r) {
  std::vector<std::vector<double>> all;
  for (int i = 0; i < rounds; ++i) all.push_back(runFresh(r));
  return mediansOf(all);
}

struct InTurns {
  std::vector<double> figure, baseline;  // medians, place by place
};

// A case and its baseline, `rounds` rounds each, taken in turns, each round in a
// fresh process.
inline InTurns freshInTurns(int rounds, const Round& figure, const Round& baseline) {
  std::vector<std::vector<double>> a, b;
  for (int i = 0; i < rounds; ++i) {
    b.push_back(runFresh(baseline));
    a.push_back(runFresh(figure));
  }
  return {mediansOf(a), mediansOf(b)};
}

}  // namespace bench
