/*
 * Defines exception types that carry their message in a standard library base. They share no base
 * of their own: catching Exception misses the others, and only std::exception covers them all. The
 * two argument types that name a parameter derive from ArgumentException, so one handler for it
 * takes all three.
 */
#pragma once
// The error kinds game code raises and catches; messages are the game's own texts.
#include <stdexcept>
#include <string>

namespace engine {

// A general error.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NullReferenceException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class ArgumentException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class ArgumentNullException : public ArgumentException {
public:
    // The name goes both into the message and into its own field, so a handler can read it without
    // parsing text: "id" gives "Value cannot be null. (Parameter 'id')".
    explicit ArgumentNullException(const std::string& paramName)
        : ArgumentException("Value cannot be null. (Parameter '" + paramName + "')"), paramName_(paramName) {}
    const std::string& ParamName() const { return paramName_; }

private:
    std::string paramName_;
};

class InvalidOperationException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// An argument outside the values the operation accepts.
class ArgumentOutOfRangeException : public ArgumentException {
public:
    ArgumentOutOfRangeException(const std::string& paramName, const std::string& message)
        : ArgumentException(message + " (Parameter '" + paramName + "')"), paramName_(paramName) {}
    const std::string& ParamName() const { return paramName_; }

private:
    std::string paramName_;
};

class NotSupportedException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Derives from runtime_error, so handlers for logic_error do not take it.
class StackOverflowException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
