#include "LyricConnection.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>
#include <atomic>
#include <filesystem>

#include "base/Exceptions.h"
#include "lyric/ConnectionString.h"

namespace gs {

namespace {

std::atomic<int> connectionCounter{0};

bool ProviderIs(const std::string& provider, std::initializer_list<const char*> names)
{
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

QString Q(const std::string& s) { return QString::fromStdString(s); }

bool HasTable(const QStringList& tables, const char* name)
{
    for (const QString& t : tables)
        if (t.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

void EnsureQtApplication()
{
    if (QCoreApplication::instance())
        return;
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
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw Exception(Format("The database driver %s is not installed.", driver.toStdString().c_str()));

    name_ = QString("glyphsmith-lyric-%1").arg(++connectionCounter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, name_);
        if (driver == "QSQLITE") {
            const std::string file = cs.FirstValue({"Data Source", "Initial Catalog", "Database"});
            if (file.empty()) {
                QSqlDatabase::removeDatabase(name_);
                throw Exception(Format("The connection string names no database file: \"%s\".", shown.c_str()));
            }
            std::error_code ec;
            if (!createFile && !std::filesystem::is_regular_file(file, ec)) {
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
            TConnectionString odbc = cs;
            odbc.Remove("Provider");
            db.setDatabaseName(Q(odbc.ToString()));
        }
        if (!db.open()) {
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
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

QSqlDatabase TLyricConnection::Database() const
{
    return QSqlDatabase::database(name_, false);
}

bool TLyricConnection::IsPostgreSQL() const
{
    return Database().driverName() == "QPSQL";
}

QString TLyricConnection::Table(const char* name) const
{
    return Database().driver()->escapeIdentifier(QLatin1String(name), QSqlDriver::TableName);
}

QString TLyricConnection::Field(const char* name) const
{
    return Database().driver()->escapeIdentifier(QLatin1String(name), QSqlDriver::FieldName);
}

TLyricLayout TLyricConnection::DetectLayout()
{
    QSqlDatabase db = Database();
    const QStringList tables = db.tables(QSql::Tables);
    const auto requireFields = [&](const char* table, std::initializer_list<const char*> fields) {
        const QSqlRecord record = db.record(Table(table));
        for (const char* field : fields)
            if (record.indexOf(QLatin1String(field)) < 0)
                throw Exception(Format("Field '%s' not found in table '%s'.", field, table));
    };
    const auto styleFields = {"Reserved1", "StyleName", "Height", "LastModified", "Edge"};
    layout_ = llDetect;
    if (HasTable(tables, "BitmapFontTable") && HasTable(tables, "FontStyles")) {
        requireFields("BitmapFontTable", {"FontRecordID", "PathAndFile", "CharCode"});
        requireFields("FontStyles", styleFields);
        layout_ = llRow;
    } else if (HasTable(tables, "BitmapFonts") && HasTable(tables, "FontStyles")) {
        requireFields("BitmapFonts", {"ID"});
        requireFields("FontStyles", styleFields);
        layout_ = llColumn;
    } else {
        throw Exception("This is not a Lyric Browser Database.");
    }
    return layout_;
}

} // namespace gs
