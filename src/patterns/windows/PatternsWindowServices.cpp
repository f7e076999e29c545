#include "patterns/windows/PatternsWindowServices.h"

#include "patterns/windows/uZxPatternViews.h"

void registerPatternsWindowServices()
{
    RegisterPatternViewMakers();
}
