// Checking a suite's data files where a stock sqlite3 cannot: the files order
// names by our POLISH collation and use our SQL functions, which only a
// connection of the data layer registers. Every location is opened as the
// program opens it (a file that is not ours is refused) and checked whole with
// the engine's integrity check (db::checkIntegrity): the administration database, the global location,
// the year templates, each firm and each of its fiscal years, found both on disk
// and in the lists that name them (firms of the QZ module, a firm's years).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct LocationCheck
{
    QString folder;
    QStringList problems; // empty: sound
};

// The locations of the suite in root, in the order above. Throws AdminError when
// root holds no suite (no administration database folder).
QList<LocationCheck> CheckSuite(const QString& root);
