/*
 * Keeps one process-wide table of declared flags and one of the values given for them, and fills
 * the second by looking each name up in the first. Declarations must therefore come before Parse
 * and Adopt, which refuse a name they can't find. Values are kept as checked text and converted on
 * each read, so the getters do no checking of their own. Adopt adds to what Parse stored and has
 * to run after it, because Parse starts by clearing the values.
 */
#include "engine/app/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace engine {
namespace {
struct CliState {
    std::vector<CommandLine::Flag> flags;
    // The transparent comparator lets find and count take a string_view without building a string
    // first.
    std::map<std::string, std::vector<std::string>, std::less<>> values;
};
CliState& State() {
    static CliState s;
    return s;
}
// The result points into the flags vector, so a later Declare that grows the vector invalidates
// it.
const CommandLine::Flag* FindFlag(std::string_view name) {
    for (const auto& f : State().flags)
        if (f.name == name) return &f;
    return nullptr;
}
bool ParseLong(const std::string& text, long long& out) {
    if (text.empty()) return false;
    // strtoll sets errno on overflow but never clears it, so an old error would otherwise refuse a
    // good number. The end test demands that the whole text is used: "12" passes, "12x" stops at
    // the x and fails.
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}
// Fills `error` only on failure. A Switch matches no branch and passes, so both callers deal with
// switches themselves.
bool CheckValue(const CommandLine::Flag& f, const std::string& value, std::string& error) {
    using Kind = CommandLine::Kind;
    const std::string& name = f.name;
    if (f.kind == Kind::Int) {
        long long v;
        // The range is tested while the number is still a long long: 3000000000 is refused against
        // the default limits rather than wrapped, and GetInt can narrow an Int flag's value
        // without loss.
        if (!ParseLong(value, v) || v < f.minInt || v > f.maxInt) {
            error = "--" + name + ": '" + value + "' is not a whole number in " + std::to_string(f.minInt) + ".." +
                    std::to_string(f.maxInt);
            return false;
        }
    } else if (f.kind == Kind::Float) {
        errno = 0;
        char* end = nullptr;
        std::strtod(value.c_str(), &end);
        if (value.empty() || errno != 0 || !end || *end != '\0') {
            error = "--" + name + ": '" + value + "' is not a number";
            return false;
        }
    } else if (f.kind == Kind::String && value.empty()) {
        error = "--" + name + " needs a non-empty value";
        return false;
    }
    return true;
}
}  // namespace

void CommandLine::Declare(Flag flag) {
    auto& flags = State().flags;
    // Declaring a name again replaces the flag in place, so names stay unique and the flag keeps
    // its position in Usage.
    auto it = std::find_if(flags.begin(), flags.end(), [&](const Flag& f) { return f.name == flag.name; });
    if (it != flags.end())
        *it = std::move(flag);
    else
        flags.push_back(std::move(flag));
}

// Stops at the first bad argument; values stored before it remain.
bool CommandLine::Parse(int argc, const char* const* argv, std::string& error) {
    auto& values = State().values;
    values.clear();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            error = "unexpected argument '" + arg + "'";
            return false;
        }
        std::string name = arg.substr(2);
        std::string value;
        bool inlineValue = false;
        // Splits at the first '=' only, so "--a=b=c" gives the name "a" and the value "b=c".
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        const Flag* f = FindFlag(name);
        if (!f) {
            error = "unknown flag '--" + name + "'";
            return false;
        }
        if (f->kind == Kind::Switch) {
            if (inlineValue) {
                error = "--" + name + " takes no value";
                return false;
            }
            // A switch has no text of its own; the "1" makes its list non-empty and is the one
            // value Adopt accepts for a switch.
            values[name].push_back("1");
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= argc) {
                error = "--" + name + " needs a value (" + f->valueName + ")";
                return false;
            }
            // The next argument is taken whatever it looks like, so "-5" can be a value; the
            // increment keeps the loop from reading it again as a flag.
            value = argv[++i];
        }
        // Must come before values[name], which creates the entry: a refused value would otherwise
        // make Has return true.
        if (!CheckValue(*f, value, error)) return false;
        auto& list = values[name];
        if (!f->repeatable && !list.empty()) {
            error = "--" + name + " given twice";
            return false;
        }
        list.push_back(value);
    }
    return true;
}

std::string CommandLine::Usage(std::string_view program) {
    std::string out = "usage: " + std::string(program) + " [flags]\n";
    for (const auto& f : State().flags) {
        std::string left = "  --" + f.name + (f.kind == Kind::Switch ? "" : " " + f.valueName);
        // Pads short entries to a common help column; longer ones are not cut, and their help just
        // starts further right.
        if (left.size() < 28) left.resize(28, ' ');
        out += left + " " + f.help + (f.repeatable ? " (repeatable)" : "") + "\n";
    }
    return out;
}

bool CommandLine::Has(std::string_view name) { return State().values.count(name) > 0; }

int CommandLine::GetInt(std::string_view name, int fallback) {
    auto& v = State().values;
    auto it = v.find(name);
    // The last value wins when a repeatable flag was given several times.
    return it == v.end() || it->second.empty() ? fallback : static_cast<int>(std::strtoll(it->second.back().c_str(), nullptr, 10));
}

float CommandLine::GetFloat(std::string_view name, float fallback) {
    auto& v = State().values;
    auto it = v.find(name);
    return it == v.end() || it->second.empty() ? fallback : std::strtof(it->second.back().c_str(), nullptr);
}

std::string CommandLine::GetString(std::string_view name, std::string fallback) {
    auto& v = State().values;
    auto it = v.find(name);
    return it == v.end() || it->second.empty() ? fallback : it->second.back();
}

std::vector<std::string> CommandLine::GetAll(std::string_view name) {
    auto& v = State().values;
    auto it = v.find(name);
    return it == v.end() ? std::vector<std::string>{} : it->second;
}

const CommandLine::Flag* CommandLine::Find(std::string_view name) { return FindFlag(name); }

std::vector<std::string> CommandLine::GivenNames() {
    std::vector<std::string> names;
    // The map is sorted, so names come in alphabetical order, not command-line order.
    for (const auto& [name, list] : State().values) names.push_back(name);
    return names;
}

// Everything is checked before the map is touched, so a refusal leaves the stored values as they
// were.
bool CommandLine::Adopt(const std::string& name, const std::vector<std::string>& values, std::string& error) {
    const Flag* f = FindFlag(name);
    if (!f) {
        error = "--" + name + " is not a flag of this build";
        return false;
    }
    if (values.empty() || (values.size() > 1 && !f->repeatable)) {
        error = "--" + name + ": " + (values.empty() ? "no value" : "given " + std::to_string(values.size()) + " times");
        return false;
    }
    for (const std::string& v : values) {
        if (f->kind == Kind::Switch ? v != "1" : !CheckValue(*f, v, error)) {
            if (f->kind == Kind::Switch) error = "--" + name + " takes no value";
            return false;
        }
    }
    auto& all = State().values;
    if (auto it = all.find(name); it != all.end()) {
        // Lists must match as text and in order; equal ones count as already taken.
        if (it->second == values) return true;
        std::string given;
        for (const std::string& v : it->second) given += (given.empty() ? "" : ", ") + v;
        std::string wanted;
        for (const std::string& v : values) wanted += (wanted.empty() ? "" : ", ") + v;
        error = "--" + name + " is " + given + " here but " + wanted + " in the recording";
        return false;
    }
    all[name] = values;
    return true;
}

void CommandLine::ClearValues() { State().values.clear(); }

}  // namespace engine
