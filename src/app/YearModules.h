// The subsystems' own parts of the year data module. Each subsystem keeps the
// datasets it alone uses in a module of its own folder, on the year location's
// database and session (by name, like TDM's), so that adding one of them does not
// touch the shell. TDM makes the registered modules right after its own datasets,
// lists their datasets after its own and closes and destroys them with itself.
#pragma once

#include <QList>
#include <memory>

class TDM;
namespace db {
class Dataset;
}

class TYearModule
{
public:
    virtual ~TYearModule() = default;
    // Every dataset of the module, in creation order.
    virtual QList<db::Dataset*> DataSets() const = 0;
};

// Makes a subsystem's module for the year module being constructed; TDM's own
// datasets are set up by then.
using YearModuleFactory = std::unique_ptr<TYearModule> (*)(TDM& dm);

// A module registers itself from its own source file, at load time, so that every
// program that uses its global reference has it; `order` (the subsystem's number)
// fixes the order of making, listing and closing whatever the load order was.
// Registering the same factory again changes nothing. Returns true.
bool RegisterYearModule(int order, YearModuleFactory make);

// The registered factories, in order.
QList<YearModuleFactory> YearModuleFactories();
