#pragma once
// A list of short texts kept in one buffer with their end offsets: tens of
// thousands of six-byte times in two allocations instead of one string each.
// The heavy-user lists are built, read from the cache and merged every time
// the screen opens; a string apiece made that mostly fresh pages.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace kf {

class TextList {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using reference = std::string_view;
        using pointer = void;

        const_iterator() = default;
        const_iterator(const TextList* list, std::size_t at) : m_list(list), m_at(at) {}
        std::string_view operator*() const { return (*m_list)[m_at]; }
        std::string_view operator[](difference_type n) const { return *(*this + n); }
        const_iterator& operator++() { return ++m_at, *this; }
        const_iterator& operator--() { return --m_at, *this; }
        const_iterator operator++(int) { return {m_list, m_at++}; }
        const_iterator operator--(int) { return {m_list, m_at--}; }
        const_iterator& operator+=(difference_type n) { return m_at += static_cast<std::size_t>(n), *this; }
        const_iterator& operator-=(difference_type n) { return m_at -= static_cast<std::size_t>(n), *this; }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.m_at) - static_cast<difference_type>(b.m_at);
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_at == b.m_at; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.m_at <=> b.m_at; }

    private:
        const TextList* m_list = nullptr;
        std::size_t m_at = 0;
    };
    using iterator = const_iterator;
    using value_type = std::string_view;
    using size_type = std::size_t;

    TextList() = default;
    TextList(std::initializer_list<std::string_view> texts);
    explicit TextList(const std::vector<std::string>& texts);

    std::size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    std::size_t bytes() const { return m_bytes.size(); }
    std::string_view operator[](std::size_t i) const {
        const std::uint32_t from = i == 0 ? 0 : m_ends[i - 1];
        return {m_bytes.data() + from, m_ends[i] - from};
    }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Room for `count` texts of `bytes` in all, made resident at once.
    void reserve(std::size_t count, std::size_t bytes);
    void push_back(std::string_view text);
    // Texts from … to − 1 of `other`, copied in one piece.
    void append(const TextList& other, std::size_t from, std::size_t to);
    // Keeps the first `count` texts.
    void truncate(std::size_t count);
    // Byte order, as std::sort of the texts would leave them.
    void sort();

    friend bool operator==(const TextList& a, const TextList& b) {
        return a.m_ends == b.m_ends && a.m_bytes == b.m_bytes;
    }
    friend bool operator==(const TextList& a, const std::vector<std::string>& b);

private:
    std::string m_bytes;
    std::vector<std::uint32_t> m_ends;
};

}  // namespace kf
