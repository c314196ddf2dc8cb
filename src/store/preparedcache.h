#pragma once
// The statements one connection keeps prepared, by SQL text, at most
// `capacity` of them: when one more is added the least recently used one is
// handed back to be freed. Both engines' drivers keep theirs here.
//
// A statement's text is hashed once, into its PreparedKey, however often
// the statement is looked up, taken and given back while it runs.

#include <QByteArray>
#include <QHash>
#include <optional>
#include <utility>

namespace vn::store {

// A statement's text with its hash, computed once when the key is made.
struct PreparedKey {
    QByteArray sql;
    size_t hash = 0;

    PreparedKey() = default;
    explicit PreparedKey(QByteArray text) : sql(std::move(text)), hash(qHash(sql)) {}
    friend bool operator==(const PreparedKey& a, const PreparedKey& b) { return a.hash == b.hash && a.sql == b.sql; }
    friend size_t qHash(const PreparedKey& key, size_t seed = 0) noexcept { return key.hash ^ seed; }
};

template <class Handle>
class PreparedCache {
public:
    explicit PreparedCache(int capacity) : m_capacity(capacity) {}

    // The handle kept for `sql`, now the most recently used; nullopt when none.
    std::optional<Handle> find(const QByteArray& sql) { return find(PreparedKey(sql)); }
    std::optional<Handle> find(const PreparedKey& sql)
    {
        auto it = m_entries.find(sql);
        if (it == m_entries.end())
            return std::nullopt;
        it->lastUse = ++m_tick;
        return it->handle;
    }

    // Keeps `handle` for `sql` (not yet kept); answers the handle that had to
    // make room for it, if any.
    std::optional<Handle> insert(const QByteArray& sql, Handle handle) { return insert(PreparedKey(sql), std::move(handle)); }
    std::optional<Handle> insert(const PreparedKey& sql, Handle handle)
    {
        std::optional<Handle> evicted;
        if (m_entries.size() >= m_capacity) {
            auto oldest = m_entries.begin();
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
                if (it->lastUse < oldest->lastUse)
                    oldest = it;
            evicted = oldest->handle;
            m_entries.erase(oldest);
        }
        m_entries.insert(sql, Entry{std::move(handle), ++m_tick});
        return evicted;
    }

    // Removes the entry for `sql` and answers its handle.
    std::optional<Handle> take(const QByteArray& sql) { return take(PreparedKey(sql)); }
    std::optional<Handle> take(const PreparedKey& sql)
    {
        auto it = m_entries.find(sql);
        if (it == m_entries.end())
            return std::nullopt;
        Handle h = std::move(it->handle);
        m_entries.erase(it);
        return h;
    }

    // Empties the cache; `release` is called with every handle it held.
    template <class F>
    void clear(F&& release)
    {
        for (auto& e : m_entries)
            release(e.handle);
        m_entries.clear();
    }

    // Whether a handle is kept for `sql`, without counting as a use.
    bool contains(const PreparedKey& sql) const { return m_entries.contains(sql); }

    int size() const { return int(m_entries.size()); }

private:
    struct Entry {
        Handle handle;
        quint64 lastUse;
    };
    QHash<PreparedKey, Entry> m_entries;
    int m_capacity;
    quint64 m_tick = 0;
};

} // namespace vn::store
