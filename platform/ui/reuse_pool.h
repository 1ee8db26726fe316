#pragma once

// Views put aside by a list (a table or a collection view) under a reuse identifier when they leave the
// screen, until the list's data source asks for one of that kind again.
//
// take<T>() hands a view out as the app's own class T, checked: a pooled view of another class is a
// programming error (two classes under one identifier), reported by std::logic_error naming the identifier
// and both classes, never a bad downcast. The view then stays in the pool.

#include "platform/ui/view.h"

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace platform {

// Throws the std::logic_error described above.
[[noreturn]] void throwWrongReusableClass(const std::string& identifier, const View& view, const std::type_info& wanted);

template<typename Base>
class ReusePool {
public:
    void put(std::shared_ptr<Base> view, const std::string& identifier) { m_views[identifier].push_back(std::move(view)); }

    // The view put last under the identifier, or null.
    std::shared_ptr<Base> take(const std::string& identifier) { return take<Base>(identifier); }

    template<typename T>
    std::shared_ptr<T> take(const std::string& identifier)
    {
        static_assert(std::is_base_of_v<Base, T>, "a list hands out only its own kind of views");
        auto it = m_views.find(identifier);
        if (it == m_views.end() || it->second.empty())
            return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(it->second.back());
        if (!typed)
            throwWrongReusableClass(identifier, *it->second.back(), typeid(T));
        it->second.pop_back();
        return typed;
    }

    size_t count(const std::string& identifier) const
    {
        auto it = m_views.find(identifier);
        return it == m_views.end() ? 0 : it->second.size();
    }

private:
    std::map<std::string, std::vector<std::shared_ptr<Base>>> m_views;
};

}
