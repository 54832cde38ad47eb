#pragma once
// One open connection to a Lyric font database. The connection string names the engine:
// "Provider=SQLite;Data Source=FILE" (also the default without a provider),
// "Provider=PostgreSQL;Host=…;Port=…;Database=…;User ID=…[;Password=…]" and
// "Provider=MSDASQL;…" (the other items go to the ODBC driver manager). Each object uses a
// connection name of its own, removed again when it closes.
#include <QSqlDatabase>
#include <QString>
#include <string>

namespace gs {

enum TLyricLayout : int { llDetect = 0, llRow = 1, llColumn = 2 };

// Qt loads database drivers through the application object; the command-line tool and the tests
// have none of their own.
void EnsureQtApplication();

class TLyricConnection {
public:
    // Opens the connection; raises gs::Exception with the engine's message on failure. A missing
    // SQLite file is an error unless createFile is set.
    explicit TLyricConnection(const std::string& connectionString, bool createFile = false);
    ~TLyricConnection();
    TLyricConnection(const TLyricConnection&) = delete;
    TLyricConnection& operator=(const TLyricConnection&) = delete;

    QSqlDatabase Database() const;
    // Finds the layout and checks the columns it needs; raises "This is not a Lyric Browser
    // Database." when neither layout's tables exist.
    TLyricLayout DetectLayout();
    TLyricLayout Layout() const { return layout_; }
    const std::string& ConnectionString() const { return connectionString_; }
    bool IsPostgreSQL() const;

    // The identifier as the engine wants it quoted.
    QString Table(const char* name) const;
    QString Field(const char* name) const;

private:
    QString name_;
    std::string connectionString_;
    TLyricLayout layout_ = llDetect;
};

} // namespace gs
