// Every failure of the import is an exception, which ends it and is shown to the user.
#pragma once

#include <exception>
#include <new>
#include <string>

namespace kolvet {

class local_exception : public std::exception {
public:
    explicit local_exception(std::string message) : message(std::move(message)) {}
    const char* what() const noexcept override { return message.c_str(); }

private:
    std::string message;
};

// Sends the message to the debugger and throws it. In the template "%1" to "%4" stand for the arguments, of
// which a null one is empty, and "%%" for a percent sign.
[[noreturn]] void raiseImportError(const char* messageTemplate, const char* first = nullptr,
                                   const char* second = nullptr, const char* third = nullptr,
                                   const char* fourth = nullptr);

// What a maker of the host answered, which is null when it had no memory.
template <class T>
T* allocated(T* made) {
    if (!made) throw std::bad_alloc();
    return made;
}

} // namespace kolvet
