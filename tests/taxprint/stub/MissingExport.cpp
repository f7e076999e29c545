// A print library that lacks FreeForms, under the real library's file name: the
// program must refuse it before calling anything, so every export here ends the
// process when it is called.
#include <cstdint>
#include <cstdlib>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

STUB_EXPORT void CreateForms(int32_t)
{
    std::abort();
}

STUB_EXPORT void SetDataSet(int32_t, void*)
{
    std::abort();
}

STUB_EXPORT void Prepare(int32_t)
{
    std::abort();
}

STUB_EXPORT void* GetQReport(int32_t, int32_t)
{
    std::abort();
}
