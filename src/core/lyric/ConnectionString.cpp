/*
 * Splits the text of a connection string into an ordered list of name and value items and joins
 * such a list into text again. Between the two steps an item holds its plain value: reading strips
 * quotes, writing adds them back where the bare text would not read back the same. Braced values
 * are the exception and keep their braces throughout. The reading and writing rules therefore
 * mirror each other and have to change together. The two free functions that take a whole
 * connection string catch a failed parse and return an empty string instead of raising.
 */
#include "lyric/ConnectionString.h"

#include <filesystem>

#include "base/Exceptions.h"
#include "base/Text.h"

namespace gs {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimView(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Folds only the letters A to Z, so the result does not depend on the locale and bytes outside
// ASCII must match exactly. Blanks inside a name count: "Data Source" and "DataSource" differ.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool IsPasswordName(std::string_view name)
{
    return SameName(name, "Password") || SameName(name, "PWD") ||
           SameName(name, "Jet OLEDB:Database Password");
}

} // namespace

// One index walks the text and each round of the loop consumes one item with its ";". For example,
// a=1;;B="x;""y" gives the item a with 1 and the item B with x;"y, the empty stretch between being
// skipped. Repeated names are all kept in their order. An error raises before anything is
// returned, so a caller never sees half a list.
TConnectionString TConnectionString::Parse(std::string_view text)
{
    TConnectionString result;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        // Name: everything up to "=" (blank items between separators are allowed).
        const size_t itemStart = i;
        while (i < n && text[i] != '=' && text[i] != ';')
            ++i;
        // A stretch without "=" is accepted only when it is blank, which lets a string end in ";"
        // or contain ";;".
        if (i >= n || text[i] == ';') {
            if (!TrimView(text.substr(itemStart, i - itemStart)).empty())
                throw Exception(Format("Invalid connection string: \"%s\" has no \"=\".",
                                       std::string(TrimView(text.substr(itemStart, i - itemStart))).c_str()));
            ++i;
            continue;
        }
        TConnectionItem item;
        item.Name = std::string(TrimView(text.substr(itemStart, i - itemStart)));
        if (item.Name.empty())
            throw Exception("Invalid connection string: an item has no name.");
        ++i; // "="
        while (i < n && IsBlank(text[i]))
            ++i;
        if (i < n && (text[i] == '"' || text[i] == '\'')) {
            const char quote = text[i++];
            bool closed = false;
            while (i < n) {
                if (text[i] == quote) {
                    // The doubled quote has to be tested before the closing one, or the value
                    // would end at its first embedded quote. The other kind of quote is ordinary
                    // text here.
                    if (i + 1 < n && text[i + 1] == quote) {
                        item.Value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                item.Value += text[i++];
            }
            if (!closed)
                throw Exception(Format("Invalid connection string: the value of \"%s\" has no closing quote.",
                                       item.Name.c_str()));
            while (i < n && IsBlank(text[i]))
                ++i;
            // Only blanks may stand between the closing quote and the next ";", so "x"y raises
            // instead of losing the y.
            if (i < n && text[i] != ';')
                throw Exception(Format("Invalid connection string: text after the quoted value of \"%s\".",
                                       item.Name.c_str()));
        } else if (i < n && text[i] == '{') {
            // ODBC form: kept with its braces, which the driver manager expects; "}}" is a brace.
            const size_t start = i++;
            bool closed = false;
            while (i < n) {
                if (text[i] == '}') {
                    if (i + 1 < n && text[i + 1] == '}') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                ++i;
            }
            if (!closed)
                throw Exception(Format("Invalid connection string: the value of \"%s\" has no closing brace.",
                                       item.Name.c_str()));
            item.Value = std::string(text.substr(start, i - start));
            while (i < n && IsBlank(text[i]))
                ++i;
            if (i < n && text[i] != ';')
                throw Exception(Format("Invalid connection string: text after the braced value of \"%s\".",
                                       item.Name.c_str()));
        } else {
            // A bare value runs to the next ";", so a further "=" belongs to it: a=b=c gives the
            // name a and the value b=c.
            const size_t start = i;
            while (i < n && text[i] != ';')
                ++i;
            item.Value = std::string(TrimView(text.substr(start, i - start)));
        }
        if (i < n)
            ++i; // ";"
        result.items_.push_back(std::move(item));
    }
    return result;
}

bool TConnectionString::Has(std::string_view name) const
{
    for (const auto& item : items_)
        if (SameName(item.Name, name))
            return true;
    return false;
}

// The loop runs on after a match so that a later item overrides an earlier one. An absent name and
// an item with an empty value both give an empty string; Has tells them apart.
std::string TConnectionString::Value(std::string_view name) const
{
    std::string value;
    for (const auto& item : items_)
        if (SameName(item.Name, name))
            value = item.Value;
    return value;
}

std::string TConnectionString::FirstValue(std::initializer_list<std::string_view> names) const
{
    for (auto name : names) {
        std::string v = Value(name);
        if (!v.empty())
            return v;
    }
    return {};
}

// The list is rebuilt in one pass: the first match takes the new value but keeps its name as
// already spelled, later matches are dropped. Setting A to 9 in a=1;b=2;A=3 gives a=9;b=2. The
// value is stored unquoted, since quoting is done by ToString.
void TConnectionString::Set(std::string_view name, std::string_view value)
{
    bool placed = false;
    std::vector<TConnectionItem> items;
    for (auto& item : items_) {
        if (SameName(item.Name, name)) {
            if (!placed)
                items.push_back({item.Name, std::string(value)});
            placed = true;
        } else {
            items.push_back(std::move(item));
        }
    }
    if (!placed)
        items.push_back({std::string(name), std::string(value)});
    items_ = std::move(items);
}

void TConnectionString::Remove(std::string_view name)
{
    std::erase_if(items_, [&](const TConnectionItem& item) { return SameName(item.Name, name); });
}

namespace {

// Whether the value reads back as one braced ODBC value.
bool WellBraced(std::string_view v)
{
    if (v.size() < 2 || v.front() != '{' || v.back() != '}')
        return false;
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        if (v[i] != '}')
            continue;
        // A "}" before the final brace must be paired with another that is not itself the final
        // one. Thus {a}}b} passes, while {a}} fails because its second-last brace would already
        // close the value.
        if (i + 2 < v.size() && v[i + 1] == '}')
            ++i;
        else
            return false;
    }
    return true;
}

} // namespace

// Undoes exactly what Parse does, so that a written value reads back unchanged. A well-formed
// braced value passes as it is, because quoting it would turn the braces into plain text inside
// quotes.
std::string QuoteConnectionValue(std::string_view value)
{
    if (WellBraced(value))
        return std::string(value);
    // Blanks at the ends would be trimmed on reading, and a leading "{" would be taken for the
    // start of a braced value. An empty value needs no quotes, as "name=" already reads back as
    // empty.
    bool needs = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || value.front() == '{');
    for (char c : value)
        if (c == ';' || c == '"' || c == '\'')
            needs = true;
    if (!needs)
        return std::string(value);
    // Double quotes are preferred; single ones are used when the value holds a double quote, which
    // spares the doubling. A value with both kinds, a"b'c, becomes 'a"b''c'.
    const char quote = value.find('"') == std::string_view::npos ? '"' : '\'';
    std::string out(1, quote);
    for (char c : value) {
        out += c;
        if (c == quote)
            out += c;
    }
    out += quote;
    return out;
}

std::string TConnectionString::ToString() const
{
    std::string out;
    for (const auto& item : items_) {
        if (!out.empty())
            out += ';';
        out += item.Name;
        out += '=';
        out += QuoteConnectionValue(item.Value);
    }
    return out;
}

std::string ConnectionDatabaseFile(std::string_view connectionString)
{
    TConnectionString cs;
    try {
        cs = TConnectionString::Parse(connectionString);
    } catch (const Exception&) {
        return {};
    }
    const std::string dataSource = cs.Value("Data Source");
    // The error code overload reports an unusable path as "not a file" instead of raising, and the
    // lookup then falls back to "Initial Catalog".
    std::error_code ec;
    if (!dataSource.empty() && std::filesystem::is_regular_file(dataSource, ec))
        return dataSource;
    return cs.Value("Initial Catalog");
}

std::string ConnectionStringWithoutPassword(std::string_view connectionString)
{
    TConnectionString cs;
    try {
        cs = TConnectionString::Parse(connectionString);
    } catch (const Exception&) {
        // The input is not handed back when it cannot be parsed, since a password in it could not
        // be located and removed.
        return {};
    }
    // The names are copied first because Remove erases from the very list being walked. A name
    // collected twice does no harm: the second Remove finds nothing.
    std::vector<std::string> names;
    for (const auto& item : cs.Items())
        if (IsPasswordName(item.Name))
            names.push_back(item.Name);
    for (const auto& name : names)
        cs.Remove(name);
    return cs.ToString();
}

std::string SqliteConnectionString(const std::string& file)
{
    TConnectionString cs;
    cs.Set("Provider", "SQLite");
    // Going through Set and ToString gets the path quoted when needed: a;b.db is written as Data
    // Source="a;b.db".
    cs.Set("Data Source", file);
    return cs.ToString();
}

} // namespace gs
