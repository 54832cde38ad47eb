#pragma once
// Connection strings of Lyric font databases, in the OLE DB form: items "name=value" separated by
// ";", names compared without regard to case, values optionally quoted with " or ' (a doubled
// quote stands for one) or, for ODBC, wrapped in braces. No database code here, so the parser
// can be fuzzed on its own.
#include <string>
#include <string_view>
#include <vector>

namespace gs {

struct TConnectionItem {
    std::string Name;
    std::string Value;
};

class TConnectionString {
public:
    TConnectionString() = default;
    // Raises gs::Exception for an item without "=" or an unterminated quote or brace.
    static TConnectionString Parse(std::string_view text);

    const std::vector<TConnectionItem>& Items() const { return items_; }
    bool Has(std::string_view name) const;
    // The value of the last item of that name; empty when absent.
    std::string Value(std::string_view name) const;
    // The first non-empty value among the names.
    std::string FirstValue(std::initializer_list<std::string_view> names) const;
    // Replaces every item of that name by one at the place of the first (or at the end).
    void Set(std::string_view name, std::string_view value);
    void Remove(std::string_view name);
    // The items joined again; values that need it are quoted.
    std::string ToString() const;

private:
    std::vector<TConnectionItem> items_;
};

// A value as it must be written after "name=": quoted when it holds ";", quotes, braces or
// leading or trailing blanks.
std::string QuoteConnectionValue(std::string_view value);

// The database file a connection string names: "Data Source", or, when that is empty or names no
// existing file, "Initial Catalog". Empty for a string that cannot be parsed.
std::string ConnectionDatabaseFile(std::string_view connectionString);

// The connection string without "Password" / "PWD" items, for remembering and for messages.
std::string ConnectionStringWithoutPassword(std::string_view connectionString);

// "Provider=SQLite;Data Source=FILE".
std::string SqliteConnectionString(const std::string& file);

} // namespace gs
