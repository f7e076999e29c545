// The views of the pattern windows as the plug-in framework serves them.
#pragma once

class TZxAccountPatternFrm;
class TZxAccountPatternListFrm;
class TZxAccountPatternPositionFrm;
class TZxAPKsiegaPodatkowaFrm;
class TZxAccountPatternRyczaltFrm;
class IZxAccountPattern;

template <class Form, class Data> class TZxPatternView;

using TZxAccountPatternView = TZxPatternView<TZxAccountPatternFrm, IZxAccountPattern>;
using TZxAccountPatternListView = TZxPatternView<TZxAccountPatternListFrm, IZxAccountPattern>;
using TZxAccountPatternPositionView = TZxPatternView<TZxAccountPatternPositionFrm, IZxAccountPattern>;
using TZxAccountKsiegaView = TZxPatternView<TZxAPKsiegaPodatkowaFrm, IZxAccountPattern>;
using TZxAccountRyczaltView = TZxPatternView<TZxAccountPatternRyczaltFrm, IZxAccountPattern>;

// The makers of the six pattern views (the VAT row's is the stored edit view).
void RegisterPatternViewMakers();
