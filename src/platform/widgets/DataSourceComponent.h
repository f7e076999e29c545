// A data source that belongs to a window: the link between the window's grids and
// bound edits and a dataset, kept as a named child object of the window, so that
// the window-opening routines find every data source a window owns (to bind it to
// a shared dataset and count the window as a user of that dataset) and tests find
// it by name ("dseSource").
#pragma once

#include "platform/db/DataSource.h"

#include <QObject>

namespace widgets {

class DataSourceComponent : public QObject, public db::DataSource
{
public:
    explicit DataSourceComponent(QObject* owner, const QString& name = QString(),
                                 db::Dataset* dataset = nullptr)
        : QObject(owner), db::DataSource(dataset)
    {
        setObjectName(name);
    }
};

} // namespace widgets
