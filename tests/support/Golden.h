// Golden files: an output checked against the exact text kept beside its tests
// (tests/<folder>/golden/…). With ZO_UPDATE_GOLDEN=1 in the environment the
// file is written from the output instead (through a temporary name), for the
// change to be reviewed in the diff.
#pragma once

#include <QString>

namespace zotest {

// The golden file under tests/: relativePath as "declarations/golden/cit2.txt".
QString goldenPath(const QString& relativePath);

// Compares actualText with the golden file (a failure names the first line that
// differs and how to rewrite the file); rewrites the file when ZO_UPDATE_GOLDEN=1.
void expectGolden(const QString& relativePath, const QString& actualText);

} // namespace zotest
