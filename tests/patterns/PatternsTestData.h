#pragma once
#include <QString>

// A fixture file of tests/patterns/data.
QString patternsData(const QString& name);
