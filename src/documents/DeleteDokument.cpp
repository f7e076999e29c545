// Placeholder until built.
#include "documents/DeleteDokument.h"

#include <stdexcept>

bool DeleteDokument(int, QString&, bool) { throw std::logic_error("DeleteDokument"); }
