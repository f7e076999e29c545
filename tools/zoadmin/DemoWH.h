// The demo firm's warehouse and sales module: two warehouses with the demo
// chart's accounts, the demo's customers with their receivable accounts, and a
// few weeks of sales invoices (each with its goods-issue document) and
// corrections, so that the warehouse import can be tried on the demo suite.
#pragma once

#include <QString>

// Makes the module's folders of firm firmNumber under the suite at root and
// fills them for year rok. Throws AdminError when a folder cannot be made.
void FillDemoWH(const QString& root, int firmNumber, int rok);
