// Compiled into the test executables of the ledger, the settlements and the VAT
// registers: every printout their tests generate is checked for texts past the
// printable width and texts painted over each other, so a new printout is held to
// the same layout as the old ones without a test of its own.
#include "platform/report/PageCheck.h"
#include "platform/report/Report.h"

#include <gtest/gtest.h>

namespace {

const bool installed = [] {
    report::setPreparedCheck([](const report::Report& r) {
        for (const report::LayoutFault& f : report::layoutFaults(r))
            ADD_FAILURE() << "printout \"" << r.title.toStdString()
                          << "\": " << report::describe(f).toStdString();
    });
    return true;
}();

} // namespace
