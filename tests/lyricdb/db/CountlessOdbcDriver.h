#pragma once
// A stand-in for an ODBC data source, so that the ODBC road of the Lyric database code runs in
// the tests: registered as the driver "QODBC", it keeps its data in the SQLite file named by the
// connection string's "Data Source" and behaves as many ODBC drivers do: it never tells how many
// rows a statement changed (-1), knows no RETURNING and no last insert id.
namespace gs::test {

// Registers the driver once for the test program.
void RegisterCountlessOdbcDriver();

} // namespace gs::test
