#pragma once
// Temporary lists for the per-frame paths: each use site keeps its lists between uses, so once
// they have grown to the game's size, taking one allocates nothing. A callback run while a list
// is held may take another of the same site (one list per nesting depth).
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

private:
    struct Pool {
        std::vector<std::unique_ptr<std::vector<T>>> lists;
        size_t depth = 0;
    };
    static Pool& ThePool() {
        thread_local Pool pool;
        return pool;
    }
    std::vector<T>* _list;
};

}  // namespace engine
