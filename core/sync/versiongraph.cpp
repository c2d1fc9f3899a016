#include "core/sync/versiongraph.h"

#include <algorithm>
#include <tuple>

VersionGraph::VersionGraph(const QList<VersionRecord> &records)
{
    QList<int> children;
    children.reserve(records.size());
    m_versions.reserve(records.size());
    m_parents.reserve(records.size());
    m_nodes.reserve(records.size());
    for (const VersionRecord &record : records)
        children.append(nodeOf(record.version));
    sortByTime();
    m_withParents = QList<bool>(m_versions.size(), false);
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!records[i].parents.isEmpty())
            m_withParents[children[i]] = true;
    }

    // Parents are looked up among the records' own versions first, so that
    // the graph does not depend on the order of the records; only then are
    // roots made for the versions no record stands for.
    QList<std::pair<int, VersionRef>> unknown;
    for (qsizetype i = 0; i < records.size(); ++i) {
        for (const VersionRef &parent : records[i].parents) {
            const int node = parentFor(parent, records[i].version.time);
            if (node >= 0)
                addParent(children[i], node);
            else
                unknown.append({children[i], parent});
        }
    }
    // A version named as a parent that no record stands for is one root
    // for all that name its bytes, at the earliest time named: the same
    // bytes read on two machines, each naming its own reading, are one
    // version whose past nobody knows.
    QHash<quint64, qint64> earliest;
    for (const auto &[child, parent] : std::as_const(unknown)) {
        const auto known = earliest.constFind(parent.hash);
        if (known == earliest.constEnd() || parent.time < *known)
            earliest.insert(parent.hash, parent.time);
    }
    for (const auto &[child, parent] : std::as_const(unknown))
        addParent(child, nodeOf(VersionRef{parent.hash, earliest.value(parent.hash)}));
    sortByTime();
}

void VersionGraph::sortByTime()
{
    const auto older = [this](int a, int b) {
        return std::tie(m_versions[a].time, a) < std::tie(m_versions[b].time, b);
    };
    for (QList<int> &nodes : m_byHash)
        std::sort(nodes.begin(), nodes.end(), older);
}

int VersionGraph::nodeOf(const VersionRef &version)
{
    const auto known = m_nodes.constFind(version);
    if (known != m_nodes.constEnd())
        return *known;
    const int node = int(m_versions.size());
    m_versions.append(version);
    m_parents.append(QList<int>());
    m_nodes.insert(version, node);
    m_byHash[version.hash].append(node);
    return node;
}

int VersionGraph::parentFor(const VersionRef &parent, qint64 childTime) const
{
    if (const int exact = find(parent); exact >= 0)
        return exact;
    const auto sameHash = m_byHash.constFind(parent.hash);
    if (sameHash == m_byHash.constEnd())
        return -1;
    const auto older = std::lower_bound(
            sameHash->begin(), sameHash->end(), childTime,
            [this](int node, qint64 time) { return m_versions[node].time < time; });
    if (older != sameHash->begin())
        return *(older - 1);
    // Only later records of those bytes: a machine that read them after
    // another machine's version was made from them. A version known only
    // as read has no past to loop through, so it stands for them.
    const auto read = std::find_if(sameHash->begin(), sameHash->end(), [this](int node) {
        return !m_withParents.value(node);
    });
    return read == sameHash->end() ? -1 : *read;
}

void VersionGraph::addParent(int child, int parent)
{
    if (child != parent && !m_parents[child].contains(parent))
        m_parents[child].append(parent);
}

int VersionGraph::size() const
{
    return int(m_versions.size());
}

VersionRef VersionGraph::version(int node) const
{
    return isNode(node) ? m_versions[node] : VersionRef();
}

QList<int> VersionGraph::parents(int node) const
{
    return isNode(node) ? m_parents[node] : QList<int>();
}

int VersionGraph::find(quint64 hash) const
{
    const auto sameHash = m_byHash.constFind(hash);
    return sameHash == m_byHash.constEnd() ? -1 : sameHash->constLast();
}

int VersionGraph::find(const VersionRef &version) const
{
    return m_nodes.value(version, -1);
}

QList<bool> VersionGraph::reached(const QList<int> &starts) const
{
    QList<bool> marks(m_versions.size(), false);
    QList<int> waiting;
    for (const int start : starts) {
        if (isNode(start) && !marks[start]) {
            marks[start] = true;
            waiting.append(start);
        }
    }
    while (!waiting.isEmpty()) {
        const int node = waiting.takeLast();
        for (const int parent : m_parents[node]) {
            if (!marks[parent]) {
                marks[parent] = true;
                waiting.append(parent);
            }
        }
    }
    return marks;
}

bool VersionGraph::descendsFrom(int node, int ancestor) const
{
    return isNode(node) && isNode(ancestor) && (node == ancestor || reached({node})[ancestor]);
}

QList<int> VersionGraph::nearestCommonAncestors(int a, int b) const
{
    if (!isNode(a) || !isNode(b))
        return {};
    const QList<bool> ofA = reached({a});
    const QList<bool> ofB = reached({b});
    QList<int> common;
    for (int node = 0; node < size(); ++node) {
        if (ofA[node] && ofB[node])
            common.append(node);
    }
    return nearestOf(common);
}

QList<int> VersionGraph::nearestOf(const QList<int> &nodes) const
{
    // What the nodes' parents lead to are the proper ancestors of some node
    // among them (a node reached again has come round a cycle through
    // another one); what is left of the nodes is then marked as taken.
    QList<int> parentsOfAll;
    for (const int node : nodes) {
        if (isNode(node))
            parentsOfAll += m_parents[node];
    }
    QList<bool> left = reached(parentsOfAll);
    QList<int> nearest;
    for (const int node : nodes) {
        if (isNode(node) && !left[node]) {
            nearest.append(node);
            left[node] = true;
        }
    }
    return newestFirst(nearest);
}

QList<int> VersionGraph::newestFirst(QList<int> nodes) const
{
    std::sort(nodes.begin(), nodes.end(), [this](int a, int b) {
        return std::tie(m_versions[b].time, m_versions[b].hash, a)
                < std::tie(m_versions[a].time, m_versions[a].hash, b);
    });
    return nodes;
}
