/*
 * Builds the exception that carries a code, a description and a help file.
 */
#include "app/Failure.h"

#include <utility>

namespace stiromat {

// The base class is initialised first, so what() has its copy of the description before the string
// is moved into the member.
Failure::Failure(std::int32_t code, std::string description, std::string helpFile)
    : std::runtime_error(description), code_(code), description_(std::move(description)),
      helpFile_(std::move(helpFile)) {}

} // namespace stiromat
