#pragma once
// Failures are exceptions carrying a fixed English message; the command that started the work
// shows the message (EAbort is never shown).
#include <stdexcept>
#include <string>

namespace gs {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    const std::string Message() const { return what(); }
};

// Faults of a stream: a short read or write, a missing stream, an early end.
class EStreamError : public Exception {
public:
    using Exception::Exception;
};

// A silent abort: unwinds the work without a message.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

// printf-style formatting of messages ("Start Data negative. CharIndex = %d").
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace gs
