/*
 * Plays an ODBC database on top of SQLite, by putting a Qt SQL driver and result class in front of
 * an inner SQLite connection. Once the creator is registered, Qt makes a driver for each QODBC
 * connection; opening it takes the file from the connection string and opens the inner connection
 * under a name of its own. Results then run their SQL on that connection and pass rows and errors
 * through, while row counts and result sizes come back as -1. The driver must be open before it
 * hands out results, and closing it, which the destructor also does, removes the inner connection.
 */
#include "CountlessOdbcDriver.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <atomic>

#include "base/Exceptions.h"
#include "lyric/ConnectionString.h"

namespace gs::test {

namespace {

// Every statement runs on the inner SQLite connection; only the answers differ.
class CountlessResult : public QSqlResult {
public:
    CountlessResult(const QSqlDriver* driver, const QSqlDatabase& inner) : QSqlResult(driver), inner_(inner) {}

protected:
    QVariant data(int i) override { return query_.value(i); }
    bool isNull(int i) override { return query_.isNull(i); }
    bool reset(const QString& sql) override
    {
        // A fresh query on the inner connection drops the rows and bound values of the statement
        // before.
        query_ = QSqlQuery(inner_);
        return Finish(query_.exec(sql));
    }
    bool prepare(const QString& sql) override
    {
        query_ = QSqlQuery(inner_);
        if (query_.prepare(sql))
            return true;
        setLastError(query_.lastError());
        return false;
    }
    bool exec() override
    {
        // Qt collects the bound values in this outer result, so they are handed on here.
        // addBindValue binds by position, so their order must be kept.
        for (const QVariant& v : boundValues())
            query_.addBindValue(v);
        return Finish(query_.exec());
    }
    bool fetch(int i) override { return Moved(query_.seek(i)); }
    bool fetchFirst() override { return Moved(query_.first()); }
    bool fetchNext() override { return Moved(query_.next()); }
    bool fetchLast() override { return Moved(query_.last()); }
    // -1 is Qt's answer for "not known", so callers have to find their counts some other way.
    int size() override { return -1; }
    int numRowsAffected() override { return -1; }
    QSqlRecord record() const override { return query_.record(); }

private:
    // Copies the outcome into the state that QSqlQuery reads from the outer result. Without
    // setActive it would refuse to fetch, and starting before the first row makes its first next()
    // call fetchFirst.
    bool Finish(bool ok)
    {
        setActive(ok);
        setSelect(ok && query_.isSelect());
        setAt(QSql::BeforeFirstRow);
        if (!ok)
            setLastError(query_.lastError());
        return ok;
    }
    // Keeps the outer position in step with the inner query after a successful move; a failed move
    // leaves it alone.
    bool Moved(bool ok)
    {
        if (ok)
            setAt(query_.at());
        return ok;
    }

    QSqlDatabase inner_;
    QSqlQuery query_;
};

// Numbers the inner connections. It is atomic because connections may be opened from several
// threads, and addDatabase with a name already in use would replace the other connection.
std::atomic<int> innerCounter{0};

class CountlessDriver : public QSqlDriver {
public:
    // What is not listed is denied, LastInsertId and QuerySize among them, so code that asks first
    // takes its road for drivers without them.
    bool hasFeature(DriverFeature feature) const override
    {
        switch (feature) {
        case Transactions:
        case PreparedQueries:
        case PositionalPlaceholders:
        case BLOB:
        case Unicode:
            return true;
        default:
            return false;
        }
    }

    bool open(const QString& odbc, const QString&, const QString&, const QString&, int, const QString&) override
    {
        const std::string file = TConnectionString::Parse(odbc.toStdString()).Value("Data Source");
        name_ = QString("countless-odbc-%1").arg(++innerCounter);
        inner_ = QSqlDatabase::addDatabase("QSQLITE", name_);
        inner_.setDatabaseName(QString::fromStdString(file));
        if (!inner_.open()) {
            setLastError(inner_.lastError());
            setOpenError(true);
            return false;
        }
        setOpen(true);
        setOpenError(false);
        return true;
    }

    void close() override
    {
        // An empty name means not opened or already closed, so the destructor's call after an
        // explicit close does nothing.
        if (name_.isEmpty())
            return;
        inner_.close();
        // The handle is emptied before removeDatabase, since Qt complains about a connection that
        // is removed while a handle still refers to it.
        inner_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        name_.clear();
        setOpen(false);
    }

    ~CountlessDriver() override { close(); }

    QSqlResult* createResult() const override { return new CountlessResult(this, inner_); }
    QStringList tables(QSql::TableType type) const override { return inner_.tables(type); }
    // ODBC drivers report the declared size of text columns; SQLite keeps it only in the type.
    QSqlRecord record(const QString& table) const override
    {
        QSqlRecord record = inner_.record(table);
        QSqlQuery info(inner_);
        if (info.exec(QString("PRAGMA table_info(%1)").arg(table)))
            while (info.next()) {
                // Takes the first number after a bracket in the declared type: VARCHAR(20) gives
                // the length 20, while TEXT has no match and keeps the field as SQLite reported
                // it. Columns 1 and 2 of table_info are the name and the type.
                static const QRegularExpression size(R"(\(\s*(\d+))");
                const QRegularExpressionMatch m = size.match(info.value(2).toString());
                const int index = record.indexOf(info.value(1).toString());
                if (m.hasMatch() && index >= 0) {
                    QSqlField field = record.field(index);
                    field.setLength(m.captured(1).toInt());
                    record.replace(index, field);
                }
            }
        return record;
    }
    QSqlIndex primaryIndex(const QString& table) const override { return inner_.primaryIndex(table); }
    QString escapeIdentifier(const QString& name, IdentifierType type) const override
    {
        return inner_.driver()->escapeIdentifier(name, type);
    }
    bool beginTransaction() override { return inner_.transaction(); }
    bool commitTransaction() override { return inner_.commit(); }
    bool rollbackTransaction() override { return inner_.rollback(); }

private:
    QString name_;
    QSqlDatabase inner_;
};

} // namespace

// Qt keeps the creator for the rest of the run but never frees it; held here, it is no leak.
QSqlDriverCreatorBase* countlessOdbcCreator = nullptr;

void RegisterCountlessOdbcDriver()
{
    // A second call must not register again: the pointer would be overwritten and the first
    // creator lost.
    if (countlessOdbcCreator)
        return;
    countlessOdbcCreator = new QSqlDriverCreator<CountlessDriver>;
    QSqlDatabase::registerSqlDriver("QODBC", countlessOdbcCreator);
}

} // namespace gs::test
