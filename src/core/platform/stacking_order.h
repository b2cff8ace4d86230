// The stacking order of the memo windows, front to back: the order in which they are
// enumerated for saving and arranging.
#pragma once

#include <list>
#include <unordered_map>
#include <vector>

namespace tacklet {

template <typename T>
class StackingOrder {
  public:
    void toFront(T* item) { place(item, true); }
    void toBack(T* item) { place(item, false); }
    void remove(T* item) {
        if (auto it = where_.find(item); it != where_.end()) {
            order_.erase(it->second);
            where_.erase(it);
        }
    }
    bool contains(T* item) const { return where_.count(item) != 0; }
    std::size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    T* front() const { return order_.empty() ? nullptr : order_.front(); }
    std::vector<T*> frontToBack() const { return {order_.begin(), order_.end()}; }

  private:
    void place(T* item, bool front) {
        remove(item);
        where_[item] = order_.insert(front ? order_.begin() : order_.end(), item);
    }

    std::list<T*> order_;
    std::unordered_map<T*, typename std::list<T*>::iterator> where_;
};

}  // namespace tacklet
