// Every failure of the import is an exception, which ends it and is shown to the user. An object that refuses
// a value is left out with a warning.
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

// What a maker answered that can fail only for lack of memory, which is then thrown.
template <class T>
T* allocated(T* made) {
    if (!made) throw std::bad_alloc();
    return made;
}

// Whether an object took the values of a change that answered `status`: false when it refused one as out of
// range. Any other failure is a lack of memory, which is thrown.
bool isTaken(int status);

// A value that an object refuses leaves that object out, with a warning, and the import goes on. Each warning
// is shown once an import.
void warnOnce(const char* alert);
// Forgets the warnings shown, at the start of an import.
void forgetWarnings();

// The warnings of objects left out.
constexpr const char* kTextLeftOut = "WA text holds a number that the drawing cannot hold, text left out.";
constexpr const char* kCurveLeftOut = "WA path holds a number that the drawing cannot hold, curve left out.";

} // namespace kolvet
