#pragma once
// The set-up many tests repeat: a temporary folder standing as the program folder
// and, for tests that meet message boxes, a ScriptedPrompter answering them. Both
// are undone when the object goes (the prompter first, then the folder).

#include "core/lib/Paths.h"
#include "core/lib/Prompter.h"
#include "tests/TempDir.h"

#include <memory>

// A temporary folder set as the program folder while the object lives.
struct ProgramFolder {
  TempDir home;
  ProgramFolder() { paths::setProgramFolder(home.path()); }
  ~ProgramFolder() { paths::setProgramFolder({}); }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;
};

// A program folder and, while the object lives, a ScriptedPrompter installed as the
// prompter; `prompts` is that prompter.
struct TestEnvironment : ProgramFolder {
  ScriptedPrompter* prompts = nullptr;
  TestEnvironment() {
    auto p = std::make_unique<ScriptedPrompter>();
    prompts = p.get();
    prompter::install(std::move(p));
  }
  ~TestEnvironment() { prompter::install(nullptr); }
};
