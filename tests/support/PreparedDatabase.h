#pragma once
#include <QString>
#include <functional>

// Copies a database made once to `target`, where the server can open it.
// `make(path)` makes it at the first use: once per ctest run for every test
// of the run when ctest names the run's folder (MERKAN_TEST_PREPARED, below
// the server's folder), else once per process. Tests of a run share it under
// a lock, so a test that comes while another makes it waits and copies it.
// `key` names what the database is made from; the same key, the same bytes.
void copyPreparedDatabase(const QString &key, const QString &target, const std::function<void(const QString &)> &make);
