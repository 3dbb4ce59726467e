#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace zarvel {

// A vector that keeps its first N elements inside itself and only spills to the heap beyond
// them: small per-object lists read every frame then sit next to their owner's other fields,
// not in an allocation of their own somewhere else in memory.
template <class T, size_t N>
class SmallVector {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    T* begin() { return data(); }
    T* end() { return data() + _size; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + _size; }
    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }

    void clear() {
        _size = 0;
        _heap.clear();
        _onHeap = false;
    }
    void push_back(const T& value) {
        if (!_onHeap && _size < N) {
            _inline[_size++] = value;
            return;
        }
        if (!_onHeap) {
            _heap.assign(_inline.begin(), _inline.begin() + static_cast<std::ptrdiff_t>(_size));
            _onHeap = true;
        }
        _heap.push_back(value);
        ++_size;
    }
    T* insert(const T* pos, const T& value) {
        const auto index = static_cast<size_t>(pos - data());
        push_back(value);
        std::rotate(begin() + index, end() - 1, end());
        return begin() + index;
    }
    T* erase(const T* first, const T* last) {
        const auto from = static_cast<size_t>(first - data());
        const auto count = static_cast<size_t>(last - first);
        std::move(begin() + from + count, end(), begin() + from);
        _size -= count;
        if (_onHeap) _heap.resize(_size);
        return begin() + from;
    }
    T* erase(const T* pos) { return erase(pos, pos + 1); }

private:
    T* data() { return _onHeap ? _heap.data() : _inline.data(); }
    const T* data() const { return _onHeap ? _heap.data() : _inline.data(); }

    std::array<T, N> _inline {};
    size_t _size = 0;
    bool _onHeap = false;
    std::vector<T> _heap;
};

}  // namespace zarvel
