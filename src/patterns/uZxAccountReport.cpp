#include "plugins/untZxAPI.h"

ZxPtr<IUnknown> NewAccountReport()
{
    return {};
}
