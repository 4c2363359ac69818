#pragma once

// The bound on a wait for real work: a database's statements, a program's
// start or end, a centre's package. A wait ends as soon as its event comes,
// so the bound only decides how long a failing test takes to say so; it is
// generous, so that a loaded or two-core machine never fails a test that
// would pass on a quiet one.
inline constexpr int WorkWaitMs = 600'000;
