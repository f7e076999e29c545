// The saved-report file (".QRP"): the page store exactly as generated, so that a
// report saved from the preview can be opened and printed later without its data.
// The file is our own serialised page list with a signature and a version.
#pragma once

#include "platform/report/Page.h"

#include <QString>

namespace report {

inline constexpr const char* kSavedReportExtension = "QRP";

// Throws std::runtime_error (Polish text) when the file cannot be written.
void saveReport(const PageStore& store, const QString& path);
// Throws std::runtime_error when the file is missing, not a saved report, or of a
// later version.
PageStore loadReport(const QString& path);

} // namespace report
