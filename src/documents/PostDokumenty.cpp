// Placeholder until built.
#include "documents/PostDokumenty.h"

#include <stdexcept>

void PostDokumenty(const QString&, QChar, const TPostProgress&) { throw std::logic_error("PostDokumenty"); }
