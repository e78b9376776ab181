#pragma once
// The one error type of the engine. what() is the text shown to the user (UTF-8).

#include <stdexcept>
#include <string>

namespace xbase {

class Error : public std::runtime_error {
 public:
  // Conflict: a change refused because the record as stored is no longer what the
  // cursor read (changed elsewhere meanwhile, or moved or removed by another program).
  enum class Kind { General, NotFound, Locked, Corrupt, Exclusive, Io, Syntax, Conflict };
  Error(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  explicit Error(const std::string& message) : Error(Kind::General, message) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// The message of a lock that timed out.
inline constexpr const char* kLockFailureMessage =
    "Record Lock Failure. May be locked by another user or task.";

}  // namespace xbase
