#pragma once
// One reader of command lines for the launcher and petalpaint-tools, on CLI11. Both programs keep
// their own rules on top of it: "--opt value" and "--opt=value" (an empty value after '=' is a
// value), a flag given a value, an option without its value and a word it does not know are each
// one line naming the option, and each option's own check runs in the order the options came.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tools {

// A bad command line: the one line to show.
class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CommandLine {
public:
    CommandLine();
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // names: "--help,-h". A flag may come more than once.
    void Flag(const std::string& names, std::function<void()> given);
    // `given` sees each value in turn and may throw CommandLineError; without a value the error is
    // `missing`. `once`: a second one is the error "NAME given twice".
    void Value(const std::string& name, std::function<void(const std::string&)> given, std::string missing,
               bool once = false);
    // `args` without the program's name. Words that are not options come back in order when
    // `words` is set; else each is an unknown option. Throws CommandLineError.
    std::vector<std::string> Read(const std::vector<std::string>& args, bool words);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace Tools
