#pragma once
// The command table of glyphsmith-cli. Each command file registers its commands with a static
// CommandRegistrar; main() looks the command up, catches failures and sets the exit status:
// 0 success, 1 failure (the message alone as the last line on standard error), 2 wrong usage.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace gs::cli {

// Wrong usage: main() prints the usage text and exits with status 2.
struct UsageError {
    std::string detail;
};

// Parsed arguments of one command: positionals in order, options by name ("-o", "--alpha-file").
class Args {
public:
    // valueOptions take the next argument as their value; flagOptions stand alone.
    Args(const std::vector<std::string>& argv, const std::set<std::string>& valueOptions,
         const std::set<std::string>& flagOptions = {});

    const std::vector<std::string>& positional() const { return positional_; }
    const std::string& at(size_t i) const;
    size_t count() const { return positional_.size(); }
    // Raises UsageError unless min <= count <= max.
    void expect(size_t min, size_t max) const;

    bool has(const std::string& option) const { return values_.count(option) || flags_.count(option); }
    std::optional<std::string> value(const std::string& option) const;
    std::string valueOr(const std::string& option, const std::string& fallback) const;
    // Whole-number option or positional, with a usage error when it is not a number in range.
    long long intValue(const std::string& option, long long fallback, long long min, long long max) const;
    long long intAt(size_t i, long long min, long long max) const;

private:
    std::vector<std::string> positional_;
    std::map<std::string, std::string> values_;
    std::set<std::string> flags_;
};

long long ParseInt(const std::string& text, long long min, long long max);

using CommandFn = std::function<int(const Args&)>;

struct Command {
    std::string name;
    std::string usage; // one line: "info FONT"
    std::set<std::string> valueOptions;
    std::set<std::string> flagOptions;
    std::function<int(const Args&)> run;
};

std::map<std::string, Command>& CommandTable();

struct CommandRegistrar {
    explicit CommandRegistrar(Command command);
};

// Writes one JSON value to standard output, followed by a newline.
class Json {
public:
    Json& beginObject();
    Json& endObject();
    Json& beginArray();
    Json& endArray();
    Json& key(const std::string& k);
    Json& value(const std::string& s);
    Json& value(const char* s) { return value(std::string(s)); }
    Json& value(long long v);
    Json& value(int v) { return value(static_cast<long long>(v)); }
    Json& value(unsigned v) { return value(static_cast<long long>(v)); }
    Json& value(long v) { return value(static_cast<long long>(v)); }
    Json& value(unsigned long v) { return value(static_cast<long long>(v)); }
    Json& value(bool b);
    Json& value(double d);
    Json& null();
    template <class T> Json& field(const std::string& k, const T& v) { key(k); return value(v); }
    const std::string& text() const { return out_; }
    void print() const;

private:
    void separate();
    std::string out_;
    std::vector<bool> first_{true};
    bool afterKey_ = false;
};

std::string JsonEscape(const std::string& s);

} // namespace gs::cli
