/*
 * Splits a command's arguments into positionals and options, keeps the table that commands
 * register in, and builds the JSON text of their results. The number getters of Args all go
 * through ParseInt, so a malformed or out-of-range number ends as a UsageError. Registrars fill
 * one shared map during static initialisation, before a command can be looked up. Json collects
 * its text in a string, with one flag per open level to place the commas; nothing reaches standard
 * output before print(), so a command that throws earlier leaves no half-written JSON.
 */
#include "Cli.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gs::cli {

// Walks the arguments once from left to right. A lone "-" and a dash followed by a digit, such as
// "-5", are positionals, so negative numbers need no "--" before them. When an option with a value
// is repeated, the last value wins.
Args::Args(const std::vector<std::string>& argv, const std::set<std::string>& valueOptions,
           const std::set<std::string>& flagOptions)
{
    bool onlyPositional = false;
    for (size_t i = 0; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        // The first "--" is dropped and makes all that follows positional, even a second "--".
        if (!onlyPositional && a == "--") {
            onlyPositional = true;
        } else if (!onlyPositional && a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9')) {
            std::string name = a, inlineValue;
            bool hasInline = false;
            // Only double-dash options can carry a value after "=": "--size=40" gives "--size" and
            // "40". "-o=x" is looked up whole and refused.
            if (auto eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) == 0) {
                name = a.substr(0, eq);
                inlineValue = a.substr(eq + 1);
                hasInline = true;
            }
            if (valueOptions.count(name)) {
                if (hasInline) {
                    values_[name] = inlineValue;
                } else {
                    if (i + 1 >= argv.size())
                        throw UsageError{"option " + name + " needs a value"};
                    // The next argument is taken whatever it starts with, so "--shadow -3,4"
                    // works; advancing i keeps it from being parsed again.
                    values_[name] = argv[++i];
                }
            } else if (flagOptions.count(name) && !hasInline) {
                flags_.insert(name);
            } else {
                // A flag given a value, such as "--alpha=1", ends here too.
                throw UsageError{"unknown option " + a};
            }
        } else {
            positional_.push_back(a);
        }
    }
}

const std::string& Args::at(size_t i) const
{
    if (i >= positional_.size())
        throw UsageError{"missing argument"};
    return positional_[i];
}

void Args::expect(size_t min, size_t max) const
{
    if (positional_.size() < min)
        throw UsageError{"missing argument"};
    if (positional_.size() > max)
        throw UsageError{"too many arguments"};
}

// Looks only at options that take a value, not at flags. "--root=" yields an empty string, which
// is different from an absent option.
std::optional<std::string> Args::value(const std::string& option) const
{
    auto it = values_.find(option);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

std::string Args::valueOr(const std::string& option, const std::string& fallback) const
{
    auto v = value(option);
    return v ? *v : fallback;
}

// The whole text must be a decimal number: "12x" stops at the x and is refused.
long long ParseInt(const std::string& text, long long min, long long max)
{
    // Without this test strtoll could stop at once on the terminator and let an empty text pass as
    // 0.
    if (text.empty())
        throw UsageError{"a number is expected"};
    // strtoll sets errno on overflow but does not clear it, so an old value would look like a
    // failure.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0')
        throw UsageError{"not a number: " + text};
    if (v < min || v > max)
        throw UsageError{"out of range: " + text};
    return v;
}

// The fallback is returned without a range check.
long long Args::intValue(const std::string& option, long long fallback, long long min, long long max) const
{
    auto v = value(option);
    return v ? ParseInt(*v, min, max) : fallback;
}

long long Args::intAt(size_t i, long long min, long long max) const { return ParseInt(at(i), min, max); }

// The map is built on the first call, so registrars in different source files can run in any
// order.
std::map<std::string, Command>& CommandTable()
{
    static std::map<std::string, Command> table;
    return table;
}

// insert_or_assign overwrites an entry and emplace leaves an existing one alone, so a Replaces
// registration wins whether it runs first or last. Of two Adds with one name, the first to run
// stays.
CommandRegistrar::CommandRegistrar(Command command, QtPart part)
{
    std::string name = command.name;
    if (part == QtPart::Replaces)
        CommandTable().insert_or_assign(std::move(name), std::move(command));
    else
        CommandTable().emplace(std::move(name), std::move(command));
}

std::string UsageLine(const Command& command) { return "usage: glyphsmith-cli " + command.usage; }

// ---- JSON ----

std::string JsonEscape(const std::string& s)
{
    std::string out = "\"";
    // The unsigned type keeps bytes from 0x80 up out of the control-character branch. They pass
    // through unchanged, so callers must supply UTF-8.
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out.push_back(char(c));
            }
        }
    }
    out += "\"";
    return out;
}

// Runs before each key, value and opening bracket. In {"a": 1, "b": 2} the first key finds its
// level's flag true and adds no comma, each value follows a key and only clears afterKey_, and the
// second key adds ", ".
void Json::separate()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.back())
        out_ += ", ";
    first_.back() = false;
}

// separate() must run before the push, because the comma belongs to the enclosing level. Each
// begin needs its matching end, which pops that level again.
Json& Json::beginObject() { separate(); out_ += "{"; first_.push_back(true); return *this; }
Json& Json::endObject() { out_ += "}"; first_.pop_back(); return *this; }
Json& Json::beginArray() { separate(); out_ += "["; first_.push_back(true); return *this; }
Json& Json::endArray() { out_ += "]"; first_.pop_back(); return *this; }
Json& Json::key(const std::string& k)
{
    separate();
    out_ += JsonEscape(k) + ": ";
    afterKey_ = true;
    return *this;
}
Json& Json::value(const std::string& s) { separate(); out_ += JsonEscape(s); return *this; }
Json& Json::value(long long v) { separate(); out_ += std::to_string(v); return *this; }
Json& Json::value(bool b) { separate(); out_ += b ? "true" : "false"; return *this; }
Json& Json::value(double d)
{
    separate();
    // JSON has no notation for infinity or NaN, so these become null.
    if (!std::isfinite(d)) {
        out_ += "null";
    } else {
        char buf[40];
        // Seventeen significant digits are enough to read the same double back.
        std::snprintf(buf, sizeof buf, "%.17g", d);
        out_ += buf;
    }
    return *this;
}
Json& Json::null() { separate(); out_ += "null"; return *this; }

void Json::print() const
{
    std::fwrite(out_.data(), 1, out_.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace gs::cli
