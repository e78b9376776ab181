#include "frontdesk/calllog/RunningWork.h"

namespace {
int running = 0;  // the UI thread's only
}  // namespace

void RunningWork::enter() { ++running; }
void RunningWork::leave() {
  if (running > 0) --running;
}
int RunningWork::count() { return running; }
