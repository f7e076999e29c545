// The chart as a tree: every account under its parent (IDPARENT), siblings in
// number order, built in one pass over the rows a view shows, so that a chart of
// tens of thousands of accounts opens without one query per node. An account
// whose parent the view hides stands at the top. The tree keeps the texts of its
// columns, so drawing it never goes back to the data.
#pragma once

#include <QHash>
#include <QString>
#include <QVector>

namespace db {
class Dataset;
}

class TPlanKontTree
{
public:
    // The columns, in the order the browser shows them.
    enum Column { Numer, Nazwa, Waluta, Rodzaj, Typ, Zablokowane, Vat, ColumnCount };

    struct Node
    {
        int id = 0;
        int parentId = -1; // IDPARENT as stored
        int parent = -1;   // the parent's node, -1 at the top
        int row = 0;       // position in its parent's children (or among the top)
        QString text[ColumnCount];
        QVector<int> children; // in number order
    };

    // Reads the rows the dataset shows (in its order, NUMER), keeping its record.
    void build(db::Dataset& View);
    void clear();

    int size() const { return int(nodes_.size()); }
    const Node& node(int index) const { return nodes_[index]; }
    const QVector<int>& roots() const { return roots_; }
    // The nodes under a parent node (-1: the top).
    const QVector<int>& childrenOf(int parent) const { return parent < 0 ? roots_ : nodes_[parent].children; }
    // The node of an account id, -1 when the tree has none.
    int indexOfId(int id) const { return byId_.value(id, -1); }
    // The first account whose number begins with Start (case-insensitive), the
    // prefix shortened while there is none; -1 when nothing matched.
    int findPrefix(const QString& Start) const;

private:
    QVector<Node> nodes_; // in number order
    QVector<int> roots_;
    QHash<int, int> byId_;
};
