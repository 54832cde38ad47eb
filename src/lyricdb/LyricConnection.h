#pragma once
// One open connection to a Lyric font database. The connection string names the engine:
// "Provider=SQLite;Data Source=FILE" (also the default without a provider),
// "Provider=PostgreSQL;Host=…;Port=…;Database=…;User ID=…[;Password=…]" and
// "Provider=MSDASQL;…" (the other items go to the ODBC driver manager). Each object uses a
// connection name of its own, removed again when it closes.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <map>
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
    // Database." when neither layout's tables exist. Tables and columns are found without regard
    // to case (engines that fold unquoted names store "fontstyles"); from then on the statements
    // use the names as the database stores them.
    TLyricLayout DetectLayout();
    TLyricLayout Layout() const { return layout_; }
    const std::string& ConnectionString() const { return connectionString_; }
    bool IsPostgreSQL() const;
    bool IsSQLite() const;

    // A table or a column of one, as stored by the database and quoted for the engine; the name
    // as given when detection has not seen it.
    QString Table(const char* name) const;
    QString Field(const char* table, const char* name) const;
    bool HasField(const char* table, const char* name) const;
    // The declared size of a text column; -1 when the engine declares none.
    int FieldSize(const char* table, const char* name) const;
    // The columns of a table by their stored names (detection must have seen the table).
    QStringList Fields(const char* table) const;

    // "INSERT ... RETURNING" gives the new row's values.
    bool HasReturning() const;

    // A transaction for a save or a delete. SQLite takes its write lock at once, so that two
    // writers queue instead of one failing on a lock the other holds.
    void BeginWrite();
    void Commit();
    void Rollback();

private:
    struct TTableNames {
        QString stored;
        QStringList fields;
    };
    const TTableNames* Find(const char* table) const;
    QString StoredField(const char* table, const char* name) const;

    QString name_;
    std::string connectionString_;
    TLyricLayout layout_ = llDetect;
    std::map<std::string, TTableNames> tables_;
};

} // namespace gs
