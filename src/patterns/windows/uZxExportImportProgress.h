// The progress window of the export and import runs: the program's progress
// component handed to the engine, which has no window of its own.
#pragma once

void RegisterExportImportProgressWindow();
