#pragma once

#include <memory>
#include <stdexcept>
#include <string>

// Raised when program code uses an object that is not there: a picture that did not load, a
// screen that is not attached. It travels to the nearest place where the layer called program
// code, which reports it and carries on.
class NilObjectException : public std::runtime_error {
public:
    explicit NilObjectException(const std::string& what)
        : std::runtime_error("nil object: " + what) {}
};

// Dereferences a shared object, raising NilObjectException instead of crashing when it is missing.
template <class T>
T& Deref(const std::shared_ptr<T>& object, const char* what) {
    if (!object) throw NilObjectException(what);
    return *object;
}
