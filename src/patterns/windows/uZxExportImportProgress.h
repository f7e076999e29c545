// The progress window of the export and import runs: the program's progress
// component handed to the engine, which has no window of its own; and the open
// dialog through which the engine asks for a file to import.
#pragma once

void RegisterExportImportProgressWindow();
void RegisterExportImportFileChooser();
