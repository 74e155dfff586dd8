#pragma once
// The typed failures of the record readers and writers. Readers of outside
// bytes throw these; the code that dispatches a load catches, logs and goes on.
#include <stdexcept>
#include <string>

/// An operation that cannot run in the reader's state: no byte is left.
class InvalidOperationError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// A value that is only partly present, or one that does not fit its encoding.
class ArgumentError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// A missing string or array handed to a writer.
class ArgumentNullError : public ArgumentError {
public:
  using ArgumentError::ArgumentError;
};
