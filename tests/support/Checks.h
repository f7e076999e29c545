// The checks every test run keeps on: a failed assertion of the program fails the
// test that ran into it (the program itself only logs it and recovers), and the
// deep checks walk whole lists at every change of state.
#pragma once

namespace zotest {

void installChecks();

} // namespace zotest
