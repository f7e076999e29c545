// The library's pages and form sets: the 52 page descriptions (one per page
// class) and the 20 numbered sets that group them in page order, with the
// argument each set's fill takes. The descriptions are built once, on first use.
#pragma once

#include "taxprint/PageLayout.h"

#include <vector>

namespace taxprint {

struct FormSet
{
    qint32 number = 0;
    std::vector<int> pages; // indices into pageLayouts(), in page order
    // The argument Prepare gives the fills: an edition (15, 3), 0 for the PIT-5/A
    // attachment without PIT-5L, -1 when the fill takes none.
    int fillArgument = -1;
};

const std::vector<PageLayout>& pageLayouts();
const std::vector<FormSet>& formSets();
// nullptr when the number is no set.
const FormSet* findFormSet(qint32 number);
// The index of a page class in pageLayouts(); -1 when unknown.
int pageIndex(const QString& className);

} // namespace taxprint
