/*
 * Flushes each given table on its own thread, or on the calling thread when there is only one
 * table or no thread can be started, then collects the failures in list order.
 */
#include "core/data/SyncTogether.h"

#include <exception>
#include <thread>

std::vector<SyncFailure> SyncTogether(const std::vector<xbase::Table*>& tables) {
  std::vector<std::string> errors(tables.size());
  auto syncOne = [&](std::size_t i) {
    try {
      tables[i]->flush();
    } catch (const std::exception& e) {
      errors[i] = e.what();
      // An empty text counts as success in the scan below, so a failure without a message needs a
      // mark.
      if (errors[i].empty()) errors[i] = "?";
    } catch (...) {
      errors[i] = "?";
    }
  };
  if (tables.size() == 1) {
    syncOne(0);
  } else {
    std::vector<std::thread> threads;
    threads.reserve(tables.size());
    for (std::size_t i = 0; i < tables.size(); ++i) {
      try {
        threads.emplace_back(syncOne, i);
      } catch (const std::system_error&) {
        syncOne(i);  // no thread to be had: synced here
      }
    }
    for (std::thread& t : threads) t.join();
  }
  std::vector<SyncFailure> failed;
  for (std::size_t i = 0; i < errors.size(); ++i)
    if (!errors[i].empty()) failed.push_back({i, std::move(errors[i])});
  return failed;
}
