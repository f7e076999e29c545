// The expression parser with the mathematical, statistical and financial functions
// built in, so that an amount field accepts "Sum(120;35,5)" or "Power(1,05;3)*1000"
// without any handler on the window. It adds no property and no event: it registers
// its 54 function names and evaluates them itself. Argument errors are reported as
// the codes 100 to 103 at the function name; a fault no check catches (a rate of -1
// or below, a variance of one value, a rate that does not converge) is an EMathError.
#pragma once

#include "platform/calc/MEParser.h"

class TExtParser : public TMEParser
{
public:
    explicit TExtParser(QObject* owner = nullptr);

protected:
    void GetFunctionValue(const QString& sName, const std::vector<rParam>& arrPar, int32_t ParCount,
                          int32_t& iErrCode, long double& Result) override;
};
