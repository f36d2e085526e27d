#pragma once
// Temporary lists for the per-frame paths of the game's thread: each use site keeps its lists
// between uses, so once they have grown to the game's size, taking one allocates nothing. A
// callback run while a list is held may take another of the same site (one per nesting depth).
#include <algorithm>
#include <memory>
#include <vector>

namespace engine {

/// One scratch list of `T`, empty when taken and emptied when let go. `Site` tells the use
/// sites apart (any tag type), so that two sites never share a list.
template <class T, class Site>
class ScratchList {
public:
    ScratchList() {
        Pool& pool = ThePool();
        if (pool.lists.size() <= pool.depth) pool.lists.push_back(std::make_unique<std::vector<T>>());
        _list = pool.lists[pool.depth++].get();  // owned through a pointer: stays put as the pool grows
        _list->clear();
    }
    ~ScratchList() {
        _list->clear();
        --ThePool().depth;
    }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;

    std::vector<T>& operator*() const { return *_list; }
    std::vector<T>* operator->() const { return _list; }

    /// Lists for `depths` nestings, each with room for `room` entries: taking them, each filled
    /// to `room`, allocates nothing.
    static void Keep(size_t depths, size_t room) {
        Pool& pool = ThePool();
        while (pool.lists.size() < depths) pool.lists.push_back(std::make_unique<std::vector<T>>());
        for (auto& l : pool.lists) l->reserve(room);
    }

private:
    struct Pool {
        std::vector<std::unique_ptr<std::vector<T>>> lists;
        size_t depth = 0;
    };
    static Pool& ThePool() {
        // The game's thread only; never torn down, so a list may still be taken while the
        // process exits (scenes are freed after everything else).
        static Pool* pool = new Pool;
        return *pool;
    }
    std::vector<T>* _list;
};

}  // namespace engine

namespace engine {

/// A list lent by its use site's pool and handed back when it goes, in any order: for results a
/// function returns (the hits of an overlap query) on a per-frame path of the game's thread.
/// Moves like a value; reads like the vector it wraps.
template <class T, class Site>
class PooledList {
public:
    PooledList() {
        auto& free = FreeLists();
        if (free.empty()) {
            _list = std::make_unique<std::vector<T>>();
        } else {
            _list = std::move(free.back());
            free.pop_back();
        }
    }
    ~PooledList() {
        if (!_list) return;
        _list->clear();
        FreeLists().push_back(std::move(_list));
    }
    PooledList(PooledList&&) noexcept = default;
    PooledList& operator=(PooledList&& other) noexcept {
        std::swap(_list, other._list);
        return *this;
    }

    std::vector<T>& operator*() const { return *_list; }
    std::vector<T>* operator->() const { return _list.get(); }
    auto begin() const { return _list->begin(); }
    auto end() const { return _list->end(); }
    size_t size() const { return _list->size(); }
    bool empty() const { return _list->empty(); }
    T& operator[](size_t i) const { return (*_list)[i]; }

    /// At least `lists` lists in the pool, each with room for `room` entries, and room in the pool
    /// for them all to come back: taking that many at once, each filled to `room`, allocates nothing.
    static void Keep(size_t lists, size_t room) {
        auto& free = FreeLists();
        while (free.size() < lists) free.push_back(std::make_unique<std::vector<T>>());
        free.reserve(std::max(free.capacity(), free.size() + lists));
        for (auto& l : free) l->reserve(room);
    }

private:
    static std::vector<std::unique_ptr<std::vector<T>>>& FreeLists() {
        static auto* lists = new std::vector<std::unique_ptr<std::vector<T>>>;  // never torn down
        return *lists;
    }
    std::unique_ptr<std::vector<T>> _list;
};

}  // namespace engine
