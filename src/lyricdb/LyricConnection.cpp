/*
 * Opens a font database through Qt's SQL drivers and translates table and column names into the
 * spelling the database stores. The constructor turns the connection string into a driver and its
 * parameters and registers the connection under a name of its own; the other methods fetch a
 * handle by that name through Database(). DetectLayout fills tables_, which the name lookups read.
 * Before it has run, Table and Field quote the name as given, HasField says no and Fields is
 * empty. A BeginWrite has to be closed by Commit or Rollback.
 */
#include "LyricConnection.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>
#include <QStringList>
#include <atomic>
#include <filesystem>

#include "base/Exceptions.h"
#include "LyricSql.h"
#include "lyric/ConnectionString.h"

namespace gs {

namespace {

// Qt's registry of connections is shared by the whole process, and adding a name twice replaces
// the earlier connection. The atomic counter keeps names distinct even when connections are opened
// from several threads.
std::atomic<int> connectionCounter{0};

bool ProviderIs(const std::string& provider, std::initializer_list<const char*> names)
{
    // "Microsoft.Jet" has 13 characters, so "Microsoft.Jet.OLEDB.4.0" matches because a dot stands
    // at index 13. "SQLite3" does not match "SQLite", as a 3 follows instead of a dot.
    for (const char* name : names) {
        const std::string n = name;
        if (provider.size() >= n.size()) {
            bool same = true;
            for (size_t i = 0; i < n.size() && same; ++i)
                same = std::tolower(static_cast<unsigned char>(provider[i])) ==
                       std::tolower(static_cast<unsigned char>(n[i]));
            // "Microsoft.Jet.OLEDB.4.0" and the like match on their start.
            if (same && (provider.size() == n.size() || provider[n.size()] == '.'))
                return true;
        }
    }
    return false;
}

// The stored name that means the wanted one: the same name, else one that differs only in case.
QString Pick(const QStringList& names, const char* wanted)
{
    // The exact spelling is tried over the whole list first, so of two names differing only in
    // case the exact one wins. An empty result means not found.
    const QLatin1String name(wanted);
    for (const QString& n : names)
        if (n == name)
            return n;
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

} // namespace

void EnsureQtApplication()
{
    // A program with an application object keeps its own.
    if (QCoreApplication::instance())
        return;
    // QCoreApplication holds on to argc and argv, so they must live as long as it does. The object
    // is never deleted, which avoids any question of destruction order at exit.
    static int argc = 1;
    static char name[] = "glyphsmith";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
}

TLyricConnection::TLyricConnection(const std::string& connectionString, bool createFile)
    : connectionString_(connectionString)
{
    EnsureQtApplication();
    const TConnectionString cs = TConnectionString::Parse(connectionString);
    const std::string provider = cs.Value("Provider");
    // Messages never repeat a password.
    const std::string shown = ConnectionStringWithoutPassword(connectionString);

    QString driver;
    if (provider.empty() || ProviderIs(provider, {"SQLite", "QSQLITE"})) {
        driver = "QSQLITE";
    } else if (ProviderIs(provider, {"PostgreSQL", "PgSQL", "Npgsql", "QPSQL"})) {
        driver = "QPSQL";
    } else if (ProviderIs(provider, {"MSDASQL", "ODBC", "QODBC"})) {
        driver = "QODBC";
    } else if (ProviderIs(provider, {"Microsoft.Jet", "Microsoft.ACE"})) {
        throw Exception(Format("Cannot open \"%s\": this build cannot open Microsoft Access (Jet) databases. "
                               "Convert the database to SQLite (for example with mdb-tools) and connect with "
                               "\"Provider=SQLite;Data Source=FILE\".",
                               cs.Value("Data Source").c_str()));
    } else {
        throw Exception(Format("Unknown database provider \"%s\". Use SQLite, PostgreSQL or MSDASQL (ODBC).",
                               provider.c_str()));
    }
    // Checked before anything is registered, so this error leaves no connection name to remove.
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw Exception(Format("The database driver %s is not installed.", driver.toStdString().c_str()));

    name_ = QString("glyphsmith-lyric-%1").arg(++connectionCounter);
    {
        // If the constructor throws, the destructor does not run, so the failure paths from here
        // on must remove the connection name themselves.
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, name_);
        if (driver == "QSQLITE") {
            const std::string file = cs.FirstValue({"Data Source", "Initial Catalog", "Database"});
            if (file.empty()) {
                QSqlDatabase::removeDatabase(name_);
                throw Exception(Format("The connection string names no database file: \"%s\".", shown.c_str()));
            }
            std::error_code ec;
            // Opening a missing file would make SQLite create an empty one, so a mistyped path has
            // to be caught here. The error_code form does not throw; a path that cannot be
            // examined counts as missing.
            if (!createFile && !std::filesystem::is_regular_file(file, ec)) {
                // The handle is emptied first because Qt warns when a connection is removed while
                // a handle still refers to it.
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(name_);
                throw Exception(Format("The database file \"%s\" does not exist.", file.c_str()));
            }
            db.setDatabaseName(Q(file));
        } else if (driver == "QPSQL") {
            db.setHostName(Q(cs.FirstValue({"Host", "Server", "Data Source"})));
            const std::string port = cs.Value("Port");
            if (!port.empty()) {
                bool ok = false;
                // "5432" passes, while "0", "70000" and "54x" are refused. Without a port item the
                // driver's default applies.
                const int p = QString::fromStdString(port).toInt(&ok);
                if (!ok || p <= 0 || p > 65535) {
                    db = QSqlDatabase();
                    QSqlDatabase::removeDatabase(name_);
                    throw Exception(Format("Invalid port \"%s\".", port.c_str()));
                }
                db.setPort(p);
            }
            db.setDatabaseName(Q(cs.FirstValue({"Database", "Initial Catalog"})));
            db.setUserName(Q(cs.FirstValue({"User ID", "User", "Username", "UID"})));
            db.setPassword(Q(cs.FirstValue({"Password", "PWD"})));
        } else {
            // Qt's ODBC driver accepts a whole connection string as the database name. Provider
            // only served to choose the driver, so it is taken out of a copy and the other items
            // are passed on.
            TConnectionString odbc = cs;
            odbc.Remove("Provider");
            db.setDatabaseName(Q(odbc.ToString()));
        }
        if (!db.open()) {
            // The message has to be read before the handle is emptied, as the error is lost with
            // it.
            const std::string message = db.lastError().text().toStdString();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            throw Exception(Format("Cannot connect to \"%s\": %s", shown.c_str(), message.c_str()));
        }
    }
}

TLyricConnection::~TLyricConnection()
{
    {
        // The false keeps Qt from opening the connection just to close it. The inner scope ends
        // this handle before the name is removed; callers must have let go of their handles and
        // queries by then too.
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase TLyricConnection::Database() const
{
    // Returns another handle to the same connection, without reopening a closed one. Qt allows its
    // use only in the thread that created the connection.
    return QSqlDatabase::database(name_, false);
}

bool TLyricConnection::IsPostgreSQL() const
{
    return Database().driverName() == "QPSQL";
}

bool TLyricConnection::IsSQLite() const
{
    return Database().driverName() == "QSQLITE";
}

const TLyricConnection::TTableNames* TLyricConnection::Find(const char* table) const
{
    // The keys are the spellings DetectLayout passes to requireFields, so callers must use exactly
    // those, such as "FontStyles".
    const auto it = tables_.find(table);
    return it == tables_.end() ? nullptr : &it->second;
}

QString TLyricConnection::StoredField(const char* table, const char* name) const
{
    const TTableNames* t = Find(table);
    const QString stored = t ? Pick(t->fields, name) : QString();
    return stored.isEmpty() ? QString::fromLatin1(name) : stored;
}

QString TLyricConnection::Table(const char* name) const
{
    const TTableNames* t = Find(name);
    return Database().driver()->escapeIdentifier(t ? t->stored : QString::fromLatin1(name), QSqlDriver::TableName);
}

QString TLyricConnection::Field(const char* table, const char* name) const
{
    return Database().driver()->escapeIdentifier(StoredField(table, name), QSqlDriver::FieldName);
}

bool TLyricConnection::HasField(const char* table, const char* name) const
{
    const TTableNames* t = Find(table);
    return t && !Pick(t->fields, name).isEmpty();
}

QStringList TLyricConnection::Fields(const char* table) const
{
    const TTableNames* t = Find(table);
    return t ? t->fields : QStringList();
}

int TLyricConnection::FieldSize(const char* table, const char* name) const
{
    const QSqlDatabase db = Database();
    const QString field = StoredField(table, name);
    // The driver's own answer is preferred; a length of zero or less means that it reports none.
    const int length = db.record(Table(table)).field(field).length();
    if (length > 0)
        return length;
    if (!IsSQLite())
        return -1;
    // SQLite keeps the declared type ("VARCHAR(64)") but does not report a size.
    QSqlQuery q(db);
    if (!q.exec(QString("PRAGMA table_info(%1)").arg(Table(table))))
        return -1;
    // Takes the first number after the bracket: "VARCHAR(64)" gives 64, and "TEXT" gives no match
    // and so -1.
    static const QRegularExpression size(R"(\(\s*(\d+))");
    while (q.next()) {
        // In the rows of table_info, value 1 is the column's name and value 2 its declared type.
        if (q.value(1).toString() != field)
            continue;
        const QRegularExpressionMatch m = size.match(q.value(2).toString());
        bool ok = false;
        const int n = m.hasMatch() ? m.captured(1).toInt(&ok) : -1;
        return ok && n > 0 ? n : -1;
    }
    return -1;
}

bool TLyricConnection::HasReturning() const
{
    if (IsPostgreSQL())
        return true;
    if (!IsSQLite())
        return false;
    QSqlQuery q(Database());
    if (!q.exec("SELECT sqlite_version()") || !q.next())
        return false;
    // SQLite has RETURNING since 3.35. The parts are compared as numbers, so "3.9.2" gives 9,
    // which is below 35, although as text "9" would sort after "35". A missing part counts as 0.
    const QStringList parts = q.value(0).toString().split('.');
    const int major = parts.value(0).toInt(), minor = parts.value(1).toInt();
    return major > 3 || (major == 3 && minor >= 35);
}

void TLyricConnection::BeginWrite()
{
    QSqlDatabase db = Database();
    if (IsSQLite()) {
        // db.transaction() would send a plain BEGIN, which leaves the write lock until the first
        // write. Commit and Rollback end this transaction just as well.
        Run(db, QStringLiteral("BEGIN IMMEDIATE"));
        return;
    }
    if (!db.transaction())
        ThrowDatabaseError(db.lastError().text());
}

void TLyricConnection::Commit()
{
    QSqlDatabase db = Database();
    if (!db.commit())
        ThrowDatabaseError(db.lastError().text());
}

void TLyricConnection::Rollback()
{
    // The result is ignored: rollback is called while another error is being handled, and that
    // error is the one to report.
    Database().rollback();
}

TLyricLayout TLyricConnection::DetectLayout()
{
    QSqlDatabase db = Database();
    const QStringList tables = db.tables(QSql::Tables);
    // Starting from nothing lets detection be repeated. If a check below throws, layout_ stays
    // llDetect and the layout still counts as unknown.
    tables_.clear();
    layout_ = llDetect;
    const auto requireFields = [&](const char* table, std::initializer_list<const char*> fields) {
        TTableNames names;
        names.stored = Pick(tables, table);
        const QSqlRecord record = db.record(db.driver()->escapeIdentifier(names.stored, QSqlDriver::TableName));
        for (int i = 0; i < record.count(); ++i)
            names.fields << record.fieldName(i);
        for (const char* field : fields)
            if (Pick(names.fields, field).isEmpty())
                throw Exception(Format("Field '%s' not found in table '%s'.", field, table));
        // Recorded only after all required columns were found, under the spelling used in the
        // code.
        tables_[table] = names;
    };
    const auto has = [&](const char* table) { return !Pick(tables, table).isEmpty(); };
    const auto styleFields = {"Reserved1", "StyleName", "Height", "LastModified", "Edge"};
    // The row layout is tested first, so a database holding both font tables is taken as llRow.
    if (has("BitmapFontTable") && has("FontStyles")) {
        requireFields("BitmapFontTable", {"FontRecordID", "PathAndFile", "CharCode"});
        requireFields("FontStyles", styleFields);
        layout_ = llRow;
    } else if (has("BitmapFonts") && has("FontStyles")) {
        requireFields("BitmapFonts", {"ID"});
        requireFields("FontStyles", styleFields);
        layout_ = llColumn;
    } else {
        throw Exception("This is not a Lyric Browser Database.");
    }
    return layout_;
}

} // namespace gs
