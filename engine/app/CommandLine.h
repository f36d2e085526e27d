#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The program's flags. Engine and game declare theirs before parsing; an unknown flag or a bad
/// value is a usage error (exit code 2).
class CommandLine {
public:
    enum class Kind { Switch, Int, String, Float };
    struct Flag {
        std::string name;  // without the leading "--"
        Kind kind;
        std::string valueName;
        std::string help;
        bool repeatable = false;
        int minInt = INT32_MIN, maxInt = INT32_MAX;
    };

    static void Declare(Flag flag);
    /// Parses argv; on error fills `error` and returns false.
    static bool Parse(int argc, const char* const* argv, std::string& error);
    static std::string Usage(std::string_view program);

    static bool Has(std::string_view name);
    static int GetInt(std::string_view name, int fallback = 0);
    static float GetFloat(std::string_view name, float fallback = 0.0f);
    static std::string GetString(std::string_view name, std::string fallback = "");
    /// Every value of a repeatable flag, in command-line order.
    static std::vector<std::string> GetAll(std::string_view name);

    /// The declaration of `name`, or null when no such flag is declared.
    static const Flag* Find(std::string_view name);
    /// The flags given (parsed or adopted), by name.
    static std::vector<std::string> GivenNames();
    /// Takes `values` for a flag the command line did not give (a recording's flags on replay):
    /// checked as Parse checks them. False with `error` when the flag is unknown, a value is bad,
    /// or the command line gave the flag with other values.
    static bool Adopt(const std::string& name, const std::vector<std::string>& values, std::string& error);

    /// Tests: forget parsed values (declarations stay).
    static void ClearValues();
};

}  // namespace engine
