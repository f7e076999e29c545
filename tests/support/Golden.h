// Golden files: a test's whole output compared with a reviewed copy kept beside
// the test's sources, so a change of figures or layout shows as a diff.
#pragma once

#include <QString>

namespace zotest {

// The source folder of the running test executable (set by the build).
const char* testSourceDir();

// Expects actual to equal the file golden/<relPath> of the test folder. With
// ZO_UPDATE_GOLDEN=1 in the environment the file is written instead, for review.
void expectGolden(const QString& relPath, const QString& actual);

} // namespace zotest
