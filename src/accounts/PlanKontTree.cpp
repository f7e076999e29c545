// The chart as a tree; see PlanKontTree.h.
#include "accounts/PlanKontTree.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

#include <algorithm>

void TPlanKontTree::clear()
{
    nodes_.clear();
    roots_.clear();
    byId_.clear();
}

void TPlanKontTree::build(db::Dataset& View)
{
    clear();
    if (!View.isActive()) return;
    static const char* const names[ColumnCount] = {"NUMER", "NAZWA",       "WALUTA", "RODZAJ",
                                                   "TYP",   "ZABLOKOWANE", "VAT"};
    int columns[ColumnCount];
    for (int c = 0; c < ColumnCount; ++c)
        columns[c] = View.fieldByName(QLatin1String(names[c])).index();
    const int idColumn = View.fieldByName(QStringLiteral("ID")).index();
    const int parentColumn = View.fieldByName(QStringLiteral("IDPARENT")).index();

    // The view's rows as they stand, read without moving its record.
    const int count = View.visibleRowCount();
    nodes_.resize(count);
    byId_.reserve(count);
    for (int r = 0; r < count; ++r) {
        Node& n = nodes_[r];
        n.id = View.valueAt(r, idColumn).toInt();
        const QVariant parent = View.valueAt(r, parentColumn);
        n.parentId = parent.isNull() ? -1 : parent.toInt();
        for (int c = 0; c < ColumnCount; ++c)
            n.text[c] = View.valueAt(r, columns[c]).toString();
        byId_.insert(n.id, r);
    }
    for (int r = 0; r < count; ++r) {
        Node& n = nodes_[r];
        const int p = n.parentId == -1 || n.parentId == n.id ? -1 : byId_.value(n.parentId, -1);
        n.parent = p;
        QVector<int>& siblings = p < 0 ? roots_ : nodes_[p].children;
        n.row = int(siblings.size());
        siblings.push_back(r);
    }
}

int TPlanKontTree::findPrefix(const QString& Start) const
{
    // Nodes are in byte order of NUMER, so the first number at or after a prefix
    // is the only candidate for beginning with it.
    for (QString s = Start.toUpper(); !s.isEmpty(); s.chop(1)) {
        const auto it =
            std::lower_bound(nodes_.begin(), nodes_.end(), s,
                             [](const Node& n, const QString& key) { return n.text[Numer] < key; });
        if (it != nodes_.end() && it->text[Numer].startsWith(s)) return int(it - nodes_.begin());
    }
    return -1;
}
