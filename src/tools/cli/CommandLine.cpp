#include "tools/cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <map>

#include "platform/core/LogSafe.h"

namespace Tools {

struct CommandLine::Parts {
    struct Valued {
        std::function<void(const std::string&)> given;
        std::string missing;
        bool once = false;
    };
    struct Flagged {
        std::function<void()> given;
    };
    CLI::App app;
    std::map<std::string, Valued, std::less<>> values;    // by each name the option answers to
    std::map<std::string, Flagged, std::less<>> flags;    // likewise
    std::map<const CLI::Option*, std::string> firstName;  // the name an error uses

    Parts() {
        // The programs print their own help; words nobody knows come back to be told as ours.
        app.set_help_flag();
        app.allow_extras();
    }
};

namespace {
std::vector<std::string> Names(const std::string& names) {
    std::vector<std::string> out;
    for (size_t from = 0; from <= names.size();) {
        const size_t comma = std::min(names.find(',', from), names.size());
        out.push_back(names.substr(from, comma - from));
        from = comma + 1;
    }
    return out;
}

std::string Unknown(const std::string& word) {
    // An unknown "--name=value" is told by its name.
    const size_t equals = word.starts_with("--") ? word.find('=') : std::string::npos;
    return "unknown option " + engine::LogSafe(word.substr(0, equals));
}
}  // namespace

CommandLine::CommandLine() : parts_(std::make_unique<Parts>()) {}

CommandLine::~CommandLine() = default;

void CommandLine::Flag(const std::string& names, std::function<void()> given) {
    CLI::Option* option = parts_->app.add_flag(names);
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    const std::vector<std::string> each = Names(names);
    for (const std::string& name : each) parts_->flags[name] = {given};
    parts_->firstName[option] = each.front();
}

void CommandLine::Value(const std::string& name, std::function<void(const std::string&)> given, std::string missing,
                        bool once) {
    CLI::Option* option = parts_->app.add_option(name);
    option->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    parts_->values[name] = {std::move(given), std::move(missing), once};
    parts_->firstName[option] = name;
}

std::vector<std::string> CommandLine::Read(const std::vector<std::string>& args, bool words) {
    // What CLI11 reads differently is settled first: a flag's "=value" is an error, not a switch
    // ("--headless=no" would turn it on), "--opt=" is an empty value, not a wait for the next word,
    // and "--" is no end of options (every word after it would pass as a stray one).
    std::vector<std::string> read;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") throw CommandLineError("unknown option --");
        const size_t equals = arg.starts_with("--") ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, equals);
        if (equals != std::string::npos && parts_->flags.contains(name))
            throw CommandLineError(name + " takes no value");
        auto valued = parts_->values.find(name);
        if (valued == parts_->values.end()) {
            read.push_back(arg);
        } else if (equals != std::string::npos) {
            // The value after '=' as a word of its own, empty or not.
            read.push_back(name);
            read.push_back(arg.substr(equals + 1));
        } else {
            // The next word is the value, whatever it looks like ("--seed -3").
            if (i + 1 >= args.size()) throw CommandLineError(valued->second.missing);
            read.push_back(arg);
            read.push_back(args[++i]);
        }
    }
    std::vector<std::string> reversed(read.rbegin(), read.rend());
    try {
        parts_->app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        throw CommandLineError(error.what());
    }
    std::vector<std::string> positional;
    for (const std::string& word : parts_->app.remaining()) {
        if (!words || word.starts_with("-")) throw CommandLineError(Unknown(word));
        positional.push_back(word);
    }
    // Each option's check in the order given.
    std::map<const CLI::Option*, size_t> seen;
    for (const CLI::Option* option : parts_->app.parse_order()) {
        const size_t at = seen[option]++;
        const std::string& name = parts_->firstName.at(option);
        if (auto flag = parts_->flags.find(name); flag != parts_->flags.end()) {
            flag->second.given();
            continue;
        }
        const Parts::Valued& valued = parts_->values.at(name);
        if (valued.once && at > 0) throw CommandLineError(name + " given twice");
        valued.given(option->results().at(at));
    }
    return positional;
}

}  // namespace Tools
