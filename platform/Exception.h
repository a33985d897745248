#pragma once
// The program's base error. what() is the text a user sees in a message box, so every
// thrower words it for the user (decoders keep their fixed texts).

#include <stdexcept>
#include <string>

namespace quillo {

class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quillo
