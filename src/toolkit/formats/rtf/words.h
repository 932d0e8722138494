#pragma once

// Looking control words up, and the values they carry.

#include "toolkit/formats/rtf/limits.h"
#include "toolkit/formats/rtf/tokenizer.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace rtf {

template <typename Value> using WordMap = std::unordered_map<std::string_view, Value>;

template <typename Map, typename Key> const typename Map::mapped_type *find_in(const Map &map, const Key &key)
{
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

inline std::string_view name_of(const Token &word)
{
    return std::string_view(word.bytes.data(), size_t(word.bytes.size()));
}

// A toggle word without a number, or with any number but 0, switches its property on.
inline bool toggle_of(const Token &word)
{
    return !word.has_parameter || word.parameter != 0;
}

inline int twips_of(const Token &word)
{
    return std::clamp(word.parameter, -max_twips, max_twips);
}

} // namespace rtf
