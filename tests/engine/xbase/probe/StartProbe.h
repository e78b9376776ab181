#pragma once
// For the engine tests: a probe program started under a library loaded with
// LD_PRELOAD.

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

extern char** environ;

namespace probe {

// Starts `program` with `args` under the library `preload`, with `settings`
// (NAME=VALUE) added to this process's environment (its own LD_PRELOAD left out);
// its standard output and error go to the files `out` and `err` where named. The
// probe's pid, -1 when it could not be started.
inline pid_t startUnderPreload(const char* program, std::vector<std::string> args, const char* preload,
                               std::vector<std::string> settings, const std::string& out = {},
                               const std::string& err = {}) {
  settings.push_back(std::string("LD_PRELOAD=") + preload);
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("LD_PRELOAD=", 0) != 0) settings.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : settings) envp.push_back(e.data());
  envp.push_back(nullptr);
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  if (!out.empty()) posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!err.empty()) posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program, &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  return failed ? -1 : pid;
}

}  // namespace probe
