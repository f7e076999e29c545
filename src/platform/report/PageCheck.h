// What a generated page shows against its own paper: a text whose painted extent
// (its box, or the text itself where it is wider than its box) runs past the
// printable width between the side margins, a line past it, and two texts painted
// over each other. A one-line text is painted whole beyond its box, so a column
// that is too narrow for its title or its values shows here and not in the boxes.
// Tests check every printout they generate through the check run after prepare().
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace report {

class Report;

struct LayoutFault
{
    int page = 0; // 1-based
    QString element;
    QString text;
    QString problem;
    double left = 0, right = 0; // where it is painted across the paper (mm)
};

// Measured with the fonts the pages are painted with (a QGuiApplication must run).
std::vector<LayoutFault> layoutFaults(const Report& report);
QString describe(const LayoutFault& fault);

// Called at the end of every Report::prepare(); empty by default. Tests install one
// that fails on layoutFaults.
void setPreparedCheck(std::function<void(const Report&)> check);
// What prepare() calls.
void runPreparedCheck(const Report& report);

} // namespace report
