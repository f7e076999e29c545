// The five functions the main program finds by name in libZoPrintPit5.so. Form
// set and page numbers cross as 32-bit integers, the declaration row as the main
// program's dataset, the pages as the report engine's reports, which stay the
// library's until FreeForms. The library takes the report engine, the data layer
// and the formats from the program that loads it, so both work on one copy.
#include "taxprint/PrintForms.h"

#include <cstdint>

#define ZO_PRINT_EXPORT extern "C" __attribute__((visibility("default")))

ZO_PRINT_EXPORT void CreateForms(int32_t formSet)
{
    taxprint::CreateForms(formSet);
}

ZO_PRINT_EXPORT void SetDataSet(int32_t formSet, db::Dataset* dataSet)
{
    taxprint::SetDataSet(formSet, dataSet);
}

ZO_PRINT_EXPORT void Prepare(int32_t formSet)
{
    taxprint::Prepare(formSet);
}

ZO_PRINT_EXPORT report::Report* GetQReport(int32_t formSet, int32_t page)
{
    return taxprint::GetQReport(formSet, page);
}

ZO_PRINT_EXPORT void FreeForms()
{
    taxprint::FreeForms();
}
